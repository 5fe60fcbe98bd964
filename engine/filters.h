// The two resonant low-pass runs (envelope-driven, or modulated sample by sample by generator 2)
// and the first-order high-pass stage. Each run is given its buffer, count and settings; the
// only thing runs share is the coefficient table.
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

// What an envelope-driven low-pass run needs besides its buffer.
struct EnvelopeLowPassSettings {
  int32_t resonance = 1;      // clamped to 1..99 at use, as the "Reso" slider shows it
  Envelope envelope{};        // the cutoff over the sound, in percent
  int32_t outputLevel = 100;  // the peak afterwards, in percent of full scale
};

// The low-pass runs work in place on samples[0..count-1]. The recursion starts from two zero
// outputs, so the first two samples are lost: the run zeroes them first, as far as the buffer's
// room (capacity) reaches, even where count is shorter.

// Cutoff follows the envelope's segments; samples past the last segment become 0. Then the
// peak is rescaled to outputLevel percent of full scale.
void RunEnvelopeLowPass(int32_t* samples, int32_t count, int32_t capacity,
                        const EnvelopeLowPassSettings& settings);

// Cutoff and resonance follow control[0..count-1] sample by sample (see ModulatedCutoffIndex);
// lfo is 1 when the control is generator 2 running as an LFO. Then rescales to full scale; a
// silent result stays silent.
void RunModulatedLowPass(int32_t* samples, int32_t count, int32_t capacity, const int32_t* control,
                         int32_t lfo);

// The index (cutoff and resonance alike) a control sample selects in a modulated run:
// (control / 2) / scale + 51 within 0..99, scale 219130 for an LFO generator 2, else 21913098.
int32_t ModulatedCutoffIndex(int32_t control, int32_t lfo);

// K = 2^((highPass - 20) / 10) * 6.28318 * 110 / 44100: the bilinear high-pass coefficient
// for a cutoff of 110 * 2^((highPass - 20) / 10) Hz.
double HighPassCoefficient(int32_t highPass);

// High-pass over buf[0..n-1]; highPass is the "HPF" slider position 0..100.
void ApplyHighPass(int32_t* buf, int32_t n, int32_t highPass);

}  // namespace plim
