// Combining the two generator buffers into the main buffer.
#pragma once

#include <cstdint>

#include "engine/patch_params.h"  // the mix modes

namespace plim {

// Writes out[0..n-1] from g1 and g2 with the mix mode (0..7; any other value writes nothing).
// g1 has room for g1Capacity samples: "FM" may read g1[n], which reads as 0 when n is the
// capacity. "Lpf" runs filter 1's modulated low-pass on g1 in place, controlled by g2
// (gen2Lfo: generator 2 runs as an LFO), and copies the result.
void MixGenerators(int32_t mixMode, int32_t* g1, int32_t g1Capacity, const int32_t* g2,
                   int32_t* out, int32_t n, int32_t gen2Lfo);

}  // namespace plim
