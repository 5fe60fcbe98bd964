#include "engine/filters.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "engine/patch_params.h"
#include "engine/sample_math.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <smmintrin.h>
#define PLIM_FILTER_ROUND_INSTRUCTION 1
#endif

namespace plim {

static_assert(kResonanceLimits.min >= 0 && kResonanceLimits.max < kResonanceSteps,
              "the resonance table covers every position of the \"Reso\" slider");

namespace {

// Control sample steps per cutoff index in a modulated run; an LFO generator 2 is one
// hundredth as loud, so its scale is one hundredth as large.
constexpr int32_t kControlScale = 21913098;
constexpr int32_t kLfoControlScale = 219130;

// One entry of the coefficient table: cutoff index c, resonance index j.
struct Coefficients {
  double a1;
  double a2;
  double a0;
};
Coefficients ComputeCoefficients(int c, int j) {
  const double T = 1.0 / 44100.0;
  const double omega = std::pow(2.0, (c - 25) / 10.0) * 6.28318 * 125;
  const double cw = std::cos(omega * T);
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
  return {a1, a2, 1 - a1 - a2};
}

void StoreEntry(FilterCoefficientRow& row, int c, const Coefficients& k) {
  row.a1[c] = k.a1;
  row.a2[c] = k.a2;
  row.a0[c] = k.a0;
}

// Rows live in static storage: a row that no render uses is never touched.
struct CoefficientCache {
  FilterCoefficientRow rows[kResonanceSteps];
  std::once_flag rowDone[kResonanceSteps];
  FilterCoefficientRow diagonal;
  std::once_flag diagonalDone;
};
CoefficientCache coefficientCache;

// The recursion's output conversion, TruncOrMin, kept as a double so that the next step uses
// the value without converting it back. Converting to an integer and back is the portable
// way; processors with a rounding instruction truncate in the floating-point unit, which
// shortens the recursion's dependency chain. Both give the same value.
struct PortableTruncation {
  static double Apply(double acc) { return TruncOrMin(acc); }
};

#ifdef PLIM_FILTER_ROUND_INSTRUCTION
struct RoundInstructionTruncation {
  __attribute__((target("sse4.1"))) static double Apply(double acc) {
    if (acc > -2147483649.0 && acc < 2147483648.0) {
      const __m128d v = _mm_set_sd(acc);
      return _mm_cvtsd_f64(_mm_round_sd(v, v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    }
    return -2147483648.0;
  }
};
#endif

// The shared recursion: the input enters one sample late at 1/256 of its level. The last two
// outputs are kept in registers as well as written back. They start at 0 and the first two
// inputs are zeroed before the run, so acc is exactly 0 for t = 0 and t = 1 without a test.
template <typename Truncation>
struct Recursion {
  int32_t* samples;
  double y1;  // samples[t - 1], already filtered
  double y2;  // samples[t - 2]
  int32_t prevIn;

  Recursion(int32_t* s, const FilterRecursionState& state)
      : samples(s), y1(state.y1), y2(state.y2), prevIn(state.prevIn) {}
  void Save(FilterRecursionState& state) const {
    state.y1 = y1;
    state.y2 = y2;
    state.prevIn = prevIn;
  }

  [[gnu::always_inline]] inline void Step(int32_t t, double a1, double a2, double a0) {
    const double acc = y1 * a1 + y2 * a2 + a0 * prevIn;
    prevIn = samples[t] / 256;
    const double out = Truncation::Apply(acc);
    samples[t] = static_cast<int32_t>(out);  // an integer within 32 bits
    y2 = y1;
    y1 = out;
  }
};

// The envelope run's recursion over samples[walk.t..end-1], carried on from where the last
// call stopped: the cutoff follows the envelope's segments over the n samples of the sound,
// and samples past the last segment become 0.
template <typename Truncation>
[[gnu::always_inline]] inline void EnvelopeRecursion(EnvelopeWalk& walk, int32_t* samples,
                                                     int32_t end, int32_t n,
                                                     const Envelope& envelope,
                                                     const FilterCoefficientRow& row) {
  Recursion<Truncation> rec(samples, walk.recursion);
  int32_t t = walk.t;
  while (t < end) {
    if (walk.k >= walk.len) {
      // On to the next segment that covers any samples.
      int32_t len = 0;
      while (++walk.segment < 4) {
        const EnvelopePoint& from = envelope.points[walk.segment];
        const EnvelopePoint& to = envelope.points[walk.segment + 1];
        len = TruncOrMin((to.x - from.x) * n / 100);
        if (len > 0)
          break;
      }
      if (walk.segment >= 4) {
        walk.segment = 4;
        for (; t < end; ++t)
          samples[t] = 0;
        break;
      }
      walk.len = len;
      walk.k = 0;
    }
    const double fromY = envelope.points[walk.segment].y;
    const double toY = envelope.points[walk.segment + 1].y;
    const int32_t len = walk.len;
    int32_t k = walk.k;
    const int32_t stop = t + std::min(len - k, end - t);
    for (; t < stop; ++t, ++k) {
      int32_t c = TruncOrMin((len - k) * fromY / len + k * toY / len);
      // Levels outside 0..100 (possible from a patch file) stay on the table.
      c = std::clamp(c, 0, kCutoffSteps - 1);
      rec.Step(t, row.a1[c], row.a2[c], row.a0[c]);
    }
    walk.k = k;
  }
  rec.Save(walk.recursion);
  walk.t = t;
}

// The modulated run's recursion over samples[begin..end-1]; the divisor is a constant in each
// instance, so no hardware division runs per sample.
template <typename Truncation, int32_t kScale>
[[gnu::always_inline]] inline void ModulatedRecursion(FilterRecursionState& state, int32_t* samples,
                                                      int32_t begin, int32_t end,
                                                      const int32_t* control,
                                                      const FilterCoefficientRow& diagonal) {
  Recursion<Truncation> rec(samples, state);
  for (int32_t t = begin; t < end; ++t) {
    const int32_t c = std::clamp((control[t] / 2) / kScale + 51, 0, kCutoffSteps - 1);
    rec.Step(t, diagonal.a1[c], diagonal.a2[c], diagonal.a0[c]);
  }
  rec.Save(state);
}

// The high-pass's output conversion, TruncWrap, kept as a double for the next step, in the
// same two ways as the low-pass runs' conversion.
struct PortableWrap {
  static double Apply(double q) { return TruncWrap(q); }
};

#ifdef PLIM_FILTER_ROUND_INSTRUCTION
struct RoundInstructionWrap {
  __attribute__((target("sse4.1"))) static double Apply(double q) {
    if (q > -2147483649.0 && q < 2147483648.0) {
      const __m128d v = _mm_set_sd(q);
      return _mm_cvtsd_f64(_mm_round_sd(v, v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    }
    return TruncWrap(q);  // wraps: rare, and off the fast path
  }
};
#endif

template <typename Wrap>
[[gnu::always_inline]] inline void HighPassRecursion(HighPassState& state, int32_t* buf,
                                                     int32_t begin, int32_t end, double K) {
  int32_t i = begin;
  int32_t prevIn = state.prevIn;
  double previous = state.previous;  // buf[i - 1], already filtered
  if (i == 0 && end > 0) {
    prevIn = buf[0];
    buf[0] = 0;
    previous = 0.0;
    i = 1;
  }
  for (; i < end; ++i) {
    const int32_t x = buf[i] / 2;
    const int32_t diff = WrapSub(x, prevIn);
    prevIn = x;
    previous = Wrap::Apply((WrapMul(2, diff) - (K - 2) * previous) / (K + 2));
    buf[i] = static_cast<int32_t>(previous);  // an integer within 32 bits
  }
  state.prevIn = prevIn;
  state.previous = previous;
}

}  // namespace

// The three recursions built for one way of truncating. Stages call them block by block; the
// set is chosen when a stage is made (KernelsFor).
struct detail::FilterKernels {
  void (*envelope)(EnvelopeWalk& walk, int32_t* samples, int32_t end, int32_t n,
                   const Envelope& envelope, const FilterCoefficientRow& row);
  void (*modulated)(FilterRecursionState& state, int32_t* samples, int32_t begin, int32_t end,
                    const int32_t* control, int32_t lfo, const FilterCoefficientRow& diagonal);
  void (*highPass)(HighPassState& state, int32_t* buf, int32_t begin, int32_t end, double K);
};

namespace {

void EnvelopeRecursionPortable(EnvelopeWalk& walk, int32_t* samples, int32_t end, int32_t n,
                               const Envelope& envelope, const FilterCoefficientRow& row) {
  EnvelopeRecursion<PortableTruncation>(walk, samples, end, n, envelope, row);
}
void ModulatedRecursionPortable(FilterRecursionState& state, int32_t* samples, int32_t begin,
                                int32_t end, const int32_t* control, int32_t lfo,
                                const FilterCoefficientRow& diagonal) {
  if (lfo == 1) {
    ModulatedRecursion<PortableTruncation, kLfoControlScale>(state, samples, begin, end, control,
                                                             diagonal);
  } else {
    ModulatedRecursion<PortableTruncation, kControlScale>(state, samples, begin, end, control,
                                                          diagonal);
  }
}
void HighPassPortable(HighPassState& state, int32_t* buf, int32_t begin, int32_t end, double K) {
  HighPassRecursion<PortableWrap>(state, buf, begin, end, K);
}
constexpr detail::FilterKernels kPortableKernels{EnvelopeRecursionPortable,
                                                 ModulatedRecursionPortable, HighPassPortable};

#ifdef PLIM_FILTER_ROUND_INSTRUCTION
// Built for processors with the rounding instruction and called only on them: the default
// build runs on any x86-64.
__attribute__((target("sse4.1"))) void EnvelopeRecursionRounding(EnvelopeWalk& walk,
                                                                 int32_t* samples, int32_t end,
                                                                 int32_t n,
                                                                 const Envelope& envelope,
                                                                 const FilterCoefficientRow& row) {
  EnvelopeRecursion<RoundInstructionTruncation>(walk, samples, end, n, envelope, row);
}
__attribute__((target("sse4.1"))) void ModulatedRecursionRounding(
    FilterRecursionState& state, int32_t* samples, int32_t begin, int32_t end,
    const int32_t* control, int32_t lfo, const FilterCoefficientRow& diagonal) {
  if (lfo == 1) {
    ModulatedRecursion<RoundInstructionTruncation, kLfoControlScale>(state, samples, begin, end,
                                                                     control, diagonal);
  } else {
    ModulatedRecursion<RoundInstructionTruncation, kControlScale>(state, samples, begin, end,
                                                                  control, diagonal);
  }
}
__attribute__((target("sse4.1"))) void HighPassRounding(HighPassState& state, int32_t* buf,
                                                        int32_t begin, int32_t end, double K) {
  HighPassRecursion<RoundInstructionWrap>(state, buf, begin, end, K);
}
constexpr detail::FilterKernels kRoundingKernels{EnvelopeRecursionRounding,
                                                 ModulatedRecursionRounding, HighPassRounding};
#endif

bool DetectRoundInstruction() {
#ifdef PLIM_FILTER_ROUND_INSTRUCTION
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1") != 0;
  }();
  return available;
#else
  return false;
#endif
}

// The recursions start from two zero outputs: the first two inputs are lost. Each of the two is
// zeroed when its block comes, once the stages before have written it.
void ZeroFirstTwoInputs(int32_t* samples, int32_t begin, int32_t end) {
  for (int32_t t = begin; t < end && t < 2; ++t)
    samples[t] = 0;
}

}  // namespace

const detail::FilterKernels* detail::KernelsFor([[maybe_unused]] FilterRounding rounding) {
#ifdef PLIM_FILTER_ROUND_INSTRUCTION
  if (rounding == FilterRounding::kRoundInstruction && DetectRoundInstruction())
    return &kRoundingKernels;
#endif
  return &kPortableKernels;
}

bool FilterRoundInstructionAvailable() {
  return DetectRoundInstruction();
}

const FilterCoefficientRow& FilterCoefficientsForResonance(int32_t resonance) {
  const int j = std::clamp(resonance, 0, kResonanceSteps - 1);
  std::call_once(coefficientCache.rowDone[j], [j] {
    for (int c = 0; c < kCutoffSteps; ++c)
      StoreEntry(coefficientCache.rows[j], c, ComputeCoefficients(c, j));
  });
  return coefficientCache.rows[j];
}

const FilterCoefficientRow& ModulatedFilterCoefficients() {
  std::call_once(coefficientCache.diagonalDone, [] {
    for (int c = 0; c < kCutoffSteps; ++c)
      StoreEntry(coefficientCache.diagonal, c, ComputeCoefficients(c, c));
  });
  return coefficientCache.diagonal;
}

EnvelopeLowPassStage::EnvelopeLowPassStage(const EnvelopeLowPassSettings& settings, int32_t n,
                                           FilterRounding rounding)
    : kernels_(detail::KernelsFor(rounding)),
      row_(&FilterCoefficientsForResonance(Limited(settings.resonance, kResonanceLimits))),
      envelope_(settings.envelope),
      n_(n),
      outputLevel_(settings.outputLevel) {}

void EnvelopeLowPassStage::Run(int32_t* samples, int32_t begin, int32_t end) {
  ZeroFirstTwoInputs(samples, begin, end);
  kernels_->envelope(walk_, samples, end, n_, envelope_, *row_);
  peak_.Run(samples, begin, end);
}

std::optional<double> EnvelopeLowPassStage::RescaleFactor() const {
  if (peak_.peak() == 0)
    return std::nullopt;
  return 2147483647.0 / peak_.peak() * outputLevel_ / 100;
}

void ModulatedLowPassStage::Run(int32_t* samples, int32_t begin, int32_t end) {
  ZeroFirstTwoInputs(samples, begin, end);
  kernels_->modulated(recursion_, samples, begin, end, control_, lfo_, *diagonal_);
  peak_.Run(samples, begin, end);
}

std::optional<double> ModulatedLowPassStage::RescaleFactor() const {
  // A silent result stays silent (no division by a zero peak).
  if (peak_.peak() == 0)
    return std::nullopt;
  return 2147483647.0 / peak_.peak();
}

void RescaleStage::Run(int32_t* samples, int32_t begin, int32_t end) const {
  const double factor = factor_;
  const int32_t* from = from_ != nullptr ? from_ : samples;
  for (int32_t i = begin; i < end; ++i)
    samples[i] = TruncOrMin(from[i] * factor);
}

void HighPassStage::Run(int32_t* buf, int32_t begin, int32_t end) {
  kernels_->highPass(state_, buf, begin, end, K_);
}

int32_t ModulatedCutoffIndex(int32_t control, int32_t lfo) {
  const int32_t scale = lfo == 1 ? kLfoControlScale : kControlScale;
  return std::clamp((control / 2) / scale + 51, 0, kCutoffSteps - 1);
}

double HighPassCoefficient(int32_t highPass) {
  const int32_t h = WrapSub(highPass, 20);
  return std::pow(2.0, h / 10.0) * 6.28318 * 110 * (1 / 44100.0);
}

}  // namespace plim
