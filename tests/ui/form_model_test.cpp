/*
 * Checks FormModel against a FakeHost that serves at once as its document, its dialogs and its
 * preview sink, so every change a control makes can be read back from host.patch_. Each test
 * starts from a reset patch that is loaded into the controls' lists and shown. A test then drives
 * the form through its event methods (scrolls, clicks, typed edits, tab and source commands) and
 * compares the control state with the patch. The two envelope editors are reached through
 * form.filterEditor and form.ampEditor, whose pixel points are stored as percentages, which is why
 * many comparisons allow a pixel or two.
 */
#include "ui/model/form_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <vector>

#include "document/envelope_pixels.h"
#include "fakes.h"
#include "tests/support/id_printing.h"

namespace plim {
namespace {

using testing::FakeHost;

class FormModelTest : public ::testing::Test {
 protected:
  // The same host is passed for all three roles the form needs.
  FormModelTest() : form(host, host, host) {}
  void SetUp() override {
    // Focus requests are recorded so tests can see which edit the form sends the user back to.
    form.onFocusRequest = [this](ControlId id) { focus.push_back(id); };
    Reset();
  }
  // A new patch, shown.
  void Reset() {
    // Replaces the patch first, then resets the lists and shows every control from it; tests call
    // this again between cases so each one starts from the same state.
    host.patch_ = ResetPatch();
    form.ResetLists();
    form.ShowAll();
  }
  FakeHost host;
  FormModel form;
  std::vector<ControlId> focus;
};

// A command, or a bare number, is refused where the form expects one of its controls, and a
// control where a command is expected.
static_assert(std::is_invocable_v<decltype(&FormModel::slider), const FormModel&, ControlId>);
static_assert(!std::is_invocable_v<decltype(&FormModel::slider), const FormModel&, CommandId>);
static_assert(!std::is_invocable_v<decltype(&FormModel::slider), const FormModel&, int32_t>);
static_assert(!std::is_invocable_v<decltype(&FormModel::OnSourceCommand), FormModel&, ControlId>);
static_assert(!std::is_convertible_v<CommandId, ControlId>);
// Recent-file entry 8 maps to command 57624, and the reverse lookup accepts that command only when
// the list holds more than 8 entries: with 9 it gives 8, with 8 it gives -1.
static_assert(ids::RecentFileCommand(8) == CommandId{57624});
static_assert(ids::RecentFileIndex(CommandId{57624}, 9) == 8);
static_assert(ids::RecentFileIndex(CommandId{57624}, 8) == -1);
// 57615 is refused even with nine entries.
static_assert(ids::RecentFileIndex(CommandId{57615}, 9) == -1);

TEST_F(FormModelTest, ResetPutsEveryControlIntoItsResetState) {
  struct SliderCase {
    int32_t id, min, max, position;
  };
  // The pitch sliders rest at 96 of 0 to 192 and the fine sliders at 100 of 0 to 200, the
  // positions that stand for 0 in their edits.
  const SliderCase sliders[] = {
      {1022, 0, 192, 96},  {1024, 0, 200, 100}, {1026, 0, 100, 100}, {1027, 0, 192, 96},
      {1029, 0, 200, 100}, {1031, 0, 100, 100}, {1037, 0, 100, 0},   {1040, 0, 100, 0},
      {1043, 0, 100, 0},   {1045, 1, 100, 1},   {1051, 0, 200, 100}, {1056, 1, 100, 100},
      {1058, 1, 100, 1},   {1060, 1, 100, 1},   {1048, 1, 100, 1},   {1061, 0, 100, 0},
      {1032, 1, 1000, 75}, {1009, 0, 100, 0},   {1010, 1, 99, 1},    {1003, 0, 100, 100},
  };
  for (const SliderCase& s : sliders) {
    EXPECT_EQ(form.slider(ControlId{s.id}).min, s.min) << s.id;
    EXPECT_EQ(form.slider(ControlId{s.id}).max, s.max) << s.id;
    EXPECT_EQ(form.slider(ControlId{s.id}).position, s.position) << s.id;
  }
  EXPECT_EQ(form.slider(ids::kGen1PitchSlider).page, 12);
  EXPECT_EQ(form.slider(ids::kLengthSlider).page, 4);
  for (ControlId id : {ids::kGen1Waveform, ids::kGen2Waveform}) {
    ASSERT_EQ(form.combo(id).items.size(), 14u);
    EXPECT_EQ(form.combo(id).items[0], "Sine");
    EXPECT_EQ(form.combo(id).items[12], "ROM");
    EXPECT_EQ(form.combo(id).items[13], "WaveIn");
    EXPECT_EQ(form.combo(id).selection, 0);
  }
  for (ControlId id : FormModel::kCheckIds)
    EXPECT_FALSE(form.check(id).checked) << id;
  EXPECT_FALSE(form.button(ids::kGen1SourceButton).enabled);
  EXPECT_FALSE(form.button(ids::kGen2SourceButton).enabled);
  EXPECT_EQ(form.mixSelection(), 0);
  EXPECT_EQ(form.activeFilterTab(), 0);
  EXPECT_EQ(form.filterTabs(), (std::vector<std::string>{"Filter 1", "Filter 2"}));
  EXPECT_TRUE(form.check(ids::kInsertG1).visible);
  EXPECT_FALSE(form.check(ids::kInsertG2).visible);
  EXPECT_TRUE(form.slider(ids::kHpfSlider).enabled);
  for (ControlId id :
       {ids::kGen1PitchEdit, ids::kGen1FineEdit, ids::kGen2PitchEdit, ids::kGen2FineEdit})
    EXPECT_EQ(form.editText(id), "0");
  EXPECT_EQ(form.editText(ids::kLengthDisplay), "0.75");
  // The filter editor's reset reached filter 2 through "1 ⇒ 2".
  const Envelope reset = ResetEnvelope();
  // Compared field by field with filter 2's stored envelope, which shows that the copy already
  // happened during SetUp's Reset.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(host.patch_.params.filter[1].envelope.points[i].x, reset.points[i].x);
    EXPECT_EQ(host.patch_.params.filter[1].envelope.points[i].y, reset.points[i].y);
  }
}

// Each control drives its own integer of the patch and no other: moved alone from the reset
// state, it changes exactly the field listed beside it, to the value listed.
TEST_F(FormModelTest, EachControlDrivesItsOwnIntegerOfThePatch) {
  enum Kind { Check, Slider, List, Mix };
  struct Case {
    Kind kind;
    ControlId id;
    int32_t PatchParams::*member;  // nullptr: the insert switch of the filter the box belongs to
    int32_t value;                 // the patch's value once the control is set (below)
  };
  // Check boxes are ticked, sliders go to position 7, lists to entry 5, the mix to "Sw".
  const Case cases[] = {
      {Check, ids::kHpFilter, &PatchParams::highPassOn, 1},
      {Check, ids::kGen2Sync, &PatchParams::gen2Sync, 1},
      {Check, ids::kShiftOn, &PatchParams::editShiftOn, 1},
      {Check, ids::kTimesOn, &PatchParams::editTimesOn, 1},
      {Check, ids::kSqrtPulseOn, &PatchParams::editSqrtPulseOn, 1},
      {Check, ids::kModOn, &PatchParams::editModOn, 1},
      {Check, ids::kDistOn, &PatchParams::distOn, 1},
      {Check, ids::kInsertG1, nullptr, 1},
      {Check, ids::kOptTurn, &PatchParams::optTurn, 1},
      {Check, ids::kIirOn, &PatchParams::editIirOn, 1},
      {Check, ids::kNazoOn, &PatchParams::editNazoOn, 1},
      {Check, ids::kFirSweepOn, &PatchParams::editFirSweepOn, 1},
      {Check, ids::kPhaseOn, &PatchParams::editPhaseOn, 1},
      {Check, ids::kInsertG2, nullptr, 1},
      {Check, ids::kGen1Reverse, &PatchParams::gen1Reverse, 1},
      {Check, ids::kGen2Lfo, &PatchParams::gen2Lfo, 1},
      {Check, ids::kOptInsertEdit, &PatchParams::optInsertEdit, 1},
      {Check, ids::kOptSineFm, &PatchParams::optSineFm, 1},
      {Check, ids::kOptSawFm, &PatchParams::optSawFm, 1},
      {Check, ids::kOptPlusZ2, &PatchParams::optPlusZ2, 1},
      {Check, ids::kOptMinusZ8, &PatchParams::optMinusZ8, 1},
      {Check, ids::kOptChange, &PatchParams::optChange, 1},
      {Check, ids::kOptTimesZ1, &PatchParams::optTimesZ1, 1},
      {Check, ids::kOptSmooth, &PatchParams::optSmooth, 1},
      {Check, ids::kOptOneBit, &PatchParams::optOneBit, 1},
      {Slider, ids::kHpfSlider, &PatchParams::highPass, 7},
      {Slider, ids::kGen1PitchSlider, &PatchParams::gen1Pitch, 7 - 96},
      {Slider, ids::kGen1FineSlider, &PatchParams::gen1Fine, 7 - 100},
      {Slider, ids::kGen1Volume, &PatchParams::gen1Volume, 7},
      {Slider, ids::kGen2PitchSlider, &PatchParams::gen2Pitch, 7 - 96},
      {Slider, ids::kGen2FineSlider, &PatchParams::gen2Fine, 7 - 100},
      {Slider, ids::kGen2Volume, &PatchParams::gen2Volume, 7},
      {Slider, ids::kLengthSlider, &PatchParams::lengthPermille, 7},
      {Slider, ids::kShiftSlider, &PatchParams::editShift, 7},
      {Slider, ids::kTimesSlider, &PatchParams::editTimes, 7},
      {Slider, ids::kSqrtPulseSlider, &PatchParams::editSqrtPulse, 7},
      {Slider, ids::kModSlider, &PatchParams::editMod, 7},
      {Slider, ids::kDistAmount, &PatchParams::distAmount, 7},
      {Slider, ids::kIirSlider, &PatchParams::editIir, 7},
      {Slider, ids::kNazoSlider, &PatchParams::editNazo, 7},
      {Slider, ids::kFirSweepSlider, &PatchParams::editFirSweep, 7},
      {Slider, ids::kPhaseSlider, &PatchParams::editPhase, 7},
      {Slider, ids::kDistHardness, &PatchParams::distHardness, 7},
      {List, ids::kGen1Waveform, &PatchParams::gen1Waveform, 5},
      {List, ids::kGen2Waveform, &PatchParams::gen2Waveform, 5},
      {Mix, ControlId{}, &PatchParams::mixMode, kMixSweep},
  };
  // There is one case per row of kPatchIntegers, so together with the matched counts below,
  // controls and patch integers pair off one to one.
  ASSERT_EQ(std::size(cases), kPatchIntegers.size());
  // Finds the integer a case drives: the member pointer when it is set, otherwise the insert
  // switch of filter 2 for kInsertG2 and of filter 1 for kInsertG1.
  auto field = [](PatchParams& p, const Case& c) -> int32_t& {
    return c.member != nullptr ? p.*c.member : p.filter[c.id == ids::kInsertG2 ? 1 : 0].insert;
  };
  const PatchParams reset = ResetPatch().params;
  std::vector<int> matched(kPatchIntegers.size(), 0);
  for (const Case& c : cases) {
    Reset();
    switch (c.kind) {
      case Check:
        form.OnCheckClicked(c.id, true);
        break;
      case Slider:
        form.OnSliderScrolled(c.id, 7);
        break;
      case List:
        // Lists are addressed by generator index, 0 or 1, not by control id.
        form.OnWaveformSelected(c.id == ids::kGen2Waveform ? 1 : 0, 5);
        break;
      case Mix:
        form.OnMixClicked(kMixSweep);
        break;
    }
    PatchParams patch = host.patch_.params;
    for (size_t row = 0; row < kPatchIntegers.size(); ++row) {
      const PatchInteger& integer = kPatchIntegers[row];
      // Addresses, not values, decide which row the control owns, so a field that merely equals
      // the expected value is not mistaken for it.
      const bool mine = &ValueOf(patch, integer) == &field(patch, c);
      matched[row] += mine ? 1 : 0;
      // The owned field must hold the case's value and every other field its reset value, which
      // catches a control that writes two fields.
      EXPECT_EQ(ValueOf(patch, integer), mine ? c.value : ValueOf(reset, integer))
          << "control " << c.id << ", " << integer.name;
    }
  }
  // Each row matched exactly once means no integer is driven by two controls and none is left
  // without one.
  for (size_t row = 0; row < kPatchIntegers.size(); ++row)
    EXPECT_EQ(matched[row], 1) << kPatchIntegers[row].name;
}

TEST_F(FormModelTest, LengthDisplayTruncatesToHundredthsOfASecond) {
  struct Case {
    int32_t maxSize, position;
    const char* text;
  };
  // The length slider counts thousandths of the largest size, shown in seconds truncated to
  // hundredths: 220500 × 75 / 1000 = 16537 samples, about 0.3749 s at 44100 per second, shows as
  // 0.37; 100000 at full length is about 2.2676 s, shown as 2.26, and a whole 10 shows no
  // decimals.
  const Case cases[] = {{441000, 75, "0.75"}, {441000, 1, "0.01"},   {441000, 1000, "10"},
                        {220500, 75, "0.37"}, {441000, 333, "3.33"}, {100000, 1000, "2.26"}};
  for (const Case& c : cases) {
    // The size setting is read again on each scroll, so changing it between cases takes effect at
    // once.
    host.maxSize = c.maxSize;
    form.OnSliderScrolled(ids::kLengthSlider, c.position);
    EXPECT_EQ(form.editText(ids::kLengthDisplay), c.text) << c.maxSize << " " << c.position;
  }
}

TEST_F(FormModelTest, TypedNumbersOutsideTheirRangeAreRefusedAndLeaveTheSliderAlone) {
  struct Case {
    ControlId edit;
    const char* text;
    const char* message;
  };
  // Pitch edits take -96 to 96 and fine edits -100 to 100; a number too long for any integer still
  // gets the range message, while text that is not one signed whole number, such as "1.5" or "-
  // 3", gets the plain integer message.
  const Case cases[] = {
      {ControlId{1023}, "97", "-96 から 96 までの整数を入力してください。"},
      {ControlId{1028}, "-97", "-96 から 96 までの整数を入力してください。"},
      {ControlId{1025}, "101", "-100 から 100 までの整数を入力してください。"},
      {ControlId{1030}, "99999999999999999999", "-100 から 100 までの整数を入力してください。"},
      {ControlId{1023}, "abc", "整数を入力してください。"},
      {ControlId{1023}, "", "整数を入力してください。"},
      {ControlId{1025}, "1.5", "整数を入力してください。"},
      {ControlId{1030}, "- 3", "整数を入力してください。"},
  };
  for (const Case& c : cases) {
    // Reset per case so the slider checks below start from the centred positions.
    Reset();
    host.messages.clear();
    focus.clear();
    form.SetEditText(c.edit, c.text);
    form.CommitTypedNumber(c.edit);
    EXPECT_EQ(host.messages, std::vector<std::string>{c.message}) << c.text;
    EXPECT_EQ(focus, std::vector<ControlId>{c.edit}) << c.text;
    // The refused box shows its slider's number again; leaving it once more says nothing.
    EXPECT_EQ(form.editText(c.edit), "0") << c.text;
    form.CommitTypedNumber(c.edit);
    EXPECT_EQ(host.messages.size(), 1u) << c.text;
    for (ControlId slider : {ids::kGen1PitchSlider, ids::kGen2PitchSlider})
      EXPECT_EQ(form.slider(slider).position, 96) << c.text;
    for (ControlId slider : {ids::kGen1FineSlider, ids::kGen2FineSlider})
      EXPECT_EQ(form.slider(slider).position, 100) << c.text;
  }
}

TEST_F(FormModelTest, TypedNumbersMoveTheirSliderAndSlidersRewriteTheEdits) {
  form.SetEditText(ids::kGen1PitchEdit, "-12");
  form.CommitTypedNumber(ids::kGen1PitchEdit);
  // Typed values are offsets from the slider's centre: -12 lands on 96 - 12 = 84, and " +55 " is
  // accepted with its spaces and plus sign, landing on 100 + 55 = 155.
  EXPECT_EQ(form.slider(ids::kGen1PitchSlider).position, 84);
  form.SetEditText(ids::kGen2FineEdit, " +55 ");
  form.CommitTypedNumber(ids::kGen2FineEdit);
  EXPECT_EQ(form.slider(ids::kGen2FineSlider).position, 155);
  EXPECT_TRUE(host.messages.empty());

  // One scroll rewrites every edit from its slider, including generator 2's fine edit, which this
  // scroll does not touch.
  form.OnSliderScrolled(ids::kGen1PitchSlider, 108);
  EXPECT_EQ(form.editText(ids::kGen1PitchEdit), "12");
  EXPECT_EQ(form.editText(ids::kGen2FineEdit), "55");
  form.OnSliderScrolled(ids::kGen1FineSlider, 0);
  EXPECT_EQ(form.editText(ids::kGen1FineEdit), "-100");
}

TEST_F(FormModelTest, ReadingStopsAtTheFirstRefusedEdit) {
  // Fine 1 comes before pitch 1 in the transfer order.
  form.SetEditText(ids::kGen1FineEdit, "x");
  form.SetEditText(ids::kGen1PitchEdit, "5");
  // Committing pitch 1 reads the edits in transfer order, so the bad fine 1 text is met first; the
  // message and the focus concern fine 1, and reading stops there.
  form.CommitTypedNumber(ids::kGen1PitchEdit);
  EXPECT_EQ(host.messages, std::vector<std::string>{"整数を入力してください。"});
  EXPECT_EQ(focus, std::vector<ControlId>{ids::kGen1FineEdit});
  EXPECT_EQ(form.slider(ids::kGen1PitchSlider).position, 96);  // pitch 1 was never read
  EXPECT_EQ(host.patch_.params.gen1Pitch, 0);
  // A check box clicked meanwhile counts at once: it is the patch's.
  form.OnCheckClicked(ids::kDistOn, true);
  EXPECT_EQ(host.patch_.params.distOn, 1);
  // The refused box shows its slider's number at once, so a scroll, which reads every box,
  // finds nothing more to refuse; it rewrites every edit from its slider.
  EXPECT_EQ(form.editText(ids::kGen1FineEdit), "0");
  host.messages.clear();
  form.OnSliderScrolled(ids::kGen1Volume, 50);
  EXPECT_EQ(form.editText(ids::kGen1FineEdit), "0");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(FormModelTest, ValuesFromOutsideShowAtTheNearestLimitOrWithoutSelection) {
  PatchParams& p = host.patch_.params;
  p.lengthPermille = 5000;
  p.filter[0].resonance = -7;
  p.gen1Waveform = 20;
  // Waveform lists have entries 0 to 13, so 20 and 14 both show no selection (-1); mix mode 8 is
  // likewise outside the mix choices.
  p.gen2Waveform = 14;
  p.mixMode = 8;
  p.optOneBit = 7;
  p.gen1Pitch = 2147483647;  // the slider holds value + 96, which wraps below its minimum
  form.ShowAll();
  // Out-of-range numbers clamp to the slider's nearer limit: 5000 to 1000, -7 to the resonance
  // minimum of 1.
  EXPECT_EQ(form.slider(ids::kLengthSlider).position, 1000);
  EXPECT_EQ(form.slider(ids::kResoSlider).position, 1);
  EXPECT_EQ(form.combo(ids::kGen1Waveform).selection, -1);
  EXPECT_EQ(form.combo(ids::kGen2Waveform).selection, -1);
  EXPECT_EQ(form.mixSelection(), -1);
  // A nonzero value such as 7 ticks the box, and ShownPatch reads it back as 1.
  EXPECT_TRUE(form.check(ids::kOptOneBit).checked);
  // The wrapped position is below 0, so it clamps to 0, which reads back as 0 - 96 = -96.
  EXPECT_EQ(form.slider(ids::kGen1PitchSlider).position, 0);
  // The same values as the controls show them, as a pure function of the patch.
  const Patch shown = ShownPatch(host.patch_);
  EXPECT_EQ(shown.params.lengthPermille, 1000);
  EXPECT_EQ(shown.params.filter[0].resonance, 1);
  EXPECT_EQ(shown.params.gen1Waveform, -1);
  EXPECT_EQ(shown.params.gen2Waveform, -1);
  EXPECT_EQ(shown.params.mixMode, -1);
  EXPECT_EQ(shown.params.optOneBit, 1);
  EXPECT_EQ(shown.params.gen1Pitch, -96);
}

TEST_F(FormModelTest, FilterTabSwitchSwapsTheSharedControlsAndComesBack) {
  // The resonance slider, the low-pass box and the filter envelope editor are shared by both
  // filter tabs and show whichever tab is active.
  form.OnSliderScrolled(ids::kResoSlider, 40);
  form.OnCheckClicked(ids::kLpFilter, true);
  EXPECT_EQ(host.patch_.params.filter[0].lowPassOn, 1);
  EXPECT_EQ(host.patch_.params.filter[0].resonance, 40);
  host.patch_.params.filter[1].resonance = 77;
  host.patch_.params.filter[1].lowPassOn = 0;
  form.filterEditor.points[2] = {57, 45};
  const auto shown = form.filterEditor.points;

  // Switching stores the editor's points into filter 1 and loads filter 2; the high-pass controls
  // turn disabled and only filter 2's insert box shows.
  form.OnFilterTabSelected(1);
  EXPECT_EQ(form.activeFilterTab(), 1);
  EXPECT_FALSE(form.slider(ids::kHpfSlider).enabled);
  EXPECT_FALSE(form.check(ids::kHpFilter).enabled);
  EXPECT_FALSE(form.check(ids::kInsertG1).visible);
  EXPECT_TRUE(form.check(ids::kInsertG2).visible);
  EXPECT_EQ(form.slider(ids::kResoSlider).position, 77);
  EXPECT_FALSE(form.check(ids::kLpFilter).checked);
  // Filter 2 shows its reset envelope, from "1 ⇒ 2" at reset.
  const auto defaults = ResetShapePoints(kEditorInnerRect);
  // Within a pixel, since stored envelopes are percentages and the trip back to pixels can
  // truncate.
  for (int i = 0; i < 5; ++i) {
    EXPECT_LE(std::abs(form.filterEditor.points[i].x - defaults[i].x), 1) << i;
    EXPECT_LE(std::abs(form.filterEditor.points[i].y - defaults[i].y), 1) << i;
  }

  form.OnFilterTabSelected(0);
  EXPECT_TRUE(form.slider(ids::kHpfSlider).enabled);
  EXPECT_TRUE(form.check(ids::kHpFilter).enabled);
  // Going back restores filter 1 from the patch, while filter 2 keeps the 77 set directly.
  EXPECT_EQ(form.slider(ids::kResoSlider).position, 40);
  EXPECT_TRUE(form.check(ids::kLpFilter).checked);
  EXPECT_EQ(host.patch_.params.filter[1].resonance, 77);
  for (int i = 0; i < 5; ++i) {
    EXPECT_LE(std::abs(form.filterEditor.points[i].x - shown[i].x), 1) << i;
    EXPECT_LE(std::abs(form.filterEditor.points[i].y - shown[i].y), 1) << i;
  }
}

TEST_F(FormModelTest, CopyOneToTwoOnEitherTab) {
  form.filterEditor.points[1] = {30, 20};
  const auto filter1Points = form.filterEditor.points;
  // On the Filter 1 tab the copy takes the editor's current points, not an earlier stored
  // envelope, so the unstored (30, 20) still reaches filter 2.
  form.OnCopyFilter1To2();
  EXPECT_EQ(form.filterEditor.points[1].x, 30);  // nothing visible changes
  EXPECT_EQ(host.patch_.params.filter[1].envelope.points[1].x, form.filterEditor.PercentOf(1).x);

  form.OnFilterTabSelected(1);
  form.filterEditor.points[2] = {90, 90};  // filter 2 edited
  // On the Filter 2 tab the copy loads filter 1's stored envelope into the editor, dropping the
  // edit to point 2.
  form.OnCopyFilter1To2();
  // The editor jumps to filter 1's stored envelope, and filter 2 holds it.
  EXPECT_LE(std::abs(form.filterEditor.points[1].x - filter1Points[1].x), 1);
  EXPECT_LE(std::abs(form.filterEditor.points[2].x - filter1Points[2].x), 1);
  for (int i = 0; i < 5; ++i) {
    // Exact equality: filter 2 holds the very percentages the editor now reports.
    EXPECT_EQ(host.patch_.params.filter[1].envelope.points[i].x, form.filterEditor.PercentOf(i).x)
        << i;
    EXPECT_EQ(host.patch_.params.filter[1].envelope.points[i].y, form.filterEditor.PercentOf(i).y)
        << i;
  }
}

TEST_F(FormModelTest, ResetOnTheSecondTabLeavesBothFiltersWithFilterOnesEnvelope) {
  form.filterEditor.points[1] = {33, 22};
  form.OnFilterTabSelected(1);  // filter 1 stored with point 1 at (33, 22)
  form.filterEditor.points[3] = {150, 90};
  // The reset shape sends "1 ⇒ 2", and on this tab that command loads filter 1's stored envelope
  // into the editor, so the reset shape does not survive and both filters end up equal.
  form.OnResetFilter();
  EXPECT_EQ(form.filterEditor.points[1].x, 33);
  EXPECT_EQ(form.filterEditor.points[1].y, 22);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(host.patch_.params.filter[1].envelope.points[i].x,
              host.patch_.params.filter[0].envelope.points[i].x);
    EXPECT_EQ(host.patch_.params.filter[1].envelope.points[i].y,
              host.patch_.params.filter[0].envelope.points[i].y);
  }
}

TEST_F(FormModelTest, RevMirrorsInTimeAndTwiceComesBackWithinTwoPixels) {
  form.filterEditor.points = {PixelPoint{6, 30}, {25, 12}, {70, 90}, {133, 51}, {201, 77}};
  form.filterEditor.Repaint();  // painted points are the patch's
  const auto before = form.filterEditor.points;
  // Point 1 at (25, 12), for example, becomes point 3 at about (207 - 25, 12) = (182, 12).
  form.OnReverseFilter();
  // Mirrored: point i takes point 4 - i's height at L + R - x (give or take a pixel).
  for (int i = 0; i < 5; ++i) {
    EXPECT_LE(std::abs(form.filterEditor.points[i].x - (6 + 201 - before[4 - i].x)), 1) << i;
    EXPECT_LE(std::abs(form.filterEditor.points[i].y - before[4 - i].y), 1) << i;
  }
  // The patch holds what the editor shows.
  EXPECT_EQ(host.patch_.params.filter[0].envelope.points[1].x,
            PointToPercent(kEditorInnerRect, form.filterEditor.points[1]).x);
  // Two mirrors allow two pixels because each pass can lose one in the percent round trip.
  form.OnReverseFilter();
  for (int i = 0; i < 5; ++i) {
    EXPECT_LE(std::abs(form.filterEditor.points[i].x - before[i].x), 2) << i;
    EXPECT_LE(std::abs(form.filterEditor.points[i].y - before[i].y), 2) << i;
  }
}

TEST_F(FormModelTest, SourceButtonsFollowTheWaveformSelection) {
  // Entries 12 (ROM) and 13 (WaveIn) enable the source button and set its caption; other entries
  // only disable it.
  form.OnWaveformSelected(0, 12);
  EXPECT_EQ(form.button(ids::kGen1SourceButton).caption, "ROM");
  EXPECT_TRUE(form.button(ids::kGen1SourceButton).enabled);
  form.OnWaveformSelected(0, 3);
  EXPECT_EQ(form.button(ids::kGen1SourceButton).caption, "ROM");  // keeps its caption
  EXPECT_FALSE(form.button(ids::kGen1SourceButton).enabled);
  form.OnWaveformSelected(1, 13);
  EXPECT_EQ(form.button(ids::kGen2SourceButton).caption, "WaveIn");
  EXPECT_TRUE(form.button(ids::kGen2SourceButton).enabled);

  host.patch_.sources[0].romName = "bell.rom";
  host.patch_.sources[1].romName = "gong.rom";
  form.OnWaveformSelected(0, 12);
  // Only a generator set to ROM shows its ROM file name at entry 12, and the list keeps its 14
  // entries.
  form.UpdateSourceButtons();
  EXPECT_EQ(form.combo(ids::kGen1Waveform).items[12], "bell.rom");
  EXPECT_EQ(form.combo(ids::kGen1Waveform).items.size(), 14u);
  EXPECT_EQ(form.combo(ids::kGen1Waveform).items[13], "WaveIn");
  EXPECT_EQ(form.combo(ids::kGen1Waveform).selection, 12);
  EXPECT_EQ(form.combo(ids::kGen2Waveform).items[12], "ROM");  // generator 2 is on WaveIn
}

TEST_F(FormModelTest, ImportingAWaveSizesTheSoundAndSelectsTheGeneratorAlone) {
  struct Case {
    uint32_t samples;
    int32_t position;
    const char* seconds;
  };
  const Case cases[] = {
      {44100, 100, "1"}, {441000 * 3u, 1000, "10"}, {100, 1, "0.01"}, {4000000000u, 1000, "10"}};
  for (const Case& c : cases) {
    Reset();
    host.importAnswer = c.samples;
    // The command imports for generator 2, so the host sees index 1; it selects WaveIn, sets the
    // mix to entry 5 and gives the amplitude editor the shape held at full level to the right
    // edge.
    form.OnSourceCommand(ids::kCmdWaveInG2);  // WaveIn G2
    EXPECT_EQ(form.combo(ids::kGen2Waveform).selection, 13);
    EXPECT_TRUE(form.button(ids::kGen2SourceButton).enabled);
    EXPECT_EQ(host.importCalls.back(), 1);
    EXPECT_EQ(form.slider(ids::kLengthSlider).position, c.position) << c.samples;
    EXPECT_EQ(form.editText(ids::kLengthDisplay), c.seconds) << c.samples;
    EXPECT_EQ(form.mixSelection(), 5);
    EXPECT_EQ(form.ampEditor.points[3].x, 201);
    EXPECT_EQ(form.ampEditor.points[3].y, 6);
    EXPECT_EQ(form.ampEditor.points[4].y, 104);
    EXPECT_TRUE(form.IsSourceCommandChecked(ids::kCmdWaveInG2));
  }
  // Cancelled or refused: nothing changes.
  Reset();
  host.importAnswer.reset();
  form.OnSourceCommand(ids::kCmdWaveInG1);
  EXPECT_EQ(form.slider(ids::kLengthSlider).position, 75);
  EXPECT_EQ(form.mixSelection(), 0);
  EXPECT_EQ(form.ampEditor.points[1].y, 7);
}

TEST_F(FormModelTest, ChoosingARomShowsItsNameAtEntryTwelve) {
  host.romChoice.reset();
  form.OnSourceCommand(ids::kCmdRomG1);
  EXPECT_EQ(form.combo(ids::kGen1Waveform).items[12], "ROM");
  host.romChoice = "organ.rom";
  // The source button of generator 1 opens the same chooser as the ROM command; the chosen name
  // replaces entry 12 and the dialog's path is stored in the patch.
  form.OnSourceButton(0);
  EXPECT_EQ(form.combo(ids::kGen1Waveform).items[12], "organ.rom");
  EXPECT_EQ(form.combo(ids::kGen1Waveform).selection, 12);
  EXPECT_EQ(host.patch_.sources[0].romPath, "/rom/organ.rom");
  EXPECT_TRUE(form.IsSourceCommandChecked(ids::kCmdRomG1));
  EXPECT_FALSE(form.IsSourceCommandChecked(ids::kCmdRomG2));
}

}  // namespace
}  // namespace plim
