/*
 * Tests Tonekiln's core, the step that turns a WAV file into a ROM file. ReadTonekilnWave loads a
 * mono 16-bit 44.1 kHz file, and each refusal shows exactly one message through a TonekilnMessages
 * sink. NormalizePeak then scales the samples, and TrimToZeroCrossings picks the run between
 * crossings. The naming helpers and AutoRomPath decide where the ROM file goes. TonekilnSession
 * ties these steps together: OpenWave or DropFiles loads, normalizes and sets the target path, and
 * MakeRom trims (when autoSearch is on) and writes, keeping the loaded sample. The session tests
 * share one fixture, with a fresh session, temporary folder and message recorder for each test.
 */
#include "tonekiln/tonekiln_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "samples/sample_rom.h"
#include "tests/samples/test_support.h"
#include "tests/support/case_names.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/failing_disk.h"
#include "tests/support/files.h"

namespace plim {
namespace {

using testing::FailingWrites;
using testing::NamesIn;
using testing::ReadAllText;
using testing::TempFolder;
using testing::WriteAll;
using testsupport::Put32;
using testsupport::RomBytes;
using testsupport::WaveBytes;
using testsupport::WaveFields;

// Keeps every message in the order it was shown. Tests can then compare the full list, including
// that nothing at all was shown.
class RecordingMessages : public TonekilnMessages {
 public:
  void ShowWarning(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

const std::string kGeneral = kTonekilnGeneralMessage;

// change edits the default fields before they become bytes. truncateTo cuts the finished file to
// that many bytes, and npos means it is left whole.
struct LoadCase {
  const char* name;
  std::function<void(WaveFields&)> change;
  std::string expectedMessage;  // empty: accepted
  size_t truncateTo = std::string::npos;
};

// Each refused case expects the message of the first check it fails. For example, "stereo float"
// gets the mono message, not the 16-bit one.
const LoadCase kLoadCases[] = {
    {"canonical", [](WaveFields&) {}, ""},
    {"not RIFF", [](WaveFields& f) { f.riffTag = "RIFX"; }, kGeneral},
    {"not WAVEfmt", [](WaveFields& f) { f.waveFmtTag = "WAVEFMT "; }, kGeneral},
    {"18-byte format chunk",
     [](WaveFields& f) {
       // The two extra format bytes are written out, so the data chunk still begins where the
       // declared size says. The refusal then comes from the size itself.
       f.formatSize = 18;
       f.betweenChunks = std::string(2, '\0');
     },
     kGeneral},
    {"format tag 2", [](WaveFields& f) { f.formatTag = 2; }, kGeneral},
    {"stereo", [](WaveFields& f) { f.channels = 2; }, kTonekilnNotMonoMessage},
    {"22 kHz", [](WaveFields& f) { f.sampleRate = 22050; }, kTonekilnNot44kMessage},
    // Other sample formats are named, whatever their rates and format chunk (the README's
    // "not 16-bit"); their channels and rate are checked first.
    {"8-bit",
     [](WaveFields& f) {
       // Rates consistent with 8 bits: 44100 samples × 1 byte = 44100 bytes a second, and 1 byte a
       // block.
       f.byteRate = 44100;
       f.blockAlign = 1;
       f.bitsPerSample = 8;
     },
     kTonekilnNot16BitMessage},
    {"24-bit",
     [](WaveFields& f) {
       // 44100 × 3 bytes = 132300 bytes a second.
       f.byteRate = 132300;
       f.blockAlign = 3;
       f.bitsPerSample = 24;
     },
     kTonekilnNot16BitMessage},
    {"32 bits with 16-bit rates", [](WaveFields& f) { f.bitsPerSample = 32; },
     kTonekilnNot16BitMessage},
    {"float",
     [](WaveFields& f) {
       f.formatTag = 3;
       // 44100 × 4 bytes = 176400 bytes a second.
       f.byteRate = 176400;
       f.blockAlign = 4;
       f.bitsPerSample = 32;
     },
     kTonekilnNot16BitMessage},
    {"float in an 18-byte format chunk",
     [](WaveFields& f) {
       f.formatSize = 18;
       f.formatTag = 3;
       f.byteRate = 176400;
       f.blockAlign = 4;
       f.bitsPerSample = 32;
       f.betweenChunks = std::string(2, '\0');
     },
     kTonekilnNot16BitMessage},
    {"extensible 24 bits",
     [](WaveFields& f) {
       // A 40-byte format chunk is the usual 16 bytes plus 24 extension bytes, which are written
       // as zeros after it.
       f.formatSize = 40;
       f.formatTag = 0xFFFE;
       f.byteRate = 132300;
       f.blockAlign = 3;
       f.bitsPerSample = 24;
       f.betweenChunks = std::string(24, '\0');
     },
     kTonekilnNot16BitMessage},
    {"stereo float",
     [](WaveFields& f) {
       f.formatTag = 3;
       f.channels = 2;
       f.bitsPerSample = 32;
     },
     kTonekilnNotMonoMessage},
    {"float at 48 kHz",
     [](WaveFields& f) {
       f.formatTag = 3;
       f.sampleRate = 48000;
       f.bitsPerSample = 32;
     },
     kTonekilnNot44kMessage},
    {"extensible 16 bits",
     [](WaveFields& f) {
       // 16 bits in the extensible form is not counted as another sample format. It gets the
       // general refusal, not the 16-bit one.
       f.formatSize = 40;
       f.formatTag = 0xFFFE;
       f.betweenChunks = std::string(24, '\0');
     },
     kGeneral},
    {"8 bits in format tag 2",
     [](WaveFields& f) {
       // A format tag other than 1 or 3 outranks the bits: 8 bits here gives the general message.
       f.formatTag = 2;
       f.bitsPerSample = 8;
     },
     kGeneral},
    {"8 bits in a 20-byte format chunk",
     [](WaveFields& f) {
       f.formatSize = 20;
       f.bitsPerSample = 8;
       f.betweenChunks = std::string(4, '\0');
     },
     kGeneral},
    {"16 bits with 8-bit rates",
     [](WaveFields& f) {
       // 16 bits with 8-bit rates does not add up, and is refused as a malformed file.
       f.byteRate = 44100;
       f.blockAlign = 1;
     },
     kGeneral},
    // Unlike Plimtone's import, no chunk may sit before the data chunk.
    {"fact chunk",
     [](WaveFields& f) {
       // A well-formed fact chunk (tag, size 4, value 3) is refused just the same.
       f.betweenChunks = "fact";
       Put32(f.betweenChunks, 4);
       Put32(f.betweenChunks, 3);
     },
     kGeneral},
    {"data tag in capitals", [](WaveFields& f) { f.dataTag = "DATA"; }, kGeneral},
    {"cut inside the channel count", [](WaveFields&) {}, kGeneral, 23},
    {"cut inside the sample rate", [](WaveFields&) {}, kGeneral, 25},
    {"cut inside the bits", [](WaveFields&) {}, kGeneral, 35},
    {"cut inside the data size", [](WaveFields&) {}, kGeneral, 41},
    {"too large by its claim", [](WaveFields& f) { f.dataSize = 2 * (kTonekilnMaxSamples + 1); },
     kTonekilnTooLargeMessage},
    {"too large by one byte short of the next sample",
     [](WaveFields& f) { f.dataSize = 2 * (kTonekilnMaxSamples + 1) + 1; },
     kTonekilnTooLargeMessage},
    {"largest claim accepted", [](WaveFields& f) { f.dataSize = 2 * kTonekilnMaxSamples + 1; }, ""},
};

class LoadTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTable, RefusesWithTheMessageOfTheFirstFailingCheck) {
  const LoadCase& c = GetParam();
  TempFolder folder;
  WaveFields fields;
  fields.samples = {100, -200, 300};
  c.change(fields);
  std::string bytes = WaveBytes(fields);
  if (c.truncateTo != std::string::npos)
    bytes.resize(c.truncateTo);
  const std::string path = folder / "in.wav";
  WriteAll(path, bytes);

  RecordingMessages messages;
  const auto samples = ReadTonekilnWave(path, messages);
  // An accepted file yields exactly the three samples with no message. A refused one yields no
  // samples and exactly one message.
  if (c.expectedMessage.empty()) {
    ASSERT_TRUE(samples.has_value());
    EXPECT_EQ(*samples, (std::vector<int16_t>{100, -200, 300}));
    EXPECT_TRUE(messages.messages.empty());
  } else {
    EXPECT_FALSE(samples.has_value());
    EXPECT_EQ(messages.messages, std::vector<std::string>{c.expectedMessage});
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadTable, ::testing::ValuesIn(kLoadCases), testing::CaseName());

TEST(TonekilnLoad, FiveHundredThousandSamplesAreTheLimit) {
  TempFolder folder;
  const std::string path = folder / "long.wav";
  // Exactly the limit is accepted, and one sample more is refused. The recorder is shared, but the
  // first read adds nothing, so the only message comes from the second read.
  WriteAll(path, testsupport::MonoWave(std::vector<int16_t>(kTonekilnMaxSamples, -3)));
  RecordingMessages messages;
  const auto samples = ReadTonekilnWave(path, messages);
  ASSERT_TRUE(samples.has_value());
  EXPECT_EQ(samples->size(), static_cast<size_t>(kTonekilnMaxSamples));

  WriteAll(path, testsupport::MonoWave(std::vector<int16_t>(kTonekilnMaxSamples + 1, -3)));
  EXPECT_FALSE(ReadTonekilnWave(path, messages).has_value());
  EXPECT_EQ(messages.messages, std::vector<std::string>{kTonekilnTooLargeMessage});
}

TEST(TonekilnLoad, DataChunkLongerThanTheFileLoadsOnlyThePresentSamples) {
  TempFolder folder;
  const std::string path = folder / "cut.wav";
  WaveFields fields;
  fields.samples = {7, 8, 9};
  // The claimed 1000 bytes would be 500 samples, but only the bytes present are read. The odd
  // trailing byte is dropped because it is not a whole sample.
  fields.dataSize = 1000;
  WriteAll(path, WaveBytes(fields) + "\x01");  // and an odd byte, which is no sample
  RecordingMessages messages;
  const auto samples = ReadTonekilnWave(path, messages);
  ASSERT_TRUE(samples.has_value());
  EXPECT_EQ(*samples, (std::vector<int16_t>{7, 8, 9}));
  EXPECT_TRUE(messages.messages.empty());
}

TEST(TonekilnLoad, UnopenableFilesGiveTheFileErrorMessage) {
  TempFolder folder;
  RecordingMessages messages;
  const std::string missing = folder / "missing.wav";
  EXPECT_FALSE(ReadTonekilnWave(missing, messages).has_value());
  // An empty path still gets the not-found message, with nothing before it. A folder opens as a
  // path but is not a file, so it gets the general message instead.
  EXPECT_FALSE(ReadTonekilnWave("", messages).has_value());
  // A folder is not a WAV file.
  EXPECT_FALSE(ReadTonekilnWave(folder.path().string(), messages).has_value());
  EXPECT_EQ(messages.messages, (std::vector<std::string>{missing + " が見つかりません。",
                                                         " が見つかりません。", kGeneral}));
}

TEST(TonekilnNormalize, ScalesTheLoudestSampleToFullScale) {
  struct Case {
    std::vector<int16_t> in;
    std::vector<int16_t> out;
  };
  // Each sample is multiplied by 32767 / peak, where peak is the largest magnitude. The result is
  // truncated toward zero.
  const Case cases[] = {
      // 32767 / 16384 = 1.99993896484375: 8192 -> 16383.5 -> 16383, -1 -> -1.99... -> -1.
      {{16384, -16384, 8192, -1, 0}, {32767, -32767, 16383, -1, 0}},
      // 32767 / 3 = 10922.333...: 2 -> 21844.666... -> 21844.
      {{3, 2, 1, -2}, {32767, 21844, 10922, -21844}},
      {{1, -1}, {32767, -32767}},
      // Already at full scale: unchanged.
      {{-32768, 5, 100}, {-32768, 5, 100}},
      {{32767, -7}, {32767, -7}},
      // Silence stays silence.
      {{0, 0, 0}, {0, 0, 0}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> samples = c.in;
    // Normalizing works in place. An empty vector must not be touched.
    NormalizePeak(samples);
    EXPECT_EQ(samples, c.out);
  }
}

TEST(TonekilnTrim, RunBetweenTheFirstAndLastCrossing) {
  struct Case {
    std::vector<int16_t> in;
    int32_t start;
    int32_t length;
  };
  // A crossing at i means samples i-1 and i have a product of zero or less. The run goes from the
  // first crossing up to, but not including, the last. With no crossing it is [0, n-1): five
  // samples give length 4, and one sample gives length 0.
  const Case cases[] = {
      {{5, 6, -7, -8, 9}, 2, 2},         // crossings at 2 and 4: samples 2 and 3
      {{5, 6, 7, 8, 9}, 0, 4},           // no crossing: loses its last sample
      {{5, -6}, 1, 0},                   // a single crossing
      {{5, 6, -1}, 2, 0},                // a single crossing, later
      {{42}, 0, 0},                      // one sample
      {{}, 0, 0},                        // nothing at all: an empty run, not -1
      {{0, 0, 0}, 1, 1},                 // a zero on either side is a crossing
      {{3, 0, 4, 5, 0, 6}, 1, 4},        // zeros at 1 and 4: crossings 1, 2, 4, 5
      {{-32768, -32768, -32768}, 0, 2},  // 2^30 is positive: no crossing
      {{32767, -32768, 32767}, 1, 1},    // products near -2^30 are negative
  };
  for (const Case& c : cases) {
    const SampleRun run = TrimToZeroCrossings(c.in.data(), static_cast<int32_t>(c.in.size()));
    EXPECT_EQ(run.start, c.start) << ::testing::PrintToString(c.in);
    EXPECT_EQ(run.length, c.length) << ::testing::PrintToString(c.in);
  }
}

TEST(TonekilnNames, LastFourCharactersBecomeRom) {
  const std::pair<std::string, std::string> cases[] = {
      {"/music/kick.wav", "/music/kick.rom"},
      {"/music/kick.WAV", "/music/kick.rom"},
      {"kick.wav", "kick.rom"},
      {"/music/音声.wav", "/music/音声.rom"},
      {"/music/ドラムス", "/music/.rom"},  // four characters, not twelve bytes
      {"/music/abc", "/music/abc.rom"},    // shorter name: appended
      {"/music/ab", "/music/ab.rom"},
      {"/music/太鼓", "/music/太鼓.rom"},
      {"", ".rom"},
  };
  // The last four characters of the file name are replaced whatever they are, counted as
  // characters, not bytes. A file name shorter than four characters gets ".rom" added. The count
  // is taken on the file name alone: "/music/abc" is longer than four, yet gets ".rom" added.
  for (const auto& [in, out] : cases)
    EXPECT_EQ(ReplaceLastFourWithRom(in), out) << in;
  // RomNameFromStem returns only a file name. It replaces just the last extension, or adds ".rom"
  // when there is none.
  EXPECT_EQ(RomNameFromStem("/music/kick.wav"), "kick.rom");
  EXPECT_EQ(RomNameFromStem("/music/kick.take2.wav"), "kick.take2.rom");
  EXPECT_EQ(RomNameFromStem("/music/kick"), "kick.rom");
}

class SessionTest : public ::testing::Test {
 protected:
  // Writes a mono WAV file into the test's folder and returns its full path.
  std::string Wave(const std::string& name, const std::vector<int16_t>& samples) {
    const std::string path = folder / name;
    WriteAll(path, testsupport::MonoWave(samples));
    return path;
  }
  TempFolder folder;
  TonekilnSession session;
  RecordingMessages messages;
};

TEST_F(SessionTest, StartsWithNothingLoadedAndBothOptionsOn) {
  EXPECT_TRUE(session.autoSearch);
  EXPECT_TRUE(session.autoPath);
  // Before any file is opened, the name proposed for the ROM file is "new.rom".
  EXPECT_EQ(session.defaultRomName(), "new.rom");
  EXPECT_TRUE(session.sourceWavePath().empty());
  EXPECT_TRUE(session.targetRomPath().empty());
  EXPECT_FALSE(session.hasLoadedSample());
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SessionTest, MakeRomSaysWhatIsMissing) {
  // Nothing loaded yet.
  EXPECT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::NothingToDo);
  EXPECT_EQ(messages.messages, std::vector<std::string>{kTonekilnNoSampleMessage});
  // A WAV file loaded with "Auto Path" off and no ROM file chosen.
  messages.messages.clear();
  session.autoPath = false;
  ASSERT_TRUE(session.OpenWave(Wave("hat.wav", {3, -3}), messages));
  EXPECT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::NothingToDo);
  EXPECT_EQ(messages.messages, std::vector<std::string>{kTonekilnNoRomPathMessage});
  // Refusing for the missing path writes no file.
  EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"hat.wav"});
  // Both missing: the sample is named first.
  TonekilnSession empty;
  empty.autoPath = false;
  messages.messages.clear();
  EXPECT_EQ(empty.MakeRom(messages), TonekilnSession::MakeRomResult::NothingToDo);
  EXPECT_EQ(messages.messages, std::vector<std::string>{kTonekilnNoSampleMessage});
}

TEST(TonekilnMessagesText, TheWrittenMessageNamesTheRom) {
  // The message is the text, a newline, then the full path of the ROM file.
  EXPECT_EQ(RomWrittenMessage("/home/u/.local/share/plimtone/rom/bell.rom"),
            "Romファイルを作りました。\n/home/u/.local/share/plimtone/rom/bell.rom");
}

TEST_F(SessionTest, OpenWithAutoPathTargetsTheRomBesideTheWave) {
  const std::string path = Wave("kick.wav", {1000, 2000, -4000});
  ASSERT_TRUE(session.OpenWave(path, messages));
  EXPECT_EQ(session.sourceWavePath(), path);
  EXPECT_EQ(session.targetRomPath(), folder / "kick.rom");
  EXPECT_EQ(session.defaultRomName(), "kick.rom");
  // Normalised: 32767 / 4000 = 8.19175.
  EXPECT_EQ(session.loadedSamples(), (std::vector<int16_t>{8191, 16383, -32767}));
}

TEST_F(SessionTest, AutoPathOffChangesOnlyTheWavePathAndTheProposedName) {
  // The path chosen before opening survives the open, because Auto Path is off. The proposed name
  // still follows the new WAV file.
  session.ChooseRomPath(folder / "chosen.rom");
  session.autoPath = false;
  ASSERT_TRUE(session.OpenWave(Wave("snare.wav", {1, -1}), messages));
  EXPECT_EQ(session.targetRomPath(), folder / "chosen.rom");
  EXPECT_EQ(session.defaultRomName(), "snare.rom");
}

TEST_F(SessionTest, FailedLoadKeepsThePathsButDropsTheSample) {
  const std::string good = Wave("good.wav", {5, -5, 5});
  ASSERT_TRUE(session.OpenWave(good, messages));
  const std::string bad = folder / "bad.wav";
  WriteAll(bad, "not a wave file at all, just some text");
  // The failed load keeps both paths from the previous file but drops its samples. That way
  // MakeRom cannot write the old sample under the old name.
  EXPECT_FALSE(session.OpenWave(bad, messages));
  EXPECT_EQ(messages.messages, std::vector<std::string>{kGeneral});
  EXPECT_EQ(session.sourceWavePath(), good);
  EXPECT_EQ(session.targetRomPath(), folder / "good.rom");
  EXPECT_EQ(session.defaultRomName(), "good.rom");
  EXPECT_FALSE(session.hasLoadedSample());
  // Both paths are set but nothing is loaded: nothing is written, and that is said.
  EXPECT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::NothingToDo);
  EXPECT_FALSE(std::filesystem::exists(folder / "good.rom"));
  // Messages build up across calls: the load's message first, then MakeRom's.
  EXPECT_EQ(messages.messages, (std::vector<std::string>{kGeneral, kTonekilnNoSampleMessage}));
}

TEST_F(SessionTest, ShortOfMemoryLoadingOrWritingSaysSo) {
  // 100000 samples: 200000 bytes read, held and written.
  const std::vector<int16_t> long_(100000, 1000);
  const std::string wave = Wave("long.wav", long_);
  const std::string rom = folder / "long.rom";
  {
    // The limit is below the 200000 bytes that loading needs, so the open fails and leaves no
    // sample.
    testing::FailLargeAllocations shortOfMemory(150000);
    EXPECT_FALSE(session.OpenWave(wave, messages));
    EXPECT_FALSE(session.hasLoadedSample());
  }
  ASSERT_TRUE(session.OpenWave(wave, messages));
  {
    // The same limit during writing makes MakeRom fail, again with the out-of-memory message, and
    // no ROM file appears.
    testing::FailLargeAllocations shortOfMemory(150000);
    EXPECT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Failed);
  }
  EXPECT_FALSE(std::filesystem::exists(rom));
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{kTonekilnOutOfMemoryMessage, kTonekilnOutOfMemoryMessage}));
  // The loaded sample stayed: with memory, it is written.
  EXPECT_EQ(session.loadedSamples().size(), long_.size());
  EXPECT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Written);
  EXPECT_TRUE(std::filesystem::exists(rom));
}

TEST_F(SessionTest, MakeRomTrimsWithAutoSearchAndKeepsTheLoadedSample) {
  ASSERT_TRUE(session.OpenWave(Wave("x.wav", {16384, 100, -200, -300, 400}), messages));
  const std::vector<int16_t> loaded = session.loadedSamples();
  // The peak 16384 scales by 32767 / 16384, so 100, -200, -300, 400 become 199, -399, -599, 799.
  // The crossings are at 2 and 4, which keeps loaded[2] and loaded[3].
  ASSERT_EQ(loaded[0], 32767);
  const std::string rom = folder / "x.rom";

  ASSERT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Written);
  EXPECT_EQ(ReadAllText(rom), RomBytes({loaded[2], loaded[3]}));
  const std::string first = ReadAllText(rom);
  // A second MakeRom writes the same bytes, so trimming did not shorten the loaded samples.
  ASSERT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Written);
  EXPECT_EQ(ReadAllText(rom), first);

  session.autoSearch = false;
  // With autoSearch off, every loaded sample is written, and the loaded samples still stay
  // unchanged.
  ASSERT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Written);
  EXPECT_EQ(ReadAllText(rom), RomBytes(loaded));
  EXPECT_EQ(session.loadedSamples(), loaded);
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SessionTest, EmptyDataChunkWithAutoSearchWritesAnEmptyRom) {
  ASSERT_TRUE(session.OpenWave(Wave("empty.wav", {}), messages));
  ASSERT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Written);
  EXPECT_EQ(ReadAllText(folder / "empty.rom"), RomBytes({}));
  // Trimming nothing gives an empty run, and the ROM file is its 12 bytes of header alone.
  EXPECT_EQ(ReadAllText(folder / "empty.rom").size(), 12u);
}

TEST_F(SessionTest, UnwritableRomPathGivesTheFileErrorMessage) {
  ASSERT_TRUE(session.OpenWave(Wave("y.wav", {1, 2}), messages));
  const std::string target = folder / "no-such-folder/y.rom";
  // A chosen path is taken as it is. Its missing folder gives the not-found message naming the
  // full target.
  session.ChooseRomPath(target);
  EXPECT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Failed);
  EXPECT_EQ(messages.messages, std::vector<std::string>{target + " が見つかりません。"});
}

TEST_F(SessionTest, MakeRomNeverWritesOverTheWaveItConverts) {
  const std::string wave = Wave("voice.wav", {5, -5, 7});
  const std::string waveBytes = ReadAllText(wave);
  std::filesystem::create_symlink("voice.wav", folder.path() / "link.rom");
  std::filesystem::create_directory(folder.path() / "sub");
  struct Case {
    std::string target;
    std::string message;
  };
  const std::string sameFile = "は変換元のWaveファイルです。別のRomファイルを指定してください。";
  // These are the same cases as the command line's, but here the message carries no
  // "tonekiln-convert:" prefix, and a space separates the path from the text.
  const Case cases[] = {
      {wave, wave + " " + sameFile},
      {folder / "./voice.wav", folder / "./voice.wav" + " " + sameFile},
      {folder / "sub/../voice.wav", folder / "sub/../voice.wav" + " " + sameFile},
      {folder / "link.rom", folder / "link.rom" + " " + sameFile},
      {folder / "sub", folder / "sub" + " はフォルダです。Romファイルの名前を指定してください。"},
  };
  ASSERT_TRUE(session.OpenWave(wave, messages));
  for (const Case& c : cases) {
    messages.messages.clear();
    session.ChooseRomPath(c.target);
    EXPECT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Failed) << c.target;
    EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(ReadAllText(wave), waveBytes) << c.target;
    // The link must stay a link, not be replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.rom"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "sub"));
  }
}

TEST_F(SessionTest, TheProposedRomIsNeverTheWaveItself) {
  // A WAV file named *.rom: replacing the last four characters would name the file itself.
  const std::string wave = Wave("voice.rom", {5, -5, 7});
  const std::string waveBytes = ReadAllText(wave);
  ASSERT_TRUE(session.OpenWave(wave, messages));
  // Replacing the last four characters would give "voice.rom", the WAV file itself, so ".rom" is
  // added instead.
  EXPECT_EQ(session.targetRomPath(), folder / "voice.rom.rom");
  EXPECT_EQ(session.defaultRomName(), "voice.rom.rom");
  // Dropping the file onto the session chooses the same name as opening it.
  ASSERT_TRUE(session.DropFiles({wave}, messages));
  EXPECT_EQ(session.targetRomPath(), folder / "voice.rom.rom");
  EXPECT_EQ(session.defaultRomName(), "voice.rom.rom");
  ASSERT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Written);
  EXPECT_EQ(ReadAllText(wave), waveBytes);

  // The ROM name beside it is a link to the WAV file.
  const std::string linked = Wave("bell.wav", {1, -1});
  std::filesystem::create_symlink("bell.wav", folder.path() / "bell.rom");
  ASSERT_TRUE(session.OpenWave(linked, messages));
  // "bell.rom" already exists as a link to the WAV file, so the whole file name gets ".rom" added.
  // This is chosen without showing any message.
  EXPECT_EQ(session.targetRomPath(), folder / "bell.wav.rom");
  EXPECT_TRUE(messages.messages.empty());
}

TEST(TonekilnNames, AutoRomPathPutsTheNameInTheGivenFolder) {
  TempFolder folder;
  const std::string waves = folder / "waves";
  const std::string user = folder / "user-rom";
  std::filesystem::create_directories(waves);
  std::filesystem::create_directories(user);
  for (const std::string& wave : {waves + "/kick.wav", waves + "/voice.rom", user + "/own.rom"})
    ASSERT_TRUE(WriteAll(wave, testsupport::MonoWave({1, -1})));
  struct Case {
    std::string wave;
    std::string folder;
    std::string expected;
  };
  const Case cases[] = {
      {waves + "/kick.wav", "", waves + "/kick.rom"},
      {waves + "/kick.wav", user, user + "/kick.rom"},
      {waves + "/kick.wav", user + "/", user + "/kick.rom"},
      {"kick.wav", user, user + "/kick.rom"},
      {waves + "/first", user, user + "/f.rom"},
      {waves + "/ab", user, user + "/ab.rom"},
      // A WAV file called *.rom elsewhere does not collide with the name in the user's folder,
      {waves + "/voice.rom", user, user + "/voice.rom"},
      // but one in that folder itself gets a name of its own.
      {user + "/own.rom", user, user + "/own.rom.rom"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AutoRomPath(c.wave, c.folder), c.expected) << c.wave << " in " << c.folder;
}

// An empty result means the ROM file goes beside the WAV file. The user's folder is used only when
// the program's "rom" folder neither exists nor can be made: here, because a file takes its name
// or the program's folder is missing.
TEST(TonekilnAutoPath, TheUserFolderOnlyWhenTheProgramsRomFolderCannotBeWritten) {
  TempFolder folder;
  const std::string user = "/home/u/.local/share/plimtone/rom";
  const std::string fresh = folder / "fresh";  // no rom folder yet: it can be made
  const std::string withRom = folder / "with-rom";
  const std::string romIsAFile = folder / "rom-is-a-file";
  std::filesystem::create_directories(fresh);
  std::filesystem::create_directories(withRom + "/rom");
  std::filesystem::create_directories(romIsAFile);
  ASSERT_TRUE(WriteAll(romIsAFile + "/rom", std::string_view("not a folder")));
  struct Case {
    std::string programFolder;
    std::string userFolder;
    std::string expected;
  };
  const Case cases[] = {
      {fresh, user, ""},        {withRom, user, ""},
      {romIsAFile, user, user}, {folder / "missing", user, user},
      {romIsAFile, "", ""},  // no user folder: beside the WAV file as ever
      {"", user, ""},        // the program did not find itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TonekilnAutoPathFolder(c.programFolder, c.userFolder), c.expected) << c.programFolder;
  }

  // This check runs only where a read-only folder can actually be set up.
  testing::ReadOnlyFolder installed;  // as /usr/bin is for a user
  if (installed.usable()) {
    EXPECT_EQ(TonekilnAutoPathFolder(installed.path(), user), user);
  }
}

TEST_F(SessionTest, AutoPathIntoTheUserFolderMakesItForTheFirstRom) {
  const std::string user = folder / "data/plimtone/rom";
  session.autoPathFolder = user;
  // Same samples as the trimming test above, so the ROM file again holds loaded[2] and loaded[3].
  ASSERT_TRUE(session.OpenWave(Wave("kick.wav", {16384, 100, -200, -300, 400}), messages));
  EXPECT_EQ(session.targetRomPath(), user + "/kick.rom");
  EXPECT_EQ(session.defaultRomName(), "kick.rom");
  // Opening only computes the path. The folder tree is made by MakeRom.
  EXPECT_FALSE(std::filesystem::exists(folder / "data"));  // nothing made before Make Rom
  ASSERT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Written);
  const std::vector<int16_t>& loaded = session.loadedSamples();
  EXPECT_EQ(ReadAllText(user + "/kick.rom"), RomBytes({loaded[2], loaded[3]}));
  EXPECT_FALSE(std::filesystem::exists(folder / "kick.rom"));

  // A drop uses the same user folder as an open.
  ASSERT_TRUE(session.DropFiles({Wave("snare.wav", {1, -1})}, messages));
  EXPECT_EQ(session.targetRomPath(), user + "/snare.rom");

  // A path the user chose is taken as it is: its missing folder is not made.
  const std::string chosen = folder / "elsewhere/snare.rom";
  session.ChooseRomPath(chosen);
  EXPECT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Failed);
  EXPECT_EQ(messages.messages, std::vector<std::string>{chosen + " が見つかりません。"});
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));

  // Without "Auto Path" the folder is not used at all.
  session.autoPath = false;
  ASSERT_TRUE(session.OpenWave(Wave("hat.wav", {1, -1}), messages));
  // With Auto Path off, the earlier chosen path is kept, and the user folder plays no part.
  EXPECT_EQ(session.targetRomPath(), chosen);
}

TEST_F(SessionTest, MakeRomOnAFullDiskKeepsThePreviousRom) {
  ASSERT_TRUE(session.OpenWave(Wave("z.wav", std::vector<int16_t>(5000, 1000)), messages));
  const std::string rom = folder / "z.rom";
  WriteAll(rom, "the ROM made yesterday");
  {
    // While the writes fail with ENOSPC, MakeRom reports a full disk for the target path.
    FailingWrites full(512, ENOSPC);
    EXPECT_EQ(session.MakeRom(messages), TonekilnSession::MakeRomResult::Failed);
  }
  EXPECT_EQ(messages.messages,
            std::vector<std::string>{rom + " へのアクセス中にディスクがいっぱいになりました。"});
  EXPECT_EQ(ReadAllText(rom), "the ROM made yesterday");
  // The old ROM file keeps its text, and no other file is left in the folder.
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"z.rom", "z.wav"}));
}

TEST_F(SessionTest, DropUsesTheFirstFileOnly) {
  const std::string first = Wave("first", {3, -3});  // no extension, five characters
  const std::string second = Wave("second.wav", {9});
  // Only the first path is loaded. The later ones, including a file that does not exist, are never
  // read.
  ASSERT_TRUE(session.DropFiles({first, second, folder / "third.txt"}, messages));
  EXPECT_EQ(session.sourceWavePath(), first);
  EXPECT_EQ(session.loadedSamples(), (std::vector<int16_t>{32767, -32767}));
  // "first" has five characters, so its last four are replaced, which leaves "f.rom".
  EXPECT_EQ(session.defaultRomName(), "f.rom");  // "irst" replaced, as for any name
  EXPECT_EQ(session.targetRomPath(), folder / "f.rom");

  const std::string shortName = Wave("ab", {1});
  ASSERT_TRUE(session.DropFiles({shortName}, messages));
  EXPECT_EQ(session.defaultRomName(), "ab.rom");
  EXPECT_EQ(session.targetRomPath(), folder / "ab.rom");

  const std::string text = folder / "readme.txt";
  WriteAll(text, "hello");
  // A dropped file that is not a WAV file fails with the general message and keeps the previous
  // source path.
  EXPECT_FALSE(session.DropFiles({text}, messages));
  EXPECT_EQ(messages.messages, std::vector<std::string>{kGeneral});
  EXPECT_EQ(session.sourceWavePath(), shortName);
}

}  // namespace
}  // namespace plim
