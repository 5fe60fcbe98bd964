#include "engine/mix.h"

#include <cmath>
#include <cstring>

#include "engine/sample_math.h"

namespace plim {

bool MixStage::Mixes(int32_t mixMode) {
  return mixMode >= kMixAverage && mixMode < kMixLpf;
}

StageTraits MixStage::Traits() const {
  switch (mode_) {
    case kMixFm:
      return {StageKind::kReadsAhead, 4.0};
    case kMixRemainder:
      return {StageKind::kPerSample, 3.0};
    case kMixG1:  // copies
    case kMixG2:
      return {StageKind::kPerSample, 0.3};
    default:
      return {StageKind::kPerSample, 1.0};
  }
}

void MixStage::Run(int32_t* out, int32_t begin, int32_t end) const {
  constexpr double kFull = 2147483647.0;
  const int32_t* g1 = g1_;
  const int32_t* g2 = g2_;
  const int32_t n = n_;
  switch (mode_) {
    case kMixAverage:
      for (int32_t i = begin; i < end; ++i)
        out[i] = g1[i] / 2 + g2[i] / 2;
      break;
    case kMixFm:
      for (int32_t i = begin; i < end; ++i) {
        // A full-scale generator 2 moves the read position by up to 32768 samples; positions
        // before the start are reflected, positions past the end wrap without a fraction.
        double p = std::fabs(static_cast<double>(i) - g2[i] * 0.0000152587890625);
        int64_t k = static_cast<int64_t>(p);  // p < 2^31 + 2^15: always representable
        if (k >= n) {
          k %= n;
          p = static_cast<double>(k);
        }
        const double w = static_cast<double>(k + 1) - p;
        const double next = k + 1 < g1Capacity_ ? g1[k + 1] : 0;
        out[i] = TruncWrap((1 - w) * next + w * g1[k]);
      }
      break;
    case kMixProduct:
      for (int32_t i = begin; i < end; ++i)
        out[i] = TruncWrap(g2[i] / kFull * (g1[i] / kFull) * kFull);
      break;
    case kMixRemainder:
      for (int32_t i = begin; i < end; ++i)
        out[i] = g2[i] == 0 ? g1[i] : RemTrunc(g1[i], g2[i]);
      break;
    case kMixG1:
      if (end > begin)
        std::memcpy(out + begin, g1 + begin, sizeof(int32_t) * static_cast<size_t>(end - begin));
      break;
    case kMixG2:
      if (end > begin)
        std::memcpy(out + begin, g2 + begin, sizeof(int32_t) * static_cast<size_t>(end - begin));
      break;
    case kMixSweep:
      for (int32_t i = begin; i < end; ++i) {
        const double J = static_cast<double>(i) / n;
        out[i] = TruncWrap(g1[i] * (1 - J) + J * g2[i]);
      }
      break;
    default:  // "Lpf" runs on its own; no mix button selected: the main buffer stays silent
      break;
  }
}

}  // namespace plim
