// How a render uses the machine: when it takes a second thread, the blocks two threads pass on
// to each other, which filter kernels it runs. None of them changes a sample. The program keeps
// the defaults; the tests set them to run every path (tests/engine/golden_test.cpp).
#pragma once

#include <cstdint>

namespace plim {

// How the filter recursions truncate their values; both ways give the same values. The portable
// way converts each value to an integer and back; the other truncates in the floating-point
// unit with the processor's rounding instruction, which shortens the recursion's dependency
// chain, wherever the processor has it (else the portable way runs).
enum class FilterRounding { kPortable, kRoundInstruction };

struct RenderTuning {
  // From how many samples' worth of libm calls (about 10 ns each) a loop or a chain of stages
  // takes a second thread: about a millisecond, well above the cost of starting one.
  int32_t parallelMinimum = 32768;
  // The samples the two threads of a chain pass on to each other: 16 KB, so that a block stays
  // in the first-level cache while one thread's stages pass over it.
  int32_t pipelineBlock = 4096;
  FilterRounding filterRounding = FilterRounding::kRoundInstruction;
};

}  // namespace plim
