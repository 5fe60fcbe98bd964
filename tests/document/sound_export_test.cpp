// Exported files read back: every format, rate and depth decoded with libsndfile (and once with
// sox, a second decoder), lossless files sample for sample against the conversion they should
// hold, lossy ones by their length and their error against the sound; the peak and the
// trimming measured on the samples read back; the rules of ResolveExport.
#include "document/sound_export.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "document/export_options.h"
#include "document/wav_writer.h"
#include "samples/file_error.h"
#include "tests/support/core_fakes.h"
#include "tests/support/files.h"

namespace plim {
namespace {

constexpr double kFull = 2147483648.0;
constexpr double kPi = std::numbers::pi;

struct ReadBack {
  SF_INFO info{};
  std::vector<double> samples;  // full scale 1.0, as libsndfile scales every format
};

ReadBack ReadWithSndfile(const std::string& path) {
  ReadBack r;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &r.info);
  if (f == nullptr) {
    ADD_FAILURE() << "libsndfile cannot read " << path << ": " << sf_strerror(nullptr);
    return r;
  }
  r.samples.resize(static_cast<size_t>(r.info.frames) * static_cast<size_t>(r.info.channels));
  r.samples.resize(
      static_cast<size_t>(sf_read_double(f, r.samples.data(), sf_count_t(r.samples.size()))));
  sf_close(f);
  return r;
}

// The sound of most cases: 0.5 s of 440 Hz under a smooth sin² envelope peaking at 0.9 of full
// scale, with the lowest bits of every sample set so that each depth's cut shows, then 0.3 s of
// silence. Band-limited: resampled, it stays the same function of time.
double ToneAt(double t) {
  if (t < 0 || t >= 0.5)
    return 0.0;
  const double window = std::sin(kPi * t / 0.5);
  return 0.9 * window * window * std::sin(2 * kPi * 440.0 * t);
}

std::vector<int32_t> ToneSamples() {
  std::vector<int32_t> s(static_cast<size_t>(0.8 * kOwnRate));
  for (size_t i = 0; i < s.size(); ++i) {
    const double v = ToneAt(static_cast<double>(i) / kOwnRate) * kFull;
    // Low bits that every depth but 32-bit float drops (float keeps 24 of them).
    s[i] = v == 0.0 ? 0 : static_cast<int32_t>(std::trunc(v)) ^ static_cast<int32_t>(i & 0x7F);
  }
  return s;
}

// The signal-to-noise ratio in dB of got against want, both full scale 1.0, over the shorter.
double SnrDb(const std::vector<double>& want, const std::vector<double>& got) {
  double signal = 0, noise = 0;
  const size_t n = std::min(want.size(), got.size());
  for (size_t i = 0; i < n; ++i) {
    signal += want[i] * want[i];
    noise += (want[i] - got[i]) * (want[i] - got[i]);
  }
  return noise == 0 ? 1000.0 : 10 * std::log10(signal / noise);
}

// What the tone is at the rate: the function sampled at that rate.
std::vector<double> ToneAtRate(int32_t rate, size_t length) {
  std::vector<double> v(length);
  for (size_t i = 0; i < length; ++i)
    v[i] = ToneAt(static_cast<double>(i) / rate);
  return v;
}

// The value a 32-bit sample holds once cut to the depth, as libsndfile reads it back (full
// scale 1.0): the upper bits, as the program's own WAV writer takes them.
double CutToDepth(int32_t sample, ExportDepth depth) {
  switch (depth) {
    case ExportDepth::U8:
      return static_cast<double>(sample >> 24) / 128.0;
    case ExportDepth::S16:
      return static_cast<double>(sample >> 16) / 32768.0;
    case ExportDepth::S24:
      return static_cast<double>(sample >> 8) / 8388608.0;
    case ExportDepth::F32:
      return static_cast<double>(static_cast<float>(static_cast<double>(sample) / kFull));
  }
  return 0;
}

int SubtypeOf(ExportDepth depth) {
  switch (depth) {
    case ExportDepth::U8:
      return SF_FORMAT_PCM_U8;
    case ExportDepth::S16:
      return SF_FORMAT_PCM_16;
    case ExportDepth::S24:
      return SF_FORMAT_PCM_24;
    case ExportDepth::F32:
      return SF_FORMAT_FLOAT;
  }
  return 0;
}

struct FormatCase {
  ExportFormat format;
  int32_t rate;
  ExportDepth depth;
};

std::string CaseName(const FormatCase& c) {
  return std::string(FormatWord(c.format)) + "_" + std::to_string(c.rate) +
         (IsLossless(c.format) ? std::string("_") + DepthWord(c.depth) : "");
}

std::vector<FormatCase> EveryFormatRateDepth() {
  std::vector<FormatCase> cases;
  for (int32_t rate : kExportRates) {
    for (ExportDepth depth : kExportDepths)
      cases.push_back({ExportFormat::Wav, rate, depth});
    for (ExportDepth depth : {ExportDepth::S16, ExportDepth::S24})
      cases.push_back({ExportFormat::Flac, rate, depth});
    cases.push_back({ExportFormat::OggVorbis, rate, ExportDepth::S16});
  }
  cases.push_back({ExportFormat::Opus, kOpusRate, ExportDepth::S16});
  return cases;
}

class ExportReadBack : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ExportReadBack, HoldsTheSoundAtItsRateAndDepth) {
  const FormatCase c = GetParam();
  ExportChoice choice{c.format, c.rate, std::nullopt, std::nullopt, false};
  if (IsLossless(c.format))
    choice.depth = c.depth;
  const ResolvedExport resolved = ResolveExport(choice);
  ASSERT_EQ(resolved.problem, "");
  const ExportOptions& options = resolved.options;

  testing::TempFolder folder;
  const std::string path = folder / (std::string("sound") + FormatExtension(c.format));
  const std::vector<int32_t> tone = ToneSamples();
  std::vector<int16_t> work(tone.size());
  WriteExportFile(path, tone.data(), static_cast<int32_t>(tone.size()), work.data(), options);

  const ReadBack r = ReadWithSndfile(path);
  EXPECT_EQ(r.info.samplerate, c.rate);
  EXPECT_EQ(r.info.channels, 1);
  const int major = r.info.format & SF_FORMAT_TYPEMASK;
  const int subtype = r.info.format & SF_FORMAT_SUBMASK;
  const double expectedLength = static_cast<double>(tone.size()) * c.rate / kOwnRate;

  switch (c.format) {
    case ExportFormat::Wav:
    case ExportFormat::Flac: {
      EXPECT_EQ(major, c.format == ExportFormat::Wav ? SF_FORMAT_WAV : SF_FORMAT_FLAC);
      EXPECT_EQ(subtype, SubtypeOf(c.depth));
      if (c.rate == kOwnRate) {
        // The render's samples, each cut to the depth: exactly.
        ASSERT_EQ(r.samples.size(), tone.size());
        size_t differing = 0;
        for (size_t i = 0; i < tone.size(); ++i)
          differing += r.samples[i] != CutToDepth(tone[i], c.depth);
        EXPECT_EQ(differing, 0u);
      } else {
        // Resampled: the same function of time at the new rate, to the depth's precision
        // (6 dB a bit, less a margin for the cut's bias; the resampler's own error is far
        // below that of 24 bits).
        EXPECT_NEAR(static_cast<double>(r.samples.size()), expectedLength, 1.0);
        const double bits = c.depth == ExportDepth::U8 ? 8 : c.depth == ExportDepth::S16 ? 16 : 24;
        EXPECT_GT(SnrDb(ToneAtRate(c.rate, r.samples.size()), r.samples), 6.02 * bits - 12);
      }
      break;
    }
    case ExportFormat::OggVorbis:
    case ExportFormat::Opus: {
      EXPECT_EQ(major, SF_FORMAT_OGG);
      EXPECT_EQ(subtype, c.format == ExportFormat::Opus ? SF_FORMAT_OPUS : SF_FORMAT_VORBIS);
      // Within one codec frame of the sound's length: Vorbis's long block (2048 samples),
      // Opus's 20 ms frame.
      const double frame = c.format == ExportFormat::Opus ? 960 : 2048;
      EXPECT_NEAR(static_cast<double>(r.samples.size()), expectedLength, frame);
      // A perceptual codec keeps the waveform of a tone to within a few percent: 20 dB is
      // well under what it gives (see the figures in the README) and far above what a sound
      // shifted by a millisecond, at the wrong rate or inverted would give (0 dB or less).
      EXPECT_GT(SnrDb(ToneAtRate(c.rate, r.samples.size()), r.samples), 20.0);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryChoice, ExportReadBack, ::testing::ValuesIn(EveryFormatRateDepth()),
                         [](const auto& info) { return CaseName(info.param); });

// The default through WriteExportFile is the program's own writer, and the 16-bit WAV and
// FLAC files libsndfile writes at 44 100 Hz hold exactly the same samples.
TEST(ExportDefault, IsTheProgramsOwnFileAndLibsndfileAgreesWithIt) {
  testing::TempFolder folder;
  const std::vector<int32_t> tone = ToneSamples();
  const auto count = static_cast<int32_t>(tone.size());
  std::vector<int16_t> work(tone.size());
  WriteWaveFile(folder / "own.wav", tone.data(), count, work.data());
  WriteExportFile(folder / "default.wav", tone.data(), count, work.data(), ExportOptions{});
  EXPECT_EQ(testing::ReadAll(folder / "default.wav"), testing::ReadAll(folder / "own.wav"));
  EXPECT_EQ(EncodeSound(tone.data(), count, ExportOptions{}), testing::ReadAll(folder / "own.wav"));

  const ReadBack own = ReadWithSndfile(folder / "own.wav");
  ExportOptions flac;
  flac.format = ExportFormat::Flac;
  ExportOptions trimmedWav;  // through libsndfile, nothing to trim at the tone's end but silence
  trimmedWav.trim = true;
  WriteExportFile(folder / "same.flac", tone.data(), count, work.data(), flac);
  EXPECT_EQ(ReadWithSndfile(folder / "same.flac").samples, own.samples);
  WriteExportFile(folder / "trimmed.wav", tone.data(), count, work.data(), trimmedWav);
  const ReadBack trimmed = ReadWithSndfile(folder / "trimmed.wav");
  ASSERT_LT(trimmed.samples.size(), own.samples.size());
  EXPECT_TRUE(std::equal(trimmed.samples.begin(), trimmed.samples.end(), own.samples.begin()));
}

double PeakOf(const std::vector<double>& v) {
  double peak = 0;
  for (double x : v)
    peak = std::max(peak, std::fabs(x));
  return peak;
}

// Scaled to a peak, after resampling: the highest sample read back is at that level, to the
// depth's step (lossy: within half a dB, as the codec moves peaks).
TEST(ExportPeak, TheHighestSampleReadBackIsAtThePeak) {
  struct Case {
    ExportFormat format;
    int32_t rate;
    ExportDepth depth;
    double peakDb;
    double tolerance;  // of the peak, full scale 1.0
  };
  const Case cases[] = {
      {ExportFormat::Wav, 44100, ExportDepth::S16, -1.0, 1.0 / 32768},
      {ExportFormat::Wav, 22050, ExportDepth::S16, -1.0, 1.0 / 32768},
      {ExportFormat::Wav, 11025, ExportDepth::U8, -6.0, 1.0 / 128},
      {ExportFormat::Flac, 48000, ExportDepth::S24, -0.1, 1.0 / 8388608},
      {ExportFormat::Wav, 48000, ExportDepth::F32, -3.0, 1e-6},
      {ExportFormat::Wav, 44100, ExportDepth::S24, 0.0, 1.0 / 8388608},
      {ExportFormat::OggVorbis, 22050, ExportDepth::S16, -6.0, 0.06 * std::pow(10, -6 / 20.0)},
  };
  testing::TempFolder folder;
  const std::vector<int32_t> tone = ToneSamples();
  std::vector<int16_t> work(tone.size());
  for (const Case& c : cases) {
    ExportChoice choice{c.format, c.rate, std::nullopt, c.peakDb, false};
    if (IsLossless(c.format))
      choice.depth = c.depth;
    const ResolvedExport resolved = ResolveExport(choice);
    ASSERT_EQ(resolved.problem, "");
    const std::string path =
        folder / (CaseName({c.format, c.rate, c.depth}) + FormatExtension(c.format));
    WriteExportFile(path, tone.data(), static_cast<int32_t>(tone.size()), work.data(),
                    resolved.options);
    EXPECT_NEAR(PeakOf(ReadWithSndfile(path).samples), std::pow(10.0, c.peakDb / 20.0), c.tolerance)
        << path;
  }
}

// A sound at full scale with sharp edges rings above full scale once resampled; as rendered it
// is lowered just enough, never clipped: one sample reaches full scale, the rest stay below.
TEST(ExportPeak, ResamplingNeverClips) {
  std::vector<int32_t> square(22050);
  for (size_t i = 0; i < square.size(); ++i)
    square[i] = (i / 50) % 2 == 0 ? 2147483647 : -2147483647;
  std::vector<int16_t> work(square.size());
  testing::TempFolder folder;
  for (int32_t rate : {22050, 48000}) {
    ExportOptions options;
    options.rate = rate;
    options.depth = ExportDepth::F32;
    const std::string path = folder / ("square" + std::to_string(rate) + ".wav");
    WriteExportFile(path, square.data(), static_cast<int32_t>(square.size()), work.data(), options);
    const std::vector<double> got = ReadWithSndfile(path).samples;
    EXPECT_NEAR(PeakOf(got), 1.0, 1e-6) << rate;
    const auto atTop =
        std::count_if(got.begin(), got.end(), [](double x) { return std::fabs(x) > 0.9999; });
    EXPECT_LE(atTop, 2) << rate << ": clipped";
  }
}

// Trimmed: the end below -60 dBFS goes, but for 5 ms. The sound: 0.25 s of a 1 kHz tone at half
// scale, then 0.25 s of it at -66 dBFS (silence by that measure), then 0.25 s of nothing.
TEST(ExportTrim, TheSilentEndGoesButForItsTail) {
  std::vector<int32_t> sound(static_cast<size_t>(0.75 * kOwnRate));
  for (size_t i = 0; i < sound.size(); ++i) {
    const double t = static_cast<double>(i) / kOwnRate;
    const double level = t < 0.25 ? 0.5 : t < 0.5 ? std::pow(10.0, -66 / 20.0) : 0.0;
    sound[i] = static_cast<int32_t>(level * std::sin(2 * kPi * 1000 * t) * kFull);
  }
  std::vector<int16_t> work(sound.size());
  struct Case {
    ExportFormat format;
    int32_t rate;
    double toleranceMs;
  };
  // Lossless: the last sample above the threshold lies in the tone's last half period (0.5 ms);
  // lossy: within a codec frame.
  const Case cases[] = {{ExportFormat::Wav, 44100, 0.6},
                        {ExportFormat::Wav, 22050, 0.6},
                        {ExportFormat::Flac, 48000, 0.6},
                        {ExportFormat::OggVorbis, 44100, 2048 / 44.1},
                        {ExportFormat::Opus, 48000, 20.0}};
  testing::TempFolder folder;
  for (const Case& c : cases) {
    ExportOptions options;
    options.format = c.format;
    options.rate = c.rate;
    options.trim = true;
    const std::string path = folder / (std::to_string(c.rate) + FormatExtension(c.format));
    WriteExportFile(path, sound.data(), static_cast<int32_t>(sound.size()), work.data(), options);
    const ReadBack r = ReadWithSndfile(path);
    const double lengthMs = 1000.0 * static_cast<double>(r.samples.size()) / c.rate;
    EXPECT_NEAR(lengthMs, 250.0 + kTrimTailMs, c.toleranceMs) << path;
    if (IsLossless(c.format)) {
      // Only silence went: the part kept is the tone.
      EXPECT_GT(PeakOf(r.samples), 0.49) << path;
    }
  }
}

// A second decoder: sox reads the WAV, FLAC and Ogg Vorbis files with its own readers and finds
// the rate, the length and (lossless) the samples libsndfile read. (Debian's sox reads Opus
// only through libsndfile itself, so Opus is left out here.)
TEST(ExportReadBackWithSox, SoxDecodesTheSameSound) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "sox is not installed (scripts/install-deps installs it)";
  testing::TempFolder folder;
  const std::vector<int32_t> tone = ToneSamples();
  std::vector<int16_t> work(tone.size());
  const FormatCase cases[] = {{ExportFormat::Wav, 22050, ExportDepth::U8},
                              {ExportFormat::Wav, 48000, ExportDepth::S24},
                              {ExportFormat::Wav, 11025, ExportDepth::F32},
                              {ExportFormat::Flac, 44100, ExportDepth::S24},
                              {ExportFormat::Flac, 22050, ExportDepth::S16},
                              {ExportFormat::OggVorbis, 22050, ExportDepth::S16}};
  for (const FormatCase& c : cases) {
    ExportOptions options;
    options.format = c.format;
    options.rate = c.rate;
    options.depth = c.depth;
    const std::string path = folder / (CaseName(c) + FormatExtension(c.format));
    const std::string raw = folder / (CaseName(c) + ".f64");
    WriteExportFile(path, tone.data(), static_cast<int32_t>(tone.size()), work.data(), options);
    const std::string command = "sox -V1 '" + path + "' -t f64 -e floating-point '" + raw + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint8_t> bytes = testing::ReadAll(raw);
    std::vector<double> sox(bytes.size() / sizeof(double));
    std::memcpy(sox.data(), bytes.data(), sox.size() * sizeof(double));
    const ReadBack r = ReadWithSndfile(path);
    FILE* rate = popen(("soxi -r '" + path + "'").c_str(), "r");
    int soxRate = 0;
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(std::fscanf(rate, "%d", &soxRate), 1);
    pclose(rate);
    EXPECT_EQ(soxRate, c.rate) << path;
    if (IsLossless(c.format)) {
      EXPECT_EQ(sox, r.samples) << path;
    } else {
      EXPECT_NEAR(static_cast<double>(sox.size()), static_cast<double>(r.samples.size()), 2048)
          << path;
      EXPECT_GT(SnrDb(ToneAtRate(c.rate, sox.size()), sox), 20.0) << path;
    }
  }
}

// An export that cannot be written leaves the file that was there.
TEST(ExportFiles, AFailedWriteLeavesTheTarget) {
  testing::TempFolder folder;
  const std::vector<int32_t> tone = ToneSamples();
  std::vector<int16_t> work(tone.size());
  ExportOptions ogg;
  ogg.format = ExportFormat::OggVorbis;
  EXPECT_THROW(WriteExportFile(folder / "missing/x.ogg", tone.data(),
                               static_cast<int32_t>(tone.size()), work.data(), ogg),
               FileError);
  const std::string target = folder / "x.ogg";
  ASSERT_TRUE(testing::WriteAll(target, "old", 3));
  WriteExportFile(target, tone.data(), static_cast<int32_t>(tone.size()), work.data(), ogg);
  EXPECT_GT(testing::ReadAll(target).size(), 3u);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path(), ec))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
}

TEST(ExportChoices, ImpossibleCombinationsNameTheValidChoices) {
  struct Case {
    ExportChoice choice;
    std::string problemHas;  // "" for a valid choice
  };
  const Case cases[] = {
      {{}, ""},
      {{ExportFormat::Opus, 22050, std::nullopt, std::nullopt, false}, "48000 Hz only"},
      {{ExportFormat::Opus, std::nullopt, std::nullopt, std::nullopt, false}, ""},
      {{ExportFormat::Flac, std::nullopt, ExportDepth::U8, std::nullopt, false}, "16 or 24"},
      {{ExportFormat::Flac, std::nullopt, ExportDepth::F32, std::nullopt, false}, "16 or 24"},
      {{ExportFormat::Wav, 32000, std::nullopt, std::nullopt, false},
       "11025, 22050, 44100 or 48000"},
      {{ExportFormat::OggVorbis, std::nullopt, ExportDepth::S24, std::nullopt, false},
       "no bit depth"},
      {{ExportFormat::Wav, std::nullopt, std::nullopt, 0.5, false}, "from -60 to 0"},
      {{ExportFormat::Wav, std::nullopt, std::nullopt, -61.0, false}, "from -60 to 0"},
      {{ExportFormat::Wav, std::nullopt, std::nullopt, 0.0, false}, ""},
      {{ExportFormat::Wav, 11025, ExportDepth::U8, -60.0, true}, ""},
  };
  for (const Case& c : cases) {
    const ResolvedExport r = ResolveExport(c.choice);
    if (c.problemHas.empty())
      EXPECT_EQ(r.problem, "");
    else
      EXPECT_NE(r.problem.find(c.problemHas), std::string::npos) << r.problem;
  }
  const ResolvedExport opus =
      ResolveExport({ExportFormat::Opus, std::nullopt, std::nullopt, std::nullopt, false});
  EXPECT_EQ(opus.options.rate, 48000);
  EXPECT_FALSE(opus.options.IsDefault());
  EXPECT_TRUE(ResolveExport({}).options.IsDefault());
}

TEST(ExportChoices, NamesExtensionsAndDescriptions) {
  EXPECT_EQ(FormatOfPath("/a/b/Coin.OGG"), ExportFormat::OggVorbis);
  EXPECT_EQ(FormatOfPath("x.opus"), ExportFormat::Opus);
  EXPECT_EQ(FormatOfPath("x.flac"), ExportFormat::Flac);
  EXPECT_EQ(FormatOfPath("x.wav"), ExportFormat::Wav);
  EXPECT_EQ(FormatOfPath("out"), std::nullopt);
  EXPECT_EQ(FormatOfPath("/dev/stdout"), std::nullopt);
  ExportOptions o;
  o.format = ExportFormat::OggVorbis;
  o.rate = 22050;
  EXPECT_EQ(DescribeExport(o), "Ogg Vorbis, 22 050 Hz");
  EXPECT_EQ(DescribeExport(ExportOptions{}), "WAV 16-bit, 44 100 Hz");
  o = {ExportFormat::Wav, 11025, ExportDepth::F32, -1.0, true};
  EXPECT_EQ(DescribeExport(o), "WAV 32-bit float, 11 025 Hz");
}

// The desktop's choice in the profile: kept whole, an old profile or a key not understood read as
// the default, and each file type adapting what it cannot take.
TEST(ExportChoices, KeptInTheProfileAndAdaptedToTheFileType) {
  testing::MapSettings settings;
  EXPECT_TRUE(ExportOptionsFor(ExportFormat::Wav, ReadExportSettings(settings)).IsDefault());
  const ExportChoice chosen{ExportFormat::OggVorbis, 22050, ExportDepth::F32, -1.5, true};
  WriteExportSettings(settings, chosen);
  const ExportChoice read = ReadExportSettings(settings);
  EXPECT_EQ(read.format, chosen.format);
  EXPECT_EQ(read.rate, chosen.rate);
  EXPECT_EQ(read.depth, chosen.depth);
  EXPECT_EQ(read.peakDb, chosen.peakDb);
  EXPECT_EQ(read.trim, chosen.trim);

  settings.WriteString(kSectionExport, "Peak", "3");
  settings.WriteInt(kSectionExport, "Rate", 12345);
  settings.WriteString(kSectionExport, "Bits", "12");
  const ExportChoice odd = ReadExportSettings(settings);
  EXPECT_EQ(odd.peakDb, std::nullopt);
  EXPECT_EQ(odd.rate, std::nullopt);
  EXPECT_EQ(odd.depth, std::nullopt);

  struct Case {
    ExportFormat format;
    ExportOptions want;
  };
  const Case cases[] = {
      {ExportFormat::Wav, {ExportFormat::Wav, 22050, ExportDepth::F32, -1.5, true}},
      {ExportFormat::Flac, {ExportFormat::Flac, 22050, ExportDepth::S24, -1.5, true}},
      {ExportFormat::OggVorbis, {ExportFormat::OggVorbis, 22050, ExportDepth::S16, -1.5, true}},
      {ExportFormat::Opus, {ExportFormat::Opus, 48000, ExportDepth::S16, -1.5, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExportOptionsFor(c.format, chosen), c.want) << FormatName(c.format);
  ExportChoice eight = chosen;
  eight.depth = ExportDepth::U8;
  EXPECT_EQ(ExportOptionsFor(ExportFormat::Flac, eight).depth, ExportDepth::S16);
}

}  // namespace
}  // namespace plim
