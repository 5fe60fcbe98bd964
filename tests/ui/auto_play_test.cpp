// "変更したら再生(&A)": every change of the form previews once when it is complete, the commands
// preview as they did, a burst of changes ends in one preview of the latest sound; and the
// samples the session hands to the waveform view are those of the file that was played.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "document/wav_writer.h"
#include "fakes.h"
#include "samples/rom_selector.h"
#include "samples/sample_rom.h"
#include "tests/support/failing_disk.h"
#include "tests/support/session_fixture.h"
#include "ui/model/headless_session.h"

namespace plim {
namespace {

using namespace plim::testing;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

class AutoPlayTest : public HeadlessRun {
 public:
  AutoPlayTest() {
    WriteSquareRom();
    WriteSquareWave(3000);
  }

  // A started session that counts the previews it posts.
  std::unique_ptr<PlimtoneSession> NewSession() {
    auto session = HeadlessRun::NewSession({"square.rom"});
    session->onPreviewPosted = [this] { ++posted; };
    session->onSoundStarted = [this] { ++started; };
    AnswerSourceDialogs(*session, temp / "in.wav");
    return session;
  }

  static void Drag(EnvelopeEditorModel& editor, int point, int dx, int dy) {
    const PixelPoint p = editor.points[point];
    editor.MouseDown(p.x, p.y);
    editor.MouseMove(p.x + dx / 2, p.y + dy / 2);
    editor.MouseMove(p.x + dx, p.y + dy);
    editor.MouseUp();
  }

  int posted = 0;
  int started = 0;
};

struct Gesture {
  const char* name;
  std::function<void(PlimtoneSession&)> act;
  int previews = 1;  // a gesture that needs one before it to change anything: 2
};

// Every gesture of the form that makes an undo step.
const std::vector<Gesture>& FormGestures() {
  static const std::vector<Gesture> gestures = {
      {"slider moved by a key",
       [](PlimtoneSession& s) { s.form().OnSliderScrolled(ids::kGen1Volume, 60); }},
      {"number typed and committed",
       [](PlimtoneSession& s) {
         s.form().SetEditText(ids::kGen2FineEdit, "37");
         s.form().CommitTypedNumber(ids::kGen2FineEdit);
       }},
      {"check box", [](PlimtoneSession& s) { s.form().OnCheckClicked(ids::kOptOneBit, true); }},
      {"LpFilter check box",
       [](PlimtoneSession& s) { s.form().OnCheckClicked(ids::kLpFilter, true); }},
      {"master volume",
       [](PlimtoneSession& s) { s.form().OnSliderScrolled(ids::kMasterVolume, 40); }},
      {"mix button", [](PlimtoneSession& s) { s.form().OnMixClicked(2); }},
      {"waveform list", [](PlimtoneSession& s) { s.form().OnWaveformSelected(1, 3); }},
      {"amp point dragged",
       [](PlimtoneSession& s) { AutoPlayTest::Drag(s.form().ampEditor, 2, 30, -20); }},
      {"filter point dragged",
       [](PlimtoneSession& s) { AutoPlayTest::Drag(s.form().filterEditor, 1, 12, 40); }},
      {"envelope flattened by a double click",
       [](PlimtoneSession& s) {
         EnvelopeEditorModel& amp = s.form().ampEditor;
         amp.DoubleClick(amp.points[0].x, amp.points[0].y);
       }},
      {"1 ⇒ 2",
       [](PlimtoneSession& s) {
         AutoPlayTest::Drag(s.form().filterEditor, 2, 20, 20);
         s.RunPostedPreview();
         s.form().OnCopyFilter1To2();
       },
       2},
      {"Rev", [](PlimtoneSession& s) { s.form().OnReverseFilter(); }},
      {"Reset",
       [](PlimtoneSession& s) {
         AutoPlayTest::Drag(s.form().filterEditor, 2, 20, 20);
         s.RunPostedPreview();
         s.form().OnResetFilter();
       },
       2},
      {"WaveIn source", [](PlimtoneSession& s) { s.form().OnSourceCommand(ids::kCmdWaveInG1); }},
      {"ROM source", [](PlimtoneSession& s) { s.form().OnSourceCommand(ids::kCmdRomG2); }},
  };
  return gestures;
}

TEST_F(AutoPlayTest, EveryChangeOfTheFormPreviewsOnceWhenComplete) {
  for (const Gesture& gesture : FormGestures()) {
    SCOPED_TRACE(gesture.name);
    auto s = NewSession();
    ASSERT_TRUE(s->autoPlay());  // on when the profile says nothing
    const size_t steps = s->history().undoCount();
    const size_t plays = sound.played.size();
    posted = 0;
    gesture.act(*s);
    ASSERT_GT(s->history().undoCount(), steps);  // the gesture made its step
    EXPECT_TRUE(s->previewPosted());
    s->runState().random.Seed(31);
    s->RunPostedPreview();
    // One preview of each change, of the changed patch.
    EXPECT_EQ(sound.played.size() - plays, static_cast<size_t>(gesture.previews));
    EXPECT_EQ(posted, gesture.previews);
    EXPECT_FALSE(s->previewPosted());
    std::vector<uint8_t> heard = ReadAll(s->document().playWavPath());
    s->runState().random.Seed(31);
    s->Preview();  // the patch as it is now
    EXPECT_EQ(ReadAll(s->document().playWavPath()), heard);
  }
}

TEST_F(AutoPlayTest, ADragPreviewsWhenReleasedNotOnTheWay) {
  auto s = NewSession();
  FormModel& f = s->form();
  f.OnSliderPressed(ids::kLengthSlider);
  for (int32_t position = 76; position <= 90; ++position)
    f.OnSliderScrolled(ids::kLengthSlider, position);
  EXPECT_EQ(posted, 0);
  EXPECT_FALSE(s->previewPosted());
  f.OnSliderReleased(ids::kLengthSlider);
  EXPECT_EQ(posted, 1);
  s->RunPostedPreview();

  // An envelope point: nothing while the mouse moves, one preview when it is let go.
  posted = 0;
  EnvelopeEditorModel& amp = f.ampEditor;
  const PixelPoint p = amp.points[3];
  amp.MouseDown(p.x, p.y);
  amp.MouseMove(p.x + 5, p.y + 9);
  amp.MouseMove(p.x + 10, p.y + 18);
  EXPECT_EQ(posted, 0);
  EXPECT_FALSE(s->previewPosted());
  amp.MouseUp();
  EXPECT_TRUE(s->previewPosted());
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(sound.played.size(), 1u);
}

TEST_F(AutoPlayTest, ABurstOfChangesEndsInOnePreviewOfTheLatestSound) {
  auto s = NewSession();
  // A key held on the length slider: twenty steps before the event loop runs again.
  for (int32_t position = 76; position <= 95; ++position)
    s->form().OnSliderScrolled(ids::kLengthSlider, position);
  EXPECT_EQ(s->history().undoCount(), 20u);
  EXPECT_EQ(posted, 1);
  s->RunPostedPreview();
  s->RunPostedPreview();  // the host may run the queue more than once: nothing more plays
  ASSERT_EQ(sound.played.size(), 1u);
  // The length slider's 95 per mille of 441000 samples: the last position's sound.
  EXPECT_EQ(ReadAll(s->document().playWavPath()).size(), 44u + 2u * 41895u);
  // A preview run by the user while one is pending plays the same sound: the pending one is
  // dropped.
  s->form().OnSliderScrolled(ids::kLengthSlider, 50);
  EXPECT_TRUE(s->previewPosted());
  s->Preview();
  EXPECT_FALSE(s->previewPosted());
  s->RunPostedPreview();
  EXPECT_EQ(sound.played.size(), 2u);
}

TEST_F(AutoPlayTest, CommandsPreviewAsBeforeAndNothingElsePreviews) {
  struct Case {
    const char* name;
    std::function<void(PlimtoneSession&, AutoPlayTest&)> act;
    int previews;  // posted by the command itself
  };
  const std::vector<Case> cases = {
      {"randomize", [](PlimtoneSession& s, AutoPlayTest&) { s.Randomize(RandomizeGroup::All); }, 1},
      {"vary", [](PlimtoneSession& s, AutoPlayTest&) { s.Vary(); }, 1},
      {"undo", [](PlimtoneSession& s, AutoPlayTest&) { s.Undo(); }, 1},
      {"redo",
       [](PlimtoneSession& s, AutoPlayTest&) {
         s.Undo();
         s.RunPostedPreview();
         s.Redo();
       },
       2},
      {"File New", [](PlimtoneSession& s, AutoPlayTest&) { s.NewDocument(); }, 0},
      {"File Open",
       [](PlimtoneSession& s, AutoPlayTest& t) {
         ASSERT_TRUE(s.SavePatch(t.temp / "saved.pl2"));
         const size_t steps = s.history().undoCount();
         ASSERT_TRUE(s.OpenPatch(t.temp / "saved.pl2"));
         EXPECT_EQ(s.history().undoCount(), steps + 1);
       },
       0},
      {"form gestures inside a command's step",
       [](PlimtoneSession& s, AutoPlayTest&) {
         s.BeginStep();
         s.form().OnSliderScrolled(ids::kGen1PitchSlider, 10);
         s.form().OnMixClicked(4);
         s.EndStep();
       },
       0},
      // Gestures that change nothing make no step and are not heard.
      {"the same waveform again",
       [](PlimtoneSession& s, AutoPlayTest&) {
         s.form().OnWaveformSelected(0, s.form().combo(ids::kGen1Waveform).selection);
       },
       0},
      {"a click beside every point",
       [](PlimtoneSession& s, AutoPlayTest&) {
         s.form().ampEditor.MouseDown(1000, 1000);
         s.form().ampEditor.MouseUp();
       },
       0},
      {"a refused number",
       [](PlimtoneSession& s, AutoPlayTest&) {
         s.form().SetEditText(ids::kGen1PitchEdit, "97");
         s.form().CommitTypedNumber(ids::kGen1PitchEdit);
       },
       0},
      {"the filter tab", [](PlimtoneSession& s, AutoPlayTest&) { s.form().OnFilterTabSelected(1); },
       0},
      {"an empty drag of a slider",
       [](PlimtoneSession& s, AutoPlayTest&) {
         s.form().OnSliderPressed(ids::kGen2Volume);
         s.form().OnSliderReleased(ids::kGen2Volume);
       },
       0},
      {"WaveOut", [](PlimtoneSession& s, AutoPlayTest&) { s.WaveOut(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = NewSession();
    s->form().OnCheckClicked(ids::kDistOn, true);  // a step to undo
    s->RunPostedPreview();
    posted = 0;
    const size_t plays = sound.played.size();
    c.act(*s, *this);
    EXPECT_EQ(posted, c.previews);
    s->RunPostedPreview();
    EXPECT_EQ(sound.played.size() - plays, static_cast<size_t>(c.previews));
  }
}

TEST_F(AutoPlayTest, TheProfileKeepsTheChoice) {
  struct Case {
    const char* name;
    std::optional<int32_t> stored;
    bool on;
  };
  const Case cases[] = {
      {"no key", std::nullopt, true}, {"1", 1, true}, {"0", 0, false}, {"-1", -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.ints.clear();
    if (c.stored)
      settings.WriteInt(kSectionPreview, kKeyAutoPlay, *c.stored);
    auto s = NewSession();
    EXPECT_EQ(s->autoPlay(), c.on);
    posted = 0;
    s->form().OnMixClicked(5);
    EXPECT_EQ(posted, c.on ? 1 : 0);
  }

  // Turned off: the form's changes are steps as before, and silent; the choice is written.
  settings.ints.clear();
  auto s = NewSession();
  s->SetAutoPlay(false);
  EXPECT_EQ(settings.ReadInt("Preview", "AutoPlay", -7), 0);
  posted = 0;
  for (const Gesture& gesture : FormGestures())
    gesture.act(*s);
  EXPECT_EQ(posted, 0);
  EXPECT_TRUE(sound.played.empty());
  EXPECT_FALSE(s->previewPosted());
  EXPECT_EQ(NewSession()->autoPlay(), false);
  s->SetAutoPlay(true);
  EXPECT_EQ(settings.ReadInt("Preview", "AutoPlay", -7), 1);
  EXPECT_EQ(NewSession()->autoPlay(), true);
}

TEST_F(AutoPlayTest, ThePlayedSamplesAreThoseOfThePlayedFile) {
  auto s = NewSession();
  EXPECT_TRUE(s->playedSamples().empty());
  s->form().OnSliderScrolled(ids::kGen1PitchSlider, 130);
  s->form().OnMixClicked(1);
  s->RunPostedPreview();
  ASSERT_EQ(sound.played.size(), 1u);
  EXPECT_EQ(started, 1);
  // The file as the sound output reads it: the 44-byte header, then little-endian samples.
  auto samplesOfFile = [&] {
    const std::vector<uint8_t> file = ReadAll(s->document().playWavPath());
    std::vector<int16_t> samples;
    for (size_t at = 44; at + 1 < file.size(); at += 2)
      samples.push_back(static_cast<int16_t>(file[at] | (file[at + 1] << 8)));
    return samples;
  };
  const std::vector<int16_t> first = samplesOfFile();
  EXPECT_EQ(first.size(), 33075u);
  EXPECT_EQ(s->playedSamples(), first);
  EXPECT_NE(*std::max_element(first.begin(), first.end()), 0);

  // WaveOut renders without playing: the picture stays that of the sound heard.
  s->form().OnSliderScrolled(ids::kLengthSlider, 20);
  s->SetAutoPlay(false);
  s->form().OnSliderScrolled(ids::kLengthSlider, 30);
  saveDialog.answer = temp / "out.wav";
  s->WaveOut();
  EXPECT_EQ(s->playedSamples(), first);
  EXPECT_EQ(started, 1);
  // A replay plays the same file again.
  s->Replay();
  s->document().JoinReplayWorker();
  EXPECT_EQ(started, 2);
  EXPECT_EQ(s->playedSamples(), first);

  // A preview whose render cannot be written plays nothing new: the picture stays.
  {
    const FailingWrites full(0, ENOSPC);
    s->Preview();
  }
  EXPECT_EQ(started, 2);
  EXPECT_EQ(s->playedSamples(), first);
  s->Preview();
  EXPECT_EQ(started, 3);
  EXPECT_EQ(s->playedSamples().size(), 13230u);  // the length slider's 30 per mille
  EXPECT_EQ(s->playedSamples(), samplesOfFile());
}

}  // namespace
}  // namespace plim
