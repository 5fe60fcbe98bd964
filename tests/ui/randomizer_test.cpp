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
  FakeHost host;
  FormModel form{host, host, host};
  RandomGenerator random;
  std::vector<std::string> romList;
  std::vector<int32_t> selectedIndexes;
  Randomizing() { form.ShowAll(); }
  void Run(RandomizeGroup group) {
    RomChoices roms;
    roms.count = static_cast<int32_t>(romList.size());
    roms.choose = [this](int32_t k, GeneratorSource& source) {
      selectedIndexes.push_back(k);
      source.romName = romList.at(k);
      source.romPath = "/rom/" + source.romName;
    };
    RandomizePatch(host.patch_, random, group, roms, form.activeFilterTab());
    if (DrawsFilters(group))
      form.SelectFilterTab(0);
    form.ShowAll();
    form.UpdateSourceButtons();
  }
  int checks(ControlId id) const { return form.check(id).checked ? 1 : 0; }
};

// Every value the randomizer may touch, by a short name.
std::map<std::string, double> Snapshot(const FormModel& form, FakeHost& host) {
  std::map<std::string, double> s;
  for (ControlId id : FormModel::kSliderIds)
    s["s" + std::to_string(ToInt(id))] = form.slider(id).position;
  for (ControlId id : FormModel::kCheckIds)
    s["c" + std::to_string(ToInt(id))] = form.check(id).checked;
  s["w1018"] = form.combo(ids::kGen1Waveform).selection;
  s["w1019"] = form.combo(ids::kGen2Waveform).selection;
  s["mix"] = host.patch_.params.mixMode;
  s["tab"] = form.activeFilterTab();
  for (int f = 0; f < 2; ++f) {
    const std::string k = "f" + std::to_string(f);
    const FilterParams& filter = host.patch_.params.filter[f];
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
  s["rom0"] = host.patch_.sources[0].romName.size();
  s["rom1"] = host.patch_.sources[1].romName.size();
  return s;
}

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
  const bool filter = in({"c1033", "s1009", "c1047", "c1062", "tab", "c1008", "s1010"}) ||
                      key.compare(0, 2, "f0") == 0 || key.compare(0, 2, "f1") == 0 ||
                      key.compare(0, 3, "fed") == 0;
  const bool amp = key.compare(0, 3, "amp") == 0;
  const bool dist = in({"s1048", "s1061", "c1046"});
  for (const std::string& added : testing::AddedControlKeys(group, "c", "s")) {
    if (key == added)
      return true;
  }
  switch (group) {
    case RandomizeGroup::All:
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
  return false;
}

class RandomizerTest : public ::testing::TestWithParam<RandomizeGroup> {};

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
      EXPECT_EQ(changed[row], drawn)
          << kPatchIntegers[row].name << " under group " << static_cast<int>(group);
    }
  }
}

// An independent replay of the whole draw sequence of "全てのパラメータ".
TEST(RandomizerDraws, AllTakesEveryDrawInTheWrittenOrder) {
  for (uint32_t seed : {3u, 4242u, 99999u}) {
    Randomizing run;
    run.romList = {"a.rom", "b.rom", "c.rom", "d.rom", "e.rom"};
    run.random.Seed(seed);
    run.Run(RandomizeGroup::All);
    FormModel& form = run.form;
    FakeHost& host = run.host;

    RandomGenerator g;
    g.Seed(seed);
    auto r = [&g](int n) { return g.Next() % n; };
    auto coin = [&g] { return g.Next() & 1; };
    auto pos = [&form](int32_t id) { return form.slider(ControlId{id}).position; };
    EXPECT_EQ(pos(1032), r(1000) + 1);
    EXPECT_EQ(pos(1024), r(201));
    EXPECT_EQ(pos(1029), r(201));
    EXPECT_EQ(pos(1022), r(193));
    EXPECT_EQ(pos(1027), r(193));
    EXPECT_EQ(run.checks(ids::kGen2Lfo), coin());
    EXPECT_EQ(run.checks(ids::kGen2Sync), coin());
    EXPECT_EQ(pos(1026), r(100) + 1);
    EXPECT_EQ(pos(1031), r(100) + 1);
    EXPECT_EQ(form.combo(ids::kGen1Waveform).selection, r(13));
    EXPECT_EQ(form.combo(ids::kGen2Waveform).selection, r(13));
    EXPECT_EQ(run.checks(ids::kGen1Reverse), coin());
    const int rom1 = r(5);
    const int rom2 = r(5);
    EXPECT_EQ(run.selectedIndexes, (std::vector<int32_t>{rom1, rom2}));
    EXPECT_EQ(host.patch_.sources[0].romName, run.romList[rom1]);
    EXPECT_EQ(host.patch_.sources[1].romName, run.romList[rom2]);
    EXPECT_EQ(host.patch_.params.mixMode, r(8));
    EXPECT_EQ(form.mixSelection(), host.patch_.params.mixMode);
    for (ControlId id :
         {ids::kOptOneBit, ids::kOptInsertEdit, ids::kOptChange, ids::kOptSawFm, ids::kOptSineFm,
          ids::kOptSmooth, ids::kOptTurn, ids::kOptTimesZ1, ids::kOptPlusZ2, ids::kOptMinusZ8})
      EXPECT_EQ(run.checks(id), coin()) << id;
    const int32_t edits[8][4] = {{1057, 1058, 100, 1}, {1050, 1051, 201, 0}, {1044, 1045, 100, 1},
                                 {1055, 1056, 100, 1}, {1039, 1040, 101, 0}, {1059, 1060, 100, 1},
                                 {1038, 1037, 101, 0}, {1042, 1043, 101, 0}};
    for (const auto& e : edits) {
      EXPECT_EQ(run.checks(ControlId{e[0]}), coin()) << e[0];
      EXPECT_EQ(pos(e[1]), r(e[2]) + e[3]) << e[1];
    }
    // Filter.
    EXPECT_EQ(run.checks(ids::kHpFilter), coin());
    EXPECT_EQ(pos(1009), r(101));
    EXPECT_EQ(run.checks(ids::kInsertG1), coin());
    EXPECT_EQ(run.checks(ids::kInsertG2), coin());
    const auto& filters = host.patch_.params.filter;
    EXPECT_EQ(filters[0].lowPassOn, coin());
    EXPECT_EQ(filters[1].lowPassOn, coin());
    EXPECT_EQ(filters[0].resonance, r(99) + 1);
    EXPECT_EQ(filters[1].resonance, r(99) + 1);
    EXPECT_EQ(pos(1010), filters[0].resonance);
    EXPECT_EQ(run.checks(ids::kLpFilter), filters[0].lowPassOn);
    double x[2][5] = {}, y[2][5] = {};
    y[0][0] = r(101);
    y[1][0] = r(101);
    for (int i = 1; i <= 3; ++i) {
      for (int f = 0; f < 2; ++f) {
        const int p = static_cast<int>(x[f][i - 1]);
        x[f][i] = p + r(20 * (i + 1) - p + 1);
      }
      y[0][i] = r(101);
      y[1][i] = r(101);
    }
    x[0][4] = x[1][4] = 100;
    y[0][4] = r(101);
    y[1][4] = r(101);
    // Filter 1 is shown in the editor: it holds the percentages of the pixels its draws fall
    // on, on the inner rectangle (6, 6, 201, 104); filter 2 holds its draws.
    const double L = 6, T = 6, R = 201, B = 104;
    for (int i = 0; i < 5; ++i) {
      const double px = std::trunc(L - (L - R) * x[0][i] / 100);
      const double py = std::trunc(B - y[0][i] * (B - T) / 100);
      EXPECT_EQ(form.filterEditor.points[i].x, static_cast<int>(px)) << i;
      EXPECT_EQ(form.filterEditor.points[i].y, static_cast<int>(py)) << i;
      EXPECT_EQ(filters[0].envelope.points[i].x, (L - px) * 100 / (L - R)) << i;
      EXPECT_EQ(filters[0].envelope.points[i].y, (B - py) * 100 / (B - T)) << i;
    }
    for (int f = 0; f < 2; ++f) {
      for (int i = 0; i < 5; ++i) {
        if (f == 1) {
          EXPECT_EQ(filters[f].envelope.points[i].x, x[f][i]) << f << i;
          EXPECT_EQ(filters[f].envelope.points[i].y, y[f][i]) << f << i;
        }
        EXPECT_GE(x[f][i], i == 0 ? 0 : x[f][i - 1]);
        EXPECT_LE(x[f][i], 20 * (i + 1));
      }
    }
    // Amp, on the pixels of the same rectangle.
    const auto& amp = form.ampEditor.points;
    EXPECT_EQ(amp[0].x, 6);
    EXPECT_EQ(amp[0].y, static_cast<int>(std::trunc(B - r(101) * (B - T) / 100)));
    for (int i = 1; i <= 3; ++i) {
      const int p = static_cast<int>(std::trunc(100 * (L - amp[i - 1].x) / (L - R)));
      const double xp = p + r(20 * (i + 1) - p + 1);
      const double v = r(101);
      EXPECT_EQ(amp[i].x, static_cast<int>(std::trunc(L - (L - R) * xp / 100))) << i;
      EXPECT_EQ(amp[i].y, static_cast<int>(std::trunc(B - v * (B - T) / 100))) << i;
    }
    EXPECT_EQ(amp[4].x, 201);
    EXPECT_EQ(amp[4].y, 104);
    // Dist.
    EXPECT_EQ(pos(1048), r(100) + 1);
    EXPECT_EQ(pos(1061), r(101));
    EXPECT_EQ(run.checks(ids::kDistOn), coin());
    // The values added later draw last, in their order, each by its row.
    std::vector<const PatchValue*> added;
    for (const PatchValue& value : kPatchValues) {
      if (value.extensionTag != 0 && value.draw.kind != DrawKind::None)
        added.push_back(&value);
    }
    std::sort(added.begin(), added.end(), [](const PatchValue* a, const PatchValue* b) {
      return a->draw.order < b->draw.order;
    });
    for (const PatchValue* value : added) {
      const int32_t drawn =
          value->draw.kind == DrawKind::Coin
              ? static_cast<int32_t>(coin())
              : static_cast<int32_t>(r(value->draw.high - value->draw.low + 1)) + value->draw.low;
      EXPECT_EQ(ValueOf(host.patch_.params, *value), drawn) << value->name;
    }
    // Nothing else was drawn.
    RandomGenerator rest = g;
    EXPECT_EQ(run.random.Next(), rest.Next());
    // The finish: edits and the length display follow the sliders, ROM names show.
    EXPECT_EQ(form.editText(ids::kGen1PitchEdit), std::to_string(pos(1022) - 96));
    EXPECT_EQ(form.editText(ids::kGen2FineEdit), std::to_string(pos(1029) - 100));
    EXPECT_EQ(form.editText(ids::kLengthDisplay),
              FormModel::FormatLength(form.LengthSecondsFor(pos(1032))));
    if (form.combo(ids::kGen1Waveform).selection == 12) {
      EXPECT_EQ(form.combo(ids::kGen1Waveform).items[12], host.patch_.sources[0].romName);
    }
  }
}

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
  form.OnFilterTabSelected(1);
  EXPECT_EQ(form.slider(ids::kResoSlider).position, second.resonance);
  EXPECT_EQ(form.check(ids::kLpFilter).checked, second.lowPassOn == 1);
  for (int i = 0; i < 5; ++i) {
    const PixelPoint expected = PercentToPoint(kEditorInnerRect, second.envelope.points[i]);
    EXPECT_EQ(form.filterEditor.points[i].x, expected.x);
    EXPECT_EQ(form.filterEditor.points[i].y, expected.y);
  }
}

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
  for (int i = 0; i < 11; ++i)
    g.Next();
  EXPECT_EQ(run.random.Next(), g.Next());
}

TEST(RandomizerCommands, EveryMenuCommandMapsToItsGroup) {
  const std::pair<int32_t, RandomizeGroup> table[] = {
      {32790, RandomizeGroup::All},       {32793, RandomizeGroup::AllButLength},
      {32795, RandomizeGroup::Generator}, {32796, RandomizeGroup::Mix},
      {32797, RandomizeGroup::Option},    {32798, RandomizeGroup::Edit},
      {32799, RandomizeGroup::Filter},    {32800, RandomizeGroup::Amp},
      {32801, RandomizeGroup::Dist}};
  for (const auto& [command, group] : table) {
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
