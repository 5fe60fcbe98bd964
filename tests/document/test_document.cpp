// The document's commands with recording fakes: PreView, RePlay, WaveOut, File New, the exit
// rule, progress and the failure of a render that cannot write its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "document/document.h"
#include "document/wav_writer.h"
#include "samples/sample_rom.h"
#include "tests/document/test_helpers.h"
#include "tests/support/core_fakes.h"
#include "tests/support/editor_envelopes.h"
#include "tests/support/failing_disk.h"
#include "tests/support/files.h"

namespace plim {
namespace {

using testing::FailingWrites;
using testing::MapSettings;
using testing::NamesIn;
using testing::RecordingMessages;
using testing::RecordingProgress;

// Records calls from any thread; each Play also notes whether the file existed then.
class FakeSound : public SoundOutput {
 public:
  void Play(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back("play " + path);
    playedBytes = testing::ReadAll(path);
  }
  void Stop() override {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back("stop");
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  std::mutex mutex;
  std::vector<std::string> events;
  std::vector<uint8_t> playedBytes;
};

class FakeDialog : public SaveFileDialog {
 public:
  std::optional<std::string> AskWaveOutPath(const std::string& proposedName,
                                            const std::string& initialFolder) override {
    asked.push_back({proposedName, initialFolder});
    return answer;
  }
  std::optional<std::string> answer;
  std::vector<std::pair<std::string, std::string>> asked;
};

// Performs the operations for real and records them.
class RecordingFileOps : public FileOps {
 public:
  void Remove(const std::string& path) override {
    ops.push_back("remove " + path);
    real.Remove(path);
  }
  void Rename(const std::string& from, const std::string& to) override {
    ops.push_back("rename " + from + " " + to);
    real.Rename(from, to);
  }
  void CopyOverwrite(const std::string& from, const std::string& to) override {
    ops.push_back("copy " + from + " " + to);
    real.CopyOverwrite(from, to);
  }
  std::vector<std::string> ops;
  StdFileOps real;
};

// A form that counts how often it was asked to check its typing.
class FakeForm : public DocumentForm {
 public:
  void CheckTypedNumbers() override { ++reads; }
  int reads = 0;
};

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() { settings.ints["Wave/MaxSize"] = 44100; }

  std::unique_ptr<PlimtoneDocument> MakeDocument(const std::string& tempFolder,
                                                 RomFolders romFolders) {
    auto document =
        std::make_unique<PlimtoneDocument>(settings, messages, sound, dialog, fileOps, runState,
                                           tempFolder, std::move(romFolders), progress);
    document->SetForm(&form);
    document->SetProgramPath("/opt/plimtone/bin/plimtone");
    return document;
  }
  std::unique_ptr<PlimtoneDocument> MakeDocument(const std::string& tempFolder) {
    return MakeDocument(tempFolder, RomFolders{{rom.path().string()}});
  }
  std::unique_ptr<PlimtoneDocument> MakeDocument() {
    return MakeDocument(temp.path().string() + "/");
  }

  // Positions of one complete render.
  static std::vector<int> RenderPositions() {
    return {0, 20, 40, 50, 60, 65, 70, 75, 80, 90, 100, 0};
  }

  static bool WaitUntilNotPlaying(const PlimtoneDocument& document) {
    for (int i = 0; i < 500 && document.playing() != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return document.playing() == 0;
  }

  testing::TempFolder temp;
  testing::TempFolder rom;
  MapSettings settings;
  RecordingMessages messages;
  FakeSound sound;
  FakeDialog dialog;
  RecordingFileOps fileOps;
  RunState runState;
  RecordingProgress progress;
  FakeForm form;
};

TEST_F(DocumentTest, CreationSetsPathsBuffersAndFlags) {
  settings.ints["Wave/MaxSize"] = 1234;
  auto document = MakeDocument(temp.path().string());  // no trailing separator given
  EXPECT_EQ(document->renderWavPath(), temp / "Plimtone.wav");
  EXPECT_EQ(document->playWavPath(), temp / "Plimtone2.wav");
  EXPECT_EQ(document->maxSize(), 1234);
  EXPECT_EQ(document->rendered(), 0);
  EXPECT_EQ(document->playing(), 0);
  EXPECT_TRUE(document->ExitEnabled());
  EXPECT_EQ(document->documentPath(), "");

  // A MaxSize the 32-bit length arithmetic cannot take falls back to 441000.
  settings.ints["Wave/MaxSize"] = 2147484;
  EXPECT_EQ(MakeDocument()->maxSize(), 441000);
}

TEST_F(DocumentTest, PreviewRendersMovesStopsAndPlays) {
  auto document = MakeDocument();
  testing::WriteAll(document->playWavPath(), std::vector<uint8_t>(99999, 1));  // an older sound

  document->OnPreview();

  EXPECT_EQ(progress.positions, RenderPositions());
  EXPECT_EQ(form.reads, 1);
  EXPECT_EQ(document->rendered(), 1);
  EXPECT_EQ(document->playing(), 1);
  EXPECT_FALSE(document->ExitEnabled());
  // The render file is renamed within the scratch folder's handle, not through the paths.
  EXPECT_TRUE(fileOps.ops.empty());
  const std::vector<std::string> expectedSound = {"stop", "play " + document->playWavPath()};
  EXPECT_EQ(sound.Events(), expectedSound);
  EXPECT_FALSE(std::filesystem::exists(document->renderWavPath()));

  // 75 permille of 44100 samples; the played file is the fresh render, not the older one.
  const std::vector<uint8_t> played = testing::ReadAll(document->playWavPath());
  ASSERT_EQ(played.size(), 44u + 2u * 3307u);
  EXPECT_EQ(sound.playedBytes, played);
  EXPECT_EQ(test::U32At(played, 40), 2u * 3307u);
  bool anyNonZero = false;
  for (size_t i = 44; i < played.size(); ++i) {
    anyNonZero = anyNonZero || played[i] != 0;
  }
  EXPECT_TRUE(anyNonZero);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(DocumentTest, ReplayWorkerRestartsTheSoundAndClearsPlaying) {
  auto document = MakeDocument();
  document->OnPreview();
  ASSERT_FALSE(document->ExitEnabled());

  document->OnReplay();
  EXPECT_TRUE(WaitUntilNotPlaying(*document));
  EXPECT_TRUE(document->ExitEnabled());
  document->OnReplay();  // joins the first worker before starting the next
  EXPECT_TRUE(WaitUntilNotPlaying(*document));

  const std::string play = "play " + document->playWavPath();
  const std::vector<std::string> expected = {"stop", play,   "stop", "stop",
                                             play,   "stop", "stop", play};
  EXPECT_EQ(sound.Events(), expected);
  EXPECT_EQ(progress.positions, RenderPositions());  // RePlay renders nothing
  EXPECT_EQ(form.reads, 1);
}

TEST_F(DocumentTest, ReplayBeforeAnyPreviewPreviewsAndNeverPlaysAFileLeftThere) {
  // A file of the play file's name that this run did not write (left by another run, or
  // planted) is never played: the first replay renders and plays this run's own sound.
  ASSERT_TRUE(testing::WriteAll(temp / "Plimtone2.wav", std::vector<uint8_t>(64, 7)));
  {
    auto document = MakeDocument();
    document->OnReplay();
    EXPECT_EQ(document->rendered(), 1);
    document->OnReplay();  // a real replay from now on: no render
  }
  EXPECT_EQ(progress.positions, RenderPositions());
  const std::vector<std::string> events = sound.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "play " + temp / "Plimtone2.wav");
  EXPECT_NE(sound.playedBytes, std::vector<uint8_t>(64, 7));
  EXPECT_EQ(sound.playedBytes.size(), 44u + 2u * 3307u);  // 75 permille of MaxSize 44100
}

TEST_F(DocumentTest, APreviewThatCannotReplaceThePlayFileSaysWhyAndPlaysNothing) {
  auto document = MakeDocument();
  // A folder where the play file should be: neither removed nor replaced by a rename.
  std::filesystem::create_directories(temp / "Plimtone2.wav/inside");
  document->OnPreview();
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_NE(messages.texts[0].find("Plimtone2.wav"), std::string::npos) << messages.texts[0];
  for (const std::string& event : sound.Events())
    EXPECT_EQ(event.rfind("play", 0), std::string::npos) << event;
}

TEST_F(DocumentTest, AScratchFolderSwappedAfterTheStartIsNeverWrittenThrough) {
  // Another user who may write into the folder holding the scratch folder renames it away and
  // puts one of their own in its place, whose preview files are links to the user's files.
  const std::string scratch = temp / "scratch";
  std::filesystem::create_directory(scratch);
  auto document = MakeDocument(scratch + "/");
  ASSERT_TRUE(document->OnPreview());

  const std::string victim = temp / "victim.txt";
  ASSERT_TRUE(testing::WriteAll(victim, std::string_view("precious")));
  std::filesystem::rename(scratch, temp / "moved-away");
  std::filesystem::create_directory(scratch);
  std::filesystem::create_symlink(victim, scratch + "/Plimtone.wav");
  std::filesystem::create_symlink(victim, scratch + "/Plimtone2.wav");

  ASSERT_TRUE(document->OnPreview());
  EXPECT_EQ(testing::ReadAllText(victim), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(scratch + "/Plimtone.wav"));
  EXPECT_TRUE(std::filesystem::is_symlink(scratch + "/Plimtone2.wav"));
  // The sound went into the folder the document holds.
  EXPECT_EQ(std::filesystem::file_size(temp / "moved-away/Plimtone2.wav"), 44u + 2u * 3307u);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(DocumentTest, AScratchFolderThatIsALinkOrOpenToOthersIsRefused) {
  const std::string real = temp / "real";
  std::filesystem::create_directory(real);
  const std::string link = temp / "link";
  std::filesystem::create_symlink(real, link);
  const std::string shared = temp / "shared";
  std::filesystem::create_directory(shared);
  std::filesystem::permissions(shared, std::filesystem::perms::all);
  const std::string othersOwn = temp / "others";
  std::filesystem::create_directory(othersOwn);
  ASSERT_EQ(::chown(othersOwn.c_str(), 65534, 65534), geteuid() == 0 ? 0 : -1);
  for (const std::string& folder : {link, shared, othersOwn}) {
    SCOPED_TRACE(folder);
    if (folder == othersOwn && geteuid() != 0)
      continue;  // only the administrator can give a folder away
    messages.texts.clear();
    auto document = MakeDocument(folder + "/");
    EXPECT_FALSE(document->OnPreview());
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], folder + "/Plimtone.wav へのアクセスは拒否されました。");
    EXPECT_TRUE(std::filesystem::is_empty(real));
  }
}

TEST_F(DocumentTest, FirstWaveOutRendersTwiceAndStoresTheFolder) {
  auto document = MakeDocument();
  const std::string outFolder = temp / "out";
  std::filesystem::create_directory(outFolder);
  const std::string chosen = outFolder + "/snd.wav";
  testing::WriteAll(chosen, std::vector<uint8_t>(100000, 3));  // replaced without asking
  settings.strings["String/FileFolder"] = "/previous/";
  dialog.answer = chosen;

  document->OnWaveOut();

  std::vector<int> twice = RenderPositions();
  const std::vector<int> once = RenderPositions();
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(progress.positions, twice);
  EXPECT_EQ(form.reads, 2);
  ASSERT_EQ(dialog.asked.size(), 1u);
  EXPECT_EQ(dialog.asked[0].first, "plimtone");
  EXPECT_EQ(dialog.asked[0].second, "/previous/");
  EXPECT_EQ(settings.strings["String/FileFolder"], outFolder + "/");
  // The second render goes straight into the chosen file: no copy of a preview file.
  EXPECT_TRUE(fileOps.ops.empty());
  EXPECT_EQ(testing::ReadAll(chosen).size(), 44u + 2u * 3307u);
  EXPECT_TRUE(sound.Events().empty());  // WaveOut plays nothing
  EXPECT_EQ(document->playing(), 0);
}

TEST_F(DocumentTest, WaveOutAfterPreviewRendersOnceAndProposesTheDocumentTitle) {
  auto document = MakeDocument();
  document->SetDocumentPath("/home/user/patches/bell.pl2");
  document->OnPreview();
  progress.positions.clear();
  dialog.answer = temp / "bell.wav";

  document->OnWaveOut();

  EXPECT_EQ(progress.positions, RenderPositions());
  ASSERT_EQ(dialog.asked.size(), 1u);
  EXPECT_EQ(dialog.asked[0].first, "bell");
  EXPECT_EQ(dialog.asked[0].second, "");
  EXPECT_EQ(settings.strings["String/FileFolder"], temp.path().string() + "/");
  EXPECT_TRUE(std::filesystem::exists(temp / "bell.wav"));
}

TEST_F(DocumentTest, AWaveOutThatCannotBeWrittenKeepsTheChosenFileAndSaysWhy) {
  auto document = MakeDocument();
  const std::string outFolder = temp / "out";
  std::filesystem::create_directory(outFolder);
  const std::string chosen = outFolder + "/snd.wav";
  const std::vector<uint8_t> previous(100000, 3);
  testing::WriteAll(chosen, previous);
  dialog.answer = chosen;
  {
    // The render's own file goes to the temporary folder; the chosen folder's disk is full.
    FailingWrites full(4096, ENOSPC, outFolder);
    document->OnWaveOut();
  }
  EXPECT_EQ(messages.texts,
            std::vector<std::string>{chosen + " へのアクセス中にディスクがいっぱいになりました。"});
  EXPECT_EQ(testing::ReadAll(chosen), previous);
  EXPECT_EQ(NamesIn(outFolder), std::set<std::string>{"snd.wav"});
  EXPECT_EQ(document->rendered(), 1);
  EXPECT_EQ(settings.strings.count("String/FileFolder"), 0u);  // no file, no folder to remember
}

TEST_F(DocumentTest, WaveOutWritesTheSoundOnceStraightIntoTheChosenFile) {
  // The preview's folder on a disk that has filled up since the last preview.
  auto document = MakeDocument(temp / "previews/");
  std::filesystem::create_directory(temp / "previews");
  document->OnPreview();
  const std::vector<uint8_t> previewed = testing::ReadAll(document->playWavPath());
  fileOps.ops.clear();
  const std::string chosen = temp / "out.wav";
  dialog.answer = chosen;
  {
    FailingWrites full(0, ENOSPC, temp / "previews");
    document->OnWaveOut();
  }
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_TRUE(fileOps.ops.empty());
  // The sound of the preview (the reset patch draws nothing at random), written once.
  EXPECT_EQ(testing::ReadAll(chosen), previewed);
  EXPECT_EQ(NamesIn(temp.path().string()), (std::set<std::string>{"out.wav", "previews"}));
}

TEST_F(DocumentTest, CancelledWaveOutStoresNothing) {
  auto document = MakeDocument();
  dialog.answer.reset();

  document->OnWaveOut();

  EXPECT_EQ(progress.positions, RenderPositions());  // the render before the dialog
  EXPECT_EQ(document->rendered(), 1);
  EXPECT_TRUE(std::filesystem::exists(document->renderWavPath()));
  EXPECT_EQ(settings.strings.count("String/FileFolder"), 0u);
  EXPECT_TRUE(fileOps.ops.empty());
}

TEST_F(DocumentTest, NewPatchResetsThePatchAndKeepsTheSources) {
  auto document = MakeDocument();
  Patch& patch = document->patch();
  patch.params.filter[0].lowPassOn = 1;
  patch.params.filter[0].resonance = 50;
  patch.params.filter[1].lowPassOn = 1;
  patch.params.filter[1].resonance = 99;
  patch.params.lengthPermille = 400;
  patch.params.ampEnvelope.points[2] = {50.0, 50.0};
  patch.sources[0].romName = "bell.rom";
  patch.sources[1].wavePath = "/x/in.wav";
  document->SetDocumentPath("/x/old.pl2");
  document->OnPreview();

  document->NewPatch();
  const Patch& reset = document->patch();
  for (const FilterParams& filter : reset.params.filter) {
    EXPECT_EQ(filter.lowPassOn, 0);
    EXPECT_EQ(filter.resonance, 1);
  }
  EXPECT_EQ(reset.params.lengthPermille, 75);
  // The editors' reset shape: pixels (20, 7), (60, 34), (80, 68).
  EXPECT_EQ(reset.params.ampEnvelope.points[2].x, 5400.0 / 195);
  EXPECT_EQ(reset.params.ampEnvelope.points[2].y, 7000.0 / 98);
  EXPECT_EQ(reset.sources[0].romName, "bell.rom");
  EXPECT_EQ(reset.sources[1].wavePath, "/x/in.wav");
  EXPECT_EQ(document->documentPath(), "");
  EXPECT_EQ(document->rendered(), 1);  // untouched by File New
  EXPECT_EQ(document->playing(), 1);
  EXPECT_TRUE(std::filesystem::exists(document->playWavPath()));
}

TEST_F(DocumentTest, UnwritableTempFolderStopsTheCommandWithTheFileMessage) {
  const std::string notAFolder = temp / "file";
  testing::WriteAll(notAFolder, {1});
  auto document = MakeDocument(notAFolder + "/");

  document->OnPreview();

  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], notAFolder + "/Plimtone.wav が見つかりません。");
  const std::vector<int> upTo90 = {0, 20, 40, 50, 60, 65, 70, 75, 80, 90};
  EXPECT_EQ(progress.positions, upTo90);
  EXPECT_EQ(document->rendered(), 0);
  EXPECT_TRUE(fileOps.ops.empty());
  EXPECT_TRUE(sound.Events().empty());

  // WaveOut stops before its dialog when its first render fails.
  dialog.answer = temp / "x.wav";
  document->OnWaveOut();
  EXPECT_TRUE(dialog.asked.empty());
  EXPECT_EQ(messages.texts.size(), 2u);
}

TEST_F(DocumentTest, RenderNeverGoesBeyondTheBuffers) {
  settings.ints["Wave/MaxSize"] = 1000;
  auto document = MakeDocument();
  settings.ints["Wave/MaxSize"] = 441000;  // raised while the program runs
  document->patch().params.lengthPermille = 1000;
  ASSERT_TRUE(document->RenderSound());
  EXPECT_EQ(testing::ReadAll(document->renderWavPath()).size(), 44u + 2000u);

  settings.ints["Wave/MaxSize"] = 500;  // lowered: the render follows the setting
  ASSERT_TRUE(document->RenderSound());
  EXPECT_EQ(testing::ReadAll(document->renderWavPath()).size(), 44u + 1000u);
}

TEST_F(DocumentTest, RenderUsesTheDocumentFilterValuesAndGeneralPitch) {
  auto document = MakeDocument();
  auto renderBytes = [&] {
    EXPECT_TRUE(document->RenderSound());
    return testing::ReadAll(document->renderWavPath());
  };
  // The patch's filter switch is heard, and switching it off again gives the first sound.
  const std::vector<uint8_t> documentOff = renderBytes();
  document->patch().params.filter[0].lowPassOn = 1;
  document->patch().params.filter[0].resonance = 60;
  const std::vector<uint8_t> documentOn = renderBytes();
  EXPECT_NE(documentOff, documentOn);
  document->patch().params.filter[0].lowPassOn = 0;
  EXPECT_EQ(renderBytes(), documentOff);

  settings.ints["Wave/GeneralPitch"] = 15;
  EXPECT_NE(renderBytes(), documentOff);
  settings.ints["Wave/GeneralPitch"] = 3;
  EXPECT_EQ(renderBytes(), documentOff);
}

TEST_F(DocumentTest, SampleSourcesReadTheGeneratorsFiles) {
  auto document = MakeDocument();
  document->patch().params.mixMode = kMixG1;
  document->patch().params.gen1Waveform = kWaveformWaveIn;
  auto renderSamples = [&] {
    EXPECT_TRUE(document->RenderSound());
    const std::vector<uint8_t> bytes = testing::ReadAll(document->renderWavPath());
    std::vector<int16_t> samples;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
      samples.push_back(static_cast<int16_t>(test::U16At(bytes, i)));
    }
    return samples;
  };
  auto silent = [](const std::vector<int16_t>& s) {
    return std::all_of(s.begin(), s.end(), [](int16_t v) { return v == 0; });
  };
  // No file chosen: the generator is silent and nothing is reported.
  EXPECT_TRUE(silent(renderSamples()));
  EXPECT_TRUE(messages.texts.empty());

  // A WAV file of constant level is heard.
  const std::string wave = temp / "in.wav";
  std::vector<int32_t> level(5000, 8000 * 65536);
  std::vector<int16_t> scratch(level.size());
  WriteWaveFile(wave, level.data(), static_cast<int32_t>(level.size()), scratch.data());
  document->patch().sources[0].wavePath = wave;
  EXPECT_FALSE(silent(renderSamples()));

  // Generator 2's ROM: picked through the romPath the document rebuilds from a stored name.
  document->patch().params.mixMode = kMixG2;
  document->patch().params.gen2Waveform = kWaveformRom;
  EXPECT_TRUE(silent(renderSamples()));
  const std::vector<int16_t> cycle = {0, 10000, 20000, 10000, 0, -10000, -20000, -10000};
  WriteSampleRom(rom / "wave.rom", cycle.data(), static_cast<int32_t>(cycle.size()));
  StoredPatch stored = ToStoredPatch(document->patch());
  stored.romName = {"", "D:\\old\\wave.rom"};
  document->patch() = PatchFromStored(stored, document->patch().sources, {{rom.path().string()}});
  EXPECT_FALSE(silent(renderSamples()));
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(DocumentTest, StoredRomNamesAreReducedAndJoinedToTheRomFolder) {
  StoredPatch stored;
  stored.romName = {"D:\\old\\bell.rom", ""};
  const Patch patch = PatchFromStored(stored, {}, {{rom.path().string()}});
  EXPECT_EQ(patch.sources[0].romName, "bell.rom");
  EXPECT_EQ(patch.sources[0].romPath, rom / "bell.rom");
  EXPECT_EQ(patch.sources[1].romName, "");
  EXPECT_EQ(patch.sources[1].romPath, rom.path().string());
}

TEST_F(DocumentTest, AnOpenedPatchPlaysTheRomOfTheFirstRomFolderThatHoldsIt) {
  // Generator 1 alone, playing "wave.rom".
  StoredPatch stored = ToStoredPatch(ResetPatch());
  stored.params.mixMode = kMixG1;
  stored.params.gen1Waveform = kWaveformRom;
  stored.romName = {"wave.rom", ""};
  const std::string patch = temp / "rom.pl2";
  ASSERT_TRUE(testing::WriteAll(patch, EncodePatch(stored)));
  const std::vector<int16_t> square = {20000, 20000, 20000, 20000, -20000, -20000, -20000, -20000};
  const std::vector<int16_t> saw = {-20000, -10000, 0, 10000, 20000, 10000, 0, -10000};
  auto put = [](const std::string& folder, const std::vector<int16_t>* cycle) {
    std::filesystem::remove(folder + "/wave.rom");
    if (cycle != nullptr)
      WriteSampleRom(folder + "/wave.rom", cycle->data(), static_cast<int32_t>(cycle->size()));
  };
  testing::TempFolder user;
  auto sound = [&](const RomFolders& folders) {
    auto document = MakeDocument(temp.path().string() + "/", folders);
    EXPECT_EQ(document->OpenPatch(patch), PlimtoneDocument::OpenResult::Opened);
    EXPECT_TRUE(document->RenderSound());
    return testing::ReadAll(document->renderWavPath());
  };
  // The sounds of each ROM beside the program, as the program has always played them, and of
  // none at all.
  put(rom.path().string(), &square);
  const std::vector<uint8_t> squareSound = sound(RomFolders{{rom.path().string()}});
  put(rom.path().string(), &saw);
  const std::vector<uint8_t> sawSound = sound(RomFolders{{rom.path().string()}});
  put(rom.path().string(), nullptr);
  const std::vector<uint8_t> silence = sound(RomFolders{{rom.path().string()}});
  ASSERT_NE(squareSound, sawSound);
  ASSERT_NE(squareSound, silence);
  ASSERT_NE(sawSound, silence);

  struct Case {
    const char* what;
    const std::vector<int16_t>* program;
    const std::vector<int16_t>* user;
    const std::vector<uint8_t>* heard;
  };
  const Case cases[] = {
      {"only in the user's folder", nullptr, &saw, &sawSound},
      {"in both: the program's", &square, &saw, &squareSound},
      {"only beside the program", &square, nullptr, &squareSound},
      {"in neither", nullptr, nullptr, &silence},
  };
  for (const Case& c : cases) {
    put(rom.path().string(), c.program);
    put(user.path().string(), c.user);
    EXPECT_EQ(sound(RomFolders{{rom.path().string(), user.path().string()}}), *c.heard) << c.what;
  }
  // A user's folder that is not there is no hindrance.
  put(rom.path().string(), &square);
  EXPECT_EQ(sound(RomFolders{{rom.path().string(), user / "missing"}}), squareSound);
  EXPECT_FALSE(std::filesystem::exists(user / "missing"));
  EXPECT_TRUE(messages.texts.empty());
}

TEST(DocumentPaths, TitleAndFolderOfAPath) {
  EXPECT_EQ(FileTitleOf("/home/u/patches/bell.pl2"), "bell");
  EXPECT_EQ(FileTitleOf("/opt/plimtone/bin/plimtone"), "plimtone");
  EXPECT_EQ(FileTitleOf("snd.tar.wav"), "snd.tar");
  EXPECT_EQ(FolderOf("/out/snd.wav"), "/out/");
  EXPECT_EQ(FolderOf("/snd.wav"), "/");
  EXPECT_EQ(FolderOf("snd.wav"), "");
}

}  // namespace
}  // namespace plim
