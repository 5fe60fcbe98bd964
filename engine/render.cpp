#include "engine/render.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/edit_effects.h"
#include "engine/filters.h"
#include "engine/mix.h"
#include "engine/oscillators.h"
#include "engine/output_stages.h"
#include "engine/sample_math.h"
#include "engine/sample_storage.h"
#include "engine/stage_runner.h"
#include "engine/vector_state.h"

namespace plim {

namespace {

// A check box holds 0 or 1; any other value from a patch file counts as ticked.
inline bool On(int32_t value) {
  return value != 0;
}

// A mode that plays one generator only skips the other.
inline bool RunsGenerator1(const PatchParams& p) {
  return p.mixMode != kMixG2;
}
inline bool RunsGenerator2(const PatchParams& p) {
  return p.mixMode != kMixG1;
}

// Whether a waveform writes every one of the count samples: the computed ones do; a sample
// source may write fewer or more, no selection writes nothing.
inline bool WritesWholeSound(int32_t waveform) {
  return GeneratorStage::Computes(waveform);
}

// A sample buffer of the renderer's capacity. It is allocated without being cleared and
// remembers how far it has ever been initialised (written or cleared) and how far it may hold
// non-zero values, so that a render touches only the samples it uses: a short sound in a
// large buffer neither faults in nor clears the rest.
struct SampleBuffer {
  SampleStorage<int32_t> storage;
  int32_t capacity = 0;
  int32_t dirtyEnd = 0;  // samples at and beyond dirtyEnd are zero, up to initEnd
  int32_t initEnd = 0;   // samples at and beyond initEnd have never been written

  explicit SampleBuffer(int32_t size)
      : storage(MakeSampleStorage<int32_t>(static_cast<size_t>(std::max(size, 1)))),
        capacity(size) {}
  int32_t* data() { return storage.get(); }
  const int32_t* data() const { return storage.get(); }

  // Makes samples[overwritten..needed) zero. The first `overwritten` samples are left for the
  // render to write in full; samples from `needed` on are never read by this render.
  void Clear(int32_t overwritten, int32_t needed) {
    needed = std::min(needed, capacity);
    if (dirtyEnd > overwritten)
      Zero(overwritten, dirtyEnd);
    const int32_t freshFrom = std::max(initEnd, overwritten);
    if (needed > freshFrom)
      Zero(freshFrom, needed);
    dirtyEnd = std::min(dirtyEnd, overwritten);
    initEnd = std::max(initEnd, needed);
  }
  void MarkWritten(int32_t end) {
    end = std::min(end, capacity);
    dirtyEnd = std::max(dirtyEnd, end);
    initEnd = std::max(initEnd, end);
  }

 private:
  void Zero(int32_t from, int32_t to) {
    std::memset(storage.get() + from, 0, sizeof(int32_t) * static_cast<size_t>(to - from));
  }
};

// A filter's envelope run at the given output level.
EnvelopeLowPassSettings LowPassSettings(const FilterParams& filter, int32_t outputLevel) {
  return EnvelopeLowPassSettings{filter.resonance, filter.envelope, outputLevel};
}

// The render's work as chains of stages run over the sound in blocks
// (engine/stage_runner.h). A chain ends where a stage needs the whole sound before it can
// start: a low-pass run's rescaling and normalisation wait for the peak, "FM" and "Phase" read
// ahead. Progress positions are reported once the chain that does their work has run.
class ChainRun {
 public:
  ChainRun(int32_t* buf, int32_t count, const RenderTuning& tuning, ProgressSink& progress)
      : buf_(buf), count_(count), tuning_(tuning), progress_(progress) {}

  // The longest chain, every switch on (the golden "every stage" render builds it), stays within
  // the list's room; a stage more than the room throws rather than being lost.
  template <typename Stage>
  void Add(Stage& stage, int32_t* samples = nullptr) {
    list_.Add(stage, samples);
  }
  StageList& list() { return list_; }
  const RenderTuning& tuning() const { return tuning_; }
  void Reach(int position) { pending_.Add(position); }

  void Run() {
    RunStages(buf_, count_, list_.stages(), tuning_);
    list_.Clear();
    for (int position : pending_.items()) {
      progress_.SetProgress(position);
      ClearUpperVectorState();  // the host's code may have left wide vectors in use
    }
    pending_.Clear();
  }

 private:
  int32_t* buf_;
  int32_t count_;
  const RenderTuning& tuning_;
  ProgressSink& progress_;
  StageList list_;
  FixedList<int, 9> pending_;  // a render reports nine positions
};

// Steps 13 to 16: the option chain before or after the edit chain.
void AddEditsAndOptions(ChainRun& chain, OptionChainStages& options, EditChainStages& edits,
                        const PatchParams& p, int32_t count) {
  // A sound of no samples runs no stage; "Phase" reseeds all the same (nothing has drawn).
  if (count == 0 && edits.phase)
    edits.phase->Reseed();
  if (!On(p.optInsertEdit))
    options.AddTo(chain.list());
  chain.Reach(50);
  edits.AddTo(chain.list());
  if (On(p.optInsertEdit))
    options.AddTo(chain.list());
  chain.Reach(60);
}

// Both filters' low-pass stages and their rescaling, alive until the chain has run them: the
// inserted ones (steps 10 and 11) or the output ones (steps 17 and 18).
struct FilterStages {
  std::optional<EnvelopeLowPassStage> lowPass[2];
  std::optional<RescaleStage> rescale[2];
};

// Steps 17 and 18: filters that are not inserted work on the mixed sound at full level.
void AddOutputFilters(ChainRun& chain, FilterStages& stages, const PatchParams& p, int32_t count) {
  for (int f = 0; f < 2; ++f) {
    const FilterParams& filter = p.filter[f];
    if (!On(filter.lowPassOn) || On(filter.insert))
      continue;
    stages.lowPass[f].emplace(LowPassSettings(filter, 100), count, chain.tuning().filterRounding);
    chain.Add(*stages.lowPass[f]);
    chain.Run();
    if (const std::optional<double> factor = stages.lowPass[f]->RescaleFactor()) {
      stages.rescale[f].emplace(*factor);
      chain.Add(*stages.rescale[f]);
    }
  }
  chain.Reach(65);
}

// Steps 19 to 23: high-pass, amplitude envelope, distortion, normalisation and master volume.
// Runs the chain to its end.
void FinishSound(ChainRun& chain, const PatchParams& p, int32_t count) {
  std::optional<HighPassStage> highPass;
  if (On(p.highPassOn)) {
    highPass.emplace(LimitedAmount<&PatchParams::highPass>(p), chain.tuning().filterRounding);
    chain.Add(*highPass);
  }
  AmpEnvelopeStage amp(p.ampEnvelope, count);
  chain.Add(amp);
  chain.Reach(70);
  std::optional<DistortionStage> distortion;
  if (On(p.distOn)) {
    distortion.emplace(LimitedAmount<&PatchParams::distAmount>(p),
                       LimitedAmount<&PatchParams::distHardness>(p));
    chain.Add(*distortion);
  }
  chain.Reach(75);
  // The peak for step 22.
  PeakStage peak;
  chain.Add(peak);
  chain.Run();

  // Steps 22 and 23: normalisation (a sound already at full scale, or silent, keeps its
  // level) and the master volume.
  std::optional<NormalizeScaleStage> normalize;
  if (!peak.full() && peak.peak() != 0) {
    normalize.emplace(peak.peak());
    chain.Add(*normalize);
  }
  chain.Reach(80);
  MasterVolumeStage volume(Limited(p.masterVolume, kMasterVolumeLimits));
  chain.Add(volume);
  chain.Reach(90);
  chain.Run();
}

// Steps 13 to 23, from the mixed sound to the finished one, on the chain's buffer (the main
// buffer). `scratch` holds count samples that nothing else reads meanwhile. Runs the chain to
// its end.
void AddAfterMix(ChainRun& chain, int32_t count, const PatchParams& p, RunState& state,
                 int32_t* scratch) {
  OptionChainStages options(p);
  EditChainStages edits(p, count, scratch, state);
  AddEditsAndOptions(chain, options, edits, p, count);
  FilterStages outputFilters;
  AddOutputFilters(chain, outputFilters, p, count);
  FinishSound(chain, p, count);
}

// The generators' stages (steps 6 and 7), alive until the chain has run them.
struct GeneratorStages {
  std::optional<GeneratorStage> gen1;
  std::optional<GeneratorStage> gen2;
  std::optional<MixStage> gen2Copy;  // generator 1's samples, when generator 2's are the same
};

// The mix's stages (step 12).
struct MixStages {
  std::optional<MixStage> mix;
  std::optional<ModulatedLowPassStage> lowPass;  // "Lpf"
  std::optional<RescaleStage> rescale;
};

// The generators' levels as the sliders show them (values outside their limits, possible from
// a patch file, at the nearest limit).
struct GeneratorLevels {
  int32_t volume[2];
  int32_t gen2Lfo;
};

}  // namespace

struct Renderer::Impl {
  Impl(int32_t cap, const RenderTuning& tuning)
      : tuning(tuning),
        capacity(std::max(cap, 0)),
        main(capacity),
        gen1Buffer(capacity),
        gen2Buffer(capacity),
        output(MakeSampleStorage<int16_t>(static_cast<size_t>(std::max(capacity, 1)))) {
    gen1.samples = gen1Buffer.data();
    gen1.capacity = capacity;
    gen1.generatorIndex = 0;
    gen2.samples = gen2Buffer.data();
    gen2.capacity = capacity;
    gen2.generatorIndex = 1;
  }

  RenderTuning tuning;
  int32_t capacity;
  SampleBuffer main;
  SampleBuffer gen1Buffer;
  SampleBuffer gen2Buffer;
  SampleStorage<int16_t> output;  // written by the WAV writer before it is read
  Generator gen1;
  Generator gen2;
  int32_t sampleCount = 0;

  // The steps of Render (the table in docs/ARCHITECTURE.md).
  void ClearBuffers(const PatchParams& p, int32_t count);
  void SetPeriods(const PatchParams& p, const RenderSettings& settings,
                  const GeneratorLevels& levels);
  void AddGenerators(ChainRun& chain, GeneratorStages& stages, const PatchParams& p,
                     const GeneratorLevels& levels, int32_t count, RunState& state,
                     SampleSourceSeam* sources);
  void SyncGenerator2(ChainRun& chain, const PatchParams& p, int32_t count);
  void AddInsertedFilters(ChainRun& chain, FilterStages& stages, const PatchParams& p,
                          const GeneratorLevels& levels, int32_t count);
  void AddMix(ChainRun& chain, MixStages& stages, const PatchParams& p,
              const GeneratorLevels& levels, int32_t count);
};

Renderer::Renderer(int32_t capacity, const RenderTuning& tuning)
    : impl_(std::make_unique<Impl>(capacity, tuning)) {}

uint64_t Renderer::BufferBytes(int32_t capacity) {
  // Impl's buffers: main, both generators, the 16-bit output.
  const uint64_t samples = static_cast<uint64_t>(std::max(capacity, 1));
  return samples * (3 * sizeof(int32_t) + sizeof(int16_t));
}
Renderer::~Renderer() = default;

int32_t Renderer::capacity() const {
  return impl_->capacity;
}
int32_t Renderer::sampleCount() const {
  return impl_->sampleCount;
}
const int32_t* Renderer::mainBuffer() const {
  return impl_->main.data();
}
int16_t* Renderer::outputBuffer() {
  return impl_->output.get();
}

int32_t Renderer::Render(const RenderInput& input, const RenderSettings& settings, RunState& state,
                         ProgressSink& progress, SampleSourceSeam* sources) {
  Impl& r = *impl_;
  const PatchParams& p = input.patch;

  // Whatever the host ran before (a toolkit's wide-vector code) must not slow the render's
  // calls into the math library down; the same after each call back into the host.
  ClearUpperVectorState();

  // Slider values outside their limits (possible from a patch file) are used as the slider
  // shows them, at the nearest limit. The form never gives a length outside 1..1000.
  const int32_t length = LimitedAmount<&PatchParams::lengthPermille>(p);
  const GeneratorLevels levels{
      {LimitedAmount<&PatchParams::gen1Volume>(p), LimitedAmount<&PatchParams::gen2Volume>(p)},
      On(p.gen2Lfo) ? 1 : 0};

  // The length follows the "MaxSize" setting read now; the buffers keep the capacity they were
  // made with, so a setting larger than that (changed while the program runs) is cut to it.
  const int32_t maxSize = SanitizedMaxSize(settings.maxSize);
  const int32_t count = std::min(SampleCountFor(maxSize, length), r.capacity);

  r.ClearBuffers(p, count);
  r.SetPeriods(p, settings, levels);

  // From here on the work is done as chains of stages over the sound.
  ChainRun chain(r.main.data(), count, r.tuning, progress);
  r.sampleCount = count;
  GeneratorStages generators;
  r.AddGenerators(chain, generators, p, levels, count, state, sources);
  chain.Reach(20);
  r.SyncGenerator2(chain, p, count);
  FilterStages inserted;
  r.AddInsertedFilters(chain, inserted, p, levels, count);
  MixStages mix;
  r.AddMix(chain, mix, p, levels, count);
  chain.Reach(40);

  // Generator 2's buffer is used up by the mix: "Phase" keeps a copy of its results there.
  AddAfterMix(chain, count, p, state, r.gen2.samples);
  if (On(p.editPhaseOn))
    r.gen2Buffer.MarkWritten(count);
  return count;
}

// Step 2: clear the three sample buffers. Samples that a generator or the mix is about to
// write in full are left for them to overwrite.
void Renderer::Impl::ClearBuffers(const PatchParams& p, int32_t count) {
  const bool mixWrites = p.mixMode >= kMixAverage && p.mixMode <= kMixLpf;
  // Nothing reads past count + 1: the "FM" mix reads generator 1 one sample beyond the sound.
  const int32_t needed = count + 1;
  main.Clear(mixWrites ? count : 0, needed);
  gen1Buffer.Clear(RunsGenerator1(p) && WritesWholeSound(p.gen1Waveform) ? count : 0, needed);
  gen2Buffer.Clear(RunsGenerator2(p) && WritesWholeSound(p.gen2Waveform) ? count : 0, needed);
}

// Steps 4 and 5: periods and flags.
void Renderer::Impl::SetPeriods(const PatchParams& p, const RenderSettings& settings,
                                const GeneratorLevels& levels) {
  gen1.period = GeneratorPeriod(p.gen1Pitch, p.gen1Fine, settings.generalPitch);
  gen1.lfo = 0;
  gen2.period = GeneratorPeriod(p.gen2Pitch, p.gen2Fine, settings.generalPitch);
  if (levels.gen2Lfo == 1)
    gen2.period *= 16.0;
  gen2.lfo = levels.gen2Lfo;
  gen2.reverse = 0;
}

// Steps 6 and 7: the generators; a mode that plays one generator only skips the other. A
// sample source is read at once; a computed waveform is a stage of the chain.
void Renderer::Impl::AddGenerators(ChainRun& chain, GeneratorStages& stages, const PatchParams& p,
                                   const GeneratorLevels& levels, int32_t count, RunState& state,
                                   SampleSourceSeam* sources) {
  const bool runGen1 = RunsGenerator1(p);
  if (runGen1) {
    gen1.reverse = On(p.gen1Reverse) ? 1 : 0;
    if (GeneratorStage::Computes(p.gen1Waveform)) {
      gen1.count = count;
      stages.gen1.emplace(gen1, p.gen1Waveform, levels.volume[0], state);
      chain.Add(*stages.gen1, gen1.samples);
    } else {
      GenerateFromSource(gen1, p.gen1Waveform, count, levels.volume[0], sources);
    }
    gen1Buffer.MarkWritten(WritesWholeSound(p.gen1Waveform) ? count : capacity);
  }
  if (!RunsGenerator2(p))
    return;
  // A waveform whose samples depend only on period, direction and count gives the same
  // buffer for the same settings.
  const bool sameAsGen1 = runGen1 && GeneratorStage::Independent(p.gen2Waveform) &&
                          p.gen2Waveform == p.gen1Waveform &&
                          levels.volume[1] == levels.volume[0] && gen1.reverse == 0 &&
                          gen1.lfo == gen2.lfo && gen1.period == gen2.period;
  if (sameAsGen1) {
    // Identical settings give identical samples: copy instead of computing them again.
    gen2.count = count;
    stages.gen2Copy.emplace(kMixG1, gen1.samples, gen1Buffer.capacity, gen2.samples, count);
    chain.Add(*stages.gen2Copy, gen2.samples);
  } else if (GeneratorStage::Computes(p.gen2Waveform)) {
    // "Noise" and "FeedBack" carry one state for both generators: generator 1 draws all its
    // samples first, so the two never share a chain.
    if (stages.gen1 && p.gen2Waveform == p.gen1Waveform &&
        !GeneratorStage::Independent(p.gen2Waveform))
      chain.Run();
    gen2.count = count;
    stages.gen2.emplace(gen2, p.gen2Waveform, levels.volume[1], state);
    chain.Add(*stages.gen2, gen2.samples);
  } else {
    GenerateFromSource(gen2, p.gen2Waveform, count, levels.volume[1], sources);
  }
  gen2Buffer.MarkWritten(WritesWholeSound(p.gen2Waveform) ? count : capacity);
}

// Step 8: hard sync of generator 2 to generator 1's period; it reads back a whole period.
void Renderer::Impl::SyncGenerator2(ChainRun& chain, const PatchParams& p, int32_t count) {
  if (!On(p.gen2Sync))
    return;
  chain.Run();
  SyncToPeriod(gen1.period, gen2.samples, count);
}

// Step 9: filter 1 works on generator 1's buffer, filter 2 on generator 2's.
// Steps 10 and 11: an inserted filter runs there, at its generator's volume.
void Renderer::Impl::AddInsertedFilters(ChainRun& chain, FilterStages& stages, const PatchParams& p,
                                        const GeneratorLevels& levels, int32_t count) {
  int32_t* generatorSamples[2] = {gen1.samples, gen2.samples};
  for (int f = 0; f < 2; ++f) {
    const FilterParams& filter = p.filter[f];
    if (On(filter.lowPassOn) && On(filter.insert)) {
      stages.lowPass[f].emplace(LowPassSettings(filter, levels.volume[f]), count,
                                tuning.filterRounding);
      chain.Add(*stages.lowPass[f], generatorSamples[f]);
    }
  }
  if (!stages.lowPass[0] && !stages.lowPass[1])
    return;
  chain.Run();
  for (int f = 0; f < 2; ++f) {
    if (!stages.lowPass[f])
      continue;
    if (const std::optional<double> factor = stages.lowPass[f]->RescaleFactor()) {
      stages.rescale[f].emplace(*factor);
      chain.Add(*stages.rescale[f], generatorSamples[f]);
    }
  }
}

// Step 12: the mix into the main buffer.
void Renderer::Impl::AddMix(ChainRun& chain, MixStages& stages, const PatchParams& p,
                            const GeneratorLevels& levels, int32_t count) {
  if (p.mixMode == kMixLpf) {
    // Filter 1's modulated run on generator 1, then its rescaling into the main buffer; a
    // silent result is copied as it is (times 1 is exact).
    stages.lowPass.emplace(gen2.samples, levels.gen2Lfo, tuning.filterRounding);
    chain.Add(*stages.lowPass, gen1.samples);
    chain.Run();
    stages.rescale.emplace(stages.lowPass->RescaleFactor().value_or(1.0), gen1.samples);
    chain.Add(*stages.rescale);
  } else if (MixStage::Mixes(p.mixMode)) {
    stages.mix.emplace(p.mixMode, gen1.samples, gen1Buffer.capacity, gen2.samples, count);
    chain.Add(*stages.mix);
  }
  main.MarkWritten(count);
}

}  // namespace plim
