// What a stage class declares of itself for the runner (engine/stage_runner.h): its kind and
// its rough cost. A class whose kind and cost are fixed declares
//   static constexpr StageTraits kTraits{StageKind::..., cost};
// one whose kind or cost follows its settings (a generator's waveform, a mix mode) declares
//   StageTraits Traits() const;
#pragma once

namespace plim {

enum class StageKind {
  // Each sample depends only on its own input (and position). Run is const and may be called
  // on several ranges at once: the runner may share a block between two threads.
  kPerSample,
  // Carries state from one sample to the next: runs over the blocks in order.
  kCarriesState,
  // Reads inputs after the sample it works on: the stages before it finish the whole sound
  // first.
  kReadsAhead,
};

struct StageTraits {
  StageKind kind = StageKind::kCarriesState;
  // Rough nanoseconds per sample on a current x86-64 core, for sharing a chain evenly between
  // two threads.
  double cost = 1.0;
};

}  // namespace plim
