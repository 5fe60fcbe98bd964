#include "engine/filters.h"

#include <algorithm>
#include <cmath>

#include "engine/sample_math.h"

namespace plim {

namespace {

// Control sample steps per cutoff index in a modulated run; an LFO generator 2 is one
// hundredth as loud, so its scale is one hundredth as large.
constexpr int32_t kControlScale = 21913098;
constexpr int32_t kLfoControlScale = 219130;

FilterCoefficients BuildCoefficients() {
  FilterCoefficients t{};
  const double T = 1.0 / 44100.0;
  for (int c = 0; c < kCutoffSteps; ++c) {
    const double omega = std::pow(2.0, (c - 25) / 10.0) * 6.28318 * 125;
    const double cw = std::cos(omega * T);
    for (int j = 0; j < kResonanceSteps; ++j) {
      const double zeta = std::pow((100 - j) / 100.0, 2.0);
      const double d = std::sqrt(1 - zeta * zeta);
      double a1;
      double a2;
      if (d == 0.0) {
        // zeta = 1: both exponents are -infinity and both exponentials 0; written out so
        // that no division by zero runs.
        a1 = 2 * 0.0 * cw;
        a2 = -0.0;
      } else {
        a1 = 2 * std::exp(-(zeta * omega / d) * T) * cw;
        a2 = -std::exp((-2 * omega * zeta / d) * T);
      }
      t.a1[c][j] = a1;
      t.a2[c][j] = a2;
      t.a0[c][j] = 1 - a1 - a2;
    }
  }
  return t;
}

// The largest magnitude among samples[0..n-1]; the search stops at full scale.
uint32_t PeakMagnitude(const int32_t* samples, int32_t n) {
  uint32_t peak = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t m = Magnitude(samples[i]);
    if (m > peak) {
      peak = m;
      if (peak >= 2147483647u)
        break;
    }
  }
  return peak;
}

void Rescale(int32_t* samples, int32_t n, double factor) {
  for (int32_t i = 0; i < n; ++i)
    samples[i] = TruncOrMin(samples[i] * factor);
}

// The shared recursion: the input enters one sample late at 1/256 of its level. The last two
// outputs are kept in registers as well as written back. They start at 0 and the first two
// inputs are zeroed before the run, so acc is exactly 0 for t = 0 and t = 1 without a test.
struct Recursion {
  int32_t* samples;
  int32_t y1 = 0;  // samples[t - 1], already filtered
  int32_t y2 = 0;  // samples[t - 2]
  int32_t prevIn = 0;

  inline void Step(int32_t t, double a1, double a2, double a0) {
    const double acc = y1 * a1 + y2 * a2 + a0 * prevIn;
    prevIn = samples[t] / 256;
    const int32_t out = TruncOrMin(acc);
    samples[t] = out;
    y2 = y1;
    y1 = out;
  }
};

}  // namespace

const FilterCoefficients& SharedFilterCoefficients() {
  static const FilterCoefficients* const tables = new FilterCoefficients(BuildCoefficients());
  return *tables;
}

ResonantFilter::ResonantFilter() : tables_(SharedFilterCoefficients()) {}

void ResonantFilter::RunEnvelope() {
  const int32_t n = count;
  // The first two inputs are lost: the recursion starts from two zero outputs.
  if (capacity > 0)
    samples[0] = 0;
  if (capacity > 1)
    samples[1] = 0;
  const int32_t j = std::clamp(resonance, 1, kResonanceSteps - 1);
  Recursion rec{samples};
  int32_t t = 0;
  for (int s = 0; s < 4; ++s) {
    const EnvelopePoint& from = envelope.points[s];
    const EnvelopePoint& to = envelope.points[s + 1];
    const int32_t len = TruncOrMin((to.x - from.x) * n / 100);
    if (len <= 0)
      continue;
    for (int32_t k = 0; k < len && t < n; ++k) {
      int32_t c = TruncOrMin((len - k) * from.y / len + k * to.y / len);
      // Levels outside 0..100 (possible from a patch file) stay on the table.
      c = std::clamp(c, 0, kCutoffSteps - 1);
      rec.Step(t, tables_.a1[c][j], tables_.a2[c][j], tables_.a0[c][j]);
      ++t;
    }
  }
  for (; t < n; ++t)
    samples[t] = 0;

  const uint32_t peak = PeakMagnitude(samples, n);
  if (peak == 0)
    return;
  const double factor = 2147483647.0 / peak * outputLevel / 100;
  Rescale(samples, n, factor);
}

void ResonantFilter::RunModulated(const int32_t* control) {
  const int32_t n = count;
  if (capacity > 0)
    samples[0] = 0;
  if (capacity > 1)
    samples[1] = 0;
  Recursion rec{samples};
  // The divisor is a constant in each loop, so no hardware division runs per sample.
  auto run = [&](auto scale) {
    for (int32_t t = 0; t < n; ++t) {
      const int32_t c = std::clamp((control[t] / 2) / scale() + 51, 0, kCutoffSteps - 1);
      rec.Step(t, tables_.a1[c][c], tables_.a2[c][c], tables_.a0[c][c]);
    }
  };
  if (lfo == 1) {
    run([] { return kLfoControlScale; });
  } else {
    run([] { return kControlScale; });
  }
  const uint32_t peak = PeakMagnitude(samples, n);
  // A silent result stays silent (no division by a zero peak).
  if (peak == 0)
    return;
  Rescale(samples, n, 2147483647.0 / peak);
}

int32_t ModulatedCutoffIndex(int32_t control, int32_t lfo) {
  const int32_t scale = lfo == 1 ? kLfoControlScale : kControlScale;
  return std::clamp((control / 2) / scale + 51, 0, kCutoffSteps - 1);
}

double HighPassCoefficient(int32_t highPass) {
  const int32_t h = WrapSub(highPass, 20);
  return std::pow(2.0, h / 10.0) * 6.28318 * 110 * (1 / 44100.0);
}

void ApplyHighPass(int32_t* buf, int32_t n, int32_t highPass) {
  if (n <= 0)
    return;
  const double K = HighPassCoefficient(highPass);
  int32_t prevIn = buf[0];
  buf[0] = 0;
  int32_t previous = 0;  // buf[i - 1], already filtered
  for (int32_t i = 1; i < n; ++i) {
    const int32_t x = buf[i] / 2;
    const int32_t diff = WrapSub(x, prevIn);
    prevIn = x;
    previous = TruncWrap((WrapMul(2, diff) - (K - 2) * previous) / (K + 2));
    buf[i] = previous;
  }
}

}  // namespace plim
