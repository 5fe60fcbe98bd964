#include "samples/sample_sources.h"

#include <gtest/gtest.h>

#include <cmath>

#include "samples/sample_rom.h"
#include "samples/wave_header.h"
#include "tests/samples/test_support.h"
#include "tests/support/core_fakes.h"
#include "tests/support/files.h"

namespace plim {
namespace {

using testing::RecordingMessages;
using testing::TempFolder;
using testing::WriteAll;
using testsupport::MonoWave;
using testsupport::RomBytes;
using testsupport::WaveBytes;
using testsupport::WaveFields;

constexpr int32_t kUntouched = 0x5A5A5A5A;

// The generator's period for a pitch with the default general pitch of 3 semitones.
double PeriodForPitch(int pitch) {
  return 44100.0 / (440.0 * std::pow(2.0, (pitch + 3 + 0 / 100.0) / 12.0));
}

class SourceTest : public ::testing::Test {
 protected:
  std::vector<int32_t> Rom(const std::string& bytes, double period, int32_t count,
                           int32_t capacity = -1) {
    WriteAll(romPath, bytes);
    return RenderRom(period, count, capacity);
  }
  std::vector<int32_t> RenderRom(double period, int32_t count, int32_t capacity = -1) {
    if (capacity < 0)
      capacity = count;
    std::vector<int32_t> out(static_cast<size_t>(capacity) + 8, kUntouched);
    RenderRomSource(romPath, period, count, out.data(), capacity, sink);
    return out;
  }
  std::vector<int32_t> Wave(const std::string& bytes, double period, int32_t maxSize,
                            int32_t capacity) {
    WriteAll(wavePath, bytes);
    return RenderWave(period, maxSize, capacity);
  }
  std::vector<int32_t> RenderWave(double period, int32_t maxSize, int32_t capacity) {
    std::vector<int32_t> out(static_cast<size_t>(capacity) + 8, kUntouched);
    RenderWaveSource(wavePath, period, capacity, maxSize, out.data(), capacity, sink);
    return out;
  }

  TempFolder folder;
  std::string romPath = folder / "a.rom";
  std::string wavePath = folder / "a.wav";
  RecordingMessages sink;
};

TEST_F(SourceTest, RomSpansOnePeriodAndRepeats) {
  // N = 4 over a period of 8 samples: x = i / 2, halfway values between neighbours, and the
  // last half-step interpolates towards the first sample again.
  const auto out = Rom(RomBytes({0, 1000, 2000, 3000}), 8.0, 18);
  const int expected[] = {0,   500,  1000, 1500, 2000, 2500, 3000, 1500, 0,
                          500, 1000, 1500, 2000, 2500, 3000, 1500, 0,    500};
  for (int i = 0; i < 18; ++i)
    EXPECT_EQ(out[i], expected[i] * 65536) << i;
  EXPECT_EQ(out[18], kUntouched);
  EXPECT_TRUE(sink.texts.empty());
}

TEST_F(SourceTest, RomInterpolationTruncatesTowardZero) {
  const auto out = Rom(RomBytes({-5, 0}), 4.0, 5);
  const int expected[] = {-5, -2, 0, -2, -5};  // -2.5 becomes -2, not -3
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(out[i], expected[i] * 65536) << i;
}

TEST_F(SourceTest, OneSampleRomIsNearlyConstant) {
  // v * (1 - f) + v * f can land just below v, and truncation then gives v - 1. For v = 12345
  // at the default period, 2 of the first 5000 positions do so (IEEE doubles, worked out
  // separately).
  const int v = 12345;
  const auto out = Rom(RomBytes({static_cast<int16_t>(v)}), PeriodForPitch(0), 5000);
  EXPECT_EQ(out[0], v * 65536);
  int dips = 0;
  for (int i = 0; i < 5000; ++i) {
    ASSERT_TRUE(out[i] == v * 65536 || out[i] == (v - 1) * 65536) << i;
    dips += out[i] != v * 65536;
  }
  EXPECT_EQ(dips, 2);
}

TEST_F(SourceTest, RomPhaseIsTruncatedInSixtyFourBits) {
  // At a period of 2^-20 samples, x = 3 * i * 2^20 is always a multiple of N = 3: every
  // output is a[0]. A phase cut to 32 bits would wander over the whole table.
  auto out = Rom(RomBytes({1000, 2000, 3000}), std::ldexp(1.0, -20), 5000);
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(out[i], 1000 * 65536) << i;
  // Beyond 2^63 the phase is still a multiple of 3 and still inside the table.
  out = RenderRom(std::ldexp(1.0, -62), 50);
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(out[i], 1000 * 65536) << i;
}

TEST_F(SourceTest, RomWithoutAUsablePeriodStaysInsideTheTable) {
  WriteAll(romPath, RomBytes({-32768, 32767, 5}));
  // A period of 0 or NaN gives no position: nothing is written.
  for (double period : {0.0, std::nan("")}) {
    const auto out = RenderRom(period, 100);
    for (int i = 1; i < 100; ++i)
      ASSERT_EQ(out[i], kUntouched) << period << " " << i;
  }
  // A backward phase is taken modulo N into the table (sanitizers watch the indexes).
  const auto out = RenderRom(-3.7, 1000);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(out[i] % 65536, 0) << i;
}

TEST_F(SourceTest, RomLengthLimitsAndBrokenFiles) {
  // 100000 samples play, 100001 are ignored without a message.
  std::vector<int16_t> samples(100000, 300);
  auto out = Rom(RomBytes(samples), 100.0, 10);
  EXPECT_EQ(out[9], 300 * 65536);
  samples.push_back(300);
  out = Rom(RomBytes(samples), 100.0, 10);
  EXPECT_EQ(out[0], kUntouched);
  out = Rom(RomBytes({}), 100.0, 10);  // no sample at all
  EXPECT_EQ(out[0], kUntouched);
  EXPECT_TRUE(sink.texts.empty());

  // A wrong signature is reported at every render.
  WriteAll(romPath, RomBytes({1, 2}, -1, "Plim Rom"));
  RenderRom(100.0, 10);
  out = RenderRom(100.0, 10);
  EXPECT_EQ(out[0], kUntouched);
  EXPECT_EQ(sink.texts,
            (std::vector<std::string>{"ファイルが壊れてます！", "ファイルが壊れてます！"}));
}

TEST_F(SourceTest, NoFileMeansSilenceWithoutAMessage) {
  for (const std::string& path : {std::string(), folder / "missing.rom", folder.path().string()}) {
    std::vector<int32_t> out(10, kUntouched);
    RenderRomSource(path, 100.0, 10, out.data(), 10, sink);
    RenderWaveSource(path, 100.0, 10, 441000, out.data(), 10, sink);
    EXPECT_EQ(out, std::vector<int32_t>(10, kUntouched)) << path;
  }
  EXPECT_TRUE(sink.texts.empty());
}

TEST_F(SourceTest, RomNeverWritesPastCapacity) {
  const auto out = Rom(RomBytes({7}), 10.0, 100, 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(out[i], 7 * 65536);
  for (size_t i = 10; i < out.size(); ++i)
    EXPECT_EQ(out[i], kUntouched);
}

TEST_F(SourceTest, FilesAreReadAgainAtEveryRender) {
  auto out = Rom(RomBytes({100}), 10.0, 4);
  EXPECT_EQ(out[3], 100 * 65536);
  out = Rom(RomBytes({-200}), 10.0, 4);
  EXPECT_EQ(out[3], -200 * 65536);

  out = Wave(MonoWave({11, 11, 11, 11}), PeriodForPitch(0), 441000, 4);
  EXPECT_EQ(out[1], 11 * 65536);
  out = Wave(MonoWave({-12, -12, -12, -12}), PeriodForPitch(0), 441000, 4);
  EXPECT_EQ(out[1], -12 * 65536);
}

std::vector<int16_t> Ramp(int count, int slope, int offset) {
  std::vector<int16_t> samples(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k)
    samples[static_cast<size_t>(k)] = static_cast<int16_t>(slope * k + offset);
  return samples;
}

TEST_F(SourceTest, WaveAtTheDefaultPitchPlaysVerySlightlySlower) {
  // step = (100 / P) / 2^(1/4) = 44000 / 44100 at pitch 0: a ramp of slope 10 comes out with
  // slope 10 * 440 / 441, within the truncation of one unit.
  const int n = 1000;
  const auto out = Wave(MonoWave(Ramp(n, 10, 0)), PeriodForPitch(0), 441000, 2000);
  for (int j = 0; j < n; ++j) {
    const double expected = 10.0 * j * 44000.0 / 44100.0;
    ASSERT_EQ(out[j] % 65536, 0) << j;
    ASSERT_NEAR(out[j] / 65536, expected, 1.0) << j;
  }
  // As many values as the file has samples; the rest is left alone.
  for (int j = n; j < 2000; ++j)
    ASSERT_EQ(out[j], kUntouched) << j;
}

TEST_F(SourceTest, WavePitchedUpAnOctavePlaysInHalfTheTimeThenSilence) {
  const int n = 1000;
  const auto out = Wave(MonoWave(Ramp(n, 10, 5)), PeriodForPitch(12), 441000, 2000);
  const double step = 2.0 * 44000.0 / 44100.0;
  for (int j = 0; j < 500; ++j)
    ASSERT_NEAR(out[j] / 65536, 10.0 * j * step + 5.0, 1.0) << j;
  // From position n on both neighbours lie past the file: zeros, up to n values written.
  for (int j = 502; j < n; ++j)
    ASSERT_EQ(out[j], 0) << j;
  for (int j = n; j < 2000; ++j)
    ASSERT_EQ(out[j], kUntouched) << j;
}

TEST_F(SourceTest, WaveReadsAtMostMaxSizeSamples) {
  const std::vector<int16_t> samples(1000, 1000);
  // Slower than recorded: 100 values, all inside the first 100 samples.
  auto out = Wave(MonoWave(samples), PeriodForPitch(0), 100, 1000);
  for (int j = 0; j < 100; ++j)
    ASSERT_EQ(out[j], 1000 * 65536) << j;
  for (int j = 100; j < 1000; ++j)
    ASSERT_EQ(out[j], kUntouched) << j;
  // An octave up the position reaches MaxSize - 1 = 99 at j = 50 and the source stops there.
  out = RenderWave(PeriodForPitch(12), 100, 1000);
  EXPECT_EQ(out[49], 1000 * 65536);
  for (int j = 50; j < 1000; ++j)
    ASSERT_EQ(out[j], kUntouched) << j;
}

TEST_F(SourceTest, WaveDataChunkLongerThanTheFileGivesOnlyThePresentSamples) {
  WaveFields fields;
  fields.samples = {500, 500, 500};
  fields.dataSize = 2000;
  const auto out = Wave(WaveBytes(fields) + "x", PeriodForPitch(0), 441000, 100);
  EXPECT_EQ(out[0], 500 * 65536);
  EXPECT_EQ(out[1], 500 * 65536);
  EXPECT_EQ(out[3], kUntouched);  // three values for three samples (the odd byte is none)
}

TEST_F(SourceTest, WaveNeverWritesPastCapacity) {
  const auto out = Wave(MonoWave(std::vector<int16_t>(100, 9)), PeriodForPitch(0), 441000, 10);
  for (int j = 0; j < 10; ++j)
    EXPECT_EQ(out[j], 9 * 65536);
  for (size_t j = 10; j < out.size(); ++j)
    EXPECT_EQ(out[j], kUntouched);
}

TEST_F(SourceTest, WaveHeaderFailureIsShownAtEveryRender) {
  WaveFields fields;
  fields.channels = 2;
  fields.samples = {1, 2};
  WriteAll(wavePath, WaveBytes(fields));
  RenderWave(PeriodForPitch(0), 441000, 10);
  const auto out = RenderWave(PeriodForPitch(0), 441000, 10);
  EXPECT_EQ(out[0], kUntouched);
  EXPECT_EQ(sink.texts, (std::vector<std::string>{kWaveNotMonoMessage, kWaveNotMonoMessage}));
}

TEST_F(SourceTest, ImportCountsTheSamplesOfTheDataChunk) {
  struct Case {
    int64_t dataSize;
    int32_t expected;
  };
  for (const Case& c : {Case{2000, 1000}, Case{7, 3}, Case{0, 0}, Case{0xFFFFFFFFll, 2147483647}}) {
    WaveFields fields;
    fields.dataSize = c.dataSize;
    WriteAll(wavePath, WaveBytes(fields));
    EXPECT_EQ(ImportWaveFile(wavePath, sink), c.expected) << c.dataSize;
    EXPECT_EQ(ImportWaveFileChecked(wavePath, sink), std::optional<int32_t>(c.expected));
  }
  EXPECT_TRUE(sink.texts.empty());

  // A file that cannot be opened imports nothing and says nothing.
  EXPECT_EQ(ImportWaveFile(folder / "missing.wav", sink), 0);
  EXPECT_EQ(ImportWaveFileChecked(folder / "missing.wav", sink), std::nullopt);
  EXPECT_TRUE(sink.texts.empty());

  WaveFields fields;
  fields.sampleRate = 22050;
  fields.byteRate = 44100;
  WriteAll(wavePath, WaveBytes(fields));
  EXPECT_EQ(ImportWaveFile(wavePath, sink), 0);
  EXPECT_EQ(sink.texts, std::vector<std::string>{kWaveNot44kMessage});
}

}  // namespace
}  // namespace plim
