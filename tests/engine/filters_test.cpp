#include "engine/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/sample_math.h"
#include "tests/support/whole_buffer.h"

namespace plim {
namespace {

using namespace plim::testing;

constexpr int32_t kMin = -2147483647 - 1;
constexpr int32_t kFull = 2147483647;
constexpr double kPi = 3.14159265358979323846;

Envelope Flat(double level, double x1 = 25, double x2 = 50, double x3 = 75) {
  Envelope e;
  const double xs[5] = {0, x1, x2, x3, 100};
  for (int i = 0; i < 5; ++i)
    e.points[i] = {xs[i], level};
  return e;
}

// A low-pass run over a whole buffer.
struct FilterFixture {
  explicit FilterFixture(std::vector<int32_t> input) : buf(std::move(input)) {}
  int32_t size() const { return static_cast<int32_t>(buf.size()); }
  void RunEnvelope() { RunEnvelopeLowPass(buf.data(), size(), settings, tuning); }
  void RunModulated(const int32_t* control, int32_t lfo = 0) {
    RunModulatedLowPass(buf.data(), size(), control, lfo, tuning);
  }
  std::vector<int32_t> buf;
  EnvelopeLowPassSettings settings;
  RenderTuning tuning;
};

// Two equal sines at f1 and f2 Hz, half scale each.
std::vector<int32_t> TwoTones(int n, double f1, double f2) {
  std::vector<int32_t> v(n);
  for (int i = 0; i < n; ++i) {
    v[i] = static_cast<int32_t>(5e8 * std::sin(2 * kPi * f1 * i / 44100) +
                                5e8 * std::sin(2 * kPi * f2 * i / 44100));
  }
  return v;
}

// Amplitude of the component at f Hz over samples [from, end).
double Amplitude(const std::vector<int32_t>& v, double f, int from) {
  double re = 0, im = 0;
  for (size_t i = from; i < v.size(); ++i) {
    re += v[i] * std::cos(2 * kPi * f * i / 44100);
    im += v[i] * std::sin(2 * kPi * f * i / 44100);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(v.size() - from);
}

TEST(Filters, CoefficientTables) {
  EXPECT_EQ(&FilterCoefficientsForResonance(1), &FilterCoefficientsForResonance(1));  // once
  const FilterCoefficientRow& diagonal = ModulatedFilterCoefficients();
  const FilterCoefficientRow& r0 = FilterCoefficientsForResonance(0);
  for (int c = 0; c < kCutoffSteps; ++c) {
    // Resonance index 0: both coefficients 0, a2 negative zero; the filter passes its input.
    EXPECT_EQ(r0.a1[c], 0.0);
    EXPECT_EQ(r0.a2[c], 0.0);
    EXPECT_TRUE(std::signbit(r0.a2[c]));
    EXPECT_EQ(r0.a0[c], 1.0);
    for (int j = 0; j < kResonanceSteps; ++j) {
      const FilterCoefficientRow& row = FilterCoefficientsForResonance(j);
      ASSERT_EQ(row.a0[c], 1 - row.a1[c] - row.a2[c]);  // unit gain at zero frequency
    }
    // The modulated run's entries are the table's [c][c], bit for bit.
    const FilterCoefficientRow& row = FilterCoefficientsForResonance(c);
    ASSERT_EQ(std::memcmp(&diagonal.a1[c], &row.a1[c], sizeof(double)), 0) << c;
    ASSERT_EQ(std::memcmp(&diagonal.a2[c], &row.a2[c], sizeof(double)), 0) << c;
    ASSERT_EQ(std::memcmp(&diagonal.a0[c], &row.a0[c], sizeof(double)), 0) << c;
  }
  // One entry: c = 50 (w = 2 pi x 707.1 Hz), j = 1 (zeta = 0.99^2 = 0.9801); with T = 1 / 44100
  // and d = sqrt(1 - zeta^2), a1 = 2 e^(-zeta w T / d) cos(w T) and a2 = -e^(-2 zeta w T / d).
  const FilterCoefficientRow& r1 = FilterCoefficientsForResonance(1);
  EXPECT_DOUBLE_EQ(r1.a1[50], 1.210024186513078);
  EXPECT_DOUBLE_EQ(r1.a2[50], -0.3697800975861298);
}

TEST(Filters, FirstThreeOutputsAreZero) {
  std::vector<int32_t> noise(500);
  for (int i = 0; i < 500; ++i)
    noise[i] = static_cast<int32_t>((i * 1103515245u + 12345u) & 0x7fffffffu);
  FilterFixture env(noise);
  env.settings.envelope = Flat(60);
  env.settings.resonance = 50;
  env.RunEnvelope();
  FilterFixture mod(noise);
  std::vector<int32_t> control(500, 123456789);
  mod.RunModulated(control.data());
  for (const auto* f : {&env, &mod}) {
    EXPECT_EQ(f->buf[0], 0);
    EXPECT_EQ(f->buf[1], 0);
    EXPECT_EQ(f->buf[2], 0);
    EXPECT_NE(f->buf[3], 0);
  }
}

TEST(Filters, LowPassStagesLoseTheFirstTwoInputsInBlocksOfAnyLength) {
  // The recursion starts from two zero outputs and drops the first two inputs, whether a stage
  // gets them in one block or one at a time: loud or silent, they change nothing.
  constexpr int32_t kLength = 40;
  const std::vector<int32_t> control(kLength, 123456789);
  for (const int32_t block : {1, 2, kLength}) {
    SCOPED_TRACE(block);
    std::vector<int32_t> envelope[2];
    std::vector<int32_t> modulated[2];
    for (int loud = 0; loud < 2; ++loud) {
      std::vector<int32_t> input(kLength, 700000000);
      input[0] = loud ? kFull : 0;
      input[1] = loud ? kMin : 0;
      envelope[loud] = input;
      modulated[loud] = input;
      EnvelopeLowPassStage env(EnvelopeLowPassSettings{50, Flat(60), 100}, kLength,
                               FilterRounding::kRoundInstruction);
      ModulatedLowPassStage mod(control.data(), 0, FilterRounding::kRoundInstruction);
      for (int32_t begin = 0; begin < kLength; begin += block) {
        const int32_t end = std::min(begin + block, kLength);
        env.Run(envelope[loud].data(), begin, end);
        mod.Run(modulated[loud].data(), begin, end);
      }
    }
    for (const auto* runs : {envelope, modulated}) {
      EXPECT_EQ(runs[1], runs[0]);
      EXPECT_EQ(runs[1][0], 0);
      EXPECT_EQ(runs[1][1], 0);
      EXPECT_EQ(runs[1][2], 0);
      EXPECT_NE(runs[1][3], 0);
    }
  }
}

TEST(Filters, LowPassAtIndex50WithoutAndWithResonance) {
  const int n = 20000;
  // resonance 1: 707 Hz low-pass, heavily damped, no peak: 8 kHz comes out at about 0.19 of
  // its level (|a0 / (1 - a1 z^-1 - a2 z^-2)| there), 700 Hz below 50 Hz.
  FilterFixture lp(TwoTones(n, 100, 8000));
  lp.settings.envelope = Flat(50);
  lp.RunEnvelope();
  EXPECT_LT(Amplitude(lp.buf, 8000, 4000), 0.22 * Amplitude(lp.buf, 100, 4000));
  EXPECT_GT(Amplitude(lp.buf, 8000, 4000), 0.15 * Amplitude(lp.buf, 100, 4000));

  FilterFixture flat(TwoTones(n, 50, 700));
  flat.settings.envelope = Flat(50);
  flat.RunEnvelope();
  EXPECT_LT(Amplitude(flat.buf, 700, 4000), Amplitude(flat.buf, 50, 4000));

  // resonance 99: a strong peak at the cutoff.
  FilterFixture peak(TwoTones(n, 50, 707));
  peak.settings.envelope = Flat(50);
  peak.settings.resonance = 99;
  peak.RunEnvelope();
  EXPECT_GT(Amplitude(peak.buf, 707, 4000), 10 * Amplitude(peak.buf, 50, 4000));
}

TEST(Filters, EnvelopeLevelsAreCappedAndClamped) {
  const std::vector<int32_t> input = TwoTones(3000, 300, 5000);
  auto run = [&](double level, int32_t resonance) {
    FilterFixture f(input);
    f.settings.envelope = Flat(level);
    f.settings.resonance = resonance;
    f.RunEnvelope();
    return f.buf;
  };
  // Level 100 uses cutoff index 99, the cap; anything above does the same.
  EXPECT_EQ(run(100, 40), run(99.5, 40));
  EXPECT_EQ(run(1e9, 40), run(99.5, 40));
  EXPECT_NE(run(98.5, 40), run(99.5, 40));
  // Levels below 0 or not a number use index 0.
  EXPECT_EQ(run(-3, 40), run(0.5, 40));
  EXPECT_EQ(run(std::numeric_limits<double>::quiet_NaN(), 40), run(0.5, 40));
  // A resonance from a file is used as the slider shows it: 1..99.
  EXPECT_EQ(run(50.5, 0), run(50.5, 1));
  EXPECT_EQ(run(50.5, -7), run(50.5, 1));
  EXPECT_EQ(run(50.5, 1000), run(50.5, 99));
}

TEST(Filters, SegmentsCoverTheSoundOrLeaveZerosBehind) {
  const std::vector<int32_t> dc(1000, 1000000000);
  // 0, 25, 50, 75, 100 on 1000 samples: 4 x 250, nothing left over.
  FilterFixture even(dc);
  even.settings.envelope = Flat(70);
  even.RunEnvelope();
  EXPECT_NE(even.buf[999], 0);
  // 10.01, 20.02, 30.03: lengths 100, 100, 100, 699 -> the last sample is left over.
  FilterFixture odd(dc);
  odd.settings.envelope = Flat(70, 10.01, 20.02, 30.03);
  odd.RunEnvelope();
  EXPECT_NE(odd.buf[998], 0);
  EXPECT_EQ(odd.buf[999], 0);
}

TEST(Filters, OutputLevelSetsThePeak) {
  for (int32_t level : {100, 50, 1}) {
    FilterFixture f(TwoTones(5000, 200, 900));
    f.settings.envelope = Flat(60);
    f.settings.outputLevel = level;
    f.RunEnvelope();
    int64_t peak = 0;
    for (int32_t v : f.buf)
      peak = std::max<int64_t>(peak, std::llabs(v));
    EXPECT_NEAR(static_cast<double>(peak), 2147483647.0 * level / 100, 1.0) << level;
  }
  // Level 0 silences; a silent input stays silent.
  FilterFixture zero(TwoTones(500, 200, 900));
  zero.settings.outputLevel = 0;
  zero.settings.envelope = Flat(60);
  zero.RunEnvelope();
  for (int32_t v : zero.buf)
    ASSERT_EQ(v, 0);
  FilterFixture silent(std::vector<int32_t>(500, 0));
  silent.settings.envelope = Flat(60);
  silent.RunEnvelope();
  for (int32_t v : silent.buf)
    ASSERT_EQ(v, 0);
}

TEST(Filters, ModulatedIndexFollowsTheControl) {
  struct Case {
    int32_t control, lfo, index;
  };
  const Case cases[] = {
      {0, 0, 51},         {0, 1, 51},
      {kFull, 0, 99},     // 1073741823 / 21913098 + 51 = 100, capped
      {kMin, 0, 2},       // -49 + 51
      {21474800, 1, 99},  // a full LFO (one hundredth) spans the same range
      {-21474800, 1, 2},  {kFull, 1, 99},
      {kMin, 1, 0},  // a loud signal on the LFO scale stays on the table
      {438261960, 0, 61},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModulatedCutoffIndex(c.control, c.lfo), c.index) << c.control << " " << c.lfo;
  }
}

TEST(Filters, ModulatedRunUsesTheIndexForCutoffAndResonance) {
  const std::vector<int32_t> input = TwoTones(4000, 300, 2000);
  FilterFixture mod(input);
  const std::vector<int32_t> control(4000, 0);  // index 51 throughout
  mod.RunModulated(control.data());
  FilterFixture env(input);
  env.settings.envelope = Flat(51.5);
  env.settings.resonance = 51;
  env.RunEnvelope();
  // Same recursion; the two rescalings may round differently by one.
  for (int i = 0; i < 4000; ++i)
    ASSERT_NEAR(mod.buf[i], env.buf[i], 1) << i;

  // Silence stays silence: no rescale of a zero peak.
  FilterFixture silent(std::vector<int32_t>(300, 0));
  const std::vector<int32_t> loud(300, kFull);
  silent.RunModulated(loud.data());
  for (int32_t v : silent.buf)
    ASSERT_EQ(v, 0);
}

TEST(Filters, RoundInstructionAndPortableTruncationAgree) {
  // Loud inputs with strong resonance overflow the recursion (-2147483648 outputs), quiet ones
  // do not; both ways of truncating must give the same samples.
  struct Case {
    double amplitude;
    int32_t resonance;
    double level;
  };
  const Case cases[] = {{2e9, 99, 30}, {2e9, 99, 95}, {1e9, 50, 60}, {3e5, 10, 20}, {2e9, 1, 0}};
  for (const auto& c : cases) {
    std::vector<int32_t> input(6000);
    for (int i = 0; i < 6000; ++i) {
      input[i] = static_cast<int32_t>(c.amplitude * std::sin(i * 0.037) * std::cos(i * 0.0011));
    }
    std::vector<int32_t> control(6000);
    for (int i = 0; i < 6000; ++i)
      control[i] = static_cast<int32_t>(2.1e9 * std::sin(i * 0.003));
    std::vector<int32_t> results[2][3];
    for (int fast = 0; fast < 2; ++fast) {
      const RenderTuning tuning{.filterRounding = fast == 1 ? FilterRounding::kRoundInstruction
                                                            : FilterRounding::kPortable};
      FilterFixture env(input);
      env.tuning = tuning;
      env.settings.envelope = Flat(c.level, 10, 40, 70);
      env.settings.resonance = c.resonance;
      env.RunEnvelope();
      FilterFixture mod(input);
      mod.tuning = tuning;
      mod.RunModulated(control.data());
      // The high-pass on the raw input: loud steps make its output wrap.
      std::vector<int32_t> high = input;
      for (int i = 0; i < 6000; i += 7)
        high[i] = (i % 2) ? 2147483647 : -2147483647 - 1;
      ApplyHighPass(high.data(), 6000, c.resonance % 101, tuning);
      results[fast][0] = env.buf;
      results[fast][1] = mod.buf;
      results[fast][2] = high;
    }
    EXPECT_EQ(results[0][0], results[1][0]) << c.amplitude << " " << c.resonance;
    EXPECT_EQ(results[0][1], results[1][1]) << c.amplitude << " " << c.resonance;
    EXPECT_EQ(results[0][2], results[1][2]) << c.amplitude << " " << c.resonance;
  }
  if (!FilterRoundInstructionAvailable()) {
    GTEST_SKIP() << "no rounding instruction on this processor: only the portable way ran";
  }
}

TEST(Filters, HighPass) {
  // 110 Hz at 20, an octave for every 10 steps, as 6.28318 f / 44100.
  EXPECT_DOUBLE_EQ(HighPassCoefficient(0), 0.00391808276643991);    // 27.5 Hz
  EXPECT_DOUBLE_EQ(HighPassCoefficient(20), 0.01567233106575964);   // 110 Hz
  EXPECT_DOUBLE_EQ(HighPassCoefficient(25), 0.022164023147198463);  // 155.6 Hz
  EXPECT_DOUBLE_EQ(HighPassCoefficient(100), 4.0121167528344674);   // 28160 Hz

  // A constant input: first output 0, then it settles toward 0.
  std::vector<int32_t> dc(20000, 1000000000);
  ApplyHighPass(dc.data(), 20000, 0);
  EXPECT_EQ(dc[0], 0);
  EXPECT_LT(std::abs(dc[19999]), 1000);

  // prevIn starts at buf[0] itself, not its half, and 2 x diff wraps in 32 bits:
  // x = 1073741823, diff = x + 2147483647 wraps to -1073741826, 2 x diff wraps to 2147483644.
  // The output is 2147483644 / (K + 2) with K at 110 Hz.
  std::vector<int32_t> wrap = {-kFull, kFull};
  ApplyHighPass(wrap.data(), 2, 20);
  EXPECT_EQ(wrap[1], 1065393224);
}

}  // namespace
}  // namespace plim
