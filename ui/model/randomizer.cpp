#include "ui/model/randomizer.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "engine/sample_math.h"
#include "ui/model/envelope_pixels.h"

namespace plim {

namespace {

struct CommandOfGroup {
  RandomizeGroup group;
  CommandId command;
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

// The option switches and the edit effects' switches and amounts are drawn in table (file)
// order: a coin for a switch, r(max - min + 1) + min for a slider.
void RandomizeInTableOrder(FormModel& form, Draws& d, RandomizeGroup group) {
  for (const PatchControl& c : kPatchControls) {
    if (c.group != group)
      continue;
    if (c.kind == ControlKind::Check)
      form.values().checks[c.id] = d.coin();
    else if (c.kind == ControlKind::Slider)
      form.SetSliderPosition(c.id, d.r(c.max - c.min + 1) + c.min);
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

// ---- "少しだけ変える" ----

// One value on a coin: off leaves it as it is (no more draws); on draws the amount
// r(maxStep) + 1, then a coin for the direction (on: up, off: down), and clamps the result to
// min..max. True when the value was drawn.
bool VaryValue(int32_t& value, int32_t min, int32_t max, int32_t maxStep, Draws& d) {
  if (d.coin() == 0)
    return false;
  const int32_t amount = d.r(maxStep) + 1;
  const bool up = d.coin() == 1;
  int64_t moved = std::clamp<int64_t>(value, min, max) + (up ? amount : -int64_t{amount});
  value = static_cast<int32_t>(std::clamp<int64_t>(moved, min, max));
  return true;
}

// A slider moves by at most a twentieth of its range, at least one step.
void VarySlider(FormModel& form, ControlId id, Draws& d) {
  const SliderState& s = form.slider(id);
  int32_t position = s.position;
  const int32_t step = std::max<int32_t>(1, static_cast<int32_t>((int64_t{s.max} - s.min) / 20));
  if (VaryValue(position, s.min, s.max, step, d))
    form.SetSliderPosition(id, position);
}

constexpr int32_t kEnvelopeStep = 5;  // percentage points

// The same for a percentage: r(5) + 1 points up or down, clamped to low..high.
bool VaryPercent(double& value, double low, double high, Draws& d) {
  if (d.coin() == 0)
    return false;
  const int32_t amount = d.r(kEnvelopeStep) + 1;
  const bool up = d.coin() == 1;
  double moved = value + (up ? amount : -amount);
  if (moved < low)
    moved = low;
  if (moved > high)
    moved = high;
  value = moved;
  return true;
}

// A time moves between its neighbours: it never passes a neighbour it was not already past
// (equal is allowed, as when dragging). Points out of order, as a file may hold them, stay
// on their side.
template <typename T>
void TimeBounds(T before, T at, T after, T& low, T& high) {
  if (at >= before)
    low = before;
  if (at <= after)
    high = after;
}

// An envelope held as percentages (the filter whose tab is not shown).
void VaryPercentEnvelope(Envelope& env, Draws& d) {
  for (int i = 0; i < 5; ++i) {
    VaryPercent(env.points[i].y, 0.0, 100.0, d);
    if (i >= 1 && i <= 3) {
      double low = -std::numeric_limits<double>::infinity();
      double high = std::numeric_limits<double>::infinity();
      TimeBounds(env.points[i - 1].x, env.points[i].x, env.points[i + 1].x, low, high);
      VaryPercent(env.points[i].x, low, high, d);
    }
  }
}

// An envelope held by an editor in pixels: the moved percentage goes back to a whole pixel,
// which then stays between the neighbours' pixels (truncation could otherwise pass one) and
// inside the rectangle. A point whose coins are off keeps its pixels exactly.
void VaryEditorEnvelope(EnvelopeEditorModel& editor, Draws& d) {
  const PixelRect& inner = editor.innerRect;
  for (int i = 0; i < 5; ++i) {
    PixelPoint& point = editor.points[i];
    EnvelopePoint percent = PointToPercent(inner, point);
    if (VaryPercent(percent.y, 0.0, 100.0, d)) {
      const int32_t y = PercentToPoint(inner, percent).y;
      point.y = std::clamp(y, std::min(inner.top, inner.bottom), std::max(inner.top, inner.bottom));
    }
    if (i < 1 || i > 3)
      continue;
    // The percentage stays between the neighbours' percentages, and the pixel it gives back
    // between their pixels (the truncation could otherwise pass one).
    double lowPercent = -std::numeric_limits<double>::infinity();
    double highPercent = std::numeric_limits<double>::infinity();
    TimeBounds(PointToPercent(inner, editor.points[i - 1]).x, percent.x,
               PointToPercent(inner, editor.points[i + 1]).x, lowPercent, highPercent);
    int32_t low = INT32_MIN;
    int32_t high = INT32_MAX;
    TimeBounds(editor.points[i - 1].x, point.x, editor.points[i + 1].x, low, high);
    if (VaryPercent(percent.x, lowPercent, highPercent, d))
      point.x = std::clamp(PercentToPoint(inner, percent).x, low, high);
  }
}

// What the user set by clicking (check boxes and the mix buttons) is taken into the form
// values first: the finish writes the form values back into the controls.
void TakeSwitchesFromControls(FormModel& form) {
  form.values().mixMode = form.mixSelection();
  for (ControlId id : FormModel::kCheckIds) {
    const bool shown = form.check(id).checked;
    int32_t& value = form.values().checks[id];
    if ((value != 0) != shown)
      value = shown ? 1 : 0;
  }
}

void RandomizeDist(FormModel& form, Draws& d) {
  form.SetSliderPosition(ids::kDistAmount, d.r(100) + 1);
  form.SetSliderPosition(ids::kDistHardness, d.r(101));
  form.values().checks[ids::kDistOn] = d.coin();
}

}  // namespace

CommandId RandomizeCommand(RandomizeGroup group) {
  for (const CommandOfGroup& c : kCommands)
    if (c.group == group)
      return c.command;
  return CommandId{};
}

bool RandomizeGroupForCommand(CommandId command, RandomizeGroup& group) {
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
  TakeSwitchesFromControls(form);
  const bool all = group == RandomizeGroup::All || group == RandomizeGroup::AllButLength;
  if (group == RandomizeGroup::All)
    RandomizeLength(form, d);
  if (all || group == RandomizeGroup::Generator)
    RandomizeGenerators(form, host, d);
  if (all || group == RandomizeGroup::Mix)
    RandomizeMix(form, d);
  if (all || group == RandomizeGroup::Option)
    RandomizeInTableOrder(form, d, RandomizeGroup::Option);
  if (all || group == RandomizeGroup::Edit)
    RandomizeInTableOrder(form, d, RandomizeGroup::Edit);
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

// Draws, in this order, each from host.Random() (r(n): a draw modulo n; coin: on when odd):
//  1. Sliders, each one coin; off: unchanged, no more draws; on: amount = r(m) + 1 with
//     m = max(1, (slider max - min) / 20) in integers, then a coin for the direction (on: up,
//     off: down), and the position moves by the amount, clamped to the slider's limits.
//     Order: Long 1032 (m 49); generator 1 pitch 1022 (m 9), fine 1024 (10), volume 1026 (5);
//     generator 2 pitch 1027 (9), fine 1029 (10), volume 1031 (5); Edit amounts Shift 1037 (5),
//     n Times 1040 (5), Sqrt - Pulse 1043 (5), Mod 1045 (4), 1Step IIR 1051 (10),
//     Nazo Filter 1056 (4), FIR Sweep 1058 (4), Phase 1060 (4); HPF 1009 (5); the resonance
//     of filter 1, then of filter 2 (1..99, m 4; the shown one is the Reso slider).
//  2. The envelopes of filter 1, filter 2 and the amp, in that order; in each, points 0..4:
//     the level takes a coin; on: r(5) + 1 percentage points, a coin for the direction, the
//     level clamped to 0..100. Points 1..3 then do the same for their time, clamped between
//     the times of the points before and after (equal is allowed, as when dragging). An
//     envelope shown in an editor is worked on its pixels through PointToPercent and
//     PercentToPoint; the filter whose tab is hidden is worked on its stored percentages.
//  3. Dist amount 1048 (m 4), Hard - Soft 1061 (5), as in 1.
// Switches, waveforms, the mix mode, options, sources, ROM names, the master volume and the
// shown filter tab stay. Then the finish of Randomize.
void VaryPatch(FormModel& form, FormHost& host) {
  Draws d(host.Random());
  TakeSwitchesFromControls(form);

  for (ControlId id :
       {ids::kLengthSlider, ids::kGen1PitchSlider, ids::kGen1FineSlider, ids::kGen1Volume,
        ids::kGen2PitchSlider, ids::kGen2FineSlider, ids::kGen2Volume, ids::kShiftSlider,
        ids::kTimesSlider, ids::kSqrtPulseSlider, ids::kModSlider, ids::kIirSlider,
        ids::kNazoSlider, ids::kFirSweepSlider, ids::kPhaseSlider, ids::kHpfSlider})
    VarySlider(form, id, d);

  // The shown filter's resonance is the Reso slider's position.
  const int shown = form.activeFilterTab();
  const SliderState& reso = form.slider(ids::kResoSlider);
  host.DocumentFilter(shown).resonance = reso.position;
  const int32_t resoStep = std::max<int32_t>(1, (reso.max - reso.min) / 20);
  for (int f = 0; f < 2; ++f)
    VaryValue(host.DocumentFilter(f).resonance, reso.min, reso.max, resoStep, d);
  form.SetSliderPosition(ids::kResoSlider, host.DocumentFilter(shown).resonance);

  for (int f = 0; f < 2; ++f) {
    if (f == shown)
      VaryEditorEnvelope(form.filterEditor, d);
    else
      VaryPercentEnvelope(host.DocumentFilter(f).envelope, d);
  }
  VaryEditorEnvelope(form.ampEditor, d);
  form.filterEditor.Repaint();
  form.ampEditor.Repaint();

  VarySlider(form, ids::kDistAmount, d);
  VarySlider(form, ids::kDistHardness, d);

  form.WriteForm();
  form.RequestFocus(ids::kMasterVolume);
  form.SyncValueDisplays();
  form.UpdateSourceButtons();
  host.PostPreview();
}

}  // namespace plim
