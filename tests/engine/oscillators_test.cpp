#include "engine/oscillators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/whole_buffer.h"

namespace plim {
namespace {

using namespace plim::testing;

constexpr int32_t kMin = -2147483647 - 1;

// A generator over its own buffer.
struct GenFixture {
  explicit GenFixture(int32_t capacity, double period = 100.0) : buffer(capacity, 0) {
    gen.samples = buffer.data();
    gen.capacity = capacity;
    gen.period = period;
  }
  std::vector<int32_t> buffer;
  Generator gen;
  RunState state;
};

TEST(Oscillators, PeriodFromPitch) {
  // 44100 / (440 * 2^(3/12)): 523.25 Hz at the default transposition.
  EXPECT_EQ(GeneratorPeriod(0, 0, 3), 84.28075434702004);
  EXPECT_EQ(GeneratorPeriod(0, 0, 3) * 16.0, 1348.4920695523206);
  EXPECT_DOUBLE_EQ(GeneratorPeriod(-3, 0, 3), 44100.0 / 440.0);
  EXPECT_DOUBLE_EQ(GeneratorPeriod(9, 0, 3), 44100.0 / 440.0 / 2.0);  // an octave: 12 semitones
  EXPECT_DOUBLE_EQ(GeneratorPeriod(-4, 100, 3), 44100.0 / 440.0);     // fine 100 = 1 semitone
}

TEST(Oscillators, SampleCountFromLength) {
  EXPECT_EQ(SampleCountFor(441000, 75), 33075);
  EXPECT_EQ(SampleCountFor(441000, 1000), 441000);
  EXPECT_EQ(SampleCountFor(441000, 1), 441);
  EXPECT_EQ(SampleCountFor(999, 1), 0);
}

TEST(Oscillators, SawRampWrapsAtOneAndAHalfPeriods) {
  GenFixture f(400);
  Generate(f.gen, 1, 400, 100, f.state, nullptr);
  EXPECT_EQ(f.gen.count, 400);
  EXPECT_EQ(f.buffer[0], -1073741823);  // (0 - 0.5) * 2147483647 truncated
  EXPECT_EQ(f.buffer[150], 2147483647);
  // 1.01 * 2147483647 = 2168958483.47 -> 2168958483 - 2^32
  EXPECT_EQ(f.buffer[151], -2126008813);
  // The ramp repeats about every 200 samples.
  EXPECT_NEAR(static_cast<double>(f.buffer[350]), static_cast<double>(f.buffer[150]), 30.0);
}

TEST(Oscillators, PulseFiresWhereTheRampCrossesZeroUpwards) {
  GenFixture f(1000);
  Generate(f.gen, 4, 1000, 100, f.state, nullptr);
  std::vector<int> fired;
  for (int i = 0; i < 1000; ++i) {
    if (f.buffer[i] != 0) {
      EXPECT_EQ(f.buffer[i], 2147483647);
      fired.push_back(i);
    }
  }
  // Upward crossings at x = 0.5 + k * 2.0000000009313226: i = 50, 251, 451, 651, 851.
  EXPECT_EQ(fired, (std::vector<int>{50, 251, 451, 651, 851}));
}

TEST(Oscillators, OneSidedWaveformsKeepTheirSign) {
  struct Case {
    int waveform;
    bool nonNegative;
  };
  for (const Case c : {Case{3, true}, Case{9, true}, Case{10, false}}) {
    GenFixture f(3000, 84.28075434702004);
    Generate(f.gen, c.waveform, 3000, 100, f.state, nullptr);
    int nonZero = 0;
    for (int32_t v : f.buffer) {
      if (c.nonNegative) {
        EXPECT_GE(v, 0) << c.waveform;
      } else {
        EXPECT_LE(v, 0) << c.waveform;
      }
      nonZero += v != 0;
    }
    EXPECT_GT(nonZero, 1000) << c.waveform;
  }
}

TEST(Oscillators, SineAndTriangleFollowTheirFormulas) {
  const double period = 84.28075434702004;
  GenFixture sine(300, period);
  Generate(sine.gen, 0, 300, 100, sine.state, nullptr);
  GenFixture tri(300, period);
  Generate(tri.gen, 2, 300, 100, tri.state, nullptr);
  for (int i : {0, 1, 21, 42, 100, 299}) {
    const double x = i / period;
    const double s = std::sin(x * 6.28318) * 2147483647.0;
    EXPECT_EQ(sine.buffer[i], static_cast<int32_t>(s)) << i;  // within 32 bits: no wrap
    // Triangle 2|m| - 2147483646 while the ramp has not wrapped yet (x < 1.5).
    if (x < 1.5) {
      const int64_t m = static_cast<int64_t>((x - 0.5) * 2147483647.0);
      const int64_t t = 2 * (m < 0 ? -m : m) - 2147483646;
      EXPECT_EQ(tri.buffer[i], static_cast<int32_t>(static_cast<uint32_t>(t))) << i;
    }
  }
  EXPECT_EQ(tri.buffer[0], 0);  // 2 * 1073741823 - 2147483646
}

TEST(Oscillators, PlimWaveformsReversedAreSilentAfterStepZero) {
  for (int waveform : {8, 11}) {
    GenFixture f(200);
    f.gen.reverse = 1;
    Generate(f.gen, waveform, 200, 100, f.state, nullptr);
    EXPECT_EQ(f.buffer[0], waveform == 8 ? -1073741823 : 0);
    for (int i = 1; i < 200; ++i)
      ASSERT_EQ(f.buffer[i], 0) << waveform << " at " << i;
  }
  // Forward "Plim" at x = 1: (1 - 0.5) * full scale.
  GenFixture f(200);
  Generate(f.gen, 8, 200, 100, f.state, nullptr);
  EXPECT_EQ(f.buffer[100], 1073741823);
}

TEST(Oscillators, FeedBackCarriesItsValueAcrossRuns) {
  GenFixture f(50);
  Generate(f.gen, 7, 50, 100, f.state, nullptr);
  // Step 0: v = trunc(-0.5 * -2147483647) = 1073741823; value = 0 - v.
  EXPECT_EQ(f.buffer[0], -1073741823);
  EXPECT_EQ(f.buffer[1], -1073741823 / 3 - static_cast<int32_t>((0.01 - 0.5) * -2147483647.0));
  EXPECT_EQ(f.state.feedbackState, f.buffer[49] / 3);

  // The next run starts from the carried value; the difference decays by 3 per sample.
  const int32_t carried = f.state.feedbackState;
  std::vector<int32_t> first = f.buffer;
  Generate(f.gen, 7, 50, 100, f.state, nullptr);
  EXPECT_EQ(f.buffer[0], carried - 1073741823);
  EXPECT_NE(f.buffer[0], first[0]);
  EXPECT_EQ(f.buffer[1] - first[1], (f.buffer[0] / 3) - (first[0] / 3));
}

TEST(Oscillators, SuperSawSumsSevenDetunedRamps) {
  GenFixture f(100);
  Generate(f.gen, 6, 100, 100, f.state, nullptr);
  EXPECT_EQ(f.buffer[0], 0);
  const double x = 37 / 100.0;
  int64_t sum = 0;
  for (int n : {497, 496, 495, 494})
    sum += static_cast<int64_t>(n * x / 500 * 2147483647.0) / 8;
  for (int n : {494, 493, 492})
    sum -= static_cast<int64_t>(n * x / 501 * 2147483647.0) / 8;
  EXPECT_EQ(f.buffer[37], static_cast<int32_t>(static_cast<uint32_t>(sum)));
}

TEST(Oscillators, NoiseDrawsOncePerSample) {
  GenFixture f(64);
  f.state.random.Seed(99);
  Generate(f.gen, 5, 64, 100, f.state, nullptr);
  RandomGenerator reference;
  reference.Seed(99);
  for (int i = 0; i < 64; ++i) {
    const double r = reference.Next() * 65536.0;
    EXPECT_EQ(f.buffer[i], static_cast<int32_t>(r * (i / 100.0))) << i;  // within 32 bits here
  }
  EXPECT_EQ(f.state.random.Next(), reference.Next());
}

TEST(Oscillators, LevelScaling) {
  struct Case {
    int32_t lfo, volume;
    int32_t (*expected)(int32_t raw);
  };
  const Case cases[] = {
      {0, 100, [](int32_t s) { return s; }},  // no scaling at all
      {0, 0, [](int32_t) { return 0; }},
      {0, 37, [](int32_t s) { return s / 100 * 37; }},
      {1, 100, [](int32_t s) { return s / 10000 * 100; }},
      {1, 55, [](int32_t s) { return s / 10000 * 55; }},
  };
  GenFixture raw(500, 84.28075434702004);
  Generate(raw.gen, 0, 500, 100, raw.state, nullptr);
  for (const auto& c : cases) {
    GenFixture f(500, 84.28075434702004);
    f.gen.lfo = c.lfo;
    Generate(f.gen, 0, 500, c.volume, f.state, nullptr);
    for (int i = 0; i < 500; ++i) {
      ASSERT_EQ(f.buffer[i], c.expected(raw.buffer[i])) << c.lfo << "/" << c.volume << " @" << i;
    }
  }
}

TEST(Oscillators, WaveformOutsideTheListWritesNothing) {
  for (int waveform : {-1, 14, 1000}) {
    GenFixture f(100);
    Generate(f.gen, waveform, 100, 100, f.state, nullptr);
    EXPECT_EQ(f.gen.count, 100);
    for (int32_t v : f.buffer)
      ASSERT_EQ(v, 0);
  }
}

struct RecordingSource : SampleSourceSeam {
  int calls = 0;
  int generatorIndex = -1, waveform = -1;
  double period = 0;
  int32_t count = -1, capacity = -1;
  void RenderSource(int gi, int wf, double p, int32_t n, int32_t* samples, int32_t cap) override {
    ++calls;
    generatorIndex = gi;
    waveform = wf;
    period = p;
    count = n;
    capacity = cap;
    for (int32_t i = 0; i < n; ++i)
      samples[i] = 1000 + i;
  }
};

TEST(Oscillators, SampleSourcesAreReachedThroughTheSeam) {
  for (int waveform : {kWaveformRom, kWaveformWaveIn}) {
    GenFixture f(64, 12.5);
    f.gen.generatorIndex = 1;
    RecordingSource source;
    Generate(f.gen, waveform, 40, 50, f.state, &source);
    EXPECT_EQ(source.calls, 1);
    EXPECT_EQ(source.generatorIndex, 1);
    EXPECT_EQ(source.waveform, waveform);
    EXPECT_EQ(source.period, 12.5);
    EXPECT_EQ(source.count, 40);
    EXPECT_EQ(source.capacity, 64);
    EXPECT_EQ(f.buffer[7], 1007 / 100 * 50);  // the level still applies
    EXPECT_EQ(f.buffer[40], 0);
    // Without a source the generator is silent.
    GenFixture silent(64);
    Generate(silent.gen, waveform, 40, 100, silent.state, nullptr);
    for (int32_t v : silent.buffer)
      ASSERT_EQ(v, 0);
  }
}

TEST(Oscillators, SyncRepeatsTheFirstWholePeriod) {
  std::vector<int32_t> buf(1000);
  for (int i = 0; i < 1000; ++i)
    buf[i] = i * 7 + 1;
  SyncToPeriod(84.28075434702004, buf.data(), 1000);
  for (int k = 0; k < 1000; ++k)
    ASSERT_EQ(buf[k], (k % 84) * 7 + 1) << k;

  // A period below one sample (or not a number) leaves the buffer alone.
  for (double period : {0.99, 0.0, -5.0, std::nan(""), 1e300}) {
    std::vector<int32_t> same(100);
    for (int i = 0; i < 100; ++i)
      same[i] = i;
    SyncToPeriod(period, same.data(), 100);
    for (int i = 0; i < 100; ++i)
      ASSERT_EQ(same[i], i);
  }
}

}  // namespace
}  // namespace plim
