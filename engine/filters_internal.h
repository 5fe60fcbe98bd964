// How the filter recursions truncate their values: for the engine's tests only, which run every
// filter both ways. The program never includes this header; it keeps the way chosen when the
// first filter runs.
#pragma once

namespace plim::detail {

// Both ways give the same values. The portable way converts each value to an integer and
// back; the other truncates in the floating-point unit with the processor's rounding
// instruction, which shortens the recursion's dependency chain.
enum class FilterRounding { kPortable, kRoundInstruction };

// Whether this processor has the rounding instruction.
bool FilterRoundInstructionAvailable();

// The way the filter runs use now: the instruction wherever the processor has it, unless a
// test has chosen otherwise.
FilterRounding ActiveFilterRounding();

// Makes every following filter run use `rounding` (the instruction only where the processor
// has it, else the portable way) and returns the way used before. Not for use while another
// thread filters.
FilterRounding UseFilterRounding(FilterRounding rounding);

}  // namespace plim::detail
