#include "engine/output_stages.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/parallel.h"
#include "engine/sample_math.h"

namespace plim {

namespace {
constexpr double kFull = 2147483647.0;
}

void OptionTurn(int32_t* buf, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = buf[i];
    buf[i] = x > 0 ? kFullScale - x : WrapSub(kSampleMin, x);
  }
}

void OptionSineFm(int32_t* buf, int32_t n) {
  // Each sample's value is the sine of its own: a long sound is done in two halves at once.
  RunInHalves(n, [buf](int32_t begin, int32_t end) {
    // Held and quantised sounds repeat values: reuse the last result then.
    int32_t lastIn = 0;
    int32_t lastOut = 0;  // sin(0) = 0
    for (int32_t i = begin; i < end; ++i) {
      const int32_t x = buf[i];
      if (x != lastIn) {
        lastIn = x;
        lastOut = TruncWrap(std::sin(x / kFull * 6.28318) * kFull);
      }
      buf[i] = lastOut;
    }
  });
}

void OptionSawFm(int32_t* buf, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    buf[i] = TruncWrap((buf[i] / kFull - 0.5) * kFull);
}

void OptionTimesZ1(int32_t* buf, int32_t n) {
  int32_t previous = 0;  // the input before the start is 0
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = buf[i];
    buf[i] = TruncWrap(static_cast<double>(x) * previous / kFull);
    previous = x;
  }
}

void OptionPlusZ2(int32_t* buf, int32_t n) {
  int32_t back1 = 0;  // x[i-1]
  int32_t back2 = 0;  // x[i-2]
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = buf[i];
    buf[i] = x / 2 + back2 / 2;
    back2 = back1;
    back1 = x;
  }
}

void OptionMinusZ8(int32_t* buf, int32_t n) {
  // Nine slots of past inputs: slot (i + 1) mod 9 holds x[i - 8] when sample i is processed.
  std::array<int32_t, 9> ring{};
  int32_t write = 0;
  int32_t read = 1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = buf[i];
    const int32_t delayed = ring[read];
    ring[write] = x;
    buf[i] = WrapSub(x / 2, delayed / 2);
    write = read;
    read = read == 8 ? 0 : read + 1;
  }
}

void OptionChange(int32_t* buf, int32_t n) {
  for (int32_t i = 1; i < n; i += 2)
    buf[i] = buf[i - 1];
}

void OptionSmooth(int32_t* buf, int32_t n) {
  int32_t acc = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t y = acc / 4;
    acc = WrapSub(WrapAdd(acc, buf[i] / 8), y);
    buf[i] = y;
  }
}

void OptionOneBit(int32_t* buf, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    buf[i] = buf[i] < 0 ? 0 : kFullScale;
}

void ApplyOptionChain(int32_t* buf, int32_t n, const PatchParams& p) {
  if (p.optTurn != 0)
    OptionTurn(buf, n);
  if (p.optSineFm != 0)
    OptionSineFm(buf, n);
  if (p.optSawFm != 0)
    OptionSawFm(buf, n);
  if (p.optTimesZ1 != 0)
    OptionTimesZ1(buf, n);
  if (p.optPlusZ2 != 0)
    OptionPlusZ2(buf, n);
  if (p.optMinusZ8 != 0)
    OptionMinusZ8(buf, n);
  if (p.optChange != 0)
    OptionChange(buf, n);
  if (p.optSmooth != 0)
    OptionSmooth(buf, n);
  if (p.optOneBit != 0)
    OptionOneBit(buf, n);
}

namespace {

// True when a gain computed from two levels lies within [0, 1 + a few ulps]: then gain times
// any sample truncates into -2147483648..2147483647, where a plain conversion gives exactly
// what TruncWrap gives, and the loop can use packed conversions.
inline bool LevelsWithinRange(double y0, double y1) {
  return y0 >= 0.0 && y0 <= 100.0 && y1 >= 0.0 && y1 <= 100.0;
}

}  // namespace

void ApplyAmpEnvelope(int32_t* buf, int32_t n, const Envelope& envelope) {
  const auto& pt = envelope.points;
  int32_t t = 0;
  for (int s = 0; s < 4; ++s) {
    const int32_t len = TruncWrap((pt[s + 1].x - pt[s].x) * n / 100);
    if (len <= 0)
      continue;
    const double y0 = pt[s].y;
    const double y1 = pt[s + 1].y;
    const int32_t steps = std::min(len, n - t);
    int32_t* segment = buf + t;
    if (LevelsWithinRange(y0, y1)) {
      for (int32_t k = 0; k < steps; ++k) {
        segment[k] = static_cast<int32_t>(((len - k) * y0 / len + k * y1 / len) / 100 * segment[k]);
      }
    } else {
      for (int32_t k = 0; k < steps; ++k) {
        segment[k] = TruncWrap(((len - k) * y0 / len + k * y1 / len) / 100 * segment[k]);
      }
    }
    t += steps;
  }
  // Left over by the truncated segment lengths: the envelope's last level, applied like a
  // level inside a segment (a final level of 0 silences them).
  const double last = pt[4].y;
  for (; t < n; ++t)
    buf[t] = TruncWrap(last / 100 * buf[t]);
}

void ApplyDistortion(int32_t* buf, int32_t n, int32_t amount, int32_t hardness) {
  const double gain = (amount + 10) / 3.0;
  const double soft = hardness / 10.0;
  auto distort = [gain, soft](int32_t x) {
    const double c = std::clamp(x * gain, -2147483647.0, 2147483647.0);
    return (c + x * soft) / (1 + soft);
  };
  if (soft >= 0.0) {
    // A blend of a clipped value and the sample itself stays within -2147483648..2147483647
    // after truncation: a plain conversion gives exactly what TruncWrap gives.
    for (int32_t i = 0; i < n; ++i)
      buf[i] = static_cast<int32_t>(distort(buf[i]));
  } else {
    for (int32_t i = 0; i < n; ++i)
      buf[i] = TruncWrap(distort(buf[i]));
  }
}

void NormalizeToFullScale(int32_t* buf, int32_t n) {
  uint32_t peak = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t m = Magnitude(buf[i]);
    if (m > peak) {
      peak = m;
      if (peak >= 2147483647u)
        return;  // already at full scale: nothing changes
    }
  }
  if (peak == 0)
    return;  // a silent sound stays silent
  // Every |sample| <= peak < 2147483647, so |sample * factor| stays below 2147483648 even
  // after rounding: a plain conversion gives exactly what TruncWrap gives.
  const double factor = 2147483647.0 / peak;
  for (int32_t i = 0; i < n; ++i)
    buf[i] = static_cast<int32_t>(buf[i] * factor);
}

void ApplyMasterVolume(int32_t* buf, int32_t n, int32_t volume) {
  for (int32_t i = 0; i < n; ++i)
    buf[i] = WrapMul(buf[i] / 100, volume);
}

}  // namespace plim
