// The eight "Edit" effects, applied in a fixed order to the main buffer.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/patch_params.h"
#include "engine/render.h"
#include "engine/stage_runner.h"

namespace plim {

// The effects as stages of a chain (engine/stage_runner.h): each is run over the blocks of
// one sound, [0, n), in order, and carries its state from block to block.
// Each takes its slider amount a, already within the slider's range: Shift, Times and SqrtPulse
// 0..100, Iir 0..200, Mod, Nazo, FirSweep and Phase 1..100.
class ShiftStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 1.4};
  explicit ShiftStage(int32_t a) : offset_(a * 21474836.47) {}
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  double offset_;
  int32_t previous_ = 0;  // the last sample processed
};

class TimesStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kPerSample, 0.7};
  explicit TimesStage(int32_t a) : factor_((a + 11) / 10.0) {}
  void Run(int32_t* buf, int32_t begin, int32_t end) const;

 private:
  double factor_;
};

class SqrtPulseStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kPerSample, 13.5};
  explicit SqrtPulseStage(int32_t a) : exponent_((a + 1) / 10.0) {}
  void Run(int32_t* buf, int32_t begin, int32_t end) const;

 private:
  double exponent_;
};

class ModStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kPerSample, 1.7};
  explicit ModStage(int32_t a) : divisor_(a + 1) {}
  void Run(int32_t* buf, int32_t begin, int32_t end) const;

 private:
  int32_t divisor_;
};

class IirStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 5.2};
  explicit IirStage(int32_t a) : c_((a - 100) / 102.0) {}
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  double c_;
  int32_t previous_ = 0;  // the last sample processed
};

class NazoStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 0.5};
  explicit NazoStage(int32_t a);
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  int32_t period_;
  int32_t phase_;  // i mod period_ for the next sample, kept as a counter
  int32_t held_ = 0;
};

class FirSweepStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kCarriesState, 2.7};
  FirSweepStage(int32_t a, int32_t n) : a_(a), n_(n) {}
  void Run(int32_t* buf, int32_t begin, int32_t end);

 private:
  int32_t a_;
  int32_t n_;
  double previous_ = 0.0;  // the last input
};

// The program-wide random generator's reseed that "Phase" does before its first sample: the
// generator and the seed read from the clock when the chain was built.
struct PhaseReseed {
  RandomGenerator* random = nullptr;  // nullptr: no reseed (the effect alone, in the tests)
  uint32_t seed = 0;
};

// Sample i is averaged with sample d = i - (i * step) / n (in 32-bit arithmetic), which may lie
// before it (already processed) or, once i * step has wrapped, after it (not yet processed).
// `past`, when given, receives every processed sample and is read for the earlier ones, so
// that stages after this one may change the buffer meanwhile.
// Its first step, before its first sample, is the reseed. The stage reads ahead, so every
// stage before it in the chain (the generators' "Noise" draws among them) has finished the
// whole sound by then: the random sequence is used in the order the sound is made.
class PhaseStage {
 public:
  static constexpr StageTraits kTraits{StageKind::kReadsAhead, 1.8};
  PhaseStage(int32_t a, int32_t n, int32_t* past = nullptr, PhaseReseed reseed = {})
      : step_(22050 / a), n_(n), past_(past), reseed_(reseed) {}
  void Run(int32_t* buf, int32_t begin, int32_t end);
  // The reseed alone, for a sound of no samples, over which no stage runs.
  void Reseed() const;

 private:
  int32_t step_;
  int32_t n_;
  int32_t* past_;
  PhaseReseed reseed_;
  int32_t acc_ = 0;
};

// The effects that are on, in chain order, with room for what they keep.
// "Phase" reseeds state.random from state's clock at its place in the chain.
struct EditChainStages {
  EditChainStages(const PatchParams& patch, int32_t n, int32_t* phasePast, RunState& state);
  void AddTo(StageList& list);

  std::optional<ShiftStage> shift;
  std::optional<TimesStage> times;
  std::optional<SqrtPulseStage> sqrtPulse;
  std::optional<ModStage> mod;
  std::optional<IirStage> iir;
  std::optional<NazoStage> nazo;
  std::optional<FirSweepStage> firSweep;
  std::optional<PhaseStage> phase;
};

}  // namespace plim
