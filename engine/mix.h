// Combining the two generator buffers into the main buffer.
#pragma once

#include <cstdint>

#include "engine/patch_params.h"  // the mix modes
#include "engine/stage_traits.h"

namespace plim {

// The sample-by-sample modes (every one but "Lpf", which the render runs as filter 1's modulated
// low-pass on generator 1) as a stage of a chain (engine/stage_runner.h) writing out[begin..end)
// from g1 and g2; a mode outside the list writes nothing. g1 has room for g1Capacity samples:
// "FM" may read g1[n], which reads as 0 when n is the capacity, and reads generator 1 anywhere:
// its buffer must be finished before the stage runs (it reads ahead).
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
