// The stages after the mix: the options, the amplitude envelope, distortion,
// normalisation to full scale and the master volume.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/patch_params.h"
#include "engine/stage_runner.h"

namespace plim {

// The options and output stages as parts of a chain (engine/stage_runner.h), run over the blocks
// of one sound, [0, n), in order.
struct TurnStage {
  static constexpr StageTraits kTraits{StageKind::kPerSample, 0.2};
  void Run(int32_t* buf, int32_t begin, int32_t end) const;
};
struct SineFmStage {
  static constexpr StageTraits kTraits{StageKind::kPerSample, 8.6};
  void Run(int32_t* buf, int32_t begin, int32_t end) const;
};
struct SawFmStage {
  static constexpr StageTraits kTraits{StageKind::kPerSample, 1.2};
  void Run(int32_t* buf, int32_t begin, int32_t end) const;
};
class TimesZ1Stage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 1.1};
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  int32_t previous_ = 0;  // the input before the start is 0
};
class PlusZ2Stage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 0.9};
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  int32_t back1_ = 0;  // x[i-1]
  int32_t back2_ = 0;  // x[i-2]
};
class MinusZ8Stage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 1.0};
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  // Nine slots of past inputs: slot read_ holds x[i - 8] when sample i is processed.
  std::array<int32_t, 9> ring_{};
  int32_t write_ = 0;
  int32_t read_ = 1;
};
class ChangeStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 0.1};
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  int32_t held_ = 0;  // the last even-numbered sample
};
class SmoothStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 1.4};
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  int32_t acc_ = 0;
};
struct OneBitStage {
  static constexpr StageTraits kTraits{StageKind::kPerSample, 0.1};
  void Run(int32_t* buf, int32_t begin, int32_t end) const;
};

// The options that are on, in chain order, with room for what they keep.
struct OptionChainStages {
  explicit OptionChainStages(const PatchParams& patch);
  void AddTo(StageList& list);

  std::optional<TurnStage> turn;
  std::optional<SineFmStage> sineFm;
  std::optional<SawFmStage> sawFm;
  std::optional<TimesZ1Stage> timesZ1;
  std::optional<PlusZ2Stage> plusZ2;
  std::optional<MinusZ8Stage> minusZ8;
  std::optional<ChangeStage> change;
  std::optional<SmoothStage> smooth;
  std::optional<OneBitStage> oneBit;
};

// Piecewise-linear gain over the n samples of a sound from an envelope in percent. Samples after
// the last segment keep the final level y[4] / 100.
class AmpEnvelopeStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kPerSample, 1.7};
  AmpEnvelopeStage(const Envelope& envelope, int32_t n);
  void Run(int32_t* buf, int32_t begin, int32_t end) const;

 private:
  struct Segment {
    int32_t start = 0;
    int32_t steps = 0;  // samples of the sound the segment covers
    int32_t len = 1;    // its length, which the level's interpolation divides by
    double y0 = 0;
    double y1 = 0;
  };
  std::array<Segment, 4> segments_{};
  int32_t tailStart_ = 0;  // where the last level holds
  double last_ = 0;
};

// Gain into a hard clip blended with the clean signal; amount 1..100, hardness 0..100.
class DistortionStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kPerSample, 1.0};
  DistortionStage(int32_t amount, int32_t hardness)
      : gain_((amount + 10) / 3.0), soft_(hardness / 10.0) {}
  void Run(int32_t* buf, int32_t begin, int32_t end) const;

 private:
  double gain_;
  double soft_;
};

// Normalisation's scaling once the peak is known: 0 < peak < 2147483647.
class NormalizeScaleStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kPerSample, 0.2};
  explicit NormalizeScaleStage(uint32_t peak) : factor_(2147483647.0 / peak) {}
  void Run(int32_t* buf, int32_t begin, int32_t end) const;

 private:
  double factor_;
};

// Every sample becomes (sample / 100) * volume.
class MasterVolumeStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kPerSample, 0.6};
  explicit MasterVolumeStage(int32_t volume) : volume_(volume) {}
  void Run(int32_t* buf, int32_t begin, int32_t end) const;

 private:
  int32_t volume_;
};

}  // namespace plim
