// Combining the two generator buffers into the main buffer.
#pragma once

#include <cstdint>

#include "engine/filters.h"

namespace plim {

// Writes out[0..n-1] from g1 and g2 with the mix mode (0..7; any other value writes nothing).
// g1 has room for g1Capacity samples: "FM" may read g1[n], which reads as 0 when n is the
// capacity. "Lpf" filters g1 in place with filter1 (bound to g1 with count n), its lfo flag
// set from gen2Lfo, and copies the result.
void MixGenerators(int32_t mixMode, int32_t* g1, int32_t g1Capacity, const int32_t* g2,
                   int32_t* out, int32_t n, ResonantFilter& filter1, int32_t gen2Lfo);

}  // namespace plim
