#include "ui/model/randomizer.h"

#include "engine/envelope_math.h"
#include "engine/sample_math.h"

namespace plim {

namespace {

struct CommandOfGroup {
  RandomizeGroup group;
  int32_t command;
};
constexpr CommandOfGroup kCommands[] = {
    {RandomizeGroup::All, ids::kCmdRandomAll},
    {RandomizeGroup::AllButLength, ids::kCmdRandomAllButLength},
    {RandomizeGroup::Generator, ids::kCmdRandomGenerator},
    {RandomizeGroup::Mix, ids::kCmdRandomMix},
    {RandomizeGroup::Option, ids::kCmdRandomOption},
    {RandomizeGroup::Edit, ids::kCmdRandomEdit},
    {RandomizeGroup::Filter, ids::kCmdRandomFilter},
    {RandomizeGroup::Amp, ids::kCmdRandomAmp},
    {RandomizeGroup::Dist, ids::kCmdRandomDist},
};

class Draws {
 public:
  explicit Draws(RandomGenerator& random) : random_(random) {}
  // A fresh draw modulo n (0..n-1).
  int32_t r(int32_t n) {
    const int32_t draw = random_.Next();
    return n > 0 ? draw % n : 0;
  }
  // A fresh draw that counts as on when it is odd.
  int32_t coin() { return random_.Next() % 2 == 1 ? 1 : 0; }

 private:
  RandomGenerator& random_;
};

void RandomizeLength(FormModel& form, Draws& d) {
  form.SetSliderPosition(ids::kLengthSlider, d.r(1000) + 1);
}

void RandomizeGenerators(FormModel& form, FormHost& host, Draws& d) {
  auto& checks = form.values().checks;
  form.SetSliderPosition(ids::kGen1FineSlider, d.r(201));
  form.SetSliderPosition(ids::kGen2FineSlider, d.r(201));
  form.SetSliderPosition(ids::kGen1PitchSlider, d.r(193));
  form.SetSliderPosition(ids::kGen2PitchSlider, d.r(193));
  checks[ids::kGen2Lfo] = d.coin();
  checks[ids::kGen2Sync] = d.coin();
  form.SetSliderPosition(ids::kGen1Volume, d.r(100) + 1);
  form.SetSliderPosition(ids::kGen2Volume, d.r(100) + 1);
  // Entries 0..12 can come up ("ROM" included); "WaveIn" never does.
  form.SelectComboItem(ids::kGen1Waveform, d.r(13));
  form.SelectComboItem(ids::kGen2Waveform, d.r(13));
  checks[ids::kGen1Reverse] = d.coin();
  const int32_t romCount = static_cast<int32_t>(host.RomList().size());
  if (romCount >= 1) {
    const std::string first = host.SelectRomByIndex(d.r(romCount));
    host.SetRom(0, first);
    const std::string second = host.SelectRomByIndex(d.r(romCount));
    host.SetRom(1, second);
  }
}

void RandomizeMix(FormModel& form, Draws& d) {
  form.values().mixMode = d.r(8);
}

void RandomizeOptions(FormModel& form, Draws& d) {
  for (int32_t id :
       {ids::kOptOneBit, ids::kOptInsertEdit, ids::kOptChange, ids::kOptSawFm, ids::kOptSineFm,
        ids::kOptSmooth, ids::kOptTurn, ids::kOptTimesZ1, ids::kOptPlusZ2, ids::kOptMinusZ8})
    form.values().checks[id] = d.coin();
}

void RandomizeEdits(FormModel& form, Draws& d) {
  struct EditDraw {
    int32_t check, slider, modulus, offset;
  };
  static constexpr EditDraw kEdits[] = {
      {ids::kFirSweepOn, ids::kFirSweepSlider, 100, 1},
      {ids::kIirOn, ids::kIirSlider, 201, 0},
      {ids::kModOn, ids::kModSlider, 100, 1},
      {ids::kNazoOn, ids::kNazoSlider, 100, 1},
      {ids::kTimesOn, ids::kTimesSlider, 101, 0},
      {ids::kPhaseOn, ids::kPhaseSlider, 100, 1},
      {ids::kShiftOn, ids::kShiftSlider, 101, 0},
      {ids::kSqrtPulseOn, ids::kSqrtPulseSlider, 101, 0},
  };
  for (const EditDraw& e : kEdits) {
    form.values().checks[e.check] = d.coin();
    form.SetSliderPosition(e.slider, d.r(e.modulus) + e.offset);
  }
}

void RandomizeFilters(FormModel& form, FormHost& host, Draws& d) {
  auto& checks = form.values().checks;
  checks[ids::kHpFilter] = d.coin();
  form.SetSliderPosition(ids::kHpfSlider, d.r(101));
  checks[ids::kInsertG1] = d.coin();
  checks[ids::kInsertG2] = d.coin();
  FilterValues& f0 = host.DocumentFilter(0);
  FilterValues& f1 = host.DocumentFilter(1);
  f0.lowPassOn = d.coin();
  f1.lowPassOn = d.coin();
  f0.resonance = d.r(99) + 1;
  f1.resonance = d.r(99) + 1;
  // Filter 1's tab is shown without storing what the controls held.
  form.SetActiveFilterTab(0);
  checks[ids::kLpFilter] = f0.lowPassOn;
  form.SetSliderPosition(ids::kResoSlider, f0.resonance);

  Envelope* envs[2] = {&f0.envelope, &f1.envelope};
  for (Envelope* env : envs)
    env->points[0].x = 0.0;
  for (Envelope* env : envs)
    env->points[0].y = d.r(101);
  for (int i = 1; i <= 3; ++i) {
    for (Envelope* env : envs) {
      const int32_t p = TruncOrMin(env->points[i - 1].x);
      env->points[i].x = p + d.r(20 * (i + 1) - p + 1);
    }
    for (Envelope* env : envs)
      env->points[i].y = d.r(101);
  }
  for (Envelope* env : envs)
    env->points[4].x = 100.0;
  for (Envelope* env : envs)
    env->points[4].y = d.r(101);
  form.LoadFilterEnvelope(0);
}

void RandomizeAmp(FormModel& form, Draws& d) {
  EnvelopeEditorModel& amp = form.ampEditor;
  const PixelRect& inner = amp.innerRect;
  // Point 0 on the left edge, at a random level.
  amp.points[0] =
      PixelPoint{inner.left, PercentToPoint(inner, EnvelopePoint{0.0, double(d.r(101))}).y};
  const double width = static_cast<double>(int64_t{inner.left} - inner.right);
  for (int i = 1; i <= 3; ++i) {
    // The previous point's time percentage cut to a whole number.
    int32_t p = 0;
    if (width != 0.0)
      p = TruncOrMin(100.0 * static_cast<double>(int64_t{inner.left} - amp.points[i - 1].x) /
                     width);
    const double xPercent = p + d.r(20 * (i + 1) - p + 1);
    const double level = d.r(101);
    amp.points[i] = PercentToPoint(inner, EnvelopePoint{xPercent, level});
  }
  // The amplitude always ends at zero on the right edge.
  amp.points[4] = PixelPoint{inner.right, inner.bottom};
  amp.Repaint();
}

void RandomizeDist(FormModel& form, Draws& d) {
  form.SetSliderPosition(ids::kDistAmount, d.r(100) + 1);
  form.SetSliderPosition(ids::kDistHardness, d.r(101));
  form.values().checks[ids::kDistOn] = d.coin();
}

}  // namespace

int32_t RandomizeCommand(RandomizeGroup group) {
  for (const CommandOfGroup& c : kCommands)
    if (c.group == group)
      return c.command;
  return 0;
}

bool RandomizeGroupForCommand(int32_t command, RandomizeGroup& group) {
  for (const CommandOfGroup& c : kCommands) {
    if (c.command == command) {
      group = c.group;
      return true;
    }
  }
  return false;
}

void Randomize(FormModel& form, FormHost& host, RandomizeGroup group) {
  Draws d(host.Random());
  const bool all = group == RandomizeGroup::All || group == RandomizeGroup::AllButLength;
  if (group == RandomizeGroup::All)
    RandomizeLength(form, d);
  if (all || group == RandomizeGroup::Generator)
    RandomizeGenerators(form, host, d);
  if (all || group == RandomizeGroup::Mix)
    RandomizeMix(form, d);
  if (all || group == RandomizeGroup::Option)
    RandomizeOptions(form, d);
  if (all || group == RandomizeGroup::Edit)
    RandomizeEdits(form, d);
  if (all || group == RandomizeGroup::Filter)
    RandomizeFilters(form, host, d);
  if (all || group == RandomizeGroup::Amp)
    RandomizeAmp(form, d);
  if (all || group == RandomizeGroup::Dist)
    RandomizeDist(form, d);

  form.WriteForm();
  form.RequestFocus(ids::kMasterVolume);
  form.SyncValueDisplays();
  form.UpdateSourceButtons();
  host.PostPreview();
}

}  // namespace plim
