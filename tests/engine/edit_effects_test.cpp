#include "engine/edit_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "tests/support/whole_buffer.h"

namespace plim {
namespace {

using namespace plim::testing;

constexpr int32_t kFull = 2147483647;

using Effect = void (*)(int32_t*, int32_t, int32_t, const RenderTuning&);

struct EffectCase {
  const char* name;
  Effect effect;
  int32_t amount;
  std::vector<int32_t> in;
  std::vector<int32_t> expected;
};

TEST(EditEffects, ListedNumbers) {
  const EffectCase cases[] = {
      // Shift 0 still averages neighbours: 10, 20/2 + 10/2, 30/2 + 15/2.
      {"Shift 0", EditShift, 0, {10, 20, 30}, {10, 15, 22}},
      // Shift 100 adds full scale: 2147483647 + 2147483647 wraps to -2, then the smoothing.
      {"Shift 100", EditShift, 100, {kFull, kFull, 0}, {-2, -2, 1073741822}},
      // n Times 0 multiplies by 1.1; 2200000000 wraps to -2094967296.
      {"n Times 0", EditTimes, 0, {2000000000, -10, 7}, {-2094967296, -11, 7}},
      {"n Times 100", EditTimes, 100, {10, -3}, {111, -33}},
      // Mod 1: steps of 5000000 folded to -1..1; -kFull is -429 steps, odd: -1.
      {"Mod 1",
       EditMod,
       1,
       {12000000, 7000000, -7000000, 4999999, -kFull},
       {0, 5000000, -5000000, 0, -5000000}},
      // Mod 100: 429 steps fold to 429 % 101 = 25.
      {"Mod 100", EditMod, 100, {kFull, 499999999}, {125000000, 495000000}},
      // 1Step IIR 100: c = 0, so every sample from index 1 on is divided by 32.
      {"IIR 100", EditIir, 100, {3200, 3200, -64, 33}, {3200, 100, -2, 1}},
      // 1Step IIR 151: c = 51 / 102 = 0.5.
      {"IIR 151", EditIir, 151, {1000, 64, 0}, {1000, 502, 251}},
      // Nazo 100: N = 2; odd samples stay, each even one from 2 on repeats the one before.
      {"Nazo 100", EditNazo, 100, {9, 1, 2, 3, 4, 5}, {9, 1, 1, 3, 3, 5}},
      // Nazo 50: N = 22025 / 2500 = 8; samples 1 and 9 are held.
      {"Nazo 50",
       EditNazo,
       50,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {0, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9}},
      // FIR Sweep 100 on n = 4: v = trunc(h1/n * x - h2/n * prev) with h1 = (n+i)/2, h2 = (n-i)/2.
      {"FIR Sweep 100", EditFirSweep, 100, {5, 1000, 2000, 4000}, {5, 500, 1200, 3000}},
      // FIR Sweep 1: 99% of the dry signal plus 1% of the filtered one (990 + 5, 1980 + 12,
      // 3960 + 30).
      {"FIR Sweep 1", EditFirSweep, 1, {5, 1000, 2000, 4000}, {5, 995, 1992, 3990}},
      // Phase on a short sound (n < step): only position 0 (delay 0) changes, by halving.
      {"Phase short", EditPhase, 1, {5, 7, -9, 11}, {4, 7, -9, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> buf = c.in;
    c.effect(buf.data(), static_cast<int32_t>(buf.size()), c.amount, RenderTuning{});
    EXPECT_EQ(buf, c.expected);
  }
}

TEST(EditEffects, SqrtPulseKeepsSignAndZero) {
  std::vector<int32_t> buf = {0, kFull / 1024, -(kFull / 1024), kFull, -kFull, 1, -1};
  EditSqrtPulse(buf.data(), static_cast<int32_t>(buf.size()), 0);
  EXPECT_EQ(buf[0], 0);
  // 1024^-0.1 is about 0.5.
  EXPECT_NEAR(buf[1], 0.5 * kFull, 0.5 * kFull * 1e-6);
  EXPECT_NEAR(buf[2], -0.5 * kFull, 0.5 * kFull * 1e-6);
  EXPECT_EQ(buf[3], kFull);
  EXPECT_EQ(buf[4], -kFull);
  EXPECT_EQ(buf[5], 250459136);  // the smallest sample to the power 0.1: 0.1166 of full scale
  EXPECT_EQ(buf[6], -buf[5]);

  // Large exponents narrow the wave toward pulses; repeated values give repeated results.
  std::vector<int32_t> narrow = {kFull / 2, kFull / 2, 1000, kFull / 2};
  EditSqrtPulse(narrow.data(), 4, 100);
  const int32_t half = 1956711;  // half scale to the power 10.1: 0.000911 of full scale
  EXPECT_EQ(narrow, (std::vector<int32_t>{half, half, 0, half}));
}

TEST(EditEffects, ModFoldsIntoItsRange) {
  std::vector<int32_t> buf;
  for (int64_t v = -2147483648LL; v <= 2147483647LL; v += 1234567) {
    buf.push_back(static_cast<int32_t>(v));
  }
  std::vector<int32_t> one = buf;
  EditMod(one.data(), static_cast<int32_t>(one.size()), 1);
  EXPECT_EQ(std::set<int32_t>(one.begin(), one.end()), (std::set<int32_t>{-5000000, 0, 5000000}));
  EditMod(buf.data(), static_cast<int32_t>(buf.size()), 10);
  for (int32_t v : buf) {
    ASSERT_EQ(v % 5000000, 0);
    ASSERT_LE(std::abs(v), 50000000);
  }
}

TEST(EditEffects, PhaseAccumulatorWrapsAndReadsAhead) {
  // a = 1, n = 441000: step 22050; acc passes 2147483647 at i = 97392 and the read position
  // jumps ahead of i.
  const int32_t n = 441000;
  std::vector<int32_t> buf(n);
  for (int32_t i = 0; i < n; ++i)
    buf[i] = 2 * i;
  EditPhase(buf.data(), n, 1);
  // i = 97392: acc = 97392 * 22050 - 2^32 = -2147473696; acc / n = -4869; d = 102261.
  EXPECT_EQ(buf[97392], 102261 + 97392);
  // i = 10: acc = 220500, acc / n = 0: d = 10, the sample mixed with itself.
  EXPECT_EQ(buf[10], 20);
  // i = 30000: acc = 661500000, acc / n = 1500, d = 28500, already processed (54286, where
  // the input was 57000): 54286 / 2 + 60000 / 2.
  EXPECT_EQ(buf[28500], 54286);
  EXPECT_EQ(buf[30000], 57143);
}

TEST(EditEffects, ChainRunsInOrderAndPhaseReseeds) {
  PatchParams p;
  p.editTimesOn = 1;
  p.editTimes = 9;  // x 2.0
  p.editModOn = 1;
  p.editMod = 100;  // quantise after multiplying
  RunState state;
  std::vector<int32_t> buf = {7499999, 2500000};
  ApplyEditChain(buf.data(), 2, p, state);
  // Multiply first (14999998, 5000000), then quantise: 2 and 1 steps of 5000000.
  EXPECT_EQ(buf, (std::vector<int32_t>{10000000, 5000000}));

  PatchParams phase;
  phase.editPhaseOn = 1;
  state.clockSeconds = [] { return 1234u; };
  state.random.Seed(1);
  state.random.Next();
  ApplyEditChain(buf.data(), 2, phase, state);
  RandomGenerator expected;
  expected.Seed(1234);
  EXPECT_EQ(state.random.Next(), expected.Next());
}

TEST(EditEffects, AmountsFromAFileAreClampedToTheSliders) {
  // Values that would divide by zero or index badly are used at the slider's nearest limit.
  PatchParams wild;
  wild.editModOn = wild.editNazoOn = wild.editPhaseOn = wild.editFirSweepOn = 1;
  wild.editShiftOn = wild.editTimesOn = wild.editSqrtPulseOn = wild.editIirOn = 1;
  wild.editMod = -1;
  wild.editNazo = 0;
  wild.editPhase = 0;
  wild.editFirSweep = 100000;
  wild.editShift = -2147483647 - 1;
  wild.editTimes = 2147483647;
  wild.editSqrtPulse = -50;
  wild.editIir = 5000;
  RunState state;
  state.clockSeconds = [] { return 1u; };
  std::vector<int32_t> a(300), b(300);
  for (int i = 0; i < 300; ++i)
    a[i] = b[i] = (i * 7919) % 20001 * 100000 - 1000000000;
  ApplyEditChain(a.data(), 300, wild, state);

  PatchParams clamped = wild;
  clamped.editMod = 1;
  clamped.editNazo = 1;
  clamped.editPhase = 1;
  clamped.editFirSweep = 100;
  clamped.editShift = 0;
  clamped.editTimes = 100;
  clamped.editSqrtPulse = 0;
  clamped.editIir = 200;
  ApplyEditChain(b.data(), 300, clamped, state);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace plim
