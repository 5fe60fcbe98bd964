// plimtone-render's export options, through the real program: the format from -o's extension
// or --format, the files of single renders, batches, --category and --vary named with its
// extension and read back with libsndfile; impossible combinations refused before anything is
// written.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "document/patch_file.h"
#include "tests/support/files.h"
#include "tests/support/reset_patch.h"

namespace plim {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct RunOutcome {
  int exitCode = -1;
  std::string err;
};

// The program in the folder's "work" folder, with a settings profile and temporary folder of
// its own.
RunOutcome RenderIn(const TempFolder& folder, const std::vector<std::string>& args) {
  fs::create_directories(folder.path() / "work");
  fs::create_directories(folder.path() / "config");
  fs::create_directories(folder.path() / "tmp");
  std::string command = "cd " + Quote(folder / "work") +
                        " && env XDG_CONFIG_HOME=" + Quote(folder / "config") +
                        " TMPDIR=" + Quote(folder / "tmp") + " " + Quote(PLIMTONE_RENDER_BIN);
  for (const std::string& a : args)
    command += " " + Quote(a);
  command += " >/dev/null 2>" + Quote(folder / "stderr.txt");
  const int status = std::system(command.c_str());
  RunOutcome r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = testing::ReadAllText(folder / "stderr.txt");
  return r;
}

// Every file in the work folder and below, relative to it.
std::set<std::string> FilesIn(const TempFolder& folder) {
  std::set<std::string> files;
  const fs::path work = folder.path() / "work";
  for (const auto& entry : fs::recursive_directory_iterator(work)) {
    if (entry.is_regular_file())
      files.insert(fs::relative(entry.path(), work).string());
  }
  return files;
}

struct Decoded {
  SF_INFO info{};
  std::vector<double> samples;
};

Decoded Decode(const std::string& path) {
  Decoded d;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &d.info);
  if (f == nullptr) {
    ADD_FAILURE() << "libsndfile cannot read " << path;
    return d;
  }
  d.samples.resize(static_cast<size_t>(d.info.frames));
  d.samples.resize(static_cast<size_t>(sf_read_double(f, d.samples.data(), d.info.frames)));
  sf_close(f);
  return d;
}

// A patch file of the reset patch, "Saw" on generator 1 (so that --vary has something to
// vary), under the name in the work folder.
void WritePatch(const TempFolder& folder, const std::string& name) {
  fs::create_directories(folder.path() / "work");
  StoredPatch stored = testing::ResetStoredPatch();
  stored.params.gen1Waveform = 3;
  const std::vector<uint8_t> bytes = EncodePatch(stored);
  ASSERT_TRUE(testing::WriteAll(folder / ("work/" + name), bytes.data(), bytes.size()));
}

TEST(RenderExport, EachRunWritesItsFilesInTheChosenFormat) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> files;  // the sounds written, in the work folder
    int format;                      // libsndfile's major format | subtype
    int rate;
  };
  const Case cases[] = {
      {{"-o", "x.ogg"}, {"x.ogg"}, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100},
      {{"-o", "X.OPUS"}, {"X.OPUS"}, SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},
      {{"--format", "opus"}, {"reset.opus"}, SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},
      {{"-o", "x.wav", "--rate", "22050", "--bits", "8"},
       {"x.wav"},
       SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
       22050},
      {{"-o", "x.flac", "--bits", "24", "--rate", "48000"},
       {"x.flac"},
       SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
       48000},
      {{"--bits", "32f", "--rate=11025", "p.pl2"},
       {"p.wav"},
       SF_FORMAT_WAV | SF_FORMAT_FLOAT,
       11025},
      {{"--format", "flac", "-o", "out", "p.pl2", "q.pl2"},
       {"out/p.flac", "out/q.flac"},
       SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
       44100},
      {{"--category", "coin", "--count", "2", "--format", "ogg", "--rate", "22050", "-o", "c"},
       {"c/coin-01.ogg", "c/coin-02.ogg"},
       SF_FORMAT_OGG | SF_FORMAT_VORBIS,
       22050},
      {{"--vary", "2", "--format", "flac", "--rate", "11025", "-o", "v", "p.pl2"},
       {"v/p-v01.flac", "v/p-v02.flac"},
       SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
       11025},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WritePatch(folder, "p.pl2");
    WritePatch(folder, "q.pl2");
    const RunOutcome run = RenderIn(folder, c.args);
    ASSERT_EQ(run.exitCode, 0) << c.args[1] << ": " << run.err;
    std::set<std::string> expected = {"p.pl2", "q.pl2"};
    for (const std::string& file : c.files) {
      expected.insert(file);
      // A made patch's file stays beside its sound.
      if (c.args[0] == "--category" || c.args[0] == "--vary")
        expected.insert(fs::path(file).replace_extension(".pl2").string());
      const Decoded d = Decode(folder / ("work/" + file));
      EXPECT_EQ(d.info.format, c.format) << file;
      EXPECT_EQ(d.info.samplerate, c.rate) << file;
      EXPECT_EQ(d.info.channels, 1) << file;
      EXPECT_GT(d.samples.size(), 0u) << file;
    }
    EXPECT_EQ(FilesIn(folder), expected) << c.args[1];
  }
}

// FLAC at 44 100 Hz and 16 bits holds the render's samples; peak and trim act on them.
TEST(RenderExport, LosslessHoldsTheRenderAndPeakAndTrimActOnIt) {
  TempFolder folder;
  WritePatch(folder, "p.pl2");
  ASSERT_EQ(RenderIn(folder, {"--seed", "3", "-o", "own.wav", "p.pl2"}).exitCode, 0);
  ASSERT_EQ(RenderIn(folder, {"--seed", "3", "-o", "same.flac", "p.pl2"}).exitCode, 0);
  ASSERT_EQ(RenderIn(folder, {"--seed", "3", "-o", "low.wav", "--peak", "-6", "--trim", "p.pl2"})
                .exitCode,
            0);
  const Decoded own = Decode(folder / "work/own.wav");
  EXPECT_EQ(Decode(folder / "work/same.flac").samples, own.samples);
  const Decoded low = Decode(folder / "work/low.wav");
  double peak = 0;
  for (double x : low.samples)
    peak = std::max(peak, std::fabs(x));
  EXPECT_NEAR(peak, std::pow(10.0, -6 / 20.0), 1.0 / 32768);
  EXPECT_LE(low.samples.size(), own.samples.size());
  // Trimmed: the end holds sound within the last 5 ms.
  size_t last = 0;
  for (size_t i = 0; i < low.samples.size(); ++i) {
    if (std::fabs(low.samples[i]) >= 0.001)
      last = i;
  }
  EXPECT_LE(low.samples.size() - last, 44100 * 5 / 1000 + 1);
}

// A made batch in another format encodes each made patch's own render: in FLAC at 44 100 Hz
// and 16 bits each sound holds the samples of the same patch in the batch written as WAV, on
// one thread and on two.
TEST(RenderExport, MadeBatchesEncodeEachPatchsOwnRender) {
  constexpr int kCount = 4;
  for (const char* jobs : {"1", "2"}) {
    TempFolder folder;
    const std::vector<std::string> batch = {
        "--seed", "5", "-j", jobs, "--category", "coin", "--count", std::to_string(kCount)};
    std::vector<std::string> wavRun = batch;
    wavRun.insert(wavRun.end(), {"-o", "w"});
    std::vector<std::string> flacRun = batch;
    flacRun.insert(flacRun.end(), {"--format", "flac", "-o", "f"});
    ASSERT_EQ(RenderIn(folder, wavRun).exitCode, 0);
    ASSERT_EQ(RenderIn(folder, flacRun).exitCode, 0);
    std::set<std::vector<double>> sounds;
    for (int k = 1; k <= kCount; ++k) {
      const std::string name = "coin-0" + std::to_string(k);
      const Decoded wav = Decode(folder / ("work/w/" + name + ".wav"));
      EXPECT_EQ(Decode(folder / ("work/f/" + name + ".flac")).samples, wav.samples)
          << name << ", -j " << jobs;
      sounds.insert(wav.samples);
    }
    // The patches sound unlike one another, so that a sound under another patch's name shows.
    EXPECT_EQ(sounds.size(), static_cast<size_t>(kCount));
  }
}

TEST(RenderExport, ImpossibleChoicesAreUsageErrorsThatWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--format", "opus", "--rate", "22050"}, "48000 Hz only"},
      {{"-o", "x.opus", "--rate", "44100"}, "48000 Hz only"},
      {{"--format", "flac", "--bits", "8"}, "16 or 24"},
      {{"-o", "x.flac", "--bits", "32f"}, "16 or 24"},
      {{"--peak", "1"}, "from -60 to 0"},
      {{"--peak", "+0.5"}, "above full scale"},
      {{"--peak", "loud"}, "from -60 to 0"},
      {{"--format", "ogg", "--bits", "16"}, "no bit depth"},
      {{"--rate", "32000"}, "11025, 22050, 44100 or 48000"},
      {{"--bits", "12"}, "8, 16, 24 or 32f"},
      {{"--format", "mp3"}, "wav, flac, ogg or opus"},
      {{"-o", "x.wav", "--format", "flac"}, "extension .flac"},
      {{"--category", "coin", "--format", "opus", "--rate", "11025"}, "48000 Hz only"},
      {{"--vary", "2", "--format", "flac", "--bits", "8", "p.pl2"}, "16 or 24"},
      {{"--format", "ogg", "--bits", "24", "p.pl2", "q.pl2"}, "no bit depth"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WritePatch(folder, "p.pl2");
    WritePatch(folder, "q.pl2");
    const RunOutcome run = RenderIn(folder, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args[1];
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"p.pl2", "q.pl2"})) << c.args[1];
  }
}

}  // namespace
}  // namespace plim
