// For the engine's tests only: the length from which loops run in two halves, so that short
// buffers can be run both ways and compared. The program never includes this header.
#pragma once

#include <cstdint>

namespace plim::detail {

// Sets the length from which loops are split and returns the one before. Not for use while
// another thread renders.
int32_t SetParallelMinimum(int32_t samples);

// Sets the block length the two threads of a stage chain pass on to each other (at least 1)
// and returns the one before. Not for use while another thread renders.
int32_t SetPipelineBlock(int32_t samples);

}  // namespace plim::detail
