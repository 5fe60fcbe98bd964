// tonekiln-convert end to end: the program is run as a user would run it, and what it writes is
// read back through the sample ROM reader and Plimtone's ROM source.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "samples/sample_rom.h"
#include "samples/sample_sources.h"
#include "tests/samples/test_support.h"
#include "tests/support/core_fakes.h"
#include "tests/support/failing_disk.h"
#include "tests/support/files.h"
#include "tonekiln/tonekiln_core.h"

namespace plim {
namespace {

using testing::NamesIn;
using testing::ReadAllText;
using testing::RecordingMessages;
using testing::SmallDisk;
using testing::TempFolder;
using testing::WriteAll;
using testsupport::MonoWave;
using testsupport::WaveBytes;
using testsupport::WaveFields;

// Holds what a run of the program left behind. exitCode stays -1 when the child did not exit
// normally, for example when a signal ended it. errors is the whole of what it wrote to standard
// error.
struct RunResult {
  int exitCode = -1;
  std::string errors;
};

// Runs the program (a copy of it at `program`, if given) with XDG_DATA_HOME set to dataHome
// (unset when empty).
RunResult RunConvert(const TempFolder& folder, const std::vector<std::string>& args,
                     const std::string& program = TONEKILN_CONVERT_PATH,
                     const std::string& dataHome = "") {
  // The error file lives in the test's own folder. That is why "stderr.txt" turns up in the folder
  // listings below, and why some tests remove it before comparing names.
  const std::string errorPath = folder / "stderr.txt";
  const pid_t child = fork();
  if (child == 0) {
    // O_TRUNC makes the file hold only this run's output, even when one test calls RunConvert
    // several times on the same folder.
    const int errorFile = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errorFile, 2);
    // Standard output is thrown away, so every expected text in these tests, including the "wrote"
    // line, is checked on standard error.
    const int nullFile = open("/dev/null", O_WRONLY);
    dup2(nullFile, 1);
    // Unsetting the variable keeps the child from picking up the XDG_DATA_HOME of whoever runs the
    // tests.
    if (dataHome.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    // argv[0] is the path being run, then the arguments in order, then the null pointer that execv
    // needs to find the end. The const_cast is there only to match execv's signature.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // This is reached only if execv failed. _exit ends the forked copy at once, without running
    // the test binary's exit handlers a second time.
    _exit(127);
  }
  int status = 0;
  // The parent waits for the child, so the error file is complete before it is read.
  waitpid(child, &status, 0);
  RunResult result;
  // A run killed by a signal reports -1, so it can never match an expected code of 0, 1 or 2.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.errors = ReadAllText(errorPath);
  return result;
}

// Peak already at full scale, so nothing is rescaled. Crossings at 2 and 6: the trimmed run is
// samples 2..5.
const std::vector<int16_t> kSource = {100, 32767, -5000, -6000, -32767, -7000, 200};

// The default run trims the samples and writes "tone.rom" next to the input. Its output is then
// played back through Plimtone's reader to check it end to end.
TEST(TonekilnConvert, WritesATrimmedRomBesideTheWaveThatPlimtonePlays) {
  TempFolder folder;
  const std::string wave = folder / "tone.wav";
  WriteAll(wave, MonoWave(kSource));
  const RunResult run = RunConvert(folder, {wave});
  // The collected errors are printed when the exit code is wrong, so a failing run shows why.
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(run.errors.empty());

  const std::string rom = folder / "tone.rom";
  const SampleRom read = ReadSampleRom(rom);
  ASSERT_EQ(read.status, SampleRomStatus::Ok);
  EXPECT_EQ(read.samples, (std::vector<int16_t>{-5000, -6000, -32767, -7000}));

  // Four samples over a period of 8: x = i / 2, halfway values truncated toward zero.
  RecordingMessages sink;
  std::vector<int32_t> out(16, 0);
  RenderRomSource(rom, 8.0, 16, out.data(), 16, sink);
  // Each value is halfway between its neighbours. For example, index 3 is (-6000 + -32767) / 2 =
  // -19383.5, which gives -19383. Index 7 wraps around: (-7000 + -5000) / 2 = -6000. The second 8
  // outputs repeat the first 8.
  const int expected[] = {-5000, -5500, -6000, -19383, -32767, -19883, -7000, -6000};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(out[i], expected[i % 8] * 65536) << i;
  EXPECT_TRUE(sink.texts.empty());
}

// Options may come before or after the input path. With -o, no ROM file is made beside the WAV
// file.
TEST(TonekilnConvert, OutputPathAndNoTrim) {
  TempFolder folder;
  const std::string wave = folder / "tone.wav";
  WriteAll(wave, MonoWave(kSource));
  const std::string rom = folder / "elsewhere.rom";
  const RunResult run = RunConvert(folder, {"--no-trim", wave, "-o", rom});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(folder / "tone.rom"));
  const SampleRom read = ReadSampleRom(rom);
  ASSERT_EQ(read.status, SampleRomStatus::Ok);
  // --no-trim keeps all seven source samples, including the ones outside the crossings.
  EXPECT_EQ(read.samples, kSource);
  // The same conversion run twice gives the same bytes.
  const std::string first = ReadAllText(rom);
  // The second run writes over the ROM file from the first. The bytes must come out identical.
  ASSERT_EQ(RunConvert(folder, {"--no-trim", wave, "-o", rom}).exitCode, 0);
  EXPECT_EQ(ReadAllText(rom), first);
}

// Each refusal writes one line: the program's name, the input path and the message. It exits
// non-zero and leaves no ROM file.
TEST(TonekilnConvert, RefusalsPrintTheDialogsMessagesAndFail) {
  TempFolder folder;
  WaveFields stereo;
  stereo.channels = 2;
  stereo.samples = {1, 2};
  const std::string stereoPath = folder / "stereo.wav";
  WriteAll(stereoPath, WaveBytes(stereo));
  const std::string missing = folder / "missing.wav";
  const std::string good = folder / "good.wav";
  WriteAll(good, MonoWave(kSource));
  const std::string badTarget = folder / "no-folder/out.rom";

  struct Case {
    std::vector<std::string> args;
    std::string message;
    std::string notWritten;
  };
  // The missing-file case names the path twice: once as the input the line is about, and once
  // inside the message itself.
  const Case cases[] = {
      {{stereoPath},
       "tonekiln-convert: " + stereoPath + ": " + kTonekilnNotMonoMessage + "\n",
       folder / "stereo.rom"},
      {{missing},
       "tonekiln-convert: " + missing + ": " + missing + " が見つかりません。\n",
       folder / "missing.rom"},
      {{good, "-o", badTarget},
       "tonekiln-convert: the output folder " + (folder / "no-folder") + " does not exist\n",
       badTarget},
  };
  for (const Case& c : cases) {
    const RunResult run = RunConvert(folder, c.args);
    EXPECT_NE(run.exitCode, 0) << c.args[0];
    EXPECT_EQ(run.errors, c.message);
    EXPECT_FALSE(std::filesystem::exists(c.notWritten));
  }
  // Usage mistakes.
  EXPECT_EQ(RunConvert(folder, {}).exitCode, 2);
  EXPECT_EQ(RunConvert(folder, {good, "-o"}).exitCode, 2);
  EXPECT_EQ(RunConvert(folder, {good, "--bogus"}).exitCode, 2);
  EXPECT_EQ(RunConvert(folder, {good, good}).exitCode, 2);
  // An empty output path is refused in both forms. Only the start of the line is checked, not its
  // wording.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{good, "-o", ""}, {good, "--output="}}) {
    const RunResult run = RunConvert(folder, args);
    EXPECT_EQ(run.exitCode, 2) << args.back();
    EXPECT_EQ(run.errors.rfind("tonekiln-convert: ", 0), 0u) << run.errors;
  }
  // The input was valid in each of these runs, yet nothing was converted, so argument errors are
  // caught before any file is written.
  EXPECT_FALSE(std::filesystem::exists(folder / "good.rom"));

  // A pipe that no program reads is said to be one.
  const std::string pipe = folder / "pipe.rom";
  // Nothing ever opens the pipe for reading. The run must still end, with exit code 1, rather than
  // wait for a reader.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const RunResult run = RunConvert(folder, {good, "-o", pipe});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "tonekiln-convert: " + good + ": " + pipe +
                            " はパイプですが、読み出すプログラムがありません。\n");

  // Of several inputs, each line names the one it is about.
  const RunResult several = RunConvert(folder, {good, stereoPath, missing});
  EXPECT_EQ(several.exitCode, 1);
  EXPECT_EQ(several.errors, "tonekiln-convert: " + stereoPath + ": " + kTonekilnNotMonoMessage +
                                "\ntonekiln-convert: " + missing + ": " + missing +
                                " が見つかりません。\n");
}

TEST(TonekilnConvert, NamesEachRomAfterItsWaveAndRefusesTwoOnOneFile) {
  TempFolder folder;
  // "kick" has no ".wav" ending to replace; "abcd" and "wxyz" are no longer cut to ".rom".
  for (const char* name : {"kick", "Snare.WAV", "hat.Wav", "abcd", "wxyz", ".wav", "x.wave"})
    WriteAll(folder / name, MonoWave(kSource));
  const std::vector<std::string> names = {"kick", "Snare.WAV", "hat.Wav", "abcd",
                                          "wxyz", ".wav",      "x.wave"};
  std::vector<std::string> args;
  for (const std::string& name : names)
    args.push_back(folder / name);
  const RunResult run = RunConvert(folder, args);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The expected set holds the inputs, one ROM file for each, and RunConvert's "stderr.txt".
  std::set<std::string> expected(names.begin(), names.end());
  // Only an ending of ".wav", in any letter case, is replaced. "x.wave" keeps its full name. A
  // file named just ".wav" keeps that name and gets ".rom" added, so no ROM file is named ".rom"
  // alone.
  expected.insert({"kick.rom", "Snare.rom", "hat.rom", "abcd.rom", "wxyz.rom", ".wav.rom",
                   "x.wave.rom", "stderr.txt"});
  EXPECT_EQ(NamesIn(folder.path()), expected);

  // Two inputs whose ROM files would be one file, or a ROM file on another input of the run:
  // refused before anything is written.
  TempFolder clash;
  for (const char* name : {"tom", "tom.wav", "bell", "bell.rom"})
    WriteAll(clash / name, MonoWave(kSource));
  struct Case {
    std::vector<std::string> inputs;
    std::string message;
  };
  const Case cases[] = {
      {{clash / "tom", clash / "tom.wav"},
       "tonekiln-convert: the ROM files of " + (clash / "tom") + " and " + (clash / "tom.wav") +
           " would both be written to " + (clash / "tom.rom") + "; nothing was written\n"},
      {{clash / "bell", clash / "bell.rom"},
       "tonekiln-convert: the ROM file " + (clash / "bell.rom") + " of " + (clash / "bell") +
           " would overwrite the input " + (clash / "bell.rom") + "; nothing was written\n"},
  };
  for (const Case& c : cases) {
    // The clash check must run before any conversion. A later input's problem must leave the
    // earlier inputs unwritten too, so the listing must not change at all.
    const std::set<std::string> before = NamesIn(clash.path());
    const RunResult refused = RunConvert(clash, c.inputs);
    // Clashes count as usage errors (exit code 2), not as failed conversions.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.errors, c.message);
    // Each run creates this file, so it is removed to compare against the listing taken before.
    std::filesystem::remove(clash / "stderr.txt");
    EXPECT_EQ(NamesIn(clash.path()), before);
  }
}

TEST(TonekilnConvert, NeverWritesOverItsInput) {
  TempFolder folder;
  const std::string wave = folder / "a.wav";
  WriteAll(wave, MonoWave(kSource));
  const std::string waveBytes = ReadAllText(wave);
  // The link's target is relative, so it resolves to "a.wav" inside the same folder.
  std::filesystem::create_symlink("a.wav", folder.path() / "link.rom");
  std::filesystem::create_directory(folder.path() / "somefolder");
  const std::string sameFile = " は変換元のWaveファイルです。別のRomファイルを指定してください。\n";
  struct Case {
    std::string output;
    std::string message;
  };
  // The same file spelled three ways, a link to it and a folder. All are refused by which file
  // they would reach, not by how the path is spelled.
  const Case cases[] = {
      {wave, wave + sameFile},
      {folder / "./a.wav", folder / "./a.wav" + sameFile},
      {folder / "somefolder/../a.wav", folder / "somefolder/../a.wav" + sameFile},
      {folder / "link.rom", folder / "link.rom" + sameFile},
      {folder / "somefolder",
       folder / "somefolder" + " はフォルダです。Romファイルの名前を指定してください。\n"},
  };
  const std::set<std::string> before = NamesIn(folder.path());
  for (const Case& c : cases) {
    const RunResult run = RunConvert(folder, {wave, "-o", c.output});
    EXPECT_EQ(run.exitCode, 1) << c.output;
    EXPECT_EQ(run.errors, "tonekiln-convert: " + wave + ": " + c.message);
    // The WAV file's bytes are checked after every case, not only its name, so a write that left
    // it the same size would still be caught.
    EXPECT_EQ(ReadAllText(wave), waveBytes) << c.output;
    std::filesystem::remove(folder / "stderr.txt");
    EXPECT_EQ(NamesIn(folder.path()), before) << c.output;
    // Refusing the folder must not drop a file inside it either.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "somefolder"));
  }

  // A WAV file named *.rom: the ROM goes beside it, under a name of its own.
  const std::string voice = folder / "voice.rom";
  WriteAll(voice, MonoWave(kSource));
  const RunResult run = RunConvert(folder, {voice});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(ReadAllText(voice), MonoWave(kSource));
  EXPECT_EQ(ReadSampleRom(folder / "voice.rom.rom").status, SampleRomStatus::Ok);
}

TEST(TonekilnConvert, AnInstalledProgramPutsTheRomInTheUsersRomFolder) {
  // A copy of the program whose rom folder cannot be made (a file has its name), as under
  // /usr where the folder belongs to root.
  TempFolder folder;
  const std::string programFolder = folder / "installed";
  std::filesystem::create_directory(programFolder);
  const std::string program = programFolder + "/tonekiln-convert";
  std::filesystem::copy_file(TONEKILN_CONVERT_PATH, program);
  ASSERT_TRUE(testing::WriteAll(programFolder + "/rom", std::string_view("a file, not a folder")));
  const std::string wave = folder / "tone.wav";
  ASSERT_TRUE(testing::WriteAll(wave, MonoWave(kSource)));
  const std::string dataHome = folder / "data";

  // dataHome becomes XDG_DATA_HOME for this run. The ROM file lands under its "plimtone/rom".
  const RunResult run = RunConvert(folder, {wave}, program, dataHome);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string rom = dataHome + "/plimtone/rom/tone.rom";
  // Only a run that writes into the user's folder reports where the file went. Runs that write
  // beside the WAV file, or to a path given with -o, stay silent.
  EXPECT_EQ(run.errors, "tonekiln-convert: wrote " + rom + "\n");
  EXPECT_EQ(ReadSampleRom(rom).samples, (std::vector<int16_t>{-5000, -6000, -32767, -7000}));
  EXPECT_FALSE(std::filesystem::exists(folder / "tone.rom"));

  // -o still names the file, and the user's folder is left alone.
  std::filesystem::remove_all(dataHome);
  const std::string chosen = folder / "chosen.rom";
  const RunResult named = RunConvert(folder, {wave, "-o", chosen}, program, dataHome);
  ASSERT_EQ(named.exitCode, 0) << named.errors;
  EXPECT_TRUE(named.errors.empty());
  EXPECT_EQ(ReadSampleRom(chosen).status, SampleRomStatus::Ok);
  // With -o, the user's folder is not even created.
  EXPECT_FALSE(std::filesystem::exists(dataHome));

  // The program in its build folder, whose rom folder can be made, writes beside the WAV file.
  const RunResult beside = RunConvert(folder, {wave}, TONEKILN_CONVERT_PATH, dataHome);
  ASSERT_EQ(beside.exitCode, 0) << beside.errors;
  EXPECT_TRUE(beside.errors.empty());
  EXPECT_EQ(ReadSampleRom(folder / "tone.rom").status, SampleRomStatus::Ok);
  EXPECT_FALSE(std::filesystem::exists(dataHome));
}

TEST(TonekilnConvert, AFullDiskKeepsThePreviousRom) {
  SmallDisk disk;
  // Mounting the small disk can fail where the system does not allow it. The test is then skipped
  // and the reason is reported.
  if (!disk.mounted())
    GTEST_SKIP() << disk.reason();
  TempFolder folder;
  const std::string wave = folder / "long.wav";
  // 20000 samples are 40000 bytes of data, more than the filled disk has room for.
  WriteAll(wave, MonoWave(std::vector<int16_t>(20000, 1234)));
  const std::string rom = disk.File("long.rom");
  WriteAll(rom, "the ROM that was there");
  disk.FillUp();
  const RunResult run = RunConvert(folder, {wave, "-o", rom});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "tonekiln-convert: " + wave + ": " + rom +
                            " へのアクセス中にディスクがいっぱいになりました。\n");
  EXPECT_EQ(ReadAllText(rom), "the ROM that was there");
  // Only the filler and the old ROM file remain, so the failed write leaves no partial or extra
  // file on the disk.
  EXPECT_EQ(NamesIn(disk.path()), (std::set<std::string>{"filler", "long.rom"}));
}

}  // namespace
}  // namespace plim
