#include "engine/output_stages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/support/whole_buffer.h"

namespace plim {
namespace {

using namespace plim::testing;

constexpr int32_t kMin = -2147483647 - 1;
constexpr int32_t kFull = 2147483647;

using Stage = void (*)(int32_t*, int32_t, const RenderTuning&);

struct StageCase {
  const char* name;
  Stage stage;
  std::vector<int32_t> in;
  std::vector<int32_t> expected;
};

TEST(Options, ListedMappings) {
  const StageCase cases[] = {
      {"Turn",
       OptionTurn,
       {1, kFull, 0, -1, kMin, 5},
       {2147483646, 0, kMin, -2147483647, 0, 2147483642}},
      {"SineFM", OptionSineFm, {0}, {0}},
      {"SawFM",
       OptionSawFm,
       {0, -kFull, kFull, -1073741825, -1073741826},
       {-1073741823, 1073741826, 1073741823, kMin, kFull}},  // -1073741826 wraps to the top
      {"xZ-1", OptionTimesZ1, {kFull, kFull, kFull, -kFull}, {0, kFull, kFull, -kFull}},
      // x / 2 plus x two samples back / 2.
      {"+Z-2", OptionPlusZ2, {10, 20, 31, 41, -7}, {5, 10, 20, 30, 12}},
      {"Change", OptionChange, {1, 2, 3, 4, 5}, {1, 1, 3, 3, 5}},
      {"Smooth", OptionSmooth, {800, 800, 800, 800, 800}, {0, 25, 43, 58, 68}},
      {"1bit", OptionOneBit, {0, -1, 1, kMin, kFull}, {kFull, 0, kFull, 0, kFull}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> buf = c.in;
    c.stage(buf.data(), static_cast<int32_t>(buf.size()), RenderTuning{});
    EXPECT_EQ(buf, c.expected);
  }
}

TEST(Options, MinusZ8SubtractsTheInputEightSamplesBack) {
  std::vector<int32_t> buf(30, 0);
  buf[0] = 1000;
  buf[3] = -600;
  buf[20] = kFull;
  buf[28] = kMin;
  OptionMinusZ8(buf.data(), 30);
  std::vector<int32_t> expected(30, 0);
  expected[0] = 500;
  expected[3] = -300;
  expected[8] = -500;
  expected[11] = 300;
  expected[20] = 1073741823;
  expected[28] = -2147483647;  // x/2 - x[i-8]/2 at the extremes still fits
  EXPECT_EQ(buf, expected);
}

TEST(Options, SineFmIsTheSineOfEachSample) {
  // Full scale stands for 6.28318 radians (just short of a whole turn); the sine comes back at
  // full scale, truncated toward zero. A repeated input gives the same output again.
  std::vector<int32_t> buf = {kFull / 4, kFull / 4, -kFull / 8, 0, 123456789, kFull, kMin};
  OptionSineFm(buf.data(), static_cast<int32_t>(buf.size()));
  EXPECT_EQ(buf, (std::vector<int32_t>{
                     2147483646,   // a quarter turn: the top of the sine
                     2147483646,   // the same input again
                     -1518499238,  // an eighth of a turn back: -sin(pi / 4)
                     0,            // sin(0)
                     758942587,    // 0.3612 rad: 0.3534 of full scale
                     -11397,       // 6.28318 rad, short of a turn: just below zero
                     11390,        // -6.2831800029 rad: just above zero
                 }));
}

TEST(Options, ChainOrder) {
  // "Turn" runs before "1bit": 5 turns into 2147483642 and becomes full scale; -5 turns into
  // -2147483643 and becomes 0.
  PatchParams p;
  p.optTurn = 1;
  p.optOneBit = 1;
  std::vector<int32_t> buf = {5, -5, 0};
  ApplyOptionChain(buf.data(), 3, p);
  EXPECT_EQ(buf, (std::vector<int32_t>{kFull, 0, 0}));
  // "Change" before "Smooth".
  PatchParams q;
  q.optChange = 1;
  q.optSmooth = 1;
  std::vector<int32_t> b2 = {800, 0, 800, 0};
  ApplyOptionChain(b2.data(), 4, q);
  EXPECT_EQ(b2, (std::vector<int32_t>{0, 25, 43, 58}));
}

Envelope Points(std::initializer_list<std::pair<double, double>> xy) {
  Envelope e;
  int i = 0;
  for (auto [x, y] : xy)
    e.points[i++] = {x, y};
  return e;
}

TEST(AmpEnvelope, SegmentsAndLevels) {
  const int32_t n = 1000;
  const int32_t v = 1000003;
  // x = 0, 25, 50, 75, 100: 250 samples per segment; levels 0, 100, 0, 100, 0.
  std::vector<int32_t> buf(n, v);
  ApplyAmpEnvelope(buf.data(), n, Points({{0, 0}, {25, 100}, {50, 0}, {75, 100}, {100, 0}}));
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[250], v);  // first sample of a segment: exactly its start level
  EXPECT_EQ(buf[500], 0);
  EXPECT_EQ(buf[750], v);
  EXPECT_EQ(buf[125], v / 2);  // (125 * 0 / 250 + 125 * 100 / 250) / 100 = 0.5
  EXPECT_EQ(buf[999], 4000);   // one step before the end of 100 -> 0: 0.4 % of 1000003

  // All levels 100: unchanged up to truncation toward zero.
  std::vector<int32_t> full(n);
  for (int i = 0; i < n; ++i)
    full[i] = (i - 500) * 4000037;
  const std::vector<int32_t> in = full;
  ApplyAmpEnvelope(full.data(), n, Points({{0, 100}, {25, 100}, {50, 100}, {75, 100}, {100, 100}}));
  for (int i = 0; i < n; ++i) {
    ASSERT_LE(std::abs(full[i] - in[i]), 1) << i;
    ASSERT_LE(std::abs(full[i]), std::abs(in[i])) << i;
  }
}

TEST(AmpEnvelope, SamplesAfterTheLastSegmentKeepTheLastLevel) {
  // 10.01, 20.02, 30.03 on 1000 samples: segments of 100, 100, 100, 699: one sample left over.
  for (const auto& [last, expected] : {std::pair{50.0, -1000000}, {0.0, 0}, {100.0, -2000000}}) {
    std::vector<int32_t> buf(1000, -2000000);
    ApplyAmpEnvelope(buf.data(), 1000,
                     Points({{0, 100}, {10.01, 100}, {20.02, 100}, {30.03, 100}, {100, last}}));
    EXPECT_EQ(buf[999], expected) << last;
  }
  // An envelope that ends early (x[4] < 100, possible from a file) holds its last level too.
  std::vector<int32_t> early(100, 3000);
  ApplyAmpEnvelope(early.data(), 100,
                   Points({{0, 100}, {10, 100}, {20, 100}, {30, 100}, {40, 20}}));
  EXPECT_EQ(early[99], 600);
  EXPECT_EQ(early[40], 600);
}

TEST(AmpEnvelope, LevelsBeyondTheEditorWrapLikeAnyProduct) {
  // A patch file can hold levels outside 0..100: 300 % of 1e9 is 3e9, which wraps.
  std::vector<int32_t> buf(100, 1000000000);
  ApplyAmpEnvelope(buf.data(), 100,
                   Points({{0, 300}, {25, 300}, {50, 300}, {75, -300}, {100, -300}}));
  EXPECT_EQ(buf[25], -1294967296);  // 3e9 wrapped into 32 bits
  EXPECT_EQ(buf[99], 1294967296);   // -3e9 wrapped
}

TEST(Distortion, GainClipAndBlend) {
  struct Case {
    int32_t amount, hardness, in, expected;
  };
  const Case cases[] = {
      {1, 0, 1000000000, kFull},  // gain 11/3 into the clip
      {1, 0, -1000000000, -kFull},
      {1, 0, kMin, -kFull},
      {1, 0, 3, 11},                     // 3 * 11 / 3
      {100, 0, 300, 11000},              // gain 110 / 3
      {1, 100, 1000, 1242},              // (1000 * 11/3 + 10 * 1000) / 11
      {1, 100, 1000000000, 1104316695},  // (full scale + 10 * 1e9) / 11
      {50, 20, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> buf = {c.in};
    ApplyDistortion(buf.data(), 1, c.amount, c.hardness);
    EXPECT_EQ(buf[0], c.expected) << c.amount << " " << c.hardness << " " << c.in;
  }
}

TEST(Normalization, ScalesToFullScaleUnlessAlreadyThereOrSilent) {
  struct Case {
    std::vector<int32_t> in, expected;
  };
  const Case cases[] = {
      {{1000, -500, 0}, {kFull, -1073741823, 0}},
      {{kFull, 5, -7}, {kFull, 5, -7}},  // already full scale
      {{3, kMin, 9}, {3, kMin, 9}},      // contains -2147483648: not rescaled
      {{0, 0, 0}, {0, 0, 0}},            // silent stays silent
      {{-2, 1}, {-kFull, 1073741823}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> buf = c.in;
    NormalizeToFullScale(buf.data(), static_cast<int32_t>(buf.size()));
    EXPECT_EQ(buf, c.expected);
  }
}

TEST(MasterVolume, IntegerDivisionFirst) {
  std::vector<int32_t> buf = {123456789, -199, 99, kFull, kMin};
  ApplyMasterVolume(buf.data(), 5, 100);
  EXPECT_EQ(buf, (std::vector<int32_t>{123456700, -100, 0, 2147483600, -2147483600}));
  std::vector<int32_t> half = {199, -2147483647, 0};
  ApplyMasterVolume(half.data(), 3, 50);
  EXPECT_EQ(half, (std::vector<int32_t>{50, -1073741800, 0}));
  std::vector<int32_t> mute = {199, -2147483647};
  ApplyMasterVolume(mute.data(), 2, 0);
  EXPECT_EQ(mute, (std::vector<int32_t>{0, 0}));
}

}  // namespace
}  // namespace plim
