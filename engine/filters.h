// The two resonant low-pass runs (envelope-driven, or modulated sample by sample by generator 2)
// and the first-order high-pass, as stages. Each is given its settings when made and its buffer
// at each run; the only thing they share is the coefficient table.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/patch_params.h"
#include "engine/render_tuning.h"
#include "engine/sample_math.h"

namespace plim {

inline constexpr int kCutoffSteps = 100;     // cutoff index 0..99
inline constexpr int kResonanceSteps = 100;  // resonance index 0..99 (the slider uses 1..99)

// The coefficients of one resonance setting for every cutoff index. a0 is 1 - a1 - a2,
// kept so that a run only looks values up.
struct FilterCoefficientRow {
  double a1[kCutoffSteps];
  double a2[kCutoffSteps];
  double a0[kCutoffSteps];
};

// The coefficients both filters share, computed once per program run for each resonance
// index on the first run that uses it (an envelope run uses one resonance index, so a render
// computes at most two rows of the table). Safe to call from several threads.
const FilterCoefficientRow& FilterCoefficientsForResonance(int32_t resonance);  // 0..99
// The entries [c][c] of the table, which a modulated run uses: cutoff and resonance follow
// the same control index.
const FilterCoefficientRow& ModulatedFilterCoefficients();

// What an envelope-driven low-pass run needs besides its buffer.
struct EnvelopeLowPassSettings {
  int32_t resonance = 1;      // clamped to 1..99 at use, as the "Reso" slider shows it
  Envelope envelope{};        // the cutoff over the sound, in percent
  int32_t outputLevel = 100;  // the peak afterwards, in percent of full scale
};

// Whether this processor has the rounding instruction (FilterRounding::kRoundInstruction).
bool FilterRoundInstructionAvailable();

namespace detail {
// The three recursions built for one way of truncating (engine/filters.cpp).
struct FilterKernels;
// The kernels of a way of truncating, where the processor can run them.
const FilterKernels* KernelsFor(FilterRounding rounding);
}  // namespace detail

// The index (cutoff and resonance alike) a control sample selects in a modulated run:
// (control / 2) / scale + 51 within 0..99, scale 219130 for an LFO generator 2, else 21913098.
int32_t ModulatedCutoffIndex(int32_t control, int32_t lfo);

// K = 2^((highPass - 20) / 10) * 6.28318 * 110 / 44100: the bilinear high-pass coefficient
// for a cutoff of 110 * 2^((highPass - 20) / 10) Hz.
double HighPassCoefficient(int32_t highPass);

// The filters as stages of a chain (engine/stage_runner.h), run over the blocks of one sound,
// [0, n), in order, in place. A low-pass stage runs the recursion, which starts from two zero
// outputs with the first two inputs taken as 0 (it zeroes them), and finds the result's peak as
// it goes; once every block has run, RescaleFactor tells how RescaleStage brings that peak to
// the output level (nothing when it is silent).
//
// The envelope run's cutoff follows the envelope's segments over the sound; samples past the
// last segment become 0. The modulated run's cutoff and resonance follow control[t] sample by
// sample (ModulatedCutoffIndex; lfo is 1 when the control is generator 2 running as an LFO).
// The high-pass takes the "HPF" slider position 0..100.
struct FilterRecursionState {
  double y1 = 0.0;  // the last two outputs
  double y2 = 0.0;
  int32_t prevIn = 0;  // the last input, at 1/256 of its level
};

// Where an envelope run stands: its recursion, and the step within the envelope's segment.
struct EnvelopeWalk {
  FilterRecursionState recursion;
  int32_t t = 0;     // the next sample
  int segment = -1;  // the segment being followed; 4 once past the last
  int32_t k = 0;     // the step within it
  int32_t len = 0;   // its length in samples
};

class EnvelopeLowPassStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 5.0};
  EnvelopeLowPassStage(const EnvelopeLowPassSettings& settings, int32_t n, FilterRounding rounding);
  void Run(int32_t* samples, int32_t begin, int32_t end);
  std::optional<double> RescaleFactor() const;

 private:
  const detail::FilterKernels* kernels_;
  const FilterCoefficientRow* row_;
  Envelope envelope_;
  int32_t n_;
  int32_t outputLevel_;
  EnvelopeWalk walk_;
  PeakStage peak_;
};

class ModulatedLowPassStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 5.0};
  ModulatedLowPassStage(const int32_t* control, int32_t lfo, FilterRounding rounding)
      : kernels_(detail::KernelsFor(rounding)),
        control_(control),
        lfo_(lfo),
        diagonal_(&ModulatedFilterCoefficients()) {}
  void Run(int32_t* samples, int32_t begin, int32_t end);
  std::optional<double> RescaleFactor() const;

 private:
  const detail::FilterKernels* kernels_;
  const int32_t* control_;
  int32_t lfo_;
  const FilterCoefficientRow* diagonal_;
  FilterRecursionState recursion_;
  PeakStage peak_;
};

// A low-pass run's rescaling: truncated, and -2147483648 where a value leaves 32 bits. It
// works in place, or writes the rescaled samples of `from`.
class RescaleStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kPerSample, 0.5};
  explicit RescaleStage(double factor, const int32_t* from = nullptr)
      : factor_(factor), from_(from) {}
  void Run(int32_t* samples, int32_t begin, int32_t end) const;

 private:
  double factor_;
  const int32_t* from_;
};

struct HighPassState {
  int32_t prevIn = 0;     // the last input, halved
  double previous = 0.0;  // the last output
};

class HighPassStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 7.0};
  HighPassStage(int32_t highPass, FilterRounding rounding)
      : kernels_(detail::KernelsFor(rounding)), K_(HighPassCoefficient(highPass)) {}
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  const detail::FilterKernels* kernels_;
  double K_;
  HighPassState state_;
};

}  // namespace plim
