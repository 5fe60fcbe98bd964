// The picture of a sound: which samples each pixel column shows, their extremes, the playback
// line's column, the rows of values and the time scale.
#include "ui/model/waveform_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace plim {
namespace {

// Column c spans the time [c x count / width, (c + 1) x count / width); sample i starts at
// time i. In integers: sample i starts within column c's span when c x count <= i x width <
// (c + 1) x count.
bool StartsWithin(int64_t i, int64_t count, int64_t width, int64_t c) {
  return c * count <= i * width && i * width < (c + 1) * count;
}
// Sample i is playing at column c's left edge when i <= c x count / width < i + 1.
bool PlaysAtLeftEdge(int64_t i, int64_t count, int64_t width, int64_t c) {
  return i * width <= c * count && c * count < (i + 1) * width;
}

struct Shape {
  int64_t count;
  int32_t width;
};
// Sounds longer than, as long as, and shorter than the picture is wide, evenly divisible and
// not, down to one sample.
const Shape kShapes[] = {{6000, 600}, {6001, 600}, {5999, 600}, {1327, 628}, {628, 628},
                         {629, 628},  {627, 628},  {300, 628},  {7, 10},     {2, 5},
                         {1, 628},    {1000, 1},   {13, 3}};

TEST(WaveformColumnsTest, EachColumnShowsTheSamplesThatStartWithinItsSpan) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(testing::Message() << s.count << " samples over " << s.width << " columns");
    int64_t previousEnd = 0;
    for (int32_t c = 0; c < s.width; ++c) {
      const ColumnSamples r = SamplesOfColumn(s.count, s.width, c);
      ASSERT_LT(r.begin, r.end) << "column " << c << " shows nothing";
      ASSERT_GE(r.begin, 0);
      ASSERT_LE(r.end, s.count);
      bool anyStarts = false;
      for (int64_t i = 0; i < s.count; ++i)
        anyStarts = anyStarts || StartsWithin(i, s.count, s.width, c);
      if (anyStarts) {
        // Exactly the samples that start within the span, and they follow on from the column
        // before: every sample lies in one column.
        for (int64_t i = 0; i < s.count; ++i)
          EXPECT_EQ(i >= r.begin && i < r.end, StartsWithin(i, s.count, s.width, c))
              << "sample " << i << ", column " << c;
        EXPECT_EQ(r.begin, previousEnd) << "column " << c;
        previousEnd = r.end;
      } else {
        // Only in a sound shorter than the picture: the sample playing at the left edge.
        EXPECT_LT(s.count, s.width);
        ASSERT_EQ(r.end, r.begin + 1);
        EXPECT_TRUE(PlaysAtLeftEdge(r.begin, s.count, s.width, c)) << "column " << c;
      }
    }
    EXPECT_EQ(previousEnd, s.count);  // no sample left out at the end
  }
}

TEST(WaveformColumnsTest, SmallCasesByHand) {
  // 3 samples over 2 columns: spans [0, 1.5) and [1.5, 3).
  EXPECT_EQ(SamplesOfColumn(3, 2, 0), (ColumnSamples{0, 2}));
  EXPECT_EQ(SamplesOfColumn(3, 2, 1), (ColumnSamples{2, 3}));
  // 2 samples over 4 columns: each sample spans two columns.
  const ColumnSamples expected[] = {{0, 1}, {0, 1}, {1, 2}, {1, 2}};
  for (int32_t c = 0; c < 4; ++c)
    EXPECT_EQ(SamplesOfColumn(2, 4, c), expected[c]) << c;
  // Nothing to show, or no such column.
  EXPECT_EQ(SamplesOfColumn(0, 4, 0), (ColumnSamples{}));
  EXPECT_EQ(SamplesOfColumn(10, 4, 4), (ColumnSamples{}));
  EXPECT_EQ(SamplesOfColumn(10, 4, -1), (ColumnSamples{}));
  EXPECT_EQ(SamplesOfColumn(10, 0, 0), (ColumnSamples{}));
}

TEST(WaveformColumnsTest, TheLongestSoundSplitsWithoutOverflow) {
  // The largest MaxSize over a picture far wider than any screen: the products need more
  // than 32 bits.
  const int64_t count = 2147483;
  const int32_t width = 100000;
  EXPECT_EQ(SamplesOfColumn(count, width, width - 1).end, count);
  EXPECT_EQ(SamplesOfColumn(count, width, 0).begin, 0);
  // Column 99999 spans [2147461.52.., 2147483): samples 2147462 to 2147482.
  EXPECT_EQ(SamplesOfColumn(count, width, width - 1), (ColumnSamples{2147462, 2147483}));
  EXPECT_EQ(ColumnOfSample(count - 1, count, width), width - 1);
  // 2^40 samples over 2^31 - 1 columns: the last column's products need 71 bits. Its span
  // starts at 2^40 - 2^40 / (2^31 - 1) = 2^40 - 512.0000002.
  const int64_t huge = int64_t{1} << 40;
  const int32_t widest = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(SamplesOfColumn(huge, widest, widest - 1), (ColumnSamples{huge - 512, huge}));
  EXPECT_EQ(ColumnOfSample(huge - 1, huge, widest), widest - 1);
}

TEST(WaveformColumnsTest, ColumnsHoldTheExtremesOfTheirSamples) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(testing::Message() << s.count << " samples over " << s.width << " columns");
    // A sound whose every sample differs, reaching both ends of the 16-bit range.
    std::vector<int16_t> samples(static_cast<size_t>(s.count));
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<int16_t>((i * 7919 + 13) % 65536 - 32768);
    samples.front() = -32768;
    samples.back() = 32767;
    const std::vector<WaveformColumn> columns = WaveformColumns(samples, s.width);
    ASSERT_EQ(columns.size(), static_cast<size_t>(s.width));
    for (int32_t c = 0; c < s.width; ++c) {
      // The extremes over every sample that starts within the span, or else over the one
      // playing at its left edge.
      int lo = 32768, hi = -32769;
      for (int64_t i = 0; i < s.count; ++i) {
        if (StartsWithin(i, s.count, s.width, c)) {
          lo = std::min<int>(lo, samples[i]);
          hi = std::max<int>(hi, samples[i]);
        }
      }
      if (hi < lo) {
        for (int64_t i = 0; i < s.count; ++i) {
          if (PlaysAtLeftEdge(i, s.count, s.width, c))
            lo = hi = samples[i];
        }
      }
      EXPECT_EQ(columns[c].min, lo) << "column " << c;
      EXPECT_EQ(columns[c].max, hi) << "column " << c;
    }
  }
  EXPECT_TRUE(WaveformColumns({}, 628).empty());
  const std::vector<int16_t> some(10, 5);
  EXPECT_TRUE(WaveformColumns(some, 0).empty());
  EXPECT_TRUE(WaveformColumns(some, -3).empty());
}

TEST(WaveformColumnsTest, APositionIsInTheColumnWhoseSpanHoldsIt) {
  for (const Shape& s : kShapes) {
    for (int64_t i = 0; i < s.count; ++i) {
      const int32_t c = ColumnOfSample(i, s.count, s.width);
      ASSERT_TRUE(c >= 0 && c < s.width && StartsWithin(i, s.count, s.width, c))
          << i << " of " << s.count << " over " << s.width << " gave " << c;
    }
  }
  EXPECT_EQ(ColumnOfSample(-5, 100, 10), 0);
  EXPECT_EQ(ColumnOfSample(100, 100, 10), 10);  // the end: beyond the last column
  EXPECT_EQ(ColumnOfSample(5000, 100, 10), 10);
  EXPECT_EQ(ColumnOfSample(3, 0, 10), 0);
}

TEST(WaveformColumnsTest, ValuesMapToRowsTopDown) {
  struct Case {
    int32_t value, rows, row;
  };
  const Case cases[] = {
      {32767, 80, 0},
      {-32768, 80, 79},
      {0, 80, 39},
      {-1, 80, 39},
      {-2, 80, 39},
      {16384, 80, 19},
      {-16384, 80, 59},
      {32766, 80, 0},
      {-32767, 80, 78},
      {40000, 80, 0},
      {-40000, 80, 79},
      {1234, 1, 0},
      {0, 2, 0},
      {-1, 2, 0},
      {-32768, 2, 1},
      {32767, 65536, 0},
      {-32768, 65536, 65535},
      {0, 65536, 32767},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RowOfValue(c.value, c.rows), c.row) << c.value << " in " << c.rows << " rows";
}

TEST(WaveformColumnsTest, TheTimeScaleMarksEvenStepsUpToTheLength) {
  struct Case {
    const char* name;
    int64_t count;
    int32_t width, spacing;
    std::vector<TimeMark> marks;
  };
  const std::vector<Case> cases = {
      // 0.75 s over 600 columns: 0.05 s is 40 columns.
      {"reset patch",
       33075,
       600,
       40,
       {{0, 0, "0.00"},
        {40, 50, "0.05"},
        {80, 100, "0.10"},
        {120, 150, "0.15"},
        {160, 200, "0.20"},
        {200, 250, "0.25"},
        {240, 300, "0.30"},
        {280, 350, "0.35"},
        {320, 400, "0.40"},
        {360, 450, "0.45"},
        {400, 500, "0.50"},
        {440, 550, "0.55"},
        {480, 600, "0.60"},
        {520, 650, "0.65"},
        {560, 700, "0.70"},
        {600, 750, "0.75"}}},
      // 10 s over 628 columns: 0.5 s would be 31.4 columns, 1 s is 62.8.
      {"ten seconds",
       441000,
       628,
       48,
       {{0, 0, "0"},
        {62, 1000, "1"},
        {125, 2000, "2"},
        {188, 3000, "3"},
        {251, 4000, "4"},
        {314, 5000, "5"},
        {376, 6000, "6"},
        {439, 7000, "7"},
        {502, 8000, "8"},
        {565, 9000, "9"},
        {628, 10000, "10"}}},
      // 1.23 s: the last mark at 1.2 s, before the end; 0.2 s is 0.2 x 44100 x 500 / 54243.
      {"not a whole number of steps",
       54243,
       500,
       60,
       {{0, 0, "0.0"},
        {81, 200, "0.2"},
        {162, 400, "0.4"},
        {243, 600, "0.6"},
        {325, 800, "0.8"},
        {406, 1000, "1.0"},
        {487, 1200, "1.2"}}},
      // About 3 ms over 300 columns: a millisecond is 100.2 columns.
      {"milliseconds", 132, 300, 48, {{0, 0, "0.000"}, {100, 1, "0.001"}, {200, 2, "0.002"}}},
      // Shorter than any step: only the start.
      {"one sample", 1, 628, 48, {{0, 0, "0.000"}}},
      {"no sound", 0, 628, 48, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimeScale(c.count, c.width, c.spacing), c.marks) << c.name;
}

TEST(WaveformColumnsTest, TheLengthIsWrittenInSecondsToTheMillisecond) {
  struct Case {
    int64_t count;
    const char* text;
  };
  const Case cases[] = {{33075, "0.750"}, {441000, "10.000"}, {0, "0.000"},        {22, "0.000"},
                        {23, "0.001"},    {44099, "1.000"},   {2147483, "48.696"}, {-5, "0.000"}};
  for (const Case& c : cases)
    EXPECT_EQ(LengthText(c.count), c.text) << c.count;
}

}  // namespace
}  // namespace plim
