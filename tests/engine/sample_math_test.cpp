/*
 * Checks the engine's sample arithmetic against tables of expected results. It covers converting a
 * double to int32 in two ways: one wraps modulo 2^32, the other gives INT32_MIN when the truncated
 * value falls outside int32. It also covers truncating division and remainder, and wrapping add,
 * subtract, multiply and negate.
 */
#include "engine/sample_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plim {
namespace {

struct DoubleCase {
  double in;
  int32_t wrap;   // TruncWrap
  int32_t orMin;  // TruncOrMin
};

TEST(SampleMath, DoubleToSampleConversions) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // As a worked case, 4294967297.0 truncates to 2^32 + 1, which wraps to 1. Likewise,
  // -2147483649.0 wraps to 2147483647. NaN and both infinities expect 0 from the wrapping
  // conversion.
  const DoubleCase cases[] = {
      {0.0, 0, 0},
      {-0.0, 0, 0},
      {1.9, 1, 1},
      {-1.9, -1, -1},
      {2147483647.0, 2147483647, 2147483647},
      {2147483647.9, 2147483647, 2147483647},
      {2147483648.0, -2147483647 - 1, -2147483647 - 1},  // wraps / out of range
      {-2147483648.0, -2147483647 - 1, -2147483647 - 1},
      {-2147483648.9, -2147483647 - 1, -2147483647 - 1},  // truncates to -2^31: in range
      {-2147483649.0, 2147483647, -2147483647 - 1},
      {4294967296.7, 0, -2147483647 - 1},
      {4294967297.0, 1, -2147483647 - 1},
      {-4294967295.5, 1, -2147483647 - 1},
      {9223372036854775808.0, 0, -2147483647 - 1},      // 2^63
      {-9223372036854775808.0, 0, -2147483647 - 1},     // -2^63
      {9223372036854774784.0, -1024, -2147483647 - 1},  // largest double below 2^63
      {1e300, 0, -2147483647 - 1},
      {inf, 0, -2147483647 - 1},
      {-inf, 0, -2147483647 - 1},
      {nan, 0, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TruncWrap(c.in), c.wrap);
    EXPECT_EQ(TruncOrMin(c.in), c.orMin);
  }
}

struct IntCase {
  int32_t a, b, div, rem;
};

TEST(SampleMath, TruncatingDivisionAndRemainder) {
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int32 before it is
  // negated.
  const int32_t kMin = -2147483647 - 1;
  // The quotient truncates toward zero and the remainder takes the dividend's sign, as in -7 / 2
  // giving -3 remainder -1. A zero divisor expects 0 and 0.
  const IntCase cases[] = {
      {-7, 2, -3, -1},     {7, -2, -3, 1},
      {-7, -2, 3, -1},     {7, 2, 3, 1},
      {kMin, -1, kMin, 0},  // the overflowing pair never reaches the divide
      {kMin, 1, kMin, 0},  {kMin, 2, -1073741824, 0},
      {5, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(DivTrunc(c.a, c.b), c.div);
    EXPECT_EQ(RemTrunc(c.a, c.b), c.rem);
  }
}

TEST(SampleMath, WrappingArithmetic) {
  EXPECT_EQ(WrapAdd(2147483647, 1), -2147483647 - 1);
  EXPECT_EQ(WrapSub(-2147483647 - 1, 1), 2147483647);
  EXPECT_EQ(WrapMul(65536, 65536), 0);
  // 2 × 1500000000 = 3000000000, and subtracting 2^32 gives -1294967296.
  EXPECT_EQ(WrapMul(2, 1500000000), -1294967296);
  EXPECT_EQ(WrapNeg(-2147483647 - 1), -2147483647 - 1);
  // Unsigned, so the size of INT32_MIN, 2^31, fits.
  EXPECT_EQ(Magnitude(-2147483647 - 1), 2147483648u);
}

}  // namespace
}  // namespace plim
