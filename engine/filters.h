// The two resonant low-pass filters (envelope-driven or modulated by generator 2) and the
// first-order high-pass stage.
#pragma once

#include <cstdint>

#include "engine/patch_params.h"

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

class ResonantFilter {
 public:
  // Envelope-driven run over samples[0..count-1], then rescales the peak to outputLevel
  // percent of full scale.
  void RunEnvelope();
  // Cutoff and resonance follow control[t] sample by sample; then rescales to full scale. A
  // silent result stays silent.
  void RunModulated(const int32_t* control);

  int32_t outputLevel = 100;
  int32_t lfo = 0;
  int32_t resonance = 1;  // clamped to 1..99 at use, as the "Reso" slider shows it
  Envelope envelope{};
  int32_t count = 0;
  int32_t* samples = nullptr;
  int32_t capacity = 0;  // room in samples; the run also clears samples[1] when it fits
};

// The index (cutoff and resonance alike) a control sample selects in a modulated run:
// (control / 2) / scale + 51 within 0..99, scale 219130 for an LFO generator 2, else 21913098.
int32_t ModulatedCutoffIndex(int32_t control, int32_t lfo);

// K = 2^((highPass - 20) / 10) * 6.28318 * 110 / 44100: the bilinear high-pass coefficient
// for a cutoff of 110 * 2^((highPass - 20) / 10) Hz.
double HighPassCoefficient(int32_t highPass);

// The low-pass runs and the high-pass truncate their recursions' values in the floating-point
// unit when the processor has a rounding instruction (the same values, a shorter dependency
// chain). Tests switch it off to compare both ways; UseFilterRoundInstruction returns the
// previous setting.
bool FilterRoundInstructionAvailable();
bool UseFilterRoundInstruction(bool enabled);

// High-pass over buf[0..n-1]; highPass is the "HPF" slider position 0..100.
void ApplyHighPass(int32_t* buf, int32_t n, int32_t highPass);

}  // namespace plim
