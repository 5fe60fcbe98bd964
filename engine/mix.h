// Combining the two generator buffers into the main buffer.
#pragma once

#include <cstdint>

#include "engine/patch_params.h"  // the mix modes
#include "engine/stage_traits.h"

namespace plim {

// Writes out[0..n-1] from g1 and g2 with the mix mode (0..7; any other value writes nothing).
// g1 has room for g1Capacity samples: "FM" may read g1[n], which reads as 0 when n is the
// capacity. "Lpf" runs filter 1's modulated low-pass on g1 in place, controlled by g2
// (gen2Lfo: generator 2 runs as an LFO), and copies the result.
void MixGenerators(int32_t mixMode, int32_t* g1, int32_t g1Capacity, const int32_t* g2,
                   int32_t* out, int32_t n, int32_t gen2Lfo);

// The sample-by-sample modes (every one but "Lpf") as a stage of a chain
// (engine/stage_runner.h) writing out[begin..end). "FM" reads generator 1 anywhere: its
// buffer must be finished before the stage runs (ReadsAhead).
class MixStage {
 public:
  MixStage(int32_t mixMode, const int32_t* g1, int32_t g1Capacity, const int32_t* g2, int32_t n)
      : mode_(mixMode), g1_(g1), g1Capacity_(g1Capacity), g2_(g2), n_(n) {}
  void Run(int32_t* out, int32_t begin, int32_t end) const;
  // Each sample on its own, but "FM", which reads ahead; the cost follows the mode.
  StageTraits Traits() const;

  // Whether the stage writes anything for the mode (not "Lpf", nor a mode outside the list).
  static bool Mixes(int32_t mixMode);

 private:
  int32_t mode_;
  const int32_t* g1_;
  int32_t g1Capacity_;
  const int32_t* g2_;
  int32_t n_;
};

}  // namespace plim
