#include "engine/mix.h"

#include <cmath>
#include <cstring>

#include "engine/filters.h"
#include "engine/sample_math.h"

namespace plim {

void MixGenerators(int32_t mixMode, int32_t* g1, int32_t g1Capacity, const int32_t* g2,
                   int32_t* out, int32_t n, int32_t gen2Lfo) {
  constexpr double kFull = 2147483647.0;
  switch (mixMode) {
    case kMixAverage:
      for (int32_t i = 0; i < n; ++i)
        out[i] = g1[i] / 2 + g2[i] / 2;
      break;
    case kMixFm:
      for (int32_t i = 0; i < n; ++i) {
        // A full-scale generator 2 moves the read position by up to 32768 samples; positions
        // before the start are reflected, positions past the end wrap without a fraction.
        double p = std::fabs(static_cast<double>(i) - g2[i] * 0.0000152587890625);
        int64_t k = static_cast<int64_t>(p);  // p < 2^31 + 2^15: always representable
        if (k >= n) {
          k %= n;
          p = static_cast<double>(k);
        }
        const double w = static_cast<double>(k + 1) - p;
        const double next = k + 1 < g1Capacity ? g1[k + 1] : 0;
        out[i] = TruncWrap((1 - w) * next + w * g1[k]);
      }
      break;
    case kMixProduct:
      for (int32_t i = 0; i < n; ++i)
        out[i] = TruncWrap(g2[i] / kFull * (g1[i] / kFull) * kFull);
      break;
    case kMixRemainder:
      for (int32_t i = 0; i < n; ++i)
        out[i] = g2[i] == 0 ? g1[i] : RemTrunc(g1[i], g2[i]);
      break;
    case kMixG1:
      if (n > 0)
        std::memcpy(out, g1, sizeof(int32_t) * static_cast<size_t>(n));
      break;
    case kMixG2:
      if (n > 0)
        std::memcpy(out, g2, sizeof(int32_t) * static_cast<size_t>(n));
      break;
    case kMixSweep:
      for (int32_t i = 0; i < n; ++i) {
        const double J = static_cast<double>(i) / n;
        out[i] = TruncWrap(g1[i] * (1 - J) + J * g2[i]);
      }
      break;
    case kMixLpf:
      RunModulatedLowPass(g1, n, g1Capacity, g2, gen2Lfo);
      if (n > 0)
        std::memcpy(out, g1, sizeof(int32_t) * static_cast<size_t>(n));
      break;
    default:  // no mix button selected: the main buffer stays silent
      break;
  }
}

}  // namespace plim
