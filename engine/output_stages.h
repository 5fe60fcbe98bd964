// The stages after the mix: the nine options, the amplitude envelope, distortion,
// normalisation to full scale and the master volume.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/patch_params.h"
#include "engine/stage_runner.h"

namespace plim {

// Each option works in place on buf[0..n-1].
void OptionTurn(int32_t* buf, int32_t n);
void OptionSineFm(int32_t* buf, int32_t n);
void OptionSawFm(int32_t* buf, int32_t n);
void OptionTimesZ1(int32_t* buf, int32_t n);
void OptionPlusZ2(int32_t* buf, int32_t n);
void OptionMinusZ8(int32_t* buf, int32_t n);
void OptionChange(int32_t* buf, int32_t n);
void OptionSmooth(int32_t* buf, int32_t n);
void OptionOneBit(int32_t* buf, int32_t n);

// Runs every option that is on, in order ("Turn" ... "1bit").
void ApplyOptionChain(int32_t* buf, int32_t n, const PatchParams& patch);

// Piecewise-linear gain over buf[0..n-1] from an envelope in percent. Samples after the last
// segment keep the final level y[4] / 100.
void ApplyAmpEnvelope(int32_t* buf, int32_t n, const Envelope& envelope);

// Gain into a hard clip blended with the clean signal; amount 1..100, hardness 0..100.
void ApplyDistortion(int32_t* buf, int32_t n, int32_t amount, int32_t hardness);

// Scales buf[0..n-1] so that its largest magnitude is full scale; a sound that already
// reaches full scale, or is silent, is left as it is.
void NormalizeToFullScale(int32_t* buf, int32_t n);

// Every sample becomes (sample / 100) * volume.
void ApplyMasterVolume(int32_t* buf, int32_t n, int32_t volume);

// The same stages as parts of a chain (engine/stage_runner.h), run over the blocks of one
// sound, [0, n), in order.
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

class MasterVolumeStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kPerSample, 0.6};
  explicit MasterVolumeStage(int32_t volume) : volume_(volume) {}
  void Run(int32_t* buf, int32_t begin, int32_t end) const;

 private:
  int32_t volume_;
};

}  // namespace plim
