// Each stage of the engine run over a whole buffer at once, for the tests: an effect, option or
// filter alone on a test signal, a generator into its buffer, the mix of two buffers. The render
// itself builds the same stage objects into chains (engine/render.cpp); these go through the
// same runner with a chain of one stage, with the tuning given (the program's by default).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/edit_effects.h"
#include "engine/filters.h"
#include "engine/mix.h"
#include "engine/oscillators.h"
#include "engine/output_stages.h"
#include "engine/stage_runner.h"

namespace plim::testing {

// Runs one stage over buf[0..n) as a chain of its own.
template <typename Stage>
void RunWholeSound(Stage&& stage, int32_t* buf, int32_t n, const RenderTuning& tuning) {
  StageList list;
  list.Add(stage);
  RunStages(buf, n, list.stages(), tuning);
}

// The edit effects, each with its slider amount a (already within the slider's range).
inline void EditShift(int32_t* buf, int32_t n, int32_t a, const RenderTuning& tuning = {}) {
  RunWholeSound(ShiftStage(a), buf, n, tuning);
}
inline void EditTimes(int32_t* buf, int32_t n, int32_t a, const RenderTuning& tuning = {}) {
  RunWholeSound(TimesStage(a), buf, n, tuning);
}
inline void EditSqrtPulse(int32_t* buf, int32_t n, int32_t a, const RenderTuning& tuning = {}) {
  RunWholeSound(SqrtPulseStage(a), buf, n, tuning);
}
inline void EditMod(int32_t* buf, int32_t n, int32_t a, const RenderTuning& tuning = {}) {
  RunWholeSound(ModStage(a), buf, n, tuning);
}
inline void EditIir(int32_t* buf, int32_t n, int32_t a, const RenderTuning& tuning = {}) {
  RunWholeSound(IirStage(a), buf, n, tuning);
}
inline void EditNazo(int32_t* buf, int32_t n, int32_t a, const RenderTuning& tuning = {}) {
  RunWholeSound(NazoStage(a), buf, n, tuning);
}
inline void EditFirSweep(int32_t* buf, int32_t n, int32_t a, const RenderTuning& tuning = {}) {
  RunWholeSound(FirSweepStage(a, n), buf, n, tuning);
}
// "Phase" alone does not reseed.
inline void EditPhase(int32_t* buf, int32_t n, int32_t a, const RenderTuning& tuning = {}) {
  RunWholeSound(PhaseStage(a, n), buf, n, tuning);
}

// Every effect that is on, in order, as the render adds them; "Phase" reseeds before its
// first sample.
inline void ApplyEditChain(int32_t* buf, int32_t n, const PatchParams& patch, RunState& state,
                           const RenderTuning& tuning = {}) {
  EditChainStages chain(patch, n, nullptr, state);
  StageList list;
  chain.AddTo(list);
  RunStages(buf, n, list.stages(), tuning);
}

// The options.
inline void OptionTurn(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  RunWholeSound(TurnStage{}, buf, n, tuning);
}
inline void OptionSineFm(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  RunWholeSound(SineFmStage{}, buf, n, tuning);
}
inline void OptionSawFm(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  RunWholeSound(SawFmStage{}, buf, n, tuning);
}
inline void OptionTimesZ1(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  RunWholeSound(TimesZ1Stage{}, buf, n, tuning);
}
inline void OptionPlusZ2(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  RunWholeSound(PlusZ2Stage{}, buf, n, tuning);
}
inline void OptionMinusZ8(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  RunWholeSound(MinusZ8Stage{}, buf, n, tuning);
}
inline void OptionChange(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  RunWholeSound(ChangeStage{}, buf, n, tuning);
}
inline void OptionSmooth(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  RunWholeSound(SmoothStage{}, buf, n, tuning);
}
inline void OptionOneBit(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  RunWholeSound(OneBitStage{}, buf, n, tuning);
}

// Every option that is on, in order.
inline void ApplyOptionChain(int32_t* buf, int32_t n, const PatchParams& patch,
                             const RenderTuning& tuning = {}) {
  OptionChainStages chain(patch);
  StageList list;
  chain.AddTo(list);
  RunStages(buf, n, list.stages(), tuning);
}

// The output stages.
inline void ApplyAmpEnvelope(int32_t* buf, int32_t n, const Envelope& envelope,
                             const RenderTuning& tuning = {}) {
  RunWholeSound(AmpEnvelopeStage(envelope, n), buf, n, tuning);
}
inline void ApplyDistortion(int32_t* buf, int32_t n, int32_t amount, int32_t hardness,
                            const RenderTuning& tuning = {}) {
  RunWholeSound(DistortionStage(amount, hardness), buf, n, tuning);
}
// A sound already at full scale, or silent, is left as it is.
inline void NormalizeToFullScale(int32_t* buf, int32_t n, const RenderTuning& tuning = {}) {
  PeakStage peak;
  RunWholeSound(peak, buf, n, tuning);
  if (!peak.full() && peak.peak() != 0)
    RunWholeSound(NormalizeScaleStage(peak.peak()), buf, n, tuning);
}
inline void ApplyMasterVolume(int32_t* buf, int32_t n, int32_t volume,
                              const RenderTuning& tuning = {}) {
  RunWholeSound(MasterVolumeStage(volume), buf, n, tuning);
}

// The filters: a low-pass recursion, then the rescaling of its peak to the output level.
template <typename LowPass>
void RunLowPassAndRescale(LowPass& stage, int32_t* samples, int32_t count,
                          const RenderTuning& tuning) {
  RunWholeSound(stage, samples, count, tuning);
  if (const std::optional<double> factor = stage.RescaleFactor())
    RunWholeSound(RescaleStage(*factor), samples, count, tuning);
}
inline void RunEnvelopeLowPass(int32_t* samples, int32_t count,
                               const EnvelopeLowPassSettings& settings,
                               const RenderTuning& tuning = {}) {
  EnvelopeLowPassStage stage(settings, count, tuning.filterRounding);
  RunLowPassAndRescale(stage, samples, count, tuning);
}
inline void RunModulatedLowPass(int32_t* samples, int32_t count, const int32_t* control,
                                int32_t lfo, const RenderTuning& tuning = {}) {
  ModulatedLowPassStage stage(control, lfo, tuning.filterRounding);
  RunLowPassAndRescale(stage, samples, count, tuning);
}
inline void ApplyHighPass(int32_t* buf, int32_t n, int32_t highPass,
                          const RenderTuning& tuning = {}) {
  RunWholeSound(HighPassStage(highPass, tuning.filterRounding), buf, n, tuning);
}

// The mix into out[0..n): "Lpf" filters g1 in place and copies it; g1 has room for g1Capacity
// samples ("FM" may read g1[n]).
inline void MixGenerators(int32_t mixMode, int32_t* g1, int32_t g1Capacity, const int32_t* g2,
                          int32_t* out, int32_t n, int32_t gen2Lfo,
                          const RenderTuning& tuning = {}) {
  if (mixMode == kMixLpf) {
    RunModulatedLowPass(g1, n, g2, gen2Lfo, tuning);
    if (n > 0)
      std::memcpy(out, g1, sizeof(int32_t) * static_cast<size_t>(n));
    return;
  }
  RunWholeSound(MixStage(mixMode, g1, g1Capacity, g2, n), out, n, tuning);
}

// A generator's buffer: a computed waveform as its stage, a sample source or none as the
// render reads it.
inline void Generate(Generator& gen, int32_t waveform, int32_t count, int32_t volume,
                     RunState& state, SampleSourceSeam* sources, const RenderTuning& tuning = {}) {
  if (!GeneratorStage::Computes(waveform)) {
    GenerateFromSource(gen, waveform, count, volume, sources);
    return;
  }
  gen.count = std::clamp(count, 0, gen.capacity);
  RunWholeSound(GeneratorStage(gen, waveform, volume, state), gen.samples, gen.count, tuning);
}

}  // namespace plim::testing
