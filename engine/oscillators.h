// The two generators: fourteen waveform slots, level scaling, LFO, reverse and hard sync.
#pragma once

#include <cstdint>

#include "engine/render.h"
#include "engine/stage_traits.h"

namespace plim {

// Samples per cycle of the reference sine for a pitch in semitones, a fine tuning in cents and
// the program-wide transposition "GeneralPitch":
//   44100 / (440 * 2^((pitch + generalPitch + fine / 100) / 12))
double GeneratorPeriod(int32_t pitch, int32_t fine, int32_t generalPitch);

// Samples of a sound: maxSize * lengthPermille / 1000 in integer arithmetic.
int32_t SampleCountFor(int32_t maxSize, int32_t lengthPermille);

// One generator: its own buffer, its period and flags, and the number of samples of its last
// run. The render rewrites period, lfo and reverse before every run.
struct Generator {
  double period = 440.0;
  int32_t lfo = 0;      // 1: quiet modulator (level / 10000 instead of / 100)
  int32_t reverse = 0;  // 1: the phase runs backwards
  int32_t count = 0;
  int32_t* samples = nullptr;
  int32_t capacity = 0;
  int generatorIndex = 0;  // 0 or 1, passed to the sample sources
};

// A generator whose waveform is not computed: waveforms 12 ("ROM") and 13 ("WaveIn") are
// filled by the sample sources when given, else they stay silent; any other index writes
// nothing. Then applies the volume to samples[0..count-1]; count is cut to gen.capacity.
void GenerateFromSource(Generator& gen, int32_t waveform, int32_t count, int32_t volume,
                        SampleSourceSeam* sources);

// A computed waveform (0..11) as a stage of a chain (engine/stage_runner.h): fills
// samples[begin..end) of a sound, blocks in order, and applies the level. "Noise" draws from
// state.random and "FeedBack" carries state.feedbackState, so a chain must not interleave the
// blocks of two generators that share that state.
class GeneratorStage {
 public:
  GeneratorStage(const Generator& gen, int32_t waveform, int32_t volume, RunState& state)
      : gen_(&gen), waveform_(waveform), volume_(volume), state_(&state) {}
  void Run(int32_t* samples, int32_t begin, int32_t end) const;
  // Each sample on its own, but for "Noise" and "FeedBack", which carry state; the cost follows
  // the waveform.
  StageTraits Traits() const;

  // Whether the stage computes the waveform (else it is a sample source or none).
  static bool Computes(int32_t waveform);
  // Whether each sample depends only on its own phase.
  static bool Independent(int32_t waveform);

 private:
  const Generator* gen_;
  int32_t waveform_;
  int32_t volume_;
  RunState* state_;
};

// Hard sync: samples[k] := samples[k mod p] for k < count, with p = TruncOrMin(masterPeriod);
// nothing happens when p <= 0.
void SyncToPeriod(double masterPeriod, int32_t* samples, int32_t count);

}  // namespace plim
