// The render pipeline: turns a patch into sampleCount signed 32-bit samples in the main
// buffer. Buffers and filter coefficient tables belong to the Renderer, which the document
// creates once; a render allocates nothing for the sound itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/patch_params.h"
#include "engine/render_tuning.h"
#include "engine/services.h"

namespace plim {

// The program-wide pseudo-random generator: integers 0..32767, seedable.
class RandomGenerator {
 public:
  void Seed(uint32_t seed) { state_ = seed; }
  int32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int32_t>((state_ >> 16) & 0x7fffu);
  }

 private:
  uint32_t state_ = 1;
};

// State that lives as long as the program run and is shared by every render and the
// randomizer: the random generator, the running value of the "FeedBack" waveform and the
// clock the generator is reseeded from.
struct RunState {
  RandomGenerator random;
  int32_t feedbackState = 0;
  // The clock the "Phase" effect and the form's initial update reseed from (empty: the
  // system clock).
  SecondsClock clockSeconds;
};

// Everything the render reads: the patch as the form holds it (slider positions converted to
// values, waveform -1 / mixMode -1 for no selection), every envelope in percent.
struct RenderInput {
  PatchParams patch;
};

// Seam through which a generator on waveform 12 ("ROM") or 13 ("WaveIn") gets its samples.
// Called once per GenerateFromSource, after count is known; whatever it leaves unwritten stays 0.
class SampleSourceSeam {
 public:
  virtual ~SampleSourceSeam() = default;
  // generatorIndex 0 or 1; waveform kWaveformRom or kWaveformWaveIn; period in samples;
  // count = sampleCount; samples has room for capacity values.
  virtual void RenderSource(int generatorIndex, int waveform, double period, int32_t count,
                            int32_t* samples, int32_t capacity) = 0;
};

struct RenderSettings {
  int32_t maxSize = kDefaultMaxSize;  // "Wave"/"MaxSize" read now (sanitised by the caller)
  int32_t generalPitch = kDefaultGeneralPitch;
};

class Renderer {
 public:
  // Allocates the buffers. The tuning (engine/render_tuning.h) holds for every render.
  explicit Renderer(int32_t capacity, const RenderTuning& tuning = {});
  // The memory that the whole-sound buffers of a renderer of that capacity take once a sound
  // of that length fills them: what a program running several renderers plans for.
  static uint64_t BufferBytes(int32_t capacity);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Steps 2 and 4..23 of a render: clears the buffers, generates, filters, mixes, applies
  // options, edits, envelope, distortion, normalisation and master volume. Reports progress
  // 20, 40, 50, 60, 65, 70, 75, 80, 90. Returns sampleCount (never more than capacity()).
  int32_t Render(const RenderInput& input, const RenderSettings& settings, RunState& state,
                 ProgressSink& progress, SampleSourceSeam* sources);

  int32_t capacity() const;
  int32_t sampleCount() const;
  const int32_t* mainBuffer() const;
  int16_t* outputBuffer();  // 16-bit buffer of capacity() for the WAV writer

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plim
