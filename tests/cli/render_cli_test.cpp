// Runs the real plimtone-render program and compares what it writes with what one run of the
// program's session previews for the same patch and settings.
#include "cli/render_cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "cli/batch_jobs.h"
#include "document/envelope_pixels.h"
#include "document/patch_categories.h"
#include "document/patch_file.h"
#include "document/patch_making.h"
#include "document/wav_writer.h"
#include "samples/sample_rom.h"
#include "tests/support/core_fakes.h"
#include "tests/support/every_stage.h"
#include "tests/support/failing_disk.h"
#include "tests/support/files.h"
#include "tests/support/golden.h"
#include "tests/support/reset_patch.h"
#include "ui/model/headless_session.h"

namespace plim {
namespace {

using namespace plim::testing;
namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct RunResult {
  int exitCode = -1;
  bool crashed = false;
  std::string err;
  std::string out;
};

class RenderCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp.path() / "config");
    fs::create_directories(temp.path() / "tmp");
    fs::create_directories(temp.path() / "session-tmp");
  }

  RunResult Run(const std::vector<std::string>& args) {
    // Run in the test's own folder, where a default output name would land; the user's own
    // rom folder is data/plimtone/rom in it.
    std::string command = "cd " + Quote(temp.path().string()) +
                          " && env XDG_CONFIG_HOME=" + Quote(temp / "config") +
                          " XDG_DATA_HOME=" + Quote(temp / "data") +
                          " TMPDIR=" + Quote(temp / "tmp") + " " + Quote(PLIMTONE_RENDER_BIN);
    for (const std::string& a : args)
      command += " " + Quote(a);
    const std::string errPath = temp / "stderr.txt";
    const std::string outPath = temp / "stdout.txt";
    command += " >" + Quote(outPath) + " 2>" + Quote(errPath);
    const int status = std::system(command.c_str());
    RunResult r;
    if (WIFEXITED(status)) {
      r.exitCode = WEXITSTATUS(status);
    } else {
      r.crashed = true;
    }
    const auto bytes = ReadAll(errPath);
    r.err.assign(bytes.begin(), bytes.end());
    const auto outBytes = ReadAll(outPath);
    r.out.assign(outBytes.begin(), outBytes.end());
    fs::remove(outPath);
    // A sanitizer report or a signal turns into a crash, whatever the exit code says.
    if (r.err.find("Sanitizer") != std::string::npos ||
        r.err.find("runtime error") != std::string::npos || r.exitCode > 2)
      r.crashed = true;
    // The program's temporary folder is gone after the run.
    EXPECT_TRUE(fs::is_empty(temp.path() / "tmp"));
    return r;
  }

  // One fresh run of the program's session: start, open (unless empty), preview.
  std::vector<uint8_t> SessionPreview(const std::string& patch, int32_t maxSize, uint32_t seed,
                                      const std::string& wave1 = "") {
    MapSettings settings;
    settings.ints["Wave/MaxSize"] = maxSize;
    fs::remove_all(temp.path() / "session-tmp");
    fs::create_directories(temp.path() / "session-tmp");
    HeadlessSession session({.settings = &settings,
                             .tempFolder = temp / "session-tmp/",
                             .romFolders = {{temp / "rom"}},
                             .programPath = temp / "plimtone",
                             .clockSeconds = [seed] { return seed; }});
    session.Start();
    session.document().patch().sources[0].wavePath = wave1;
    if (!patch.empty()) {
      EXPECT_TRUE(session.OpenPatch(patch));
    }
    session.Preview();
    return ReadAll(session.document().playWavPath());
  }

  // A patch with every stage of the render switched on, saved by the session.
  std::string EveryStagePatch(const std::string& name, uint32_t seed, int32_t length) {
    HeadlessSession session({.tempFolder = temp / "session-tmp/",
                             .romFolders = {{temp / "rom"}},
                             .programPath = temp / "plimtone",
                             .clockSeconds = [seed] { return seed; }});
    session.Start();
    session.runState().random.Seed(seed);
    session.Randomize(RandomizeGroup::All);
    PatchParams& p = session.document().patch().params;
    SwitchEveryStageOn(p);
    p.gen2Lfo = 0;
    p.filter[1].insert = 0;
    p.mixMode = 1;       // FM
    p.gen1Waveform = 5;  // noise: draws from the random generator
    p.gen2Waveform = 7;  // FeedBack: carries its running value
    p.lengthPermille = length;
    p.filter[0].lowPassOn = 1;
    p.filter[1].lowPassOn = 1;
    const std::string path = temp / name;
    EXPECT_TRUE(session.SavePatch(path));
    return path;
  }

  // The reset patch at its full length (1000 per mille of MaxSize), a pitch of its own: a
  // patch every thread of a batch may render.
  std::string LongPatch(const std::string& name, int32_t pitch) {
    HeadlessSession session({.tempFolder = temp / "session-tmp/",
                             .romFolders = {{temp / "rom"}},
                             .programPath = temp / "plimtone",
                             .clockSeconds = [] { return 1u; }});
    session.Start();
    session.document().patch().params.lengthPermille = 1000;
    session.document().patch().params.gen1Pitch = pitch;
    const std::string path = temp / name;
    EXPECT_TRUE(session.SavePatch(path));
    return path;
  }

  // What a run started by Start did.
  struct Child {
    pid_t pid = -1;
    std::string errPath;
  };
  struct Ended {
    bool exited = false;  // false: ended by a signal
    int status = -1;      // the exit status, or the signal
    long peakKibibytes = 0;
    std::string err;
  };

  // Starts the program without a shell, in the test's folder. limits runs in the child before
  // the program starts (an address-space limit, one processor).
  Child Start(const std::vector<std::string>& args, const std::function<void()>& limits = {}) {
    Child child;
    child.errPath = temp / "stderr.txt";
    std::vector<std::string> argv = {PLIMTONE_RENDER_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (temp / "config"),
                                          "XDG_DATA_HOME=" + (temp / "data"),
                                          "TMPDIR=" + (temp / "tmp"), "PATH=/usr/bin:/bin"};
    std::vector<char*> argp;
    for (const std::string& a : argv)
      argp.push_back(const_cast<char*>(a.c_str()));
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
      envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string folder = temp.path().string();
    child.pid = ::fork();
    if (child.pid == 0) {
      const int errFile = ::open(child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int nullFile = ::open("/dev/null", O_RDWR);
      ::dup2(nullFile, 0);
      ::dup2(nullFile, 1);
      ::dup2(errFile, 2);
      for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::signal(signal, SIG_DFL);
      if (limits)
        limits();
      if (::chdir(folder.c_str()) == 0)
        ::execve(argp[0], argp.data(), envp.data());
      ::_exit(127);
    }
    return child;
  }

  static Ended Wait(const Child& child) {
    Ended ended;
    int status = 0;
    rusage usage{};
    if (::wait4(child.pid, &status, 0, &usage) != child.pid)
      return ended;
    ended.exited = WIFEXITED(status);
    ended.status = ended.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    ended.peakKibibytes = usage.ru_maxrss;
    const auto bytes = ReadAll(child.errPath);
    ended.err.assign(bytes.begin(), bytes.end());
    return ended;
  }

  TempFolder temp;
};

// Whether the process blocks the signal already: it has set itself up for interruptions.
bool BlocksSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u;
  }
  return false;
}

TEST_F(RenderCliTest, OutputEqualsTheSessionsPreviewByteForByte) {
  const std::string every = EveryStagePatch("every.pl2", 9, 700);
  const std::string other = EveryStagePatch("other.pl2", 31337, 1000);
  struct Case {
    std::string patch;
    int32_t maxSize;
    uint32_t seed;
  };
  const Case cases[] = {{"", 441000, 1}, {every, 44100, 7}, {every, 44100, 8}, {other, 4410, 3}};
  for (const Case& c : cases) {
    const std::string out = temp / "out.wav";
    std::vector<std::string> args = {
        "-o", out, "--max-size", std::to_string(c.maxSize), "--seed", std::to_string(c.seed)};
    if (!c.patch.empty())
      args.push_back(c.patch);
    const RunResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto cli = ReadAll(out);
    const auto reference = SessionPreview(c.patch, c.maxSize, c.seed);
    ASSERT_GT(reference.size(), 44u);
    EXPECT_EQ(cli, reference) << c.patch << " seed " << c.seed;
  }
}

struct WavGoldenCase {
  const char* name;
  int32_t maxSize;
  uint32_t seed;
  std::function<void(PatchParams&)> edit;
};

struct WavGolden {
  const char* name;
  uint64_t patchFileHash;  // the .pl2 bytes the codec writes for the case
  size_t wavSize;
  uint64_t wavHash;  // the WAV file the session previews and the program writes
};

std::vector<WavGoldenCase> WavGoldenCases() {
  Envelope sweep;
  for (int j = 0; j < 5; ++j)
    sweep.points[static_cast<size_t>(j)] = {j * 25.0, 10.0 + j * 20};
  return {
      {"reset", 44100, 1, [](PatchParams&) {}},
      {"every stage", 44100, 7,
       [sweep](PatchParams& p) {
         p.gen1Waveform = 5;  // noise: draws from the random generator
         p.gen2Waveform = 7;  // FeedBack
         p.gen1Pitch = 4;
         p.gen2Fine = -35;
         p.gen1Reverse = p.gen2Sync = 1;
         p.mixMode = kMixFm;
         p.editShiftOn = p.editTimesOn = p.editSqrtPulseOn = p.editModOn = 1;
         p.editIirOn = p.editNazoOn = p.editFirSweepOn = p.editPhaseOn = 1;
         p.editShift = 12;
         p.editTimes = 40;
         p.editSqrtPulse = 25;
         p.editMod = 70;
         p.editIir = 130;
         p.editNazo = 45;
         p.editFirSweep = 66;
         p.editPhase = 90;
         p.optTurn = p.optSineFm = p.optSawFm = p.optPlusZ2 = p.optMinusZ8 = 1;
         p.optChange = p.optTimesZ1 = p.optSmooth = 1;
         p.optInsertEdit = 1;
         p.filter[0].lowPassOn = p.filter[1].lowPassOn = 1;
         p.filter[0].insert = 1;
         p.filter[1].insert = 0;
         p.filter[0].resonance = 65;
         p.filter[1].resonance = 25;
         p.filter[1].envelope = sweep;
         p.highPassOn = 1;
         p.highPass = 45;
         p.distOn = 1;
         p.distAmount = 35;
         p.distHardness = 70;
         p.masterVolume = 80;
         p.lengthPermille = 200;
       }},
      {"lpf lfo", 22050, 3,
       [sweep](PatchParams& p) {
         p.gen1Waveform = 8;
         p.gen2Waveform = 9;
         p.gen2Lfo = 1;
         p.gen2Pitch = 15;
         p.mixMode = kMixLpf;
         p.filter[0].lowPassOn = 0;
         p.filter[1].lowPassOn = 1;
         p.filter[1].envelope = sweep;
         p.filter[0].resonance = 1;
         p.filter[1].resonance = 90;
         p.optOneBit = 1;
         p.ampEnvelope = sweep;
         p.masterVolume = 60;
         p.lengthPermille = 300;
       }},
      {"sweep", 44100, 11,
       [](PatchParams& p) {
         p.gen1Waveform = 3;
         p.gen1Reverse = 1;
         p.gen2Waveform = 11;
         p.gen2Pitch = -12;
         p.gen2Volume = 70;
         p.mixMode = kMixSweep;
         p.editNazoOn = p.editFirSweepOn = 1;
         p.editNazo = 3;
         p.editFirSweep = 80;
         p.filter[0].lowPassOn = 1;
         p.filter[1].lowPassOn = 0;
         p.filter[0].resonance = 40;
         p.filter[1].resonance = 1;
         p.lengthPermille = 120;
       }},
      {"remainder half waves", 44100, 5,
       [](PatchParams& p) {
         p.gen1Waveform = 9;
         p.gen2Waveform = 10;
         p.gen2Pitch = 7;
         p.gen1Fine = 42;
         p.mixMode = kMixRemainder;
         p.editIirOn = 1;
         p.editIir = 40;
         p.highPassOn = 1;
         p.highPass = 10;
         p.lengthPermille = 90;
       }},
  };
}

// Golden values: taken from the program's output when the engine was checked bit-exact against
// an independent implementation. Regenerate after a deliberate change of the sound with
//   PLIM_GOLDEN_PRINT=1 build/release/bin/cli_tests --gtest_filter='*WavBytesMatchTheGoldens'
// which prints the rows in source form instead of comparing.
const std::vector<WavGolden> kWavGoldens = {
    {"reset", 0x0677e79cafd8e704ull, 6658, 0x29ce8302d7a6feceull},
    {"every stage", 0x178a4373b8c1bc9cull, 17684, 0x6456ed2b852cfb41ull},
    {"lpf lfo", 0x5e704a521f059633ull, 13274, 0x3868f953e5523bbeull},
    {"sweep", 0x4d30c0720ac07ff8ull, 10628, 0x03e0d5304894693dull},
    {"remainder half waves", 0x4139c60c6fbaa48eull, 7982, 0xcca15809b92e654bull},
};

TEST_F(RenderCliTest, WavBytesMatchTheGoldens) {
  const std::vector<WavGoldenCase> cases = WavGoldenCases();
  const bool print = GoldenPrintMode();
  if (!print) {
    ASSERT_EQ(cases.size(), kWavGoldens.size()) << "regenerate the table";
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const WavGoldenCase& c = cases[i];
    SCOPED_TRACE(c.name);
    StoredPatch stored = ResetStoredPatch();
    c.edit(stored.params);
    const std::vector<uint8_t> patchBytes = EncodePatch(stored);
    const std::string patch = temp / "golden.pl2";
    WriteAll(patch, patchBytes);
    const std::vector<uint8_t> wav = SessionPreview(patch, c.maxSize, c.seed);
    if (print) {
      std::printf("    {\"%s\", 0x%016llxull, %zu, 0x%016llxull},\n", c.name,
                  static_cast<unsigned long long>(Fnv1a64(patchBytes)), wav.size(),
                  static_cast<unsigned long long>(Fnv1a64(wav)));
      continue;
    }
    const WavGolden& g = kWavGoldens[i];
    ASSERT_STREQ(c.name, g.name) << "rows out of order";
    EXPECT_EQ(Fnv1a64(patchBytes), g.patchFileHash);
    EXPECT_EQ(wav.size(), g.wavSize);
    EXPECT_EQ(Fnv1a64(wav), g.wavHash);

    const std::string out = temp / "golden.wav";
    const RunResult r = Run({"-o", out, "--max-size", std::to_string(c.maxSize), "--seed",
                             std::to_string(c.seed), patch});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Fnv1a64(ReadAll(out)), g.wavHash);
  }
}

TEST_F(RenderCliTest, ARomOfTheUsersRomFolderPlaysUnlessRomDirNamesTheOnlyFolder) {
  // Generator 1 alone, playing bell.rom.
  StoredPatch stored = ResetStoredPatch();
  stored.params.mixMode = kMixG1;
  stored.params.gen1Waveform = kWaveformRom;
  stored.romName[0] = "bell.rom";
  const std::string patch = temp / "bell.pl2";
  WriteAll(patch, EncodePatch(stored));
  const std::vector<int16_t> bell = {0, 12000, 24000, 12000, 0, -12000, -24000, -12000};
  // The sound of the patch with bell.rom in the session's rom folder, and without it.
  fs::create_directories(temp / "rom");
  WriteSampleRom(temp / "rom/bell.rom", bell.data(), static_cast<int32_t>(bell.size()));
  const std::vector<uint8_t> ringing = SessionPreview(patch, 4410, 1);
  fs::remove(temp / "rom/bell.rom");
  const std::vector<uint8_t> silent = SessionPreview(patch, 4410, 1);
  ASSERT_NE(ringing, silent);

  fs::create_directories(temp / "data/plimtone/rom");
  WriteSampleRom(temp / "data/plimtone/rom/bell.rom", bell.data(),
                 static_cast<int32_t>(bell.size()));
  fs::create_directories(temp / "roms");
  struct Case {
    std::vector<std::string> args;
    const std::vector<uint8_t>* sound;
  };
  const Case cases[] = {
      {{}, &ringing},                           // not beside the program: the user's
      {{"--rom-dir", temp / "roms"}, &silent},  // the named folder alone
  };
  for (const Case& c : cases) {
    const std::string out = temp / "bell.wav";
    std::vector<std::string> args = {"--max-size", "4410", "--seed", "1", "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(patch);
    const RunResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(out), *c.sound) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST_F(RenderCliTest, AWaveInSourceRendersAsIfImportedInTheRun) {
  // A 16-bit mono 44100 Hz WAV file: a rising ramp.
  std::vector<int32_t> ramp(3000);
  for (size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<int32_t>(i * 600000);
  std::vector<int16_t> scratch(ramp.size());
  const std::string wave = temp / "ramp.wav";
  WriteWaveFile(wave, ramp.data(), static_cast<int32_t>(ramp.size()), scratch.data());

  const std::string patch = temp / "wavein.pl2";
  {
    HeadlessSession session({.tempFolder = temp / "session-tmp/",
                             .romFolders = {{temp / "rom"}},
                             .programPath = temp / "plimtone",
                             .clockSeconds = [] { return 0u; }});
    session.Start();
    session.form().OnWaveformSelected(0, 13);
    session.form().OnMixClicked(4);
    ASSERT_TRUE(session.SavePatch(patch));
  }
  const std::string out = temp / "w.wav";
  const RunResult r =
      Run({"--max-size", "44100", "--seed", "2", "--wave1", wave, "-o", out, patch});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto cli = ReadAll(out);
  EXPECT_EQ(cli, SessionPreview(patch, 44100, 2, wave));
  EXPECT_NE(cli, SessionPreview(patch, 44100, 2));  // without the source it is silent
}

TEST_F(RenderCliTest, ReadsTheSettingsProfileUnlessAnOptionOverridesIt) {
  WriteAll(temp / "config/plimtone.ini", "[Wave]\nMaxSize=22050\nGeneralPitch=5\n");
  const std::string out = temp / "p.wav";
  ASSERT_EQ(Run({"-o", out, "--seed", "1"}).exitCode, 0);
  EXPECT_EQ(ReadAll(out).size(), 44u + 2u * (22050u * 75u / 1000u));
  ASSERT_EQ(Run({"-o", out, "--max-size", "4410", "--seed", "1"}).exitCode, 0);
  EXPECT_EQ(ReadAll(out).size(), 44u + 2u * (4410u * 75u / 1000u));
  // GeneralPitch from the profile changes the sound; the option puts it back.
  const std::string a = temp / "a.wav", b = temp / "b.wav";
  ASSERT_EQ(Run({"-o", a, "--seed", "1"}).exitCode, 0);
  ASSERT_EQ(Run({"-o", b, "--seed", "1", "--general-pitch", "3"}).exitCode, 0);
  EXPECT_NE(ReadAll(a), ReadAll(b));
  EXPECT_EQ(ReadAll(b), SessionPreview("", 22050, 1));
  // A value that is no integer counts as absent.
  WriteAll(temp / "config/plimtone.ini", "[Wave]\nMaxSize=22050\nGeneralPitch=abc\n");
  ASSERT_EQ(Run({"-o", a, "--seed", "1"}).exitCode, 0);
  EXPECT_EQ(ReadAll(a), ReadAll(b));

  // A profile over 1 MiB is no profile, and the run says so.
  const std::string large = temp / "config/plimtone.ini";
  WriteAll(large, "[Wave]\nMaxSize=22050\n;" + std::string(1 << 20, 'x') + "\n");
  const RunResult r = Run({"-o", out, "--seed", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "plimtone-render: warning: the settings profile " + large +
                       " is larger than 1 MiB and was not read\n");
  EXPECT_EQ(ReadAll(out).size(), 44u + 2u * (441000u * 75u / 1000u));

  // Neither is a pipe in the profile's place, which is never opened (that would wait for a
  // writer that never comes), nor a folder.
  fs::remove(large);
  ASSERT_EQ(::mkfifo(large.c_str(), 0600), 0);
  const RunResult piped = Run({"-o", out, "--seed", "1"});
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.err, "plimtone-render: warning: the settings profile " + large +
                           " is not a regular file and was not read\n");
  fs::remove(large);
  fs::create_directory(large);
  EXPECT_EQ(Run({"-o", out, "--seed", "1"}).err, "plimtone-render: warning: the settings profile " +
                                                     large +
                                                     " is not a regular file and was not read\n");
}

TEST_F(RenderCliTest, RunFoldersCarryTheProcessAndThoseOfEndedRunsAreSwept) {
  // Left by runs killed outright (no process has an id that large), by a run still going, and
  // by something else.
  const std::string ended = temp / "tmp/plimtone-render-2147483600-abcdef";
  const std::string running =
      temp / ("tmp/plimtone-render-" + std::to_string(getppid()) + "-abcdef");
  const std::string other = temp / "tmp/plimtone-render-abcdef";
  for (const std::string& folder : {ended, running, other}) {
    fs::create_directories(folder);
    WriteAll(folder + "/Plimtone.wav", "x");
  }
  const std::string out = temp / "out.wav";
  std::string command = "env XDG_CONFIG_HOME=" + Quote(temp / "config") +
                        " TMPDIR=" + Quote(temp / "tmp") + " " + Quote(PLIMTONE_RENDER_BIN) +
                        " --seed 1 -o " + Quote(out) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(NamesIn(temp / "tmp"),
            (std::set<std::string>{fs::path(running).filename(), fs::path(other).filename()}));
  fs::remove_all(running);
  fs::remove_all(other);
}

TEST_F(RenderCliTest, SeveralPatchesGoIntoAFolderAndTheDumpHoldsTheFinalSamples) {
  const std::string one = EveryStagePatch("one.pl2", 1, 100);
  const std::string two = EveryStagePatch("two.pl2", 2, 200);
  const std::string folder = temp / "renders";
  const std::string dumps = temp / "dumps";
  const RunResult r =
      Run({"--max-size", "44100", "--seed", "4", "-o", folder, "--dump-int32", dumps, one, two});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* name : {"one", "two"}) {
    const auto wav = ReadAll(folder + "/" + name + ".wav");
    const auto dump = ReadAll(dumps + "/" + name + ".int32");
    ASSERT_GT(wav.size(), 44u);
    ASSERT_EQ(dump.size(), (wav.size() - 44) * 2) << name;
    // Each 16-bit sample is the upper half of its 32-bit sample.
    for (size_t i = 0; i < dump.size() / 4; ++i) {
      ASSERT_EQ(wav[44 + 2 * i], dump[4 * i + 2]) << name << " " << i;
      ASSERT_EQ(wav[44 + 2 * i + 1], dump[4 * i + 3]) << name << " " << i;
    }
  }
  EXPECT_EQ(ReadAll(folder + "/one.wav").size(), 44u + 2u * 4410u);
  EXPECT_EQ(ReadAll(folder + "/two.wav").size(), 44u + 2u * 8820u);
}

TEST_F(RenderCliTest, BadInputGivesAMessageAndAnExitCodeNeverACrash) {
  const std::string good = EveryStagePatch("good.pl2", 5, 50);
  const auto bytes = ReadAll(good);
  std::vector<uint8_t> nanPatch = bytes;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (size_t offset : {193u, 209u, 289u, 305u, 369u})
    std::memcpy(&nanPatch[offset], offset % 2 ? &nan : &inf, 8);
  std::vector<uint8_t> wideLength = bytes;
  wideLength[449] = 0xFF;
  wideLength.insert(wideLength.begin() + 450, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  std::vector<uint8_t> huge = bytes;
  huge.resize(17u << 20, 0xAB);  // larger than any patch; the values are all at the start
  std::vector<uint8_t> outOfRange = bytes;
  for (size_t offset = 9; offset <= 189; offset += 4)
    std::memcpy(&outOfRange[offset], offset % 8 ? "\xff\xff\xff\x7f" : "\x00\x00\x00\x80", 4);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int exitCode;
    const char* message;  // expected in stderr
  };
  const Case cases[] = {
      {"truncated.pl2", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 200), 1,
       kMsgUnexpectedFormat},
      {"notpatch.pl2",
       {8, 'N', 'o', 't', 'P', 'a', 't', 'c', 'h', 0, 0, 0, 0},
       1,
       kMsgNotPatchFile},
      {"riff.pl2", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, 1, kMsgUnexpectedFormat},
      {"length.pl2", wideLength, 1, kMsgUnexpectedFormat},
      {"nan.pl2", nanPatch, 0, ""},
      {"huge.pl2", huge, 0, ""},
      {"range.pl2", outOfRange, 0, ""},
      {"empty.pl2", {}, 0, ""},
  };
  for (const Case& c : cases) {
    const std::string path = temp / c.name;
    WriteAll(path, c.bytes);
    const std::string out = temp / "bad.wav";
    fs::remove(out);
    const RunResult r = Run({"--max-size", "8820", "--seed", "1", "-o", out, path});
    EXPECT_FALSE(r.crashed) << c.name << ": " << r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(fs::exists(out), c.exitCode == 0) << c.name;
  }

  // Not a file at all, a missing file, an unwritable output, a bad option.
  const std::string fifo = temp / "fifo.pl2";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::vector<std::string>& args : {std::vector<std::string>{fifo},
                                               {temp.path().string()},
                                               {temp / "missing.pl2"},
                                               {"-o", temp / "no/such/folder.wav"},
                                               {"--max-size", "0"},
                                               {"--bogus"},
                                               {"--wave1", temp / "missing.wav"},
                                               {"--wave2", fifo},
                                               {"--dump-int32", fifo, "-o", temp / "d.wav"},
                                               {"-o", fifo}}) {
    const RunResult r = Run(args);
    EXPECT_FALSE(r.crashed) << args[0] << ": " << r.err;
    EXPECT_NE(r.exitCode, 0) << args[0];
    EXPECT_FALSE(r.err.empty()) << args[0];
  }
  // A pipe, a device or a folder given as a patch is refused as the desktop refuses it.
  for (const std::string& notAFile : {fifo, std::string("/dev/zero"), temp.path().string()}) {
    const RunResult r = Run({"-o", temp / "x.wav", notAFile});
    EXPECT_EQ(r.exitCode, 1) << notAFile;
    EXPECT_NE(r.err.find(notAFile + " へのアクセスは拒否されました。"), std::string::npos)
        << notAFile << ": " << r.err;
  }
}

// Every file under folder with its bytes (the program's stderr excepted), to show that a
// refused run changed nothing.
std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename() != "stderr.txt")
      files[entry.path().string()] = ReadAll(entry.path().string());
  }
  return files;
}

TEST_F(RenderCliTest, NeverWritesOverItsInputsNorTwoOutputsIntoOneFile) {
  const std::string song = EveryStagePatch("song.pl2", 3, 50);
  // A patch whose generator 1 plays the sample ROM bell.rom from the rom folder.
  StoredPatch stored = DecodePatch(ReadAll(song)).patch;
  stored.romName[0] = "bell.rom";
  const std::string ringing = temp / "ringing.pl2";
  WriteAll(ringing, EncodePatch(stored));
  fs::create_directories(temp / "roms");
  const std::string bell = temp / "roms/bell.rom";
  WriteAll(bell, {'P', 'l', 'i', 'm', ' ', 'R', 'O', 'M', 1, 0, 0, 0, 0, 64});
  // The same name in the user's own rom folder, which is read when the program's has none.
  fs::create_directories(temp / "data/plimtone/rom");
  const std::string usersBell = temp / "data/plimtone/rom/bell.rom";
  WriteAll(usersBell, {'P', 'l', 'i', 'm', ' ', 'R', 'O', 'M', 1, 0, 0, 0, 0, 32});
  fs::create_directories(temp / "links");
  fs::create_symlink(usersBell, temp / "links/ringing-v01.wav");
  const std::string wave = temp / "source.wav";
  std::vector<int32_t> ramp(100, 1 << 24);
  std::vector<int16_t> scratch(ramp.size());
  WriteWaveFile(wave, ramp.data(), 100, scratch.data());
  fs::create_symlink("song.pl2", temp / "link.wav");
  fs::create_directories(temp / "a");
  fs::create_directories(temp / "b");
  fs::copy_file(song, temp / "a/x.pl2");
  fs::copy_file(ringing, temp / "b/x.pl2");
  fs::create_directories(temp / "c");
  fs::copy_file(song, temp / "b/y.pl2");
  fs::copy_file(song, temp / "c/y.pl2");

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"-o", song, song}, "the WAV file " + song + " would overwrite the input patch " + song},
      {{"-o", temp / "./song.pl2", song}, "would overwrite the input patch " + song},
      {{"-o", temp / "a/../song.pl2", song}, "would overwrite the input patch " + song},
      {{"-o", temp / "link.wav", song}, "would overwrite the input patch " + song},
      {{"--dump-int32", song, "-o", temp / "out.wav", song},
       "the int32 dump " + song + " would overwrite the input patch " + song},
      {{"--wave1", wave, "-o", wave, song}, "would overwrite generator 1's WaveIn source " + wave},
      {{"--wave2", wave, "--dump-int32", wave, "-o", temp / "out.wav", song},
       "the int32 dump " + wave + " would overwrite generator 2's WaveIn source " + wave},
      {{"--rom-dir", temp / "roms", "-o", bell, ringing},
       "would overwrite the sample ROM " + (temp / "roms/bell.rom")},
      {{"-o", usersBell, ringing}, "would overwrite the sample ROM " + usersBell},
      {{"--vary", "1", "-o", temp / "links", ringing},
       "the WAV file " + (temp / "links/ringing-v01.wav") + " would overwrite the sample ROM " +
           usersBell},
      {{"-o", temp / "out.wav", "--dump-int32", temp / "./out.wav", song},
       "the WAV file of " + song + " and the int32 dump of " + song + " would both be written to " +
           (temp / "out.wav")},
      {{"-o", temp / "renders", temp / "a/x.pl2", temp / "b/x.pl2"},
       "the WAV files of " + (temp / "a/x.pl2") + " and " + (temp / "b/x.pl2") +
           " would both be written to " + (temp / "renders/x.wav")},
      // Of several clashes, the one of the earliest patch.
      {{"-o", temp / "renders", temp / "a/x.pl2", temp / "b/y.pl2", temp / "c/y.pl2",
        temp / "b/x.pl2"},
       "the WAV files of " + (temp / "a/x.pl2") + " and " + (temp / "b/x.pl2") +
           " would both be written to " + (temp / "renders/x.wav")},
  };
  for (const Case& c : cases) {
    const auto before = Snapshot(temp.path());
    std::vector<std::string> args = {"--max-size", "4410", "--seed", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << c.message << ": " << r.err;
    EXPECT_NE(r.err.find(c.message + "; nothing was rendered"), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(temp.path()), before) << c.message;
    EXPECT_TRUE(fs::is_symlink(temp / "link.wav"));
  }

  // The same names without a clash render as usual.
  const RunResult r =
      Run({"--max-size", "4410", "--seed", "1", "-o", temp / "renders", temp / "a/x.pl2", song});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(temp / "renders/x.wav"));
  EXPECT_TRUE(fs::exists(temp / "renders/song.wav"));
}

TEST_F(RenderCliTest, AMissingOutputFolderAndAFileAsRomFolderAreNamedAsSuch) {
  // A generator with no ROM name would read the folder's own path.
  const std::string notAFolder = temp / "roms.txt";
  WriteAll(notAFolder, {'P', 'l', 'i', 'm', ' ', 'R', 'O', 'M', 1, 0, 0, 0, 0, 64});
  const std::string pipe = temp / "pipe.wav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;  // the first line of stderr
  };
  const Case cases[] = {
      {{"-o", "newdir/"}, 1, "plimtone-render: the output folder newdir/ does not exist"},
      {{"-o", "no/such/x.wav"}, 1, "plimtone-render: the output folder no/such does not exist"},
      {{"-o", temp / "roms.txt/x.wav"},
       1,
       "plimtone-render: the output folder " + notAFolder + " does not exist"},
      {{"--rom-dir", notAFolder, "-o", temp / "r.wav"},
       2,
       "plimtone-render: --rom-dir needs a folder: " + notAFolder + " is not one"},
      {{"--rom-dir", temp / "nowhere", "-o", temp / "r.wav"},
       2,
       "plimtone-render: --rom-dir needs a folder: " + (temp / "nowhere") + " does not exist"},
      {{"-o", ""}, 2, "plimtone-render: -o needs a path"},
      {{"--output="}, 2, "plimtone-render: --output needs a path"},
      {{"-o", temp / "r.wav", "--dump-int32", ""}, 2, "plimtone-render: --dump-int32 needs a path"},
      {{"-o", pipe},
       1,
       "plimtone-render: " + pipe + " はパイプですが、読み出すプログラムがありません。"},
  };
  for (const Case& c : cases) {
    const auto before = Snapshot(temp.path());
    std::vector<std::string> args = {"--seed", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message << ": " << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
    EXPECT_EQ(Snapshot(temp.path()), before) << c.message;
    EXPECT_FALSE(fs::exists(temp / "newdir"));
    EXPECT_FALSE(fs::exists(temp / "no"));
  }
}

// The in-process run shares the write seam with the test.
int RenderInProcess(const std::vector<std::string>& args, const fs::path& folder,
                    std::string& errors) {
  std::ostringstream out;
  std::ostringstream err;
  CliEnvironment environment{.programPath = (folder / "plimtone-render").string(),
                             .programFolder = folder.string(),
                             .tempRoot = (folder / "tmp").string(),
                             .userRomFolder = (folder / "data/plimtone/rom").string()};
  const int code = RunRenderCli(args, environment, out, err);
  errors = err.str();
  return code;
}

TEST_F(RenderCliTest, AFullDiskKeepsThePreviousOutputs) {
  const std::string old = "the render of last week";
  const std::string oldDump = "its samples";
  const fs::path outFolder = temp / "out";
  fs::create_directories(outFolder);
  const std::string wav = (outFolder / "x.wav").string();
  const std::string dump = (outFolder / "x.int32").string();
  const std::string diskFull = " へのアクセス中にディスクがいっぱいになりました。";

  // The write call fails once the disk is full: always available.
  for (const std::string& target : {wav, dump}) {
    WriteAll(wav, old);
    WriteAll(dump, oldDump);
    std::string errors;
    int code = 0;
    {
      FailingWrites full(100, ENOSPC, outFolder.string());  // fills up after the header
      const std::vector<std::string> args =
          target == wav ? std::vector<std::string>{"--max-size", "4410",   "--general-pitch",
                                                   "3",          "--seed", "1",
                                                   "-o",         wav}
                        : std::vector<std::string>{"--max-size",
                                                   "4410",
                                                   "--general-pitch",
                                                   "3",
                                                   "--seed",
                                                   "1",
                                                   "-o",
                                                   temp / "fine.wav",
                                                   "--dump-int32",
                                                   dump};
      code = RenderInProcess(args, temp.path(), errors);
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(errors, "plimtone-render: " + target + diskFull + "\n");
    EXPECT_EQ(ReadAll(wav), std::vector<uint8_t>(old.begin(), old.end()));
    EXPECT_EQ(ReadAll(dump), std::vector<uint8_t>(oldDump.begin(), oldDump.end()));
    EXPECT_EQ(NamesIn(outFolder.string()), (std::set<std::string>{"x.int32", "x.wav"}));
  }

  // A real small disk, where the test may mount one.
  SmallDisk disk;
  if (!disk.mounted())
    GTEST_SKIP() << disk.reason();
  const std::string onDisk = disk.File("x.wav");
  WriteAll(onDisk, old);
  disk.FillUp();
  const RunResult r = Run({"--max-size", "44100", "--seed", "1", "-o", onDisk});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "plimtone-render: " + onDisk + diskFull + "\n");
  EXPECT_EQ(ReadAll(onDisk), std::vector<uint8_t>(old.begin(), old.end()));
  EXPECT_EQ(NamesIn(disk.path()), (std::set<std::string>{"filler", "x.wav"}));
}

// ---- New patches by category, and variations ----

// NAME-01.pl2, NAME-01.wav, ... NAME-count.
std::set<std::string> NumberedFiles(const std::string& prefix, int count, int width) {
  std::set<std::string> names;
  for (int k = 1; k <= count; ++k) {
    std::string number = std::to_string(k);
    number.insert(0, static_cast<size_t>(width) - number.size(), '0');
    names.insert(prefix + number + ".pl2");
    names.insert(prefix + number + ".wav");
  }
  return names;
}

TEST_F(RenderCliTest, ListsTheCategoriesOneALineWithTheirCaptions) {
  const RunResult r = Run({"--list-categories"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string expected;
  for (const PatchCategory& category : PatchCategories())
    expected += std::string(category.id) + "\t" + category.caption + "\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
}

TEST_F(RenderCliTest, ACategoryRunWritesPatchesWhoseOwnRendersAreTheSoundsBesideThem) {
  const std::vector<std::string> settings = {"--seed",          "5", "--max-size", "22050",
                                             "--general-pitch", "5"};
  auto run = [&](const std::string& folder, std::vector<std::string> more) {
    std::vector<std::string> args = settings;
    args.insert(args.end(), {"--category", "laser", "--count", "3", "-o", temp / folder});
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  };
  const RunResult r = run("lasers", {"-j", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(NamesIn(temp / "lasers"), NumberedFiles("laser-", 3, 2));
  for (int k = 1; k <= 3; ++k) {
    const std::string name = "lasers/laser-0" + std::to_string(k);
    std::vector<std::string> args = settings;
    args.insert(args.end(), {"-o", temp / "again.wav", temp / (name + ".pl2")});
    ASSERT_EQ(Run(args).exitCode, 0);
    EXPECT_EQ(ReadAll(temp / "again.wav"), ReadAll(temp / (name + ".wav"))) << name;
  }
  // Patch k is the k-th draw of one generator seeded with the seed, from the reset patch.
  RandomGenerator draws;
  draws.Seed(5);
  std::set<std::vector<uint8_t>> sounds;
  for (int k = 1; k <= 3; ++k) {
    Patch patch = ResetPatch();
    MakeCategoryPatch(patch, draws, *FindPatchCategory("laser"));
    const std::string name = "lasers/laser-0" + std::to_string(k);
    EXPECT_EQ(ReadAll(temp / (name + ".pl2")), EncodePatch(ToStoredPatch(patch))) << name;
    sounds.insert(ReadAll(temp / (name + ".wav")));
  }
  EXPECT_EQ(sounds.size(), 3u);
  // The same seed gives the same files, on one thread as on two.
  ASSERT_EQ(run("again", {"-j", "1"}).exitCode, 0);
  for (const std::string& name : NumberedFiles("laser-", 3, 2))
    EXPECT_EQ(ReadAll(temp / ("again/" + name)), ReadAll(temp / ("lasers/" + name))) << name;

  // A hundred or more take three digits; the count defaults to one.
  const RunResult hundred = Run({"--seed", "1", "--max-size", "441", "--category", "blip",
                                 "--count", "100", "-o", temp / "blips"});
  ASSERT_EQ(hundred.exitCode, 0) << hundred.err;
  EXPECT_EQ(NamesIn(temp / "blips"), NumberedFiles("blip-", 100, 3));
  ASSERT_EQ(Run({"--seed", "1", "--category", "hit", "-o", temp / "one"}).exitCode, 0);
  EXPECT_EQ(NamesIn(temp / "one"), NumberedFiles("hit-", 1, 2));
}

TEST_F(RenderCliTest, VariationsSoundUnlikeThePatchAndEachOtherAndRenderAsTheirFiles) {
  // Noise draws from the reseeded generator and "FeedBack" carries a value from render to
  // render: each variation must still render as its file does in a fresh run.
  const std::string patch = EveryStagePatch("tune.pl2", 3, 60);
  const std::vector<std::string> settings = {"--seed", "7", "--max-size", "44100"};
  std::vector<std::string> args = settings;
  args.insert(args.end(), {"--vary", "4", "-o", temp / "varied", patch});
  const RunResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(NamesIn(temp / "varied"), NumberedFiles("tune-v", 4, 2));

  std::vector<std::string> own = settings;
  own.insert(own.end(), {"-o", temp / "own.wav", patch});
  ASSERT_EQ(Run(own).exitCode, 0);
  std::set<std::vector<uint8_t>> sounds = {ReadAll(temp / "own.wav")};
  const PatchDecodeResult original = DecodePatch(ReadAll(patch));
  for (int k = 1; k <= 4; ++k) {
    const std::string name = temp / ("varied/tune-v0" + std::to_string(k));
    std::vector<std::string> again = settings;
    again.insert(again.end(), {"-o", temp / "again.wav", name + ".pl2"});
    ASSERT_EQ(Run(again).exitCode, 0);
    const std::vector<uint8_t> sound = ReadAll(name + ".wav");
    EXPECT_EQ(ReadAll(temp / "again.wav"), sound) << name;
    EXPECT_TRUE(sounds.insert(sound).second) << name << " sounds like one before it";
    // A variation keeps what "少しだけ変える" keeps: waveforms, mix, switches.
    const PatchDecodeResult varied = DecodePatch(ReadAll(name + ".pl2"));
    ASSERT_EQ(varied.status, PatchDecodeStatus::Ok);
    EXPECT_EQ(varied.patch.params.gen2Waveform, original.patch.params.gen2Waveform);
    EXPECT_EQ(varied.patch.params.mixMode, original.patch.params.mixMode);
    EXPECT_EQ(varied.patch.params.editPhaseOn, original.patch.params.editPhaseOn);
  }
  // The first variation is the first draw from the patch as opened.
  {
    HeadlessSession session({.tempFolder = temp / "session-tmp/",
                             .romFolders = {{temp / "rom"}},
                             .programPath = temp / "plimtone",
                             .clockSeconds = [] { return 7u; }});
    session.Start();
    ASSERT_TRUE(session.OpenPatch(patch));
    Patch first = session.document().patch();
    Patch firstMore = first;
    RandomGenerator draws;
    draws.Seed(7);
    VaryPatch(first, draws);
    EXPECT_EQ(ReadAll(temp / "varied/tune-v01.pl2"), EncodePatch(ToStoredPatch(first)));
    // --amount more takes the larger steps from the same draws; little is the default.
    for (const char* amount : {"more", "little"}) {
      args = settings;
      args.insert(args.end(), {"--vary", "1", "--amount", amount, "-o", temp / amount, patch});
      ASSERT_EQ(Run(args).exitCode, 0);
    }
    RandomGenerator moreDraws;
    moreDraws.Seed(7);
    VaryPatch(firstMore, moreDraws, VaryAmount::More);
    EXPECT_EQ(ReadAll(temp / "more/tune-v01.pl2"), EncodePatch(ToStoredPatch(firstMore)));
    EXPECT_NE(ReadAll(temp / "more/tune-v01.pl2"), ReadAll(temp / "varied/tune-v01.pl2"));
    EXPECT_EQ(ReadAll(temp / "little/tune-v01.pl2"), ReadAll(temp / "varied/tune-v01.pl2"));
  }
  // The same seed gives the same files.
  args = settings;
  args.insert(args.end(), {"--vary", "4", "-o", temp / "again", patch});
  ASSERT_EQ(Run(args).exitCode, 0);
  for (const std::string& name : NumberedFiles("tune-v", 4, 2))
    EXPECT_EQ(ReadAll(temp / ("again/" + name)), ReadAll(temp / ("varied/" + name))) << name;
}

TEST_F(RenderCliTest, TheDesktopWritesTheSameVariationsAsVaryWithTheRunsClockAsSeed) {
  // Noise, "FeedBack" and "Phase": sounds that depend on the run's generator and clock.
  const std::string patch = EveryStagePatch("drum.pl2", 5, 40);
  const RunResult r =
      Run({"--seed", "11", "--max-size", "44100", "--vary", "3", "-o", temp / "cli", patch});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // A run of the desktop program whose clock reads 11 opens the patch (which seeds the run's
  // generator from the clock) and writes three variations.
  MapSettings settings;
  settings.ints["Wave/MaxSize"] = 44100;
  RecordingMessages messages;
  HeadlessSession session({.settings = &settings,
                           .messages = &messages,
                           .tempFolder = temp / "session-tmp/",
                           .romFolders = {{temp / "rom"}},
                           .programPath = temp / "plimtone",
                           .clockSeconds = [] { return 11u; }});
  session.Start();
  ASSERT_TRUE(session.OpenPatch(patch));
  fs::create_directories(temp / "desktop");
  EXPECT_EQ(session.WriteVariations(temp / "desktop", 3), PlimtoneSession::ExportResult::Written);
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(NamesIn(temp / "desktop"), NumberedFiles("drum-v", 3, 2));
  for (const std::string& name : NumberedFiles("drum-v", 3, 2))
    EXPECT_EQ(ReadAll(temp / ("desktop/" + name)), ReadAll(temp / ("cli/" + name))) << name;
}

TEST_F(RenderCliTest, AVariationThatCannotSoundDifferentWritesNothing) {
  // At master volume 0 every variation is as silent as the patch.
  StoredPatch stored = ResetStoredPatch();
  stored.params.masterVolume = 0;
  stored.hasMasterVolume = true;
  const std::string silent = temp / "silent.pl2";
  WriteAll(silent, EncodePatch(stored));
  fs::create_directories(temp / "out");
  WriteAll(temp / "out/silent-v01.wav", {'o', 'l', 'd'});
  const RunResult r =
      Run({"--seed", "1", "--max-size", "4410", "--vary", "2", "-o", temp / "out", silent});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no variation of " + silent), std::string::npos) << r.err;
  EXPECT_EQ(NamesIn(temp / "out"), std::set<std::string>{"silent-v01.wav"});
  EXPECT_EQ(ReadAll(temp / "out/silent-v01.wav"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(RenderCliTest, MisusedCategoryAndVaryOptionsAreUsageErrorsThatWriteNothing) {
  const std::string patch = EveryStagePatch("p.pl2", 1, 20);
  const std::string out = temp / "out";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--category", "coins", "-o", out}, "unknown category \"coins\"; the categories are:\n"},
      {{"--count", "3", "-o", out}, "--count goes with --category"},
      {{"--category", "coin", "-o", out, patch}, "--category makes its own patches"},
      {{"--vary", "2", "-o", out}, "--vary needs exactly one patch file"},
      {{"--vary", "2", "-o", out, patch, patch}, "--vary needs exactly one patch file"},
      {{"--vary", "2", "--category", "coin", "-o", out, patch}, "cannot be combined"},
      {{"--category", "coin", "--dump-int32", temp / "d", "-o", out}, "--dump-int32 cannot"},
      {{"--category", "coin", "--count", "0", "-o", out}, "--count needs a number from 1"},
      {{"--category", "coin", "--count", "10000", "-o", out}, "--count needs a number from 1"},
      {{"--vary", "many", "-o", out, patch}, "--vary needs a number from 1"},
      {{"--amount", "more", "-o", out, patch}, "--amount goes with --vary"},
      {{"--vary", "2", "--amount", "lots", "-o", out, patch}, "--amount needs little or more"},
      {{"--category"}, "--category needs a category id"},
  };
  for (const Case& c : cases) {
    const auto before = Snapshot(temp.path());
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(temp.path()), before) << c.message;
    EXPECT_FALSE(fs::exists(out)) << c.message;
  }
  // The unknown id's message lists every id.
  const RunResult unknown = Run({"--category", "coins", "-o", out});
  for (const PatchCategory& category : PatchCategories())
    EXPECT_NE(unknown.err.find(std::string("  ") + category.id + "\n"), std::string::npos);
}

TEST_F(RenderCliTest, MadePatchesNeverReplaceAnInputNorLandTwoInOneFile) {
  const std::string patch = EveryStagePatch("song.pl2", 3, 20);
  fs::create_directories(temp / "linked");
  // The first variation's patch file would be the input patch itself.
  fs::create_symlink(patch, temp / "linked/song-v01.pl2");
  fs::create_directories(temp / "tangled");
  // Two outputs through one link: coin-01.wav leads to coin-02.pl2.
  fs::create_symlink("coin-02.pl2", temp / "tangled/coin-01.wav");
  WriteAll(temp / "notafolder", {'x'});
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"--vary", "2", "-o", temp / "linked", patch},
       2,
       "the patch file " + (temp / "linked/song-v01.pl2") + " would overwrite the input patch " +
           patch + "; nothing was rendered"},
      {{"--category", "coin", "--count", "2", "-o", temp / "tangled"},
       2,
       "the WAV file " + (temp / "tangled/coin-01.wav") + " and the patch file " +
           (temp / "tangled/coin-02.pl2") + " would be written to one file"},
      {{"--category", "coin", "-o", temp / "notafolder"},
       1,
       "cannot create the output folder " + (temp / "notafolder")},
  };
  for (const Case& c : cases) {
    const auto before = Snapshot(temp.path());
    std::vector<std::string> args = {"--seed", "1", "--max-size", "4410"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(temp.path()), before) << c.message;
  }
  EXPECT_TRUE(fs::is_symlink(temp / "linked/song-v01.pl2"));
}

TEST_F(RenderCliTest, AFullDiskDuringABatchKeepsEveryPreviousFile) {
  const fs::path folder = temp / "coins";
  fs::create_directories(folder);
  const std::string old = "last week's coin";
  ASSERT_TRUE(
      WriteAll((folder / "coin-01.wav").string(), std::vector<uint8_t>(old.begin(), old.end())));
  std::string errors;
  int code = 0;
  {
    FailingWrites full(600, ENOSPC, folder.string());  // room for about one patch file
    code = RenderInProcess({"--seed", "1", "--max-size", "4410", "--category", "coin", "--count",
                            "3", "-j", "1", "-o", folder.string()},
                           temp.path(), errors);
  }
  EXPECT_EQ(code, 1);
  EXPECT_NE(errors.find(" へのアクセス中にディスクがいっぱいになりました。"), std::string::npos)
      << errors;
  // No patch had room for both its files: none is written, and what was there stays.
  EXPECT_EQ(ReadAll((folder / "coin-01.wav").string()),
            std::vector<uint8_t>(old.begin(), old.end()));
  EXPECT_EQ(NamesIn(folder.string()), std::set<std::string>{"coin-01.wav"});
}

TEST_F(RenderCliTest, AnInterruptedRunRemovesItsTemporaryFilesAndFoldersAndSaysWhy) {
  // Long sounds written with their dumps: a good part of the run is spent writing, when a
  // temporary file sits beside each output.
  const std::vector<std::string> patches = {LongPatch("one.pl2", 0), LongPatch("two.pl2", 5)};
  const std::string outputs = temp / "out";
  const std::string dumps = temp / "dumps";
#if defined(__SANITIZE_ADDRESS__)
  const std::string maxSize = "100000";  // a slow build, checked for its memory, not its speed
#else
  const std::string maxSize = "1000000";
#endif
  std::vector<std::string> args = {"--max-size", maxSize, "--seed",       "1",  "-j", "2",
                                   "-o",         outputs, "--dump-int32", dumps};
  args.insert(args.end(), patches.begin(), patches.end());

  // Runs `runs` times, each interrupted at a random moment of a whole run's time, and checks
  // that no hidden temporary file is left in `folders`; returns how many were interrupted.
  std::mt19937 random(20);
  auto interruptRuns = [&](const std::vector<std::string>& args,
                           const std::vector<std::string>& folders, int runs) {
    // How long a whole run takes here, to send the signals within it: the faster of two, as
    // the first pays for the cold caches of a program just built.
    auto runTime = std::chrono::steady_clock::duration::max();
    for (int whole = 0; whole < 2; ++whole) {
      const auto start = std::chrono::steady_clock::now();
      const Ended ended = Wait(Start(args));
      EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
      runTime = std::min(runTime, std::chrono::steady_clock::now() - start);
    }

    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    int interrupted = 0;
    for (int run = 0; run < runs; ++run) {
      const int signal = signals[run % 3];
      const Child child = Start(args);
      // Once the program has set itself up, at a random moment of its run: within the first
      // half of a whole run's time, so that most runs are still under way however much of it
      // the setting up took on a loaded machine.
      for (int i = 0; i < 2000 && !BlocksSignal(child.pid, signal); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      std::this_thread::sleep_for(
          std::uniform_int_distribution<int64_t>(
              0,
              std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() / 2)(random) *
          std::chrono::microseconds(1));
      ::kill(child.pid, signal);
      const Ended ended = Wait(child);
      EXPECT_TRUE(ended.exited) << "run " << run << " ended by signal " << ended.status;
      // Finished before the signal came, or stopped by it with 128 + its number.
      if (ended.status != 0) {
        EXPECT_EQ(ended.status, 128 + signal) << "run " << run << ": " << ended.err;
        ++interrupted;
      }
      for (const std::string& folder : folders)
        EXPECT_EQ(HiddenNamesIn(folder), std::set<std::string>()) << folder << ", run " << run;
      EXPECT_TRUE(fs::is_empty(temp / "tmp")) << "run " << run;
    }
    return interrupted;
  };
  constexpr int kRuns = 45;
  EXPECT_GT(interruptRuns(args, {outputs, dumps}, kRuns), kRuns / 3);

  // New patches wait complete under their temporary names until the whole batch is made.
  const std::string made = temp / "made";
  constexpr int kBatchRuns = 9;
  EXPECT_GT(interruptRuns({"--max-size", maxSize, "--seed", "1", "--category", "explosion",
                           "--count", "40", "-j", "1", "-o", made},
                          {made}, kBatchRuns),
            kBatchRuns / 3);
}

// The bytes of every file in folder, by name.
std::map<std::string, std::vector<uint8_t>> FilesIn(const std::string& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadAll(entry.path().string());
  return files;
}

void PutFiles(const std::string& folder, const std::map<std::string, std::vector<uint8_t>>& files) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files)
    WriteAll(folder + "/" + name, bytes);
}

TEST_F(RenderCliTest, ABatchWithAPatchThatFailsReplacesNoOldFile) {
  const std::string folder = temp / "coins";
  const std::vector<std::string> args = {"--seed", "1",       "--max-size", "4410", "--category",
                                         "coin",   "--count", "3",          "-o",   folder};
  ASSERT_EQ(Run(args).exitCode, 0);
  const auto old = FilesIn(folder);
  ASSERT_EQ(old.size(), 6u);
  // A folder in the way of one sound of a later run with another seed.
  fs::remove(folder + "/coin-02.wav");
  fs::create_directory(folder + "/coin-02.wav");
  std::vector<std::string> again = args;
  again[1] = "2";
  const RunResult r = Run(again);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("coin-02.wav"), std::string::npos) << r.err;
  fs::remove(folder + "/coin-02.wav");
  auto expected = old;
  expected.erase("coin-02.wav");
  EXPECT_EQ(FilesIn(folder), expected);
}

// Signals at random moments into a folder full of the files of an earlier run: a run that was
// stopped (exit 128 + the signal) leaves every old file as it was, one that finished leaves
// the whole new set, and a patch file and its sound always come from the same run.
// PLIMTONE_SIGNAL_RUNS=N runs it N times (default 16) and prints the figures.
TEST_F(RenderCliTest, AnInterruptedBatchIsWholeOrUntouched) {
  const char* runsText = std::getenv("PLIMTONE_SIGNAL_RUNS");
  const int runs = runsText != nullptr ? std::max(1, std::atoi(runsText)) : 16;
  constexpr int kCount = 200;
  auto args = [&](const std::string& seed, const std::string& folder) {
    return std::vector<std::string>{"--seed",     seed,        "--max-size", "4410",
                                    "--category", "explosion", "--count",    std::to_string(kCount),
                                    "-o",         folder};
  };
  const std::string made = temp / "made";
  ASSERT_EQ(Wait(Start(args("1", made))).status, 0);
  const auto oldSet = FilesIn(made);
  ASSERT_EQ(oldSet.size(), 2u * kCount);
  // The new set, and how long a whole run takes (the faster of two).
  const std::string reference = temp / "reference";
  auto runTime = std::chrono::steady_clock::duration::max();
  for (int whole = 0; whole < 2; ++whole) {
    PutFiles(reference, oldSet);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start(args("2", reference))).status, 0);
    runTime = std::min(runTime, std::chrono::steady_clock::now() - start);
  }
  const auto newSet = FilesIn(reference);
  ASSERT_EQ(newSet.size(), oldSet.size());

  std::mt19937 random(28);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  int interrupted = 0;
  int splitPairs = 0;
  int mixedSets = 0;
  // A loaded machine can finish more runs before their signal: it then signals more runs (up to
  // four times as many), so that enough are stopped to show that a stopped run changes nothing.
  int run = 0;
  for (; run < runs || (interrupted <= runs / 4 && run < 4 * runs); ++run) {
    PutFiles(made, oldSet);
    const int signal = signals[run % 3];
    const auto start = std::chrono::steady_clock::now();
    const Child child = Start(args("2", made));
    for (int i = 0; i < 2000 && !BlocksSignal(child.pid, signal); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    // Anywhere in a whole run's time, the renames at its end included.
    std::this_thread::sleep_for(
        std::uniform_int_distribution<int64_t>(
            0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count())(random) *
        std::chrono::microseconds(1));
    ::kill(child.pid, signal);
    const Ended ended = Wait(child);
    ASSERT_TRUE(ended.exited) << "run " << run << " ended by signal " << ended.status;
    // A run that beat its signal shows the machine is quicker now than when the whole runs were
    // timed: later signals come within that quicker time.
    if (ended.status == 0)
      runTime = std::min(runTime, std::chrono::steady_clock::now() - start);
    if (ended.status != 0) {
      EXPECT_EQ(ended.status, 128 + signal) << "run " << run << ": " << ended.err;
      ++interrupted;
    }
    const auto now = FilesIn(made);
    // Which run each patch's two files come from.
    int fromOld = 0;
    int fromNew = 0;
    for (int k = 1; k <= kCount; ++k) {
      char number[8];
      std::snprintf(number, sizeof number, "%03d", k);
      const std::string stem = std::string("explosion-") + number;
      auto origin = [&](const std::string& name) {
        const auto found = now.find(name);
        if (found == now.end())
          return 'x';
        return found->second == oldSet.at(name)   ? 'o'
               : found->second == newSet.at(name) ? 'n'
                                                  : 'x';
      };
      const char patch = origin(stem + ".pl2");
      const char sound = origin(stem + ".wav");
      if (patch != sound || patch == 'x')
        ++splitPairs;
      fromOld += patch == 'o' && sound == 'o';
      fromNew += patch == 'n' && sound == 'n';
    }
    EXPECT_EQ(now.size(), oldSet.size()) << "run " << run;  // nothing hidden left, nothing lost
    if (ended.status != 0)
      EXPECT_EQ(fromOld, kCount) << "run " << run << " stopped, yet old files were replaced";
    else
      EXPECT_EQ(fromNew, kCount) << "run " << run << " finished, yet not every file is new";
    mixedSets += fromOld != kCount && fromNew != kCount;
  }
  EXPECT_EQ(splitPairs, 0);
  EXPECT_EQ(mixedSets, 0);
  // Many runs are stopped: the signals fall within a whole run's time.
  EXPECT_GT(interrupted, runs / 4);
  std::printf("signalled runs: %d, stopped by the signal: %d, split pairs: %d, mixed sets: %d\n",
              run, interrupted, splitPairs, mixedSets);
}

TEST_F(RenderCliTest, ShortOfMemoryItSaysSoAndLeavesNothingBehind) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than these limits leave";
#endif
  const std::vector<std::string> patches = {LongPatch("one.pl2", 0), LongPatch("two.pl2", 3),
                                            LongPatch("three.pl2", 6), LongPatch("four.pl2", 9)};
  auto addressSpace = [](rlim_t kibibytes) {
    return [kibibytes] {
      const rlimit limit{kibibytes * 1024, kibibytes * 1024};
      ::setrlimit(RLIMIT_AS, &limit);
    };
  };
  // Not even one set of buffers for 48-second sounds: the run says so and ends.
  const std::string out = temp / "long.wav";
  const Ended single =
      Wait(Start({"--max-size", "2147483", "-o", out, patches[0]}, addressSpace(45000)));
  EXPECT_TRUE(single.exited);
  EXPECT_EQ(single.status, 1);
  EXPECT_EQ(single.err, "plimtone-render: メモリが足りません。\n");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(fs::is_empty(temp / "tmp"));

  // Room for a set or two: the batch takes no more threads than that, whatever -j asks, and a
  // thread that finds no memory for its session leaves its patches to the others.
  const std::string folder = temp / "renders";
  std::vector<std::string> args = {"--max-size", "2147483", "-j", "4", "-o", folder};
  args.insert(args.end(), patches.begin(), patches.end());
  const Ended batch = Wait(Start(args, addressSpace(60000)));
  EXPECT_TRUE(batch.exited && batch.status == 0) << batch.status << ": " << batch.err;
  EXPECT_EQ(NamesIn(folder),
            (std::set<std::string>{"four.wav", "one.wav", "three.wav", "two.wav"}));
  EXPECT_EQ(ReadAll(folder + "/one.wav").size(), 44u + 2u * 2147483u);
  EXPECT_TRUE(fs::is_empty(temp / "tmp"));
}

TEST_F(RenderCliTest, JobsNeverOutnumberTheProcessors) {
  if (std::thread::hardware_concurrency() < 2)
    GTEST_SKIP() << "one processor: any -j is one at a time";
  std::vector<std::string> args = {"--max-size", "2147483", "--seed", "1", "-o", temp / "out"};
  for (int n = 0; n < 4; ++n)
    args.push_back(LongPatch("p" + std::to_string(n) + ".pl2", n));
  // The run may use one processor only: -j 64 renders one patch at a time, as -j 1 does, and
  // holds as much memory (each patch's buffers take some 30 MB).
  auto oneProcessor = [] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  };
  std::vector<std::string> oneJob = args;
  oneJob.insert(oneJob.end(), {"-j", "1"});
  std::vector<std::string> manyJobs = args;
  manyJobs.insert(manyJobs.end(), {"-j", "64"});
  const Ended one = Wait(Start(oneJob, oneProcessor));
  const Ended many = Wait(Start(manyJobs, oneProcessor));
  ASSERT_TRUE(one.exited && one.status == 0) << one.err;
  ASSERT_TRUE(many.exited && many.status == 0) << many.err;
  EXPECT_LT(many.peakKibibytes, one.peakKibibytes + 15000)
      << "-j 1: " << one.peakKibibytes << " KiB, -j 64: " << many.peakKibibytes << " KiB";
}

TEST(RenderJobs, AsManyAsAskedWithinTheProcessorsAndTheMemory) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  struct Case {
    int requested;
    int processors;
    uint64_t available;
    uint64_t perSession;
    int jobs;
  };
  const Case cases[] = {
      {1, 8, 0, 30 * kMiB, 1},               // as asked
      {4, 8, 1024 * kMiB, 30 * kMiB, 4},     //
      {1024, 2, 1024 * kMiB, 30 * kMiB, 2},  // no more than the processors
      {8, 8, 100 * kMiB, 30 * kMiB, 3},      // no more than the memory holds
      {8, 8, 10 * kMiB, 30 * kMiB, 1},       // and one at least
      {8, 8, 0, 30 * kMiB, 8},               // memory unknown
      {8, 0, 0, 30 * kMiB, 1},               // processors unknown
  };
  for (const Case& c : cases)
    EXPECT_EQ(LimitJobs(c.requested, c.processors, c.available, c.perSession), c.jobs)
        << c.requested << " asked, " << c.processors << " processors, " << c.available / kMiB
        << " MiB for " << c.perSession / kMiB << " MiB each";
}

TEST_F(RenderCliTest, NeedsNoRoomInTheTemporaryFolder) {
  // The sound goes straight into its output: a full disk under $TMPDIR changes nothing.
  const std::string wav = temp / "out.wav";
  std::string errors;
  int code = 0;
  {
    FailingWrites full(0, ENOSPC, (temp / "tmp").c_str());
    code = RenderInProcess({"--max-size", "4410", "--general-pitch", "3", "--seed", "1", "-o", wav},
                           temp.path(), errors);
  }
  EXPECT_EQ(code, 0) << errors;
  EXPECT_EQ(ReadAll(wav), SessionPreview("", 4410, 1));
}

}  // namespace
}  // namespace plim
