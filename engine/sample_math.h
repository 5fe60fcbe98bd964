// Sample arithmetic shared by every stage: 32-bit two's-complement wrap-around, integer
// division truncating toward zero, and the two ways a double becomes a sample.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/stage_traits.h"

namespace plim {

inline constexpr int32_t kFullScale = 2147483647;
inline constexpr int32_t kSampleMin = -2147483647 - 1;

// Wrapping add, subtract, multiply and negate: done on uint32_t, whose arithmetic is modular,
// and converted back (modular since C++20).
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t WrapNeg(int32_t a) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

// Magnitude of a sample as an unsigned value: -2147483648 has magnitude 2147483648.
inline uint32_t Magnitude(int32_t a) {
  return a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
}

// Integer division truncating toward zero. The one overflowing pair, -2147483648 / -1, gives
// the wrapped quotient -2147483648 without reaching the processor's divide; a zero divisor
// gives 0 (callers never divide by zero; this only keeps a stray value harmless).
inline int32_t DivTrunc(int32_t a, int32_t b) {
  if (b == 0)
    return 0;
  if (b == -1)
    return WrapNeg(a);
  return a / b;
}

// Remainder with the sign of the dividend. -2147483648 % -1 is 0 (mathematically exact); a
// zero divisor gives 0.
inline int32_t RemTrunc(int32_t a, int32_t b) {
  if (b == 0 || b == -1)
    return 0;
  return a % b;
}

// Truncates toward zero to 64 bits and keeps the low 32 bits as a signed value. NaN,
// infinities and magnitudes of 2^63 or more give 0.
inline int32_t TruncWrap(double v) {
  // The comparison is false for NaN, so NaN takes the zero branch too.
  if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0))
    return 0;
  const int64_t wide = static_cast<int64_t>(v);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

// Truncates toward zero; a result outside -2147483648..2147483647, or NaN, gives
// -2147483648.
inline int32_t TruncOrMin(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0))
    return kSampleMin;
  return static_cast<int32_t>(v);
}

}  // namespace plim

namespace plim {

// The peak magnitude of a sound, found sample by sample in order over one or more runs. The
// search stops at the first magnitude of full scale (2147483647) or more, and that magnitude
// is the peak: later samples cannot change what is done with it.
class PeakStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 0.6};
  void Run(const int32_t* buf, int32_t begin, int32_t end) {
    if (full_)
      return;
    uint32_t peak = peak_;
    for (int32_t i = begin; i < end; ++i) {
      const uint32_t m = Magnitude(buf[i]);
      if (m > peak) {
        peak = m;
        if (peak >= 2147483647u) {
          full_ = true;
          break;
        }
      }
    }
    peak_ = peak;
  }
  uint32_t peak() const { return peak_; }
  bool full() const { return full_; }

 private:
  uint32_t peak_ = 0;
  bool full_ = false;
};

}  // namespace plim
