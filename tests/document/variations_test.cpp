// Variations of a sound (document/variations.h): the files they go to, how sounds are told
// apart, which outputs are refused, the draws MakeVariations keeps and where it stops, and the
// fresh-run render every made patch goes through.
#include "document/variations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "document/document.h"
#include "document/made_batch.h"
#include "document/patch_file.h"
#include "document/patch_making.h"
#include "samples/safe_file.h"
#include "tests/support/core_fakes.h"
#include "tests/support/failing_disk.h"
#include "tests/support/files.h"
#include "tests/support/reset_patch.h"

namespace plim {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::ReadAll;
using testing::TempFolder;

TEST(VariationFileNames, NameNumberAndDigitsFollowThePatchFileAndTheCount) {
  struct Case {
    std::string patchPath;
    int32_t k;
    int32_t count;
    std::string patchFile;  // in folder "/out"
  };
  const Case cases[] = {
      {"/home/me/song.pl2", 1, 4, "/out/song-v01.pl2"},
      {"song.pl2", 9, 9, "/out/song-v09.pl2"},
      {"/a/b/two.dots.pl2", 12, 99, "/out/two.dots-v12.pl2"},
      {"/a/no-extension", 3, 100, "/out/no-extension-v003.pl2"},
      {"/a/big.pl2", 100, 100, "/out/big-v100.pl2"},
      {"/a/many.pl2", 7, 1000, "/out/many-v0007.pl2"},
      {"", 1, 2, "/out/patch-v01.pl2"},
      {"/a/folder/", 1, 2, "/out/patch-v01.pl2"},
  };
  for (const Case& c : cases) {
    const MadeFiles files = VariationFiles("/out", OutputNameOf(c.patchPath), c.k, c.count);
    EXPECT_EQ(files.patch, c.patchFile) << c.patchPath;
    EXPECT_EQ(files.wav, c.patchFile.substr(0, c.patchFile.size() - 4) + ".wav") << c.patchPath;
  }
  // New patches by category number the same way after their own prefix.
  EXPECT_EQ(NumberedMadeFiles("/out", "coin-", 5, 120).patch, "/out/coin-005.pl2");
}

// A WAV file of the 16-bit samples (the header's size fields as a render writes them).
std::vector<uint8_t> Wav(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(44, 0);
  const uint32_t dataBytes = static_cast<uint32_t>(2 * samples.size());
  for (int i = 0; i < 4; ++i) {
    bytes[4 + i] = static_cast<uint8_t>((36 + dataBytes) >> (8 * i));
    bytes[40 + i] = static_cast<uint8_t>(dataBytes >> (8 * i));
  }
  for (int16_t s : samples) {
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xff));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return bytes;
}

TEST(SoundHash, SilenceAtTheEndDoesNotCountButEverySampleBeforeItDoes) {
  const uint64_t sound = SoundHash(Wav({100, -3, 0, 7}));
  EXPECT_EQ(SoundHash(Wav({100, -3, 0, 7, 0, 0, 0})), sound);  // longer by silence
  EXPECT_NE(SoundHash(Wav({100, -3, 0, 8})), sound);
  EXPECT_NE(SoundHash(Wav({100, -3, 0, 7, 0, 1})), sound);  // a sound after the silence
  EXPECT_NE(SoundHash(Wav({-3, 100, 0, 7})), sound);
  EXPECT_NE(SoundHash(Wav({100, -3, 0, 7, 7})), sound);
  // Silent sounds of any length are one sound.
  EXPECT_EQ(SoundHash(Wav({0, 0})), SoundHash(Wav({0, 0, 0, 0, 0})));
  EXPECT_EQ(SoundHash(Wav({})), SoundHash(Wav({0})));
}

TEST(WriteCollisions, AnOutputMayReplaceNoInputAndNoEarlierOutputUnderAnyName) {
  TempFolder temp;
  const std::string patch = temp / "song.pl2";
  const std::string rom = temp / "bell.rom";
  testing::WriteAll(patch, std::string("patch"));
  testing::WriteAll(rom, std::string("rom"));
  fs::create_directories(temp / "out");
  fs::create_symlink(patch, temp / "out/linked-v01.pl2");
  fs::create_hard_link(rom, temp / "out/hard-v02.wav");
  fs::create_symlink("tangle-v02.pl2", temp / "out/tangle-v01.wav");
  const std::vector<std::string> inputs = {patch, rom};
  auto outputs = [&](const std::string& name) {
    std::vector<std::string> paths;
    for (int32_t k = 1; k <= 2; ++k) {
      const MadeFiles files = VariationFiles(temp / "out", name, k, 2);
      paths.insert(paths.end(), {files.patch, files.wav});
    }
    return paths;
  };
  struct Case {
    std::string name;
    FileClash expected;
  };
  using Kind = FileClash::Kind;
  const Case cases[] = {
      {"free", {Kind::None, 0, 0}},
      {"linked", {Kind::OutputOnInput, 0, 0}},  // linked-v01.pl2 leads to the patch
      {"hard", {Kind::OutputOnInput, 3, 1}},    // hard-v02.wav is the ROM
      {"tangle", {Kind::TwoOutputs, 1, 2}},     // v01.wav leads to where v02.pl2 goes
  };
  for (const Case& c : cases) {
    const FileClash found = FindFileClash(inputs, outputs(c.name));
    EXPECT_EQ(found.kind, c.expected.kind) << c.name;
    if (found.kind == Kind::None)
      continue;
    EXPECT_EQ(found.output, c.expected.output) << c.name;
    EXPECT_EQ(found.other, c.expected.other) << c.name;
  }
  // Another spelling of the same path is the same file.
  EXPECT_EQ(FindFileClash({patch}, {temp / "out/../song.pl2"}).kind, Kind::OutputOnInput);
}

// ---- MakeVariations with a render that tells what it was asked ----

// A patch whose every slider and envelope point can move.
Patch Original() {
  Patch patch = PatchFromStored(testing::ResetStoredPatch(), {}, RomFolders{{"/rom"}});
  RandomGenerator random;
  random.Seed(11);
  RandomizePatch(patch, random, RandomizeGroup::All);
  return patch;
}

// The patch files VaryPatch draws one after another from original with a generator seeded so.
std::vector<std::vector<uint8_t>> Draws(const Patch& original, uint32_t seed, int n) {
  RandomGenerator random;
  random.Seed(seed);
  std::vector<std::vector<uint8_t>> files;
  for (int i = 0; i < n; ++i) {
    Patch patch = original;
    VaryPatch(patch, random);
    files.push_back(EncodePatch(ToStoredPatch(patch)));
  }
  return files;
}

struct Recorder {
  // The sound of a patch file: its bytes as samples, unless the test says it sounds like
  // another file.
  std::map<std::vector<uint8_t>, std::vector<uint8_t>> soundsLike;
  std::vector<int32_t> rendered;  // the variation numbers render was asked for
  std::vector<Variation> taken;
  std::vector<std::pair<int32_t, int32_t>> progress;
  std::optional<int32_t> failAt;      // render gives nothing for this variation
  std::optional<int32_t> refuseTake;  // take refuses this variation
  std::atomic<bool> cancel{false};
  std::optional<size_t> cancelAfterTaking;

  VariationRun Run(int32_t count) {
    VariationRun run;
    run.count = count;
    run.render = [this](const std::vector<uint8_t>& file,
                        int32_t k) -> std::optional<std::vector<uint8_t>> {
      rendered.push_back(k);
      if (failAt == k)
        return std::nullopt;
      const auto like = soundsLike.find(file);
      const std::vector<uint8_t>& source = like == soundsLike.end() ? file : like->second;
      std::vector<int16_t> samples(source.begin(), source.end());
      return Wav(samples);
    };
    run.take = [this](const Variation& variation) {
      if (refuseTake == variation.number)
        return false;
      taken.push_back(variation);
      if (cancelAfterTaking == taken.size())
        cancel = true;
      return true;
    };
    run.progress = [this](int32_t found, int32_t of) { progress.emplace_back(found, of); };
    run.cancel = &cancel;
    return run;
  }
};

TEST(MakeVariations, EachVariationIsTheNextDrawFromTheOriginalWithItsOwnSound) {
  const Patch original = Original();
  const std::vector<std::vector<uint8_t>> draws = Draws(original, 5, 3);
  Recorder recorder;
  VariationRun run = recorder.Run(3);
  // The patch given may be the document's own, which every render replaces with the file it
  // opens: the variations still start from the patch as it was given.
  Patch shown = original;
  run.render = [&shown, render = run.render](const std::vector<uint8_t>& file, int32_t k) {
    shown = ResetPatch();
    return render(file, k);
  };
  RandomGenerator random;
  random.Seed(5);
  const VariationsResult result = MakeVariations(shown, random, run);
  EXPECT_EQ(result.outcome, VariationsOutcome::Made);
  ASSERT_EQ(recorder.taken.size(), 3u);
  for (int32_t k = 1; k <= 3; ++k) {
    const Variation& v = recorder.taken[k - 1];
    EXPECT_EQ(v.number, k);
    EXPECT_EQ(v.patchFile, draws[k - 1]) << k;
    EXPECT_EQ(v.wav, Wav(std::vector<int16_t>(draws[k - 1].begin(), draws[k - 1].end()))) << k;
  }
  EXPECT_EQ(recorder.rendered, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(recorder.progress,
            (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  // The generator goes on from the last draw kept.
  RandomGenerator after;
  after.Seed(5);
  for (int i = 0; i < 3; ++i) {
    Patch patch = original;
    VaryPatch(patch, after);
  }
  EXPECT_EQ(random.Next(), after.Next());
}

TEST(MakeVariations, ADrawThatSoundsLikeThePatchOrAnEarlierVariationIsDrawnAgain) {
  const Patch original = Original();
  const std::vector<uint8_t> own = EncodePatch(ToStoredPatch(original));
  const std::vector<std::vector<uint8_t>> draws = Draws(original, 8, 5);
  Recorder recorder;
  recorder.soundsLike[draws[0]] = own;       // the patch's own sound
  recorder.soundsLike[draws[2]] = draws[1];  // the first variation's sound
  RandomGenerator random;
  random.Seed(8);
  EXPECT_EQ(MakeVariations(original, random, recorder.Run(2)).outcome, VariationsOutcome::Made);
  ASSERT_EQ(recorder.taken.size(), 2u);
  EXPECT_EQ(recorder.taken[0].patchFile, draws[1]);
  EXPECT_EQ(recorder.taken[0].number, 1);
  EXPECT_EQ(recorder.taken[1].patchFile, draws[3]);
  EXPECT_EQ(recorder.taken[1].number, 2);
  EXPECT_EQ(recorder.rendered, (std::vector<int32_t>{0, 1, 1, 2, 2}));
}

TEST(MakeVariations, StopsWhereItCannotGoOnAndSaysWhere) {
  const Patch original = Original();
  struct Case {
    const char* name;
    std::function<void(Recorder&)> arrange;
    VariationsResult expected;
    size_t taken;
    size_t renders;
  };
  const Case cases[] = {
      {"the patch cannot be rendered",
       [](Recorder& r) { r.failAt = 0; },
       {VariationsOutcome::NotRendered, 0},
       0,
       1},
      {"the second variation cannot be rendered",
       [](Recorder& r) { r.failAt = 2; },
       {VariationsOutcome::NotRendered, 2},
       1,
       3},
      {"the second variation is not taken",
       [](Recorder& r) { r.refuseTake = 2; },
       {VariationsOutcome::NotTaken, 2},
       1,
       3},
      {"cancelled after the first variation",
       [](Recorder& r) { r.cancelAfterTaking = 1; },
       {VariationsOutcome::Cancelled, 2},
       1,
       2},
      {"cancelled before anything",
       [](Recorder& r) { r.cancel = true; },
       {VariationsOutcome::Cancelled, 0},
       0,
       0},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    c.arrange(recorder);
    RandomGenerator random;
    random.Seed(2);
    const VariationsResult result = MakeVariations(original, random, recorder.Run(3));
    EXPECT_EQ(result.outcome, c.expected.outcome) << c.name;
    EXPECT_EQ(result.variation, c.expected.variation) << c.name;
    EXPECT_EQ(recorder.taken.size(), c.taken) << c.name;
    EXPECT_EQ(recorder.rendered.size(), c.renders) << c.name;
  }
}

TEST(MakeVariations, GivesUpAfterAHundredDrawsThatSoundLikeThePatch) {
  // Every draw sounds like the patch, as at master volume 0.
  const Patch original = Original();
  const std::vector<uint8_t> own = EncodePatch(ToStoredPatch(original));
  Recorder recorder;
  for (const std::vector<uint8_t>& draw : Draws(original, 4, kVariationDraws + 1))
    recorder.soundsLike[draw] = own;
  RandomGenerator random;
  random.Seed(4);
  const VariationsResult result = MakeVariations(original, random, recorder.Run(2));
  EXPECT_EQ(result.outcome, VariationsOutcome::NoNewSound);
  EXPECT_EQ(result.variation, 1);
  EXPECT_TRUE(recorder.taken.empty());
  EXPECT_EQ(recorder.rendered.size(), size_t{1 + kVariationDraws});
  EXPECT_EQ(recorder.progress.back(), (std::pair<int32_t, int32_t>{0, 2}));
}

// ---- The fresh-run render ----

class FreshRunRender : public ::testing::Test {
 protected:
  FreshRunRender() { settings.ints["Wave/MaxSize"] = 8820; }
  std::unique_ptr<PlimtoneDocument> MakeDocument(RunState& runState, const std::string& folder) {
    fs::create_directories(folder);
    return std::make_unique<PlimtoneDocument>(settings, messages, sound, dialog, fileOps, runState,
                                              folder + "/", RomFolders{{temp / "rom"}}, progress);
  }
  TempFolder temp;
  testing::MapSettings settings;
  testing::RecordingMessages messages;
  NoSound sound;
  NoSaveDialog dialog;
  StdFileOps fileOps;
  NoProgress progress;
};

TEST_F(FreshRunRender, APatchFileSoundsTheSameHoweverManyRendersCameBefore) {
  // Noise draws from the random generator and "FeedBack" carries its value from render to
  // render: both must start as in a fresh run at every patch file opened.
  StoredPatch stored = testing::ResetStoredPatch();
  stored.params.gen1Waveform = 5;                  // Noise
  stored.params.gen2Waveform = kWaveformFeedBack;  // FeedBack
  stored.params.lengthPermille = 100;
  const std::vector<uint8_t> file = EncodePatch(stored);

  RunState used;
  used.clockSeconds = [] { return 77u; };
  std::unique_ptr<PlimtoneDocument> document = MakeDocument(used, temp / "used");
  document->NewPatch();
  ASSERT_TRUE(OpenAsFreshRun(*document, file, "/x/first.pl2"));
  const std::optional<std::vector<uint8_t>> first = RenderWavBytes(*document);
  ASSERT_TRUE(first.has_value());
  ASSERT_GT(first->size(), 44u);
  EXPECT_EQ(*first, ReadAll(document->renderWavPath()));
  // Rendered again without opening, the sound goes on from where the run's state got to.
  EXPECT_NE(RenderWavBytes(*document), first);
  ASSERT_TRUE(OpenAsFreshRun(*document, file, "/x/second.pl2"));
  EXPECT_EQ(RenderWavBytes(*document), first);
  EXPECT_EQ(document->documentPath(), "/x/second.pl2");

  RunState fresh;
  fresh.clockSeconds = [] { return 77u; };
  std::unique_ptr<PlimtoneDocument> other = MakeDocument(fresh, temp / "fresh");
  ASSERT_TRUE(OpenAsFreshRun(*other, file, "/x/third.pl2"));
  EXPECT_EQ(RenderWavBytes(*other), first);
  EXPECT_TRUE(messages.texts.empty());

  // Bytes that are no patch are refused with the document's message.
  EXPECT_FALSE(OpenAsFreshRun(*other, {'n', 'o'}, "/x/bad.pl2"));
  EXPECT_EQ(messages.texts.size(), 1u);
}

TEST_F(FreshRunRender, ARenderThatCannotWriteItsFileGivesNothingAndSaysWhy) {
  RunState state;
  std::unique_ptr<PlimtoneDocument> document = MakeDocument(state, temp / "gone");
  document->NewPatch();
  fs::remove_all(temp / "gone");
  EXPECT_FALSE(RenderWavBytes(*document).has_value());
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_NE(messages.texts[0].find(temp / "gone"), std::string::npos) << messages.texts[0];
}

TEST(WriteMadeFiles, BothFilesReplaceTheirTargetsAtTheBatchsCommitOnly) {
  TempFolder temp;
  const MadeFiles files = VariationFiles(temp.path().string(), "song", 1, 1);
  testing::WriteAll(files.wav, std::string("old"));
  {
    SafeFileBatch batch;
    WriteMadeFiles(files, {'p', 'l'}, {'w', 'a', 'v'}, batch);
    EXPECT_EQ(ReadAll(files.wav), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(fs::exists(files.patch));
    EXPECT_TRUE(batch.Commit().empty());
  }
  EXPECT_EQ(ReadAll(files.patch), (std::vector<uint8_t>{'p', 'l'}));
  EXPECT_EQ(ReadAll(files.wav), (std::vector<uint8_t>{'w', 'a', 'v'}));
  {
    // A batch that is never committed leaves the folder as it was.
    SafeFileBatch batch;
    WriteMadeFiles(files, {'x'}, {'y'}, batch);
  }
  EXPECT_EQ(NamesIn(temp.path().string()), (std::set<std::string>{"song-v01.pl2", "song-v01.wav"}));
  EXPECT_EQ(ReadAll(files.patch), (std::vector<uint8_t>{'p', 'l'}));
}

TEST(MadeBatch, EachPatchFileGoesWithItsSoundAndAllReplaceTheirTargetsAtTheCommit) {
  TempFolder temp;
  const std::string folder = temp.path().string();
  MadeBatch batch = MadeBatch::Numbered(folder, "coin-", 3);
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch.outputs(),
            (std::vector<std::string>{folder + "/coin-01.pl2", folder + "/coin-01.wav",
                                      folder + "/coin-02.pl2", folder + "/coin-02.wav",
                                      folder + "/coin-03.pl2", folder + "/coin-03.wav"}));
  // A clash names outputs by their place in outputs(): coin-02.wav is the input here.
  const std::string input = folder + "/coin-02.wav";
  testing::WriteAll(input, std::string("old"));
  const FileClash clash = batch.FindClash({input});
  EXPECT_EQ(clash.kind, FileClash::Kind::OutputOnInput);
  EXPECT_EQ(clash.output, 3u);
  EXPECT_EQ(batch.FindClash({folder + "/other.pl2"}).kind, FileClash::Kind::None);

  batch.Write(2, {'c'}, {'3'});
  batch.Write(1, {'b'}, {'2'});
  EXPECT_EQ(ReadAll(input), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_TRUE(batch.Commit().empty());
  EXPECT_EQ(NamesIn(folder),
            (std::set<std::string>{"coin-02.pl2", "coin-02.wav", "coin-03.pl2", "coin-03.wav"}));
  EXPECT_EQ(ReadAll(folder + "/coin-02.pl2"), (std::vector<uint8_t>{'b'}));
  EXPECT_EQ(ReadAll(input), (std::vector<uint8_t>{'2'}));
  EXPECT_EQ(ReadAll(folder + "/coin-03.wav"), (std::vector<uint8_t>{'3'}));
  EXPECT_EQ(MadeBatch::Variations(folder, "song", 2).files(1).wav, folder + "/song-v02.wav");
}

}  // namespace
}  // namespace plim
