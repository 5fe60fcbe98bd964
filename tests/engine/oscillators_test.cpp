#include "engine/oscillators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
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

TEST(Oscillators, SineAndTriangle) {
  // A period of 84.28 steps. The triangle folds the ramp, which wraps once it passes 1.5
  // periods.
  const double period = 84.28075434702004;
  GenFixture sine(300, period);
  Generate(sine.gen, 0, 300, 100, sine.state, nullptr);
  GenFixture tri(300, period);
  Generate(tri.gen, 2, 300, 100, tri.state, nullptr);
  struct Step {
    int i;
    int32_t sine, triangle;
  };
  const Step steps[] = {
      {0, 0, 0},                      // phase 0
      {1, 159947918, -50960238},      // phase 0.0119
      {21, 2147454232, -1070164996},  // 0.2492: the sine's top, a quarter period
      {42, 22479136, -2140329992},    // 0.4983: near the sine's zero, the triangle's foot
      {100, 1978863280, 801056498},   // 1.1865
      {150, -2110039557, 945898906},  // 1.7798: the ramp has wrapped
      {299, -633553741, 1942758046},  // 3.5477
  };
  for (const Step& s : steps) {
    EXPECT_EQ(sine.buffer[s.i], s.sine) << s.i;
    EXPECT_EQ(tri.buffer[s.i], s.triangle) << s.i;
  }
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
  // Step 1: a third of step 0 (-357913941) less v = trunc(-0.49 * -2147483647) = 1052266987.
  EXPECT_EQ(f.buffer[1], -1410180928);
  EXPECT_EQ(f.buffer[49], -48318381);
  EXPECT_EQ(f.state.feedbackState, -16106127);  // a third of the last step

  // The next run starts from the carried value: step 0 is -16106127 - 1073741823, and a third
  // of the difference carries into step 1.
  Generate(f.gen, 7, 50, 100, f.state, nullptr);
  EXPECT_EQ(f.buffer[0], -1089847950);
  EXPECT_EQ(f.buffer[1], -1415549637);  // -1410180928 - 16106127 / 3
}

TEST(Oscillators, SuperSawSumsSevenDetunedRamps) {
  GenFixture f(100);
  Generate(f.gen, 6, 100, 100, f.state, nullptr);
  EXPECT_EQ(f.buffer[0], 0);
  // Phase 0.37: four ramps of 497..494 / 500 steps added, three of 494..492 / 501 taken
  // away, each an eighth of full scale, wrapping in 32 bits.
  EXPECT_EQ(f.buffer[37], 100503456);
}

TEST(Oscillators, NoiseDrawsOncePerSample) {
  // Each step is a draw (0..32767, scaled by 65536) times the phase; from seed 99 the draws
  // start 361, 23235, 20319 (i = 1: 23235 * 65536 * 0.01).
  GenFixture f(64);
  f.state.random.Seed(99);
  Generate(f.gen, 5, 64, 100, f.state, nullptr);
  const std::pair<int, int32_t> steps[] = {
      {0, 0}, {1, 15227289}, {2, 26632519}, {37, 571508654}, {63, 363331584}};
  for (const auto& [i, expected] : steps)
    EXPECT_EQ(f.buffer[i], expected) << i;
  EXPECT_EQ(f.state.random.Next(), 3773);  // the 65th draw: one draw per step
}

TEST(Oscillators, LevelScaling) {
  // The level divides first, truncating toward zero: by 100 at full level, by 10000 as an
  // LFO. The first row is the sine itself at five steps of a period of 84.28.
  struct Case {
    int32_t lfo, volume;
    int32_t expected[5];
  };
  const int steps[5] = {21, 50, 63, 299, 499};
  const Case cases[] = {
      {0, 100, {2147454232, -1187515976, -2147218925, -633553741, -1026479985}},  // unscaled
      {0, 0, {0, 0, 0, 0, 0}},
      {0, 37, {794558054, -439380883, -794470993, -234414869, -379797563}},
      {1, 100, {21474500, -11875100, -21472100, -6335500, -10264700}},
      {1, 55, {11810975, -6531305, -11809655, -3484525, -5645585}},
  };
  for (const auto& c : cases) {
    GenFixture f(500, 84.28075434702004);
    f.gen.lfo = c.lfo;
    Generate(f.gen, 0, 500, c.volume, f.state, nullptr);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(f.buffer[steps[k]], c.expected[k]) << c.lfo << "/" << c.volume << " @" << steps[k];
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
    EXPECT_EQ(f.buffer[7], 500);  // 1007 at level 50: the level still applies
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
