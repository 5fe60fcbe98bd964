// "バリエーションを書き出す" in the session: the files it writes and names, what it leaves alone
// (the patch, its history, the title, the sound last played), what it refuses, and a cancel or
// a failure that writes nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>

#include "document/patch_file.h"
#include "document/patch_making.h"
#include "fakes.h"
#include "samples/sample_sources.h"
#include "tests/support/failing_disk.h"
#include "tests/support/reset_patch.h"
#include "ui/model/headless_session.h"

namespace plim {
namespace {

using namespace plim::testing;
namespace fs = std::filesystem;
using ExportResult = PlimtoneSession::ExportResult;

class WriteVariationsTest : public ::testing::Test {
 protected:
  WriteVariationsTest() {
    settings.ints["Wave/MaxSize"] = 22050;
    fs::create_directories(temp / "tmp");
    fs::create_directories(temp / "rom");
    fs::create_directories(temp / "out");
  }
  // A run of the program; its preview files go to tmp, or to a folder of its own.
  std::unique_ptr<PlimtoneSession> NewSession(const std::string& tmp = "tmp") {
    fs::create_directories(temp / tmp);
    auto session =
        std::make_unique<HeadlessSession>(HeadlessServices{.settings = &settings,
                                                           .messages = &messages,
                                                           .sound = tmp == "tmp" ? &sound : nullptr,
                                                           .tempFolder = temp / (tmp + "/"),
                                                           .romFolders = {{temp / "rom"}},
                                                           .programPath = temp / "plimtone",
                                                           .clockSeconds = [] { return 99u; }});
    session->Start();
    return session;
  }
  // A patch that sounds (the reset patch with a longer sound), saved as name.
  std::string SavedPatch(PlimtoneSession& session, const std::string& name) {
    session.form().OnSliderScrolled(ids::kLengthSlider, 200);
    const std::string path = temp / name;
    EXPECT_TRUE(session.SavePatch(path));
    return path;
  }

  TempFolder temp;
  MapSettings settings;
  RecordingMessages messages;
  FakeSound sound;
};

// The names in a folder.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST_F(WriteVariationsTest, WritesNumberedVariationsAndLeavesTheSessionAsItWas) {
  auto session = NewSession();
  const std::string patch = SavedPatch(*session, "step.pl2");
  ASSERT_TRUE(session->OpenPatch(patch));
  session->Vary();  // a step to undo
  session->Preview();
  const std::vector<uint8_t> stored = EncodePatch(ToStoredPatch(session->document().patch()));
  const std::vector<uint8_t> played = ReadAll(session->document().playWavPath());
  const size_t plays = sound.played.size();
  const size_t undoSteps = session->history().undoCount();
  const std::set<std::string> scratch = Names(temp / "tmp");
  RandomGenerator expected = session->runState().random;

  std::vector<std::pair<int32_t, int32_t>> progress;
  EXPECT_EQ(session->WriteVariations(
                temp / "out", 3,
                [&](int32_t found, int32_t count) { progress.emplace_back(found, count); }),
            ExportResult::Written);
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(Names(temp / "out"),
            (std::set<std::string>{"step-v01.pl2", "step-v01.wav", "step-v02.pl2", "step-v02.wav",
                                   "step-v03.pl2", "step-v03.wav"}));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), (std::pair<int32_t, int32_t>{3, 3}));

  // The first variation is the next draw of the run's generator from the patch as it is.
  Patch first = session->document().patch();
  VaryPatch(first, expected);
  EXPECT_EQ(ReadAll(temp / "out/step-v01.pl2"), EncodePatch(ToStoredPatch(first)));
  // Each sound is the render of its own patch file in a fresh run with the run's clock.
  for (const char* name : {"step-v01", "step-v02", "step-v03"}) {
    auto fresh = NewSession("fresh");
    ASSERT_TRUE(fresh->OpenPatch(temp / ("out/" + std::string(name) + ".pl2")));
    fresh->Preview();
    EXPECT_EQ(ReadAll(temp / ("out/" + std::string(name) + ".wav")),
              ReadAll(fresh->document().playWavPath()))
        << name;
  }

  EXPECT_EQ(EncodePatch(ToStoredPatch(session->document().patch())), stored);
  EXPECT_EQ(session->history().undoCount(), undoSteps);
  EXPECT_EQ(session->history().redoCount(), 0u);
  EXPECT_EQ(session->document().title(), "step.pl2");
  EXPECT_EQ(session->document().documentPath(), patch);
  EXPECT_EQ(ReadAll(session->document().playWavPath()), played);
  EXPECT_EQ(sound.played.size(), plays);
  EXPECT_FALSE(session->previewPosted());
  EXPECT_EQ(Names(temp / "tmp"), scratch);  // the export's own folder is gone

  // Untitled, the files take the program's name; the generator has gone on, so they differ.
  session->NewDocument();
  session->form().OnSliderScrolled(ids::kLengthSlider, 200);
  EXPECT_EQ(session->WriteVariations(temp / "out", 1), ExportResult::Written);
  EXPECT_TRUE(fs::exists(temp / "out/plimtone-v01.pl2"));
  EXPECT_TRUE(fs::exists(temp / "out/plimtone-v01.wav"));
}

// The export settings choose the variations' format: FLAC files at the chosen rate, beside
// their patch files, each holding its patch's sound.
TEST_F(WriteVariationsTest, WritesTheFormatOfTheExportSettings) {
  auto session = NewSession();
  const std::string patch = SavedPatch(*session, "step.pl2");
  ASSERT_TRUE(session->OpenPatch(patch));
  settings.strings["Export/Format"] = "flac";
  settings.ints["Export/Rate"] = 22050;
  EXPECT_EQ(session->WriteVariations(temp / "out", 2), ExportResult::Written);
  EXPECT_EQ(Names(temp / "out"), (std::set<std::string>{"step-v01.pl2", "step-v01.flac",
                                                        "step-v02.pl2", "step-v02.flac"}));
  const std::vector<uint8_t> flac = ReadAll(temp / "out/step-v01.flac");
  ASSERT_GT(flac.size(), 4u);
  EXPECT_EQ(std::string(flac.begin(), flac.begin() + 4), "fLaC");
  // Its sound at 22 050 Hz: half the samples of its patch's render, give or take one. The
  // FLAC stream header holds the rate (20 bits from byte 18) and the sample count.
  const uint32_t rate = (uint32_t{flac[18]} << 12) | (uint32_t{flac[19]} << 4) | (flac[20] >> 4);
  EXPECT_EQ(rate, 22050u);
  auto fresh = NewSession("fresh");
  ASSERT_TRUE(fresh->OpenPatch(temp / "out/step-v01.pl2"));
  fresh->Preview();
  const uint64_t rendered = (ReadAll(fresh->document().playWavPath()).size() - 44) / 2;
  const uint64_t samples = ((uint64_t{flac[21]} & 0x0F) << 32) | (uint64_t{flac[22]} << 24) |
                           (uint64_t{flac[23]} << 16) | (uint64_t{flac[24]} << 8) | flac[25];
  EXPECT_NEAR(static_cast<double>(samples), rendered / 2.0, 1.0);
}

TEST_F(WriteVariationsTest, AMessageEveryRenderGivesIsShownOnce) {
  // Generator 1 plays a broken sample ROM: every render says so.
  auto session = NewSession();
  SavedPatch(*session, "bell.pl2");
  WriteAll(temp / "rom/broken.rom", std::string("not a sample ROM at all"));
  session->document().patch().params.gen1Waveform = kWaveformRom;
  session->document().patch().sources[0].romName = "broken.rom";
  session->document().patch().sources[0].romPath = temp / "rom/broken.rom";
  EXPECT_EQ(session->WriteVariations(temp / "out", 3), ExportResult::Written);
  EXPECT_EQ(messages.texts, std::vector<std::string>{kRomBrokenMessage});
  EXPECT_EQ(Names(temp / "out").size(), 6u);
}

TEST_F(WriteVariationsTest, RefusesToWriteOverWhatThePatchReadsOrOneFileTwice) {
  auto session = NewSession();
  const std::string patch = SavedPatch(*session, "song.pl2");
  WriteAll(temp / "rom/bell.rom", std::string("rom"));
  WriteAll(temp / "in.wav", std::string("wave"));
  session->document().patch().sources[0].romName = "bell.rom";
  session->document().patch().sources[0].romPath = temp / "rom/bell.rom";
  session->document().patch().sources[1].wavePath = temp / "in.wav";
  struct Case {
    std::string folder;
    std::function<void(const std::string& folder)> arrange;
    std::string message;
  };
  const std::string notWritten = "バリエーションは書き出しませんでした。";
  const Case cases[] = {
      {"own", [&](const std::string& f) { fs::create_symlink(patch, f + "/song-v02.pl2"); },
       temp / "own/song-v02.pl2" + " を書き出すと、開いているパッチファイル " + patch +
           " を上書きしてしまいます。" + notWritten},
      {"romlink",
       [&](const std::string& f) {
         fs::create_hard_link(temp / "rom/bell.rom", f + "/song-v01.wav");
       },
       temp / "romlink/song-v01.wav" + " を書き出すと、サンプルROM " + (temp / "rom/bell.rom") +
           " を上書きしてしまいます。" + notWritten},
      {"wave",
       [&](const std::string& f) { fs::create_symlink(temp / "in.wav", f + "/song-v01.pl2"); },
       temp / "wave/song-v01.pl2" + " を書き出すと、WaveInのファイル " + (temp / "in.wav") +
           " を上書きしてしまいます。" + notWritten},
      {"tangle",
       [&](const std::string& f) { fs::create_symlink("song-v02.wav", f + "/song-v01.pl2"); },
       temp / "tangle/song-v01.pl2" + " と " + (temp / "tangle/song-v02.wav") +
           " は同じファイルになります。" + notWritten},
  };
  for (const Case& c : cases) {
    const std::string folder = temp / c.folder;
    fs::create_directories(folder);
    c.arrange(folder);
    const std::set<std::string> before = Names(folder);
    messages.texts.clear();
    int progressCalls = 0;
    EXPECT_EQ(session->WriteVariations(folder, 2, [&](int32_t, int32_t) { ++progressCalls; }),
              ExportResult::Failed)
        << c.folder;
    EXPECT_EQ(messages.texts, std::vector<std::string>{c.message}) << c.folder;
    EXPECT_EQ(Names(folder), before) << c.folder;
    EXPECT_EQ(progressCalls, 0) << c.folder << ": nothing may be rendered";
  }
  EXPECT_EQ(ReadAllText(temp / "in.wav"), "wave");
  EXPECT_EQ(ReadAllText(temp / "rom/bell.rom"), "rom");
}

TEST_F(WriteVariationsTest, ACancelOrAFailureLeavesTheFolderAsItWas) {
  auto session = NewSession();
  SavedPatch(*session, "tone.pl2");
  WriteAll(temp / "out/tone-v01.wav", std::string("old"));
  const std::set<std::string> before = Names(temp / "out");
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(Names(temp / "out"), before) << what;
    EXPECT_EQ(ReadAllText(temp / "out/tone-v01.wav"), "old") << what;
    EXPECT_EQ(Names(temp / "tmp"), std::set<std::string>{}) << what;
  };

  // Cancelled once the first variation is found.
  std::atomic<bool> cancel{false};
  EXPECT_EQ(session->WriteVariations(
                temp / "out", 3, [&](int32_t found, int32_t) { cancel = found >= 1; }, &cancel),
            ExportResult::Cancelled);
  EXPECT_TRUE(messages.texts.empty());
  unchanged("cancel");

  // A full disk: the file error's own message.
  {
    FailingWrites full(100, ENOSPC, temp / "out");
    EXPECT_EQ(session->WriteVariations(temp / "out", 2), ExportResult::Failed);
  }
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_NE(messages.texts[0].find(" へのアクセス中にディスクがいっぱいになりました。"),
            std::string::npos)
      << messages.texts[0];
  unchanged("full disk");

  // A folder that is not there.
  messages.texts.clear();
  EXPECT_EQ(session->WriteVariations(temp / "missing", 2), ExportResult::Failed);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], temp / "missing/tone-v01.pl2" + " が見つかりません。");
  EXPECT_FALSE(fs::exists(temp / "missing"));

  // At master volume 0 every draw is as silent as the patch; the message says why.
  messages.texts.clear();
  session->document().patch().params.masterVolume = 0;
  EXPECT_EQ(session->WriteVariations(temp / "out", 2), ExportResult::Failed);
  EXPECT_EQ(messages.texts,
            std::vector<std::string>{"100 回引き直しても、元の音ともそれまでのバリエーションとも"
                                     "違う音になりませんでした。マスターの Volume が 0 なので、"
                                     "どう変えても音が出ません。バリエーションは書き出しませんで"
                                     "した。"});
  unchanged("silent");
}

}  // namespace
}  // namespace plim
