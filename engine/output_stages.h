// The stages after the mix: the nine options, the amplitude envelope, distortion,
// normalisation to full scale and the master volume.
#pragma once

#include <cstdint>

#include "engine/patch_params.h"

namespace plim {

// Each option works in place on buf[0..n-1].
void OptionTurn(int32_t* buf, int32_t n);
void OptionSineFm(int32_t* buf, int32_t n);
void OptionSawFm(int32_t* buf, int32_t n);
void OptionTimesZ1(int32_t* buf, int32_t n);
void OptionPlusZ2(int32_t* buf, int32_t n);
void OptionMinusZ8(int32_t* buf, int32_t n);
void OptionChange(int32_t* buf, int32_t n);
void OptionSmooth(int32_t* buf, int32_t n);
void OptionOneBit(int32_t* buf, int32_t n);

// Runs every option that is on, in order ("Turn" ... "1bit").
void ApplyOptionChain(int32_t* buf, int32_t n, const PatchParams& patch);

// Piecewise-linear gain over buf[0..n-1] from an envelope in percent. Samples after the last
// segment keep the final level y[4] / 100.
void ApplyAmpEnvelope(int32_t* buf, int32_t n, const Envelope& envelope);

// Gain into a hard clip blended with the clean signal; amount 1..100, hardness 0..100.
void ApplyDistortion(int32_t* buf, int32_t n, int32_t amount, int32_t hardness);

// Scales buf[0..n-1] so that its largest magnitude is full scale; a sound that already
// reaches full scale, or is silent, is left as it is.
void NormalizeToFullScale(int32_t* buf, int32_t n);

// Every sample becomes (sample / 100) * volume.
void ApplyMasterVolume(int32_t* buf, int32_t n, int32_t volume);

}  // namespace plim
