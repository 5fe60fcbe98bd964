/*
 * Checks the conversion between the editor's pixel coordinates and envelope percentages, with
 * kInner as the drawing area. The tests cover the reset shape in both units and a bit-for-bit
 * match with the shapes in tests/support. They also cover what a pixel-to-percent-to-pixel round
 * trip keeps, and what non-finite or huge percentages and the most negative pixel produce.
 */
#include "document/envelope_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/editor_envelopes.h"

namespace plim {
namespace {

// The rectangle is 195 pixels wide (201 - 6) and 98 high (104 - 6); these are the divisors in the
// expected percentages below.
const PixelRect kInner{6, 6, 201, 104};

TEST(EnvelopePixels, ResetShapeOnTheEditorsRectangle) {
  const auto points = ResetShapePoints(kInner);
  const PixelPoint expected[5] = {{6, 104}, {20, 7}, {60, 34}, {80, 68}, {201, 104}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(points[i].x, expected[i].x) << i;
    EXPECT_EQ(points[i].y, expected[i].y) << i;
  }
  // As percentages: x = 0, 7.18, 27.69, 37.95, 100 and y = 0, 98.98, 71.43, 36.73, 0.
  const Envelope env = ResetEnvelope();
  // Traced for point 1: x = 20 gives (20 - 6) * 100 / 195 = 1400 / 195, about 7.18.
  const double xs[5] = {0, 1400.0 / 195, 5400.0 / 195, 7400.0 / 195, 100};
  // Y counts up from the bottom edge: point 1 at y = 7 gives (104 - 7) * 100 / 98 = 9700 / 98.
  const double ys[5] = {0, 9700.0 / 98, 7000.0 / 98, 3600.0 / 98, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(env.points[i].x, xs[i]) << i;
    EXPECT_DOUBLE_EQ(env.points[i].y, ys[i]) << i;
  }
  EXPECT_NEAR(env.points[1].x, 7.18, 0.005);
  EXPECT_NEAR(env.points[3].y, 36.73, 0.005);
}

// The engine's and the document's tests (and the benchmarks) take the editor's shapes in
// percent from tests/support: they must be the editor's own conversion, bit for bit.
TEST(EnvelopePixels, PercentShapesOfTheEngineTestsAreTheEditorsConversion) {
  const PixelPoint flatTop[5] = {{6, 6}, {55, 6}, {104, 6}, {152, 6}, {201, 6}};
  Envelope converted;
  for (int i = 0; i < 5; ++i)
    converted.points[i] = PointToPercent(kEditorInnerRect, flatTop[i]);
  const struct {
    const char* name;
    Envelope editor, shared;
  } cases[] = {{"reset", ResetEnvelope(), testing::EditorResetEnvelope()},
               {"flat top", converted, testing::EditorFlatTopEnvelope()}};
  for (const auto& c : cases) {
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(::testing::Message() << c.name << " point " << i);
      // Comparing the raw bytes fails on a difference in the last bit, which EXPECT_DOUBLE_EQ
      // would let pass.
      EXPECT_EQ(std::memcmp(&c.editor.points[i].x, &c.shared.points[i].x, sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(&c.editor.points[i].y, &c.shared.points[i].y, sizeof(double)), 0);
    }
  }
}

TEST(EnvelopePixels, RoundTripLosesAtMostOnePixelTowardTheTopLeft) {
  struct Case {
    int32_t in, out;
  };
  // x = 15 comes back as 14 and y = 32 as 31; x = 20 and y = 34 come back unchanged.
  const Case xCases[] = {{15, 14}, {20, 20}, {6, 6}, {201, 201}};
  for (const auto& c : xCases) {
    EXPECT_EQ(PercentToPoint(kInner, PointToPercent(kInner, {c.in, 50})).x, c.out) << c.in;
  }
  const Case yCases[] = {{32, 31}, {34, 34}, {6, 6}, {104, 104}};
  for (const auto& c : yCases) {
    EXPECT_EQ(PercentToPoint(kInner, PointToPercent(kInner, {50, c.in})).y, c.out) << c.in;
  }
  // 100 % of height is the top edge, which has the smaller pixel value, 6.
  const PixelPoint corner = PercentToPoint(kInner, {100.0, 100.0});
  EXPECT_EQ(corner.x, 201);
  EXPECT_EQ(corner.y, 6);
}

TEST(EnvelopePixels, PercentFromAFileNeverOverflows) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Written as an expression because the literal 2147483648 does not fit in a 32-bit int.
  const int32_t kMin = -2147483647 - 1;
  for (double v : {nan, inf, -inf, 1e300, -1e300}) {
    const PixelPoint p = PercentToPoint(kInner, {v, v});
    // Every non-finite or out-of-range percentage lands on the most negative int32 on both axes.
    EXPECT_EQ(p.x, kMin);
    EXPECT_EQ(p.y, kMin);
  }
  // Extreme pixel values convert without integer overflow.
  const EnvelopePoint e = PointToPercent(kInner, {kMin, kMin});
  // (6 + 2147483648) exceeds the int32 range, so the expected values are computed in double.
  EXPECT_DOUBLE_EQ(e.x, (6.0 + 2147483648.0) * 100.0 / -195.0);
  EXPECT_DOUBLE_EQ(e.y, (104.0 + 2147483648.0) * 100.0 / 98.0);
}

}  // namespace
}  // namespace plim
