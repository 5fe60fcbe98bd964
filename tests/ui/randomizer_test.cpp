/*
 * Tests the patch randomizer through a FakeHost and a FormModel: each group changes only its own
 * values, each integer of the patch table is drawn by its listed group, and "All" takes its draws
 * in a fixed order that matches values replayed outside the program. Randomizing seeds a
 * RandomGenerator, calls RandomizePatch on the host's patch, then shows the form again; Snapshot
 * and ShownInDrawOrder read the results back from the form and the patch. Draw counts are checked
 * by seeding a second generator, advancing it a known number of steps and comparing its next
 * output with the run's generator. The last tests cover the filter tab after a Filter draw, an
 * empty ROM list, and the mapping between menu commands and groups.
 */
#include "ui/model/randomizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "document/envelope_pixels.h"
#include "fakes.h"
#include "tests/support/added_values.h"
#include "tests/support/id_printing.h"

namespace plim {
namespace {

using testing::FakeHost;

// A randomize command as the program runs it: the patch drawn, then shown. The sample ROMs
// are entries of romList; the indexes drawn are recorded.
struct Randomizing {
  // The host is passed for each of the form's three constructor arguments, and its patch_ is what
  // RandomizePatch changes and what the checks read.
  FakeHost host;
  FormModel form{host, host, host};
  RandomGenerator random;
  // Its size becomes roms.count. Tests that leave it empty offer no ROM, so choose is never
  // called.
  std::vector<std::string> romList;
  // Filled by choose in call order. ShownInDrawOrder places these indexes after Rev, and the All
  // test matches entries 0 and 1 with the two sources' names.
  std::vector<int32_t> selectedIndexes;
  // Shown at construction so the controls hold the starting patch before the first Snapshot;
  // otherwise the before and after values would not be compared from the same source.
  Randomizing() { form.ShowAll(); }
  void Run(RandomizeGroup group) {
    RomChoices roms;
    roms.count = static_cast<int32_t>(romList.size());
    // romList.at throws on an index outside the list, so a drawn index past the count fails the
    // test instead of reading past the vector.
    roms.choose = [this](int32_t k, GeneratorSource& source) {
      selectedIndexes.push_back(k);
      source.romName = romList.at(k);
      source.romPath = "/rom/" + source.romName;
    };
    // The active tab is passed in because the draw depends on which filter the form is showing.
    RandomizePatch(host.patch_, random, group, roms, form.activeFilterTab());
    // After a draw that touches the filters, the form goes back to tab 0 before it is shown again;
    // the filter test expects tab 0 even when it started on tab 1.
    if (DrawsFilters(group))
      form.SelectFilterTab(0);
    form.ShowAll();
    form.UpdateSourceButtons();
  }
  // Gives 1 or 0 so a check can sit in the int32 vectors of shown values.
  int checks(ControlId id) const { return form.check(id).checked ? 1 : 0; }
};

// Every value the randomizer may touch, by a short name.
std::map<std::string, double> Snapshot(const FormModel& form, FakeHost& host) {
  // Keys are a prefix and the control id number ("s" for sliders, "c" for checks), the same
  // strings Allowed matches against.
  std::map<std::string, double> s;
  for (ControlId id : FormModel::kSliderIds)
    s["s" + std::to_string(ToInt(id))] = form.slider(id).position;
  for (ControlId id : FormModel::kCheckIds)
    s["c" + std::to_string(ToInt(id))] = form.check(id).checked;
  s["w1018"] = form.combo(ids::kGen1Waveform).selection;
  s["w1019"] = form.combo(ids::kGen2Waveform).selection;
  s["mix"] = host.patch_.params.mixMode;
  // The active tab is recorded so that a change of tab counts as a change; Allowed places it in
  // the filter group.
  s["tab"] = form.activeFilterTab();
  for (int f = 0; f < 2; ++f) {
    const std::string k = "f" + std::to_string(f);
    const FilterParams& filter = host.patch_.params.filter[f];
    // The envelope is read from the patch in percentages, while the editors' pixels are recorded
    // separately under "fed" and "amp".
    const Envelope envelope = host.patch_.params.filter[f].envelope;
    s[k + "lp"] = filter.lowPassOn;
    s[k + "res"] = filter.resonance;
    for (int i = 0; i < 5; ++i) {
      s[k + "x" + std::to_string(i)] = envelope.points[i].x;
      s[k + "y" + std::to_string(i)] = envelope.points[i].y;
    }
  }
  for (int i = 0; i < 5; ++i) {
    s["ampx" + std::to_string(i)] = form.ampEditor.points[i].x;
    s["ampy" + std::to_string(i)] = form.ampEditor.points[i].y;
    s["fedx" + std::to_string(i)] = form.filterEditor.points[i].x;
    s["fedy" + std::to_string(i)] = form.filterEditor.points[i].y;
  }
  // The map holds doubles, so each ROM name enters as its length.
  s["rom0"] = host.patch_.sources[0].romName.size();
  s["rom1"] = host.patch_.sources[1].romName.size();
  return s;
}

// Decides whether a changed Snapshot key may change under a group. Keys of later-added controls
// are accepted first, for whichever group AddedControlKeys lists them under.
bool Allowed(RandomizeGroup group, const std::string& key) {
  auto in = [&key](std::initializer_list<const char*> keys) {
    for (const char* k : keys)
      if (key == k)
        return true;
    return false;
  };
  const bool generator = in({"s1024", "s1029", "s1022", "s1027", "c1064", "c1020", "s1026", "s1031",
                             "w1018", "w1019", "c1063", "rom0", "rom1"});
  const bool mix = key == "mix";
  const bool option = in(
      {"c1074", "c1065", "c1071", "c1067", "c1066", "c1073", "c1049", "c1072", "c1069", "c1070"});
  const bool edit = in({"c1057", "s1058", "c1050", "s1051", "c1044", "s1045", "c1055", "s1056",
                        "c1039", "s1040", "c1059", "s1060", "c1038", "s1037", "c1042", "s1043"});
  // Besides the listed controls, the filter group covers every key starting with f0, f1 or fed:
  // both filters' patch values and the filter editor's pixels.
  const bool filter = in({"c1033", "s1009", "c1047", "c1062", "tab", "c1008", "s1010"}) ||
                      key.compare(0, 2, "f0") == 0 || key.compare(0, 2, "f1") == 0 ||
                      key.compare(0, 3, "fed") == 0;
  // This prefix covers the amp editor's pixel keys ampx0 to ampy4.
  const bool amp = key.compare(0, 3, "amp") == 0;
  const bool dist = in({"s1048", "s1061", "c1046"});
  for (const std::string& added : testing::AddedControlKeys(group, "c", "s")) {
    if (key == added)
      return true;
  }
  switch (group) {
    case RandomizeGroup::All:
      // All differs from AllButLength only by accepting s1032.
      return key == "s1032" || generator || mix || option || edit || filter || amp || dist;
    case RandomizeGroup::AllButLength:
      return generator || mix || option || edit || filter || amp || dist;
    case RandomizeGroup::Generator:
      return generator;
    case RandomizeGroup::Mix:
      return mix;
    case RandomizeGroup::Option:
      return option;
    case RandomizeGroup::Edit:
      return edit;
    case RandomizeGroup::Filter:
      return filter;
    case RandomizeGroup::Amp:
      return amp;
    case RandomizeGroup::Dist:
      return dist;
  }
  // Reached only for a value outside the listed enumerators.
  return false;
}

class RandomizerTest : public ::testing::TestWithParam<RandomizeGroup> {};

// Changes are counted over three seeds, and the final EXPECT_GT makes a group that changes nothing
// fail instead of passing with no checks.
TEST_P(RandomizerTest, EachGroupChangesOnlyItsOwnValues) {
  int changed = 0;
  for (uint32_t seed : {1u, 77u, 123456u}) {
    Randomizing r;
    r.romList = {"a.rom", "b.rom", "c.rom"};
    r.random.Seed(seed);
    const auto before = Snapshot(r.form, r.host);
    r.Run(GetParam());
    const auto after = Snapshot(r.form, r.host);
    for (const auto& [key, value] : before) {
      if (after.at(key) != value) {
        ++changed;
        EXPECT_TRUE(Allowed(GetParam(), key)) << key << " changed";
      }
    }
    // Slider position 100 after every draw shows the volume was left as the form had it.
    EXPECT_EQ(r.form.slider(ids::kMasterVolume).position, 100);  // the master volume is never drawn
  }
  EXPECT_GT(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Groups, RandomizerTest,
                         ::testing::Values(RandomizeGroup::All, RandomizeGroup::AllButLength,
                                           RandomizeGroup::Generator, RandomizeGroup::Mix,
                                           RandomizeGroup::Option, RandomizeGroup::Edit,
                                           RandomizeGroup::Filter, RandomizeGroup::Amp,
                                           RandomizeGroup::Dist));

// The table's randomize group of each integer of the patch is the command that draws it: over
// a few seeds every integer of the group changes, and no other integer does.
TEST(RandomizerGroups, EachIntegerIsDrawnByTheGroupTheTableGivesIt) {
  // A row counts as changed if any of twenty seeds changes it. Amp has no clause in drawn, so
  // under Amp every integer row must stay the same.
  for (RandomizeGroup group :
       {RandomizeGroup::All, RandomizeGroup::AllButLength, RandomizeGroup::Generator,
        RandomizeGroup::Mix, RandomizeGroup::Option, RandomizeGroup::Edit, RandomizeGroup::Filter,
        RandomizeGroup::Amp, RandomizeGroup::Dist}) {
    std::vector<bool> changed(kPatchIntegers.size(), false);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      Randomizing r;
      r.random.Seed(seed);
      const PatchParams before = r.host.patch_.params;
      r.Run(group);
      const PatchParams after = r.host.patch_.params;
      for (size_t row = 0; row < kPatchIntegers.size(); ++row) {
        if (ValueOf(after, kPatchIntegers[row]) != ValueOf(before, kPatchIntegers[row]))
          changed[row] = true;
      }
    }
    for (size_t row = 0; row < kPatchIntegers.size(); ++row) {
      const ParamGroup own = kPatchIntegers[row].group;
      const bool drawn = group == RandomizeGroup::All ||
                         (group == RandomizeGroup::AllButLength && own != ParamGroup::Length) ||
                         (group == RandomizeGroup::Generator && own == ParamGroup::Generator) ||
                         (group == RandomizeGroup::Mix && own == ParamGroup::Mix) ||
                         (group == RandomizeGroup::Option && own == ParamGroup::Option) ||
                         (group == RandomizeGroup::Edit && own == ParamGroup::Edit) ||
                         (group == RandomizeGroup::Filter && own == ParamGroup::Filter) ||
                         (group == RandomizeGroup::Dist && own == ParamGroup::Dist);
      // The comparison runs both ways: a listed integer that never changes in twenty seeds fails,
      // just as an unlisted one that changes does.
      EXPECT_EQ(changed[row], drawn)
          << kPatchIntegers[row].name << " under group " << static_cast<int>(group);
    }
  }
}

// "全てのパラメータ" drawn for three seeds, against values replayed outside the program (a
// python3 script of the generator, state * 214013 + 2531011 with the output (state >> 16) &
// 0x7fff, r(n) = output % n, coin = output & 1, through the draws in the written order and the
// editors' pixel formulas on the inner rectangle (6, 6, 201, 104)). Each row holds, in the
// order drawn: the length, fine 1, fine 2, pitch 1 and pitch 2 as slider positions; LFO, Sync;
// the volumes; the waveforms; Rev; the two sample ROMs' indexes; the mix; the ten options
// (1bit, InsertEdit, Change, SawFM, SineFM, Smooth, Turn, xZ-1, +Z-2, -Z-8); each edit's
// switch and position (FIR Sweep, 1Step IIR, Mod, Nazo Filter, n Times, Phase, Shift,
// Sqrt - Pulse); HpFilter, HPF, InsertG1, InsertG2, both LpFilters, both resonances; filter
// 1's five points as the editor's pixels (x, y); filter 2's as percentages; the amp editor's
// pixels; Dist amount, Hard - Soft, Dist; and the generator's next output after these 75 draws.
// Then filter 1's percentages: those of the pixels its draws fall on.
struct AllDraws {
  uint32_t seed;
  std::vector<int32_t> shown;
  // Ten values: x then y of each of filter 1's five points, in percent.
  std::vector<double> filter1Percent;
};
const AllDraws kAllDraws[] = {
    {3u,
     {49, 161, 48, 20, 83,  1,  0, 4,   18, 0,  1,   1,  3,   2,   2,   1,   1,  1,  1,  0,    0,
      0,  0,   0,  0,  1,   72, 1, 102, 1,  50, 0,   66, 0,   16,  1,   80,  1,  34, 0,  78,   0,
      7,  1,   0,  0,  0,   15, 7, 6,   55, 39, 37,  60, 78,  123, 39,  201, 16, 0,  33, 20,   23,
      57, 67,  79, 89, 100, 68, 6, 9,   48, 60, 103, 86, 101, 6,   201, 104, 37, 56, 0,  14166},
     {-0.0, 50.0, 16.923076923076923, 68.36734693877551, 27.692307692307693, 26.53061224489796,
      60.0, 66.3265306122449, 100.0, 89.79591836734694}},
    {4242u,
     {892, 61, 26, 131, 50,  1,  0,  90, 1,  3,  0,   0,  0,   0,   2,   0,   1,  0,  0,  1,    0,
      1,   1,  1,  0,   1,   30, 1,  95, 1,  70, 0,   80, 1,   95,  0,   9,   1,  65, 0,  17,   0,
      52,  1,  0,  0,   0,   40, 68, 6,  9,  62, 21,  93, 67,  117, 34,  201, 51, 0,  89, 17,   43,
      23,  55, 45, 42,  100, 50, 6,  42, 84, 97, 101, 62, 162, 77,  201, 104, 79, 28, 1,  27697},
     {-0.0, 96.93877551020408, 28.71794871794872, 84.6938775510204, 44.61538461538461,
      37.755102040816325, 56.92307692307692, 71.42857142857143, 100.0, 54.08163265306123}},
    {99999u,
     {682, 170, 27, 117, 83,  1,  1,  69, 16, 11, 0,  1,   4,   4,   4,   0,   0,  1,  1,  1,    0,
      0,   0,   0,  0,   0,   62, 1,  49, 1,  68, 0,  42,  1,   81,  0,   49,  1,  99, 1,  34,   1,
      86,  1,   0,  0,   1,   25, 89, 6,  55, 11, 91, 117, 102, 121, 55,  201, 55, 0,  79, 7,    51,
      28,  45,  43, 53,  100, 54, 6,  39, 70, 92, 84, 67,  142, 21,  201, 104, 21, 93, 0,  25553},
     {-0.0, 50.0, 2.5641025641025643, 13.26530612244898, 56.92307692307692, 2.0408163265306123,
      58.97435897435897, 50.0, 100.0, 50.0}},
};
// The number of generator outputs the first-version values consume. Later-added values draw from
// the same generator after these.
constexpr int kFirstVersionDraws = 75;

// The order of this vector must follow the rows of kAllDraws exactly; moving any entry breaks the
// equality for every seed.
std::vector<int32_t> ShownInDrawOrder(Randomizing& run) {
  FormModel& form = run.form;
  const PatchParams& p = run.host.patch_.params;
  auto pos = [&form](ControlId id) { return form.slider(id).position; };
  std::vector<int32_t> shown = {pos(ids::kLengthSlider),
                                pos(ids::kGen1FineSlider),
                                pos(ids::kGen2FineSlider),
                                pos(ids::kGen1PitchSlider),
                                pos(ids::kGen2PitchSlider),
                                run.checks(ids::kGen2Lfo),
                                run.checks(ids::kGen2Sync),
                                pos(ids::kGen1Volume),
                                pos(ids::kGen2Volume),
                                form.combo(ids::kGen1Waveform).selection,
                                form.combo(ids::kGen2Waveform).selection,
                                run.checks(ids::kGen1Reverse)};
  shown.insert(shown.end(), run.selectedIndexes.begin(), run.selectedIndexes.end());
  shown.push_back(p.mixMode);
  for (ControlId id :
       {ids::kOptOneBit, ids::kOptInsertEdit, ids::kOptChange, ids::kOptSawFm, ids::kOptSineFm,
        ids::kOptSmooth, ids::kOptTurn, ids::kOptTimesZ1, ids::kOptPlusZ2, ids::kOptMinusZ8})
    shown.push_back(run.checks(id));
  const std::pair<ControlId, ControlId> edits[] = {
      {ids::kFirSweepOn, ids::kFirSweepSlider}, {ids::kIirOn, ids::kIirSlider},
      {ids::kModOn, ids::kModSlider},           {ids::kNazoOn, ids::kNazoSlider},
      {ids::kTimesOn, ids::kTimesSlider},       {ids::kPhaseOn, ids::kPhaseSlider},
      {ids::kShiftOn, ids::kShiftSlider},       {ids::kSqrtPulseOn, ids::kSqrtPulseSlider}};
  for (const auto& [check, slider] : edits) {
    shown.push_back(run.checks(check));
    shown.push_back(pos(slider));
  }
  shown.insert(shown.end(),
               {run.checks(ids::kHpFilter), pos(ids::kHpfSlider), run.checks(ids::kInsertG1),
                run.checks(ids::kInsertG2), p.filter[0].lowPassOn, p.filter[1].lowPassOn,
                p.filter[0].resonance, p.filter[1].resonance});
  // Filter 1 is read as editor pixels because the run leaves tab 0 shown, while filter 2 is read
  // from the patch.
  for (const PixelPoint& point : form.filterEditor.points)
    shown.insert(shown.end(), {point.x, point.y});
  for (const EnvelopePoint& point : p.filter[1].envelope.points) {
    shown.insert(shown.end(), {static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)});
    // Checking that each percentage is whole makes the int32 cast above lose nothing.
    EXPECT_EQ(point.x, std::trunc(point.x));  // drawn as whole percentages
    EXPECT_EQ(point.y, std::trunc(point.y));
  }
  for (const PixelPoint& point : form.ampEditor.points)
    shown.insert(shown.end(), {point.x, point.y});
  shown.insert(shown.end(),
               {pos(ids::kDistAmount), pos(ids::kDistHardness), run.checks(ids::kDistOn)});
  return shown;
}

TEST(RandomizerDraws, AllTakesEveryDrawInTheWrittenOrder) {
  for (const AllDraws& expected : kAllDraws) {
    SCOPED_TRACE(expected.seed);
    Randomizing run;
    run.romList = {"a.rom", "b.rom", "c.rom", "d.rom", "e.rom"};
    run.random.Seed(expected.seed);
    run.Run(RandomizeGroup::All);
    const PatchParams& p = run.host.patch_.params;

    std::vector<int32_t> shown = ShownInDrawOrder(run);
    // The generator's output after the first version's draws, from a generator of its own.
    RandomGenerator g;
    g.Seed(expected.seed);
    for (int i = 0; i < kFirstVersionDraws; ++i)
      g.Next();
    // A copy is taken so that appending the 76th output leaves g just after draw 75, where the
    // added values' loop starts.
    RandomGenerator after = g;
    shown.push_back(after.Next());
    EXPECT_EQ(shown, expected.shown);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(p.filter[0].envelope.points[i].x, expected.filter1Percent[2 * i]) << i;
      EXPECT_EQ(p.filter[0].envelope.points[i].y, expected.filter1Percent[2 * i + 1]) << i;
    }
    EXPECT_EQ(run.host.patch_.sources[0].romName, run.romList[run.selectedIndexes.at(0)]);
    EXPECT_EQ(run.host.patch_.sources[1].romName, run.romList[run.selectedIndexes.at(1)]);
    EXPECT_EQ(run.form.mixSelection(), p.mixMode);
    EXPECT_EQ(run.form.slider(ids::kResoSlider).position, p.filter[0].resonance);

    // The values added later draw last, in their order, each by its row.
    std::vector<const PatchValue*> added;
    // Only values with a nonzero extension tag that are drawn at all are replayed, sorted by
    // draw.order so they consume outputs in the randomizer's order.
    for (const PatchValue& value : kPatchValues) {
      if (value.extensionTag != 0 && value.draw.kind != DrawKind::None)
        added.push_back(&value);
    }
    std::sort(added.begin(), added.end(), [](const PatchValue* a, const PatchValue* b) {
      return a->draw.order < b->draw.order;
    });
    for (const PatchValue* value : added) {
      const int32_t next = g.Next();
      // A coin keeps the low bit; a range takes the remainder plus low, so with low 1, high 10 and
      // an output of 37 the value is 37 % 10 + 1 = 8.
      const int32_t drawn = value->draw.kind == DrawKind::Coin
                                ? next & 1
                                : next % (value->draw.high - value->draw.low + 1) + value->draw.low;
      EXPECT_EQ(ValueOf(p, *value), drawn) << value->name;
    }
    // Nothing else was drawn.
    EXPECT_EQ(run.random.Next(), g.Next());
    // When generator 1 shows the ROM entry, that list item carries the chosen sample's name.
    if (run.form.combo(ids::kGen1Waveform).selection == kWaveformRom) {
      EXPECT_EQ(run.form.combo(ids::kGen1Waveform).items[kWaveformRom],
                run.host.patch_.sources[0].romName);
    }
    // The finish: the number edits and the length display follow the sliders.
    const std::vector<int32_t>& v = expected.shown;
    // The edits show the slider position minus an offset: for seed 3, pitch 1 at 20 reads "-76"
    // and fine 2 at 48 reads "-52".
    EXPECT_EQ(run.form.editText(ids::kGen1PitchEdit), std::to_string(v[3] - 96));
    EXPECT_EQ(run.form.editText(ids::kGen2FineEdit), std::to_string(v[2] - 100));
    // The length display is formatted from the length slider's position, so it must follow the
    // drawn value.
    EXPECT_EQ(run.form.editText(ids::kLengthDisplay),
              FormModel::FormatLength(run.form.LengthSecondsFor(v[0])));
  }
}

// Starts on tab 1 and checks that a Filter draw leaves the form showing filter 1's controls, while
// filter 2's drawn values stay in the patch.
TEST(RandomizerDraws, FilterGroupShowsFilterOneAndFilterTwoKeepsItsNewValues) {
  Randomizing run;
  FormModel& form = run.form;
  form.OnFilterTabSelected(1);
  run.random.Seed(5);
  run.Run(RandomizeGroup::Filter);
  EXPECT_EQ(form.activeFilterTab(), 0);
  EXPECT_TRUE(form.check(ids::kInsertG1).visible);
  EXPECT_FALSE(form.check(ids::kInsertG2).visible);
  EXPECT_TRUE(form.slider(ids::kHpfSlider).enabled);
  const FilterParams second = run.host.patch_.params.filter[1];
  // Selecting tab 1 again must show filter 2's stored resonance and switch, showing the tab change
  // did not overwrite them.
  form.OnFilterTabSelected(1);
  EXPECT_EQ(form.slider(ids::kResoSlider).position, second.resonance);
  EXPECT_EQ(form.check(ids::kLpFilter).checked, second.lowPassOn == 1);
  // Seed 5's draws replayed in python3 (the generator and the draws as in kAllDraws): filter 2
  // is off with a resonance of 28, and its envelope falls on these pixels.
  EXPECT_EQ(second.lowPassOn, 0);
  EXPECT_EQ(second.resonance, 28);
  // After the tab switch the filter editor shows filter 2's envelope converted to pixels.
  const PixelPoint expected[5] = {{6, 87}, {66, 101}, {99, 96}, {119, 21}, {201, 72}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(form.filterEditor.points[i].x, expected[i].x) << i;
    EXPECT_EQ(form.filterEditor.points[i].y, expected[i].y) << i;
  }
}

// With romList empty, roms.count is 0, so no index is drawn and both sources keep their names.
TEST(RandomizerDraws, EmptyRomListKeepsTheSampleRomsAndDrawsNothingForThem) {
  Randomizing run;
  run.host.patch_.sources[0].romName = "keep1.rom";
  run.host.patch_.sources[1].romName = "keep2.rom";
  run.random.Seed(11);
  run.Run(RandomizeGroup::Generator);
  EXPECT_EQ(run.host.patch_.sources[0].romName, "keep1.rom");
  EXPECT_EQ(run.host.patch_.sources[1].romName, "keep2.rom");
  EXPECT_TRUE(run.selectedIndexes.empty());
  // Eleven draws for the generator section: 4 sliders, 2 coins, 2 volumes, 2 lists, 1 coin.
  RandomGenerator g;
  g.Seed(11);
  // Eleven steps cover the Generator group's draws. Equal next outputs show that no draw was spent
  // on the ROMs.
  for (int i = 0; i < 11; ++i)
    g.Next();
  EXPECT_EQ(run.random.Next(), g.Next());
}

// Checks both directions of the mapping for each group; 32794 lies inside the range but belongs to
// no group, so the lookup must report false.
TEST(RandomizerCommands, EveryMenuCommandMapsToItsGroup) {
  const std::pair<int32_t, RandomizeGroup> table[] = {
      {32790, RandomizeGroup::All},       {32793, RandomizeGroup::AllButLength},
      {32795, RandomizeGroup::Generator}, {32796, RandomizeGroup::Mix},
      {32797, RandomizeGroup::Option},    {32798, RandomizeGroup::Edit},
      {32799, RandomizeGroup::Filter},    {32800, RandomizeGroup::Amp},
      {32801, RandomizeGroup::Dist}};
  for (const auto& [command, group] : table) {
    // ASSERT stops the test at the first unmapped command, so found is never compared when the
    // lookup failed.
    RandomizeGroup found{};
    ASSERT_TRUE(RandomizeGroupForCommand(CommandId{command}, found));
    EXPECT_EQ(found, group);
    EXPECT_EQ(ToInt(RandomizeCommand(group)), command);
  }
  RandomizeGroup unused{};
  EXPECT_FALSE(RandomizeGroupForCommand(CommandId{32794}, unused));
}

}  // namespace
}  // namespace plim
