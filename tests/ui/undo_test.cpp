// The undo history of the patch and the "少しだけ変える" command, driven through the session as
// the desktop drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

#include "document/envelope_pixels.h"
#include "document/patch_file.h"
#include "document/wav_writer.h"
#include "fakes.h"
#include "samples/rom_selector.h"
#include "samples/sample_rom.h"
#include "tests/support/files.h"
#include "tests/support/id_printing.h"
#include "tests/support/session_fixture.h"
#include "ui/model/headless_session.h"
#include "ui/model/randomizer.h"

namespace plim {
namespace {

// What the form shows, for comparing before and after a command.
struct FormView {
  std::map<ControlId, SliderState> sliders;
  std::map<ControlId, CheckState> checks;
  std::vector<ComboState> combos;
  int32_t mixSelection = -1;
  int32_t activeFilterTab = 0;
  EditorPoints ampEditor{}, filterEditor{};
};
FormView ViewOf(const FormModel& f) {
  FormView view;
  for (ControlId id : FormModel::kSliderIds)
    view.sliders[id] = f.slider(id);
  for (ControlId id : FormModel::kCheckIds)
    view.checks[id] = f.check(id);
  view.combos = {f.combo(ids::kGen1Waveform), f.combo(ids::kGen2Waveform)};
  view.mixSelection = f.mixSelection();
  view.activeFilterTab = f.activeFilterTab();
  view.ampEditor = f.ampEditor.points;
  view.filterEditor = f.filterEditor.points;
  return view;
}

using namespace plim::testing;

class UndoTest : public HeadlessRun {
 public:
  UndoTest() {
    WriteSquareRom();
    wavePath = WriteSquareWave(30000);
  }

  std::unique_ptr<PlimtoneSession> NewSession() {
    auto session = HeadlessRun::NewSession({"square.rom"});
    AnswerSourceDialogs(*session, wavePath);
    return session;
  }

  // A patch on which every control is heard: both low-pass filters on with envelopes of their
  // own, the second generator apart from the first.
  void PrepareAudiblePatch(PlimtoneSession& s) {
    FormModel& f = s.form();
    f.OnCheckClicked(ids::kLpFilter, true);
    f.OnSliderScrolled(ids::kResoSlider, 60);
    f.OnFilterTabSelected(1);
    f.OnCheckClicked(ids::kLpFilter, true);
    f.OnSliderScrolled(ids::kResoSlider, 40);
    Drag(f.filterEditor, 2, 25, -30);
    f.OnFilterTabSelected(0);
    f.OnSliderScrolled(ids::kGen2PitchSlider, 120);
  }

  static void Drag(EnvelopeEditorModel& editor, int point, int dx, int dy) {
    const PixelPoint p = editor.points[point];
    editor.MouseDown(p.x, p.y);
    editor.MouseMove(p.x + dx / 2, p.y + dy / 2);
    editor.MouseMove(p.x + dx, p.y + dy);
    editor.MouseUp();
  }

  // The sound as the render makes it now; the run state that is no part of the patch (random
  // generator, "FeedBack" value) starts the same every time.
  static std::vector<uint8_t> Render(PlimtoneSession& s) {
    s.runState().random.Seed(4242);
    s.runState().feedbackState = 0;
    EXPECT_TRUE(s.document().RenderSound());
    return ReadAll(s.document().renderWavPath());
  }

  std::string wavePath;
};

struct UserAction {
  const char* name;
  std::function<void(PlimtoneSession&, UndoTest&)> act;
};

TEST_F(UndoTest, EveryKindOfChangeIsOneStepThatUndoAndRedoRestoreExactly) {
  using S = PlimtoneSession;
  auto randomize = [](RandomizeGroup g) {
    return [g](S& s, UndoTest&) {
      s.runState().random.Seed(99);
      s.Randomize(g);
    };
  };
  const std::vector<UserAction> actions = {
      {"slider dragged",
       [](S& s, UndoTest&) {
         FormModel& f = s.form();
         f.OnSliderPressed(ids::kGen1PitchSlider);
         f.OnSliderScrolled(ids::kGen1PitchSlider, 100);
         f.OnSliderScrolled(ids::kGen1PitchSlider, 110);
         f.OnSliderReleased(ids::kGen1PitchSlider);
       }},
      {"slider moved by a key",
       [](S& s, UndoTest&) { s.form().OnSliderScrolled(ids::kGen1Volume, 60); }},
      {"number typed and committed",
       [](S& s, UndoTest&) {
         s.form().SetEditText(ids::kGen2FineEdit, "37");
         s.form().CommitTypedNumber(ids::kGen2FineEdit);
       }},
      {"check box", [](S& s, UndoTest&) { s.form().OnCheckClicked(ids::kOptOneBit, true); }},
      {"LpFilter check box",
       [](S& s, UndoTest&) { s.form().OnCheckClicked(ids::kLpFilter, false); }},
      {"mix button", [](S& s, UndoTest&) { s.form().OnMixClicked(2); }},
      {"waveform list", [](S& s, UndoTest&) { s.form().OnWaveformSelected(0, 1); }},
      {"amp point dragged",
       [](S& s, UndoTest&) { UndoTest::Drag(s.form().ampEditor, 2, 30, -20); }},
      {"filter point dragged",
       [](S& s, UndoTest&) { UndoTest::Drag(s.form().filterEditor, 1, 12, 40); }},
      {"envelope flattened by a double click",
       [](S& s, UndoTest&) {
         EnvelopeEditorModel& amp = s.form().ampEditor;
         amp.DoubleClick(amp.points[0].x, amp.points[0].y);
       }},
      {"1 => 2", [](S& s, UndoTest&) { s.form().OnCopyFilter1To2(); }},
      {"Rev", [](S& s, UndoTest&) { s.form().OnReverseFilter(); }},
      {"Reset", [](S& s, UndoTest&) { s.form().OnResetFilter(); }},
      {"randomize All", randomize(RandomizeGroup::All)},
      {"randomize AllButLength", randomize(RandomizeGroup::AllButLength)},
      {"randomize Generator", randomize(RandomizeGroup::Generator)},
      {"randomize Mix", randomize(RandomizeGroup::Mix)},
      {"randomize Option", randomize(RandomizeGroup::Option)},
      {"randomize Edit", randomize(RandomizeGroup::Edit)},
      {"randomize Filter", randomize(RandomizeGroup::Filter)},
      {"randomize Amp", randomize(RandomizeGroup::Amp)},
      {"randomize Dist", randomize(RandomizeGroup::Dist)},
      {"vary a little",
       [](S& s, UndoTest&) {
         s.runState().random.Seed(7);
         s.Vary();
       }},
      {"WaveIn import", [](S& s, UndoTest&) { s.form().OnSourceCommand(ids::kCmdWaveInG1); }},
      {"ROM choice", [](S& s, UndoTest&) { s.form().OnSourceCommand(ids::kCmdRomG2); }},
      {"File New", [](S& s, UndoTest&) { s.NewDocument(); }},
      {"File Open",
       [](S& s, UndoTest& t) {
         // A patch of another run, saved and opened here.
         auto other = t.NewSession();
         other->runState().random.Seed(5);
         other->Randomize(RandomizeGroup::All);
         ASSERT_TRUE(other->SavePatch(t.temp / "other.pl2"));
         ASSERT_TRUE(s.OpenPatch(t.temp / "other.pl2"));
       }},
  };
  for (const UserAction& action : actions) {
    SCOPED_TRACE(action.name);
    auto s = NewSession();
    PrepareAudiblePatch(*s);
    const size_t stepsBefore = s->history().undoCount();
    const std::vector<uint8_t> before = Render(*s);
    const std::string titleBefore = s->document().title();

    action.act(*s, *this);
    EXPECT_EQ(s->history().undoCount(), stepsBefore + 1);
    const std::vector<uint8_t> after = Render(*s);
    const std::string titleAfter = s->document().title();
    EXPECT_NE(after, before);

    ASSERT_TRUE(s->Undo());
    EXPECT_TRUE(s->previewPosted());  // the restored sound is heard
    EXPECT_EQ(Render(*s), before);
    // The number edits show the prepared patch again, typing included: generator 2's pitch
    // slider at 120 reads 24 (positions 0..192 show -96..96), the rest 0.
    const std::pair<ControlId, const char*> shownNumbers[] = {{ids::kGen1FineEdit, "0"},
                                                              {ids::kGen1PitchEdit, "0"},
                                                              {ids::kGen2PitchEdit, "24"},
                                                              {ids::kGen2FineEdit, "0"}};
    for (const auto& [edit, text] : shownNumbers)
      EXPECT_EQ(s->form().editText(edit), text) << ToInt(edit);
    EXPECT_EQ(s->document().title(), titleBefore);
    ASSERT_TRUE(s->Redo());
    EXPECT_EQ(Render(*s), after);
    EXPECT_EQ(s->document().title(), titleAfter);
    // And back once more: a render in between changes nothing of the history.
    ASSERT_TRUE(s->Undo());
    EXPECT_EQ(Render(*s), before);
  }
}

TEST_F(UndoTest, ListeningSavingAndLookingMakeNoStepAndANewChangeDropsTheRedo) {
  auto s = NewSession();
  EXPECT_FALSE(s->CanUndo());  // the fresh patch is where the history starts
  EXPECT_FALSE(s->CanRedo());
  FormModel& f = s->form();
  f.OnCheckClicked(ids::kDistOn, true);
  f.OnSliderScrolled(ids::kDistAmount, 50);
  ASSERT_EQ(s->history().undoCount(), 2u);

  s->Preview();
  s->RunPostedPreview();
  s->Replay();
  saveDialog.answer = temp / "out.wav";
  s->WaveOut();
  f.OnFilterTabSelected(1);
  f.OnFilterTabSelected(0);
  f.ampEditor.RightClick();
  f.ampEditor.MouseDown(1000, 1000);  // far from every point: a click that moves nothing
  f.ampEditor.MouseUp();
  f.OnWaveformSelected(0, f.combo(ids::kGen1Waveform).selection);  // the same entry again
  f.SetEditText(ids::kGen1PitchEdit, "97");                        // refused: the slider stays
  f.CommitTypedNumber(ids::kGen1PitchEdit);
  EXPECT_EQ(s->history().undoCount(), 2u);

  // Saving names the document and every step of it: undoing keeps the name.
  ASSERT_TRUE(s->SavePatch(temp / "saved.pl2"));
  EXPECT_EQ(s->history().undoCount(), 2u);
  ASSERT_TRUE(s->Undo());
  EXPECT_EQ(f.slider(ids::kDistAmount).position, 1);
  EXPECT_EQ(s->document().title(), "saved.pl2");
  EXPECT_TRUE(s->CanRedo());

  f.OnMixClicked(3);
  EXPECT_FALSE(s->CanRedo());
  EXPECT_FALSE(s->Redo());
  EXPECT_EQ(s->history().undoCount(), 2u);
  ASSERT_TRUE(s->Undo());
  ASSERT_TRUE(s->Undo());
  EXPECT_FALSE(f.check(ids::kDistOn).checked);
  EXPECT_FALSE(s->Undo());

  // While a drag is open nothing is undone; its release makes the step.
  f.OnSliderPressed(ids::kLengthSlider);
  f.OnSliderScrolled(ids::kLengthSlider, 300);
  EXPECT_FALSE(s->Undo());
  f.OnSliderReleased(ids::kLengthSlider);
  EXPECT_EQ(f.slider(ids::kLengthSlider).position, 300);
  ASSERT_TRUE(s->Undo());
  EXPECT_EQ(f.slider(ids::kLengthSlider).position, 75);
  EXPECT_EQ(f.editText(ids::kLengthDisplay), "0.75");
}

// Which filter the tab shows is the form's, not the sound's: a look at filter 2 of a file
// whose filter 2 lies off the editor's pixels (fractional times, a resonance beyond "Reso")
// makes no step, leaves the patch unmodified and saves the very bytes read.
TEST_F(UndoTest, LookingAtTheOtherFilterTabChangesNothingOfThePatch) {
  StoredPatch stored;
  stored.params.ampEnvelope = ResetEnvelope();  // on the editor's pixels, as saved by the form
  stored.params.filter[0].envelope = ResetEnvelope();
  for (int i = 0; i < 5; ++i)
    stored.params.filter[1].envelope.points[i] = {i * 24.9, 95.5 - i * 11.1};
  stored.params.filter[1].resonance = 150;
  stored.params.filter[1].lowPassOn = 5;
  const std::vector<uint8_t> bytes = EncodePatch(stored);
  ASSERT_TRUE(WriteAll(temp / "look.pl2", bytes));
  auto s = NewSession();
  ASSERT_TRUE(s->OpenPatch(temp / "look.pl2"));
  const size_t steps = s->history().undoCount();
  s->form().OnFilterTabSelected(1);
  EXPECT_EQ(s->form().slider(ids::kResoSlider).position, 99);  // shown at its limit
  s->form().OnFilterTabSelected(0);
  s->form().OnFilterTabSelected(1);
  EXPECT_FALSE(s->Modified());
  EXPECT_EQ(s->history().undoCount(), steps);
  ASSERT_TRUE(s->SavePatch(temp / "again.pl2"));
  EXPECT_EQ(ReadAll(temp / "again.pl2"), bytes);
}

TEST_F(UndoTest, UndoingAnOpenBringsBackThePatchTitleAndFileName) {
  auto s = NewSession();
  s->runState().random.Seed(11);
  s->Randomize(RandomizeGroup::All);
  ASSERT_TRUE(s->SavePatch(temp / "first.pl2"));
  s->form().OnFilterTabSelected(1);
  s->form().OnSliderScrolled(ids::kResoSlider, 77);
  const std::vector<uint8_t> first = Render(*s);

  auto other = NewSession();
  other->form().OnSliderScrolled(ids::kGen1PitchSlider, 30);
  ASSERT_TRUE(other->SavePatch(temp / "second.pl2"));
  ASSERT_TRUE(s->OpenPatch(temp / "second.pl2"));
  EXPECT_EQ(s->document().title(), "second.pl2");

  ASSERT_TRUE(s->Undo());
  EXPECT_EQ(s->document().title(), "first.pl2");
  EXPECT_EQ(s->document().documentPath(), temp / "first.pl2");
  // The filter tab shown is the form's own: undo brings back the sound, not the view.
  EXPECT_EQ(s->document().patch().params.filter[1].resonance, 77);
  s->form().OnFilterTabSelected(1);
  EXPECT_EQ(s->form().slider(ids::kResoSlider).position, 77);
  EXPECT_EQ(Render(*s), first);

  // Undoing File New as well.
  s->NewDocument();
  EXPECT_EQ(s->document().title(), kUntitledTitle);
  ASSERT_TRUE(s->Undo());
  EXPECT_EQ(s->document().title(), "first.pl2");
  EXPECT_EQ(Render(*s), first);
}

TEST_F(UndoTest, TheHistoryKeepsItsLimitDroppingTheOldestSteps) {
  auto s = NewSession();
  const size_t limit = s->history().limit();
  ASSERT_GE(limit, 200u);
  // limit + 50 steps: positions 1, 2, 3, ... of the length slider.
  for (int32_t step = 1; step <= static_cast<int32_t>(limit) + 50; ++step)
    s->form().OnSliderScrolled(ids::kLengthSlider, step);
  EXPECT_EQ(s->history().undoCount(), limit);
  size_t undone = 0;
  while (s->Undo())
    ++undone;
  EXPECT_EQ(undone, limit);
  // The oldest 50 went: the earliest state kept is the one after step 50.
  EXPECT_EQ(s->form().slider(ids::kLengthSlider).position, 50);
  EXPECT_EQ(s->history().redoCount(), limit);
}

// ---- "少しだけ変える" ----

struct VariedSlider {
  ControlId id;
  int32_t maxStep;  // a fiftieth of the range, at least 1; a pitch 2 semitones, a fine 15 cents
  double ofItself;  // or, for a length and a volume, this fraction of the position (and one)
};
constexpr VariedSlider kVaried[] = {
    {ids::kLengthSlider, 0, 0.12}, {ids::kGen1PitchSlider, 2, 0}, {ids::kGen1FineSlider, 15, 0},
    {ids::kGen1Volume, 0, 0.1},    {ids::kGen2PitchSlider, 2, 0}, {ids::kGen2FineSlider, 15, 0},
    {ids::kGen2Volume, 0, 0.1},    {ids::kShiftSlider, 2, 0},     {ids::kTimesSlider, 2, 0},
    {ids::kSqrtPulseSlider, 2, 0}, {ids::kModSlider, 1, 0},       {ids::kIirSlider, 4, 0},
    {ids::kNazoSlider, 1, 0},      {ids::kFirSweepSlider, 1, 0},  {ids::kPhaseSlider, 1, 0},
    {ids::kHpfSlider, 2, 0},       {ids::kDistAmount, 1, 0},      {ids::kDistHardness, 2, 0},
};

TEST_F(UndoTest, VaryMovesOnlyWhatItMayWithinItsLimitsAndPreviews) {
  auto s = NewSession();
  FormModel& f = s->form();
  std::set<ControlId> movedUp, movedDown;
  std::array<int, 2> resoMoves{};
  int ampLevelMoves = 0, hiddenFilterMoves = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    s->runState().random.Seed(seed);
    s->Randomize(RandomizeGroup::All);
    s->RunPostedPreview();
    f.OnFilterTabSelected(seed % 2);
    // A switch clicked just before is kept, not written back from stale form values.
    f.OnCheckClicked(ids::kGen1Reverse, !f.check(ids::kGen1Reverse).checked);
    f.OnMixClicked(static_cast<int32_t>(seed % 8));
    const FormView before = ViewOf(f);
    const auto filtersBefore = s->document().patch().params.filter;
    const auto sourcesBefore = s->document().patch().sources;
    const int shown = f.activeFilterTab();
    const size_t steps = s->history().undoCount();

    s->Vary();
    EXPECT_EQ(s->history().undoCount(), std::min(steps + 1, s->history().limit()));
    EXPECT_TRUE(s->previewPosted());
    EXPECT_EQ(f.lastFocusRequest(), ids::kMasterVolume);
    const FormView after = ViewOf(f);
    // What stays.
    EXPECT_EQ(after.checks, before.checks) << seed;
    EXPECT_EQ(after.combos, before.combos) << seed;
    EXPECT_EQ(after.mixSelection, before.mixSelection) << seed;
    EXPECT_EQ(after.activeFilterTab, before.activeFilterTab) << seed;
    EXPECT_EQ(after.sliders.at(ids::kMasterVolume), before.sliders.at(ids::kMasterVolume));
    for (int g = 0; g < 2; ++g) {
      EXPECT_EQ(s->document().patch().sources[g].romName, sourcesBefore[g].romName);
      EXPECT_EQ(s->document().patch().sources[g].wavePath, sourcesBefore[g].wavePath);
      EXPECT_EQ(s->document().patch().params.filter[g].lowPassOn, filtersBefore[g].lowPassOn);
    }
    // Sliders: within their limits, by a step relative to their range or to themselves.
    for (const VariedSlider& v : kVaried) {
      const SliderState& b = before.sliders.at(v.id);
      const SliderState& a = after.sliders.at(v.id);
      EXPECT_GE(a.position, a.min);
      EXPECT_LE(a.position, a.max);
      const double step = v.ofItself > 0.0 ? v.ofItself * b.position + 1.0 : v.maxStep;
      EXPECT_LE(std::abs(a.position - b.position), step) << v.id;
      if (a.position > b.position)
        movedUp.insert(v.id);
      if (a.position < b.position)
        movedDown.insert(v.id);
    }
    for (int k = 0; k < 2; ++k) {
      const int32_t was = filtersBefore[k].resonance;
      const int32_t now = k == shown ? f.slider(ids::kResoSlider).position
                                     : s->document().patch().params.filter[k].resonance;
      EXPECT_LE(std::abs(now - (k == shown ? before.sliders.at(ids::kResoSlider).position : was)),
                1);
      EXPECT_GE(now, 1);
      EXPECT_LE(now, 99);
      resoMoves[k] += now != (k == shown ? before.sliders.at(ids::kResoSlider).position : was);
    }
    // Envelopes: a cutoff level by at most 2 points, an amp level by at most a tenth of itself
    // (one pixel more for the truncation to pixels), times in order.
    auto checkEditor = [&](const EditorPoints& bp, const EditorPoints& ap, bool amp) {
      struct {
        const EditorPoints& points;
      } a{ap}, b{bp};
      const PixelRect inner = kEditorInnerRect;
      const double pixelsPerPoint = (inner.bottom - inner.top) / 100.0;
      for (int i = 0; i < 5; ++i) {
        const double level = (inner.bottom - b.points[i].y) / pixelsPerPoint;
        const double points = amp ? 0.1 * level : 2.0;
        EXPECT_LE(std::abs(a.points[i].y - b.points[i].y), points * pixelsPerPoint + 1) << i;
        EXPECT_GE(a.points[i].y, inner.top);
        EXPECT_LE(a.points[i].y, inner.bottom);
        // A pair in order stays in order (the randomizer's truncation to pixels can leave
        // a point a pixel or two left of the one before).
        if (i > 0 && b.points[i - 1].x <= b.points[i].x) {
          EXPECT_LE(a.points[i - 1].x, a.points[i].x) << i;
        }
      }
      EXPECT_EQ(a.points[0].x, b.points[0].x);
      EXPECT_EQ(a.points[4].x, b.points[4].x);
    };
    checkEditor(before.ampEditor, after.ampEditor, true);
    checkEditor(before.filterEditor, after.filterEditor, false);
    for (int i = 0; i < 5; ++i)
      ampLevelMoves += after.ampEditor[i].y != before.ampEditor[i].y;
    const Envelope& hiddenBefore = filtersBefore[1 - shown].envelope;
    const Envelope& hiddenAfter = s->document().patch().params.filter[1 - shown].envelope;
    for (int i = 0; i < 5; ++i) {
      // A time moves by at most a tenth of the room to the neighbour it moves toward.
      EXPECT_LE(std::abs(hiddenAfter.points[i].y - hiddenBefore.points[i].y), 2.0);
      EXPECT_LE(std::abs(hiddenAfter.points[i].x - hiddenBefore.points[i].x), 10.0);
      EXPECT_GE(hiddenAfter.points[i].y, 0.0);
      EXPECT_LE(hiddenAfter.points[i].y, 100.0);
      if (i > 0 && hiddenBefore.points[i - 1].x <= hiddenBefore.points[i].x) {
        EXPECT_LE(hiddenAfter.points[i - 1].x, hiddenAfter.points[i].x);
      }
      hiddenFilterMoves += hiddenAfter.points[i].y != hiddenBefore.points[i].y;
    }
  }
  // Over many runs every slider of the groups went both ways, and every envelope moved.
  for (const VariedSlider& v : kVaried) {
    EXPECT_TRUE(movedUp.count(v.id)) << v.id;
    EXPECT_TRUE(movedDown.count(v.id)) << v.id;
  }
  EXPECT_GT(resoMoves[0], 0);
  EXPECT_GT(resoMoves[1], 0);
  EXPECT_GT(ampLevelMoves, 0);
  EXPECT_GT(hiddenFilterMoves, 0);
}

TEST_F(UndoTest, RandomizingOneGroupKeepsTheSwitchesJustClicked) {
  auto s = NewSession();
  FormModel& f = s->form();
  f.OnCheckClicked(ids::kGen1Reverse, true);
  f.OnCheckClicked(ids::kOptOneBit, true);
  f.OnMixClicked(3);
  s->Randomize(RandomizeGroup::Dist);
  EXPECT_TRUE(f.check(ids::kGen1Reverse).checked);
  EXPECT_TRUE(f.check(ids::kOptOneBit).checked);
  EXPECT_EQ(f.mixSelection(), 3);
}

TEST(VaryDraws, VaryTakesItsDrawsInTheDocumentedOrder) {
  // Reset patch, a generator seeded alike: the Long slider takes the first draws, a coin, a
  // fraction of itself in hundredths (up to 12 or 35) and the direction.
  int moved = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    for (auto [amount, hundredths] : {std::pair{VaryAmount::Little, 12}, {VaryAmount::More, 35}}) {
      Patch patch = ResetPatch();
      RandomGenerator random;
      random.Seed(seed);
      RandomGenerator expected;
      expected.Seed(seed);
      int32_t length = 75;
      if (expected.Next() % 2 == 1) {
        const double f = (expected.Next() % hundredths + 1) / 100.0;
        length = static_cast<int32_t>(
            std::lround(expected.Next() % 2 == 1 ? 75.0 * (1.0 + f) : 75.0 / (1.0 + f)));
      }
      VaryPatch(patch, random, amount);
      EXPECT_EQ(patch.params.lengthPermille, length) << seed;
      moved += length != 75;
    }
  }
  EXPECT_GT(moved, 10);
}

}  // namespace
}  // namespace plim
