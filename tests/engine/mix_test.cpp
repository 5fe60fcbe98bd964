#include "engine/mix.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/filters.h"
#include "tests/support/whole_buffer.h"

namespace plim {
namespace {

using namespace plim::testing;

constexpr int32_t kMin = -2147483647 - 1;
constexpr int32_t kFull = 2147483647;

struct MixFixture {
  explicit MixFixture(std::vector<int32_t> a, std::vector<int32_t> b, int32_t capacity = 0)
      : g1(std::move(a)), g2(std::move(b)) {
    n = static_cast<int32_t>(g2.size());
    if (capacity > static_cast<int32_t>(g1.size()))
      g1.resize(capacity, 0);
    out.assign(n, 0x5a5a5a5a);
  }
  void Mix(int32_t mode, int32_t lfo = 0) {
    MixGenerators(mode, g1.data(), static_cast<int32_t>(g1.size()), g2.data(), out.data(), n, lfo);
  }
  std::vector<int32_t> g1, g2, out;
  int32_t n;
};

struct PairCase {
  int32_t mode, a, b, expected;
};

TEST(Mix, SampleBySampleModes) {
  const PairCase cases[] = {
      {kMixAverage, 3, 3, 2},  // each halved first: 1 + 1
      {kMixAverage, kFull, kFull, 2147483646},
      {kMixAverage, kMin, kMin, kMin},
      {kMixAverage, -7, 0, -3},
      {kMixProduct, kFull, kFull, kFull},
      {kMixProduct, kFull, 0, 0},
      {kMixProduct, -kFull, kFull, -kFull},
      {kMixRemainder, -7, 2, -1},
      {kMixRemainder, 7, -2, 1},
      {kMixRemainder, 12345, 0, 12345},  // a zero divisor copies generator 1
      {kMixRemainder, kMin, -1, 0},      // never faults
      {kMixG1, 11, 22, 11},
      {kMixG2, 11, 22, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ": " << c.a << ", " << c.b);
    MixFixture f({c.a}, {c.b});
    f.Mix(c.mode);
    EXPECT_EQ(f.out[0], c.expected);
  }
}

TEST(Mix, ModesOutsideTheListWriteNothing) {
  for (int32_t mode : {-1, 8, 1000}) {
    MixFixture f({1, 2, 3}, {4, 5, 6});
    f.Mix(mode);
    for (int32_t v : f.out)
      EXPECT_EQ(v, 0x5a5a5a5a);
  }
}

TEST(Mix, SweepCrossesFromGenerator1ToGenerator2) {
  const int32_t n = 1000;
  MixFixture f(std::vector<int32_t>(n, 1000000), std::vector<int32_t>(n, -1000000));
  f.Mix(kMixSweep);
  EXPECT_EQ(f.out[0], 1000000);
  EXPECT_EQ(f.out[n / 2], 0);  // equal weights
  // Last sample: weight 0.999 on generator 2, 0.001 on generator 1.
  EXPECT_EQ(f.out[n - 1], -998000);
}

TEST(Mix, FmReadsGenerator1AtADisplacedPosition) {
  std::vector<int32_t> g1(20);
  for (int i = 0; i < 20; ++i)
    g1[i] = (i + 1) * 1000;
  struct Case {
    int32_t i, g2, expected;
  };
  const Case cases[] = {
      {2, 65536 * 5, g1[3]},     // p = |2 - 5| = 3, w = 1
      {2, 65536 * 10, g1[8]},    // p = |2 - 10| = 8
      {4, 32768, 4500},          // p = 3.5: halfway between g1[3] and g1[4]
      {4, 0, g1[4]},             // silent generator 2: out equals g1
      {3, -65536 * 30, g1[13]},  // p = 33 wraps to 33 mod 20 = 13, no fraction
  };
  for (const auto& c : cases) {
    std::vector<int32_t> g2(20, 0);
    g2[c.i] = c.g2;
    MixFixture f(g1, g2);
    f.Mix(kMixFm);
    EXPECT_EQ(f.out[c.i], c.expected) << c.i << " " << c.g2;
  }
}

TEST(Mix, FmReadsOnePastTheSoundAsTheBufferHoldsIt) {
  // p = 9.5 in a 10-sample sound reads g1[10]: a value past the sound when the buffer has
  // room, 0 when the sound fills the buffer.
  std::vector<int32_t> g1(10, 1000);
  std::vector<int32_t> g2(10, 0);
  g2[9] = 32768;               // p = |9 - 0.5| = 8.5 -> between g1[8] and g1[9]
  g2[0] = -65536 * 9 - 32768;  // p = 9.5 -> between g1[9] and g1[10]
  MixFixture full(g1, g2);
  full.Mix(kMixFm);
  EXPECT_EQ(full.out[9], 1000);
  EXPECT_EQ(full.out[0], 500);  // g1[10] is outside the buffer: 0
  std::vector<int32_t> roomy = g1;
  roomy.push_back(3000);
  MixFixture more(roomy, g2);
  more.Mix(kMixFm);
  EXPECT_EQ(more.out[0], 2000);
}

TEST(Mix, LpfFiltersGenerator1AndCopiesIt) {
  const int32_t n = 2000;
  std::vector<int32_t> g1(n);
  for (int i = 0; i < n; ++i)
    g1[i] = (i % 40 < 20) ? 1000000000 : -1000000000;
  MixFixture f(g1, std::vector<int32_t>(n, 0));
  f.Mix(kMixLpf, 1);
  EXPECT_EQ(f.out, std::vector<int32_t>(f.g1.begin(), f.g1.begin() + n));
  EXPECT_NE(f.out, g1);
  EXPECT_EQ(f.out[0], 0);
  int32_t peak = 0;
  for (int32_t v : f.out)
    peak = std::max(peak, v < 0 ? (v == kMin ? kFull : -v) : v);
  EXPECT_GE(peak, 2147483600);  // rescaled to full scale
}

TEST(Mix, LpfIsTheModulatedRunOnGenerator1WithGenerator2sLfoFlag) {
  // A control that selects index 57 on the full-level scale and 99 on the LFO scale, in a
  // buffer with room past the sound: the mix runs the modulated low-pass on generator 1's
  // buffer, with its room, generator 2 and the flag it is given.
  const int32_t n = 600;
  std::vector<int32_t> g1(n + 2);
  for (int i = 0; i < n + 2; ++i)
    g1[i] = (i % 23 < 9) ? 900000000 : -700000000;
  const std::vector<int32_t> g2(n, 300000000);
  for (int32_t lfo : {0, 1}) {
    SCOPED_TRACE(lfo);
    MixFixture f(g1, g2);
    f.Mix(kMixLpf, lfo);
    std::vector<int32_t> direct = g1;
    RunModulatedLowPass(direct.data(), n, g2.data(), lfo);
    EXPECT_EQ(f.g1, direct);
    EXPECT_EQ(f.out, std::vector<int32_t>(direct.begin(), direct.begin() + n));
  }
  MixFixture lfo0(g1, g2);
  lfo0.Mix(kMixLpf, 0);
  MixFixture lfo1(g1, g2);
  lfo1.Mix(kMixLpf, 1);
  EXPECT_NE(lfo0.out, lfo1.out);
}

}  // namespace
}  // namespace plim
