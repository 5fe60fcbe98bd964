#include "engine/oscillators.h"

#include <algorithm>
#include <cmath>

#include "engine/sample_math.h"
#include "engine/vector_state.h"

namespace plim {

double GeneratorPeriod(int32_t pitch, int32_t fine, int32_t generalPitch) {
  const double semitones = static_cast<double>(WrapAdd(pitch, generalPitch)) + fine / 100.0;
  return 44100.0 / (440.0 * std::pow(2.0, semitones / 12.0));
}

int32_t SampleCountFor(int32_t maxSize, int32_t lengthPermille) {
  return DivTrunc(WrapMul(maxSize, lengthPermille), 1000);
}

namespace {

constexpr double kFull = 2147483647.0;
constexpr double kTwoPi = 6.28318;  // the oscillators' own value, not 2 pi
constexpr double kPlimPower = 0.6666666666666666;

// The ramp: wraps once about every two periods, so its waveforms sit an octave low.
inline int32_t Ramp(double x) {
  return TruncWrap((x - 0.5) * kFull);
}

// Runs body(i, x) for every step, with the phase x = dir * i / period. Multiplying by +1.0 is
// exact, so only the reversed run needs the multiplication.
template <typename Body>
inline void ForEachPhaseIn(const Generator& gen, int32_t begin, int32_t end, Body body) {
  const double period = gen.period;
  if (gen.reverse == 1) {
    for (int32_t i = begin; i < end; ++i)
      body(i, -1.0 * (static_cast<double>(i) / period));
  } else {
    for (int32_t i = begin; i < end; ++i)
      body(i, static_cast<double>(i) / period);
  }
}

// The phase of step i, as ForEachPhaseIn gives it.
inline double PhaseAt(const Generator& gen, int32_t i) {
  const double x = static_cast<double>(i) / gen.period;
  return gen.reverse == 1 ? -1.0 * x : x;
}

inline int32_t SuperSaw(double x) {
  int32_t sum = 0;
  for (int n = 497; n >= 494; --n) {
    sum = WrapAdd(sum, TruncWrap(n * x / 500 * kFull) / 8);
  }
  for (int n = 494; n >= 492; --n) {
    sum = WrapSub(sum, TruncWrap(n * x / 501 * kFull) / 8);
  }
  return sum;
}

// Fills out[begin..end) with the waveform (0..11). "Noise" and "FeedBack" carry their state in
// `state` from one call to the next, so their calls must come in order.
void FillWaveform(const Generator& gen, int32_t* out, int32_t waveform, int32_t begin, int32_t end,
                  RunState& state) {
  switch (waveform) {
    case 0:  // Sine
      ForEachPhaseIn(gen, begin, end, [out](int32_t i, double x) {
        out[i] = TruncWrap(std::sin(x * kTwoPi) * kFull);
      });
      break;
    case 1:  // Saw
      ForEachPhaseIn(gen, begin, end, [out](int32_t i, double x) { out[i] = Ramp(x); });
      break;
    case 2:  // Triangle
      ForEachPhaseIn(gen, begin, end, [out](int32_t i, double x) {
        const int32_t m = Ramp(x);
        out[i] = WrapSub(WrapMul(2, static_cast<int32_t>(Magnitude(m))), 2147483646);
      });
      break;
    case 3:  // Square (one-sided)
      ForEachPhaseIn(gen, begin, end,
                     [out](int32_t i, double x) { out[i] = Ramp(x) > 0 ? kFullScale : 0; });
      break;
    case 4: {  // Pulse: full scale where the ramp has just crossed zero upwards
      int32_t previous = begin > 0 ? Ramp(PhaseAt(gen, begin - 1)) : 0;
      ForEachPhaseIn(gen, begin, end, [out, &previous](int32_t i, double x) {
        const int32_t m = Ramp(x);
        out[i] = (i > 0 && m >= 0 && previous < 0) ? kFullScale : 0;
        previous = m;
      });
      break;
    }
    case 5: {  // Noise
      RandomGenerator& random = state.random;
      ForEachPhaseIn(gen, begin, end, [out, &random](int32_t i, double x) {
        const int32_t r = random.Next() * 65536;
        out[i] = TruncWrap(r * x);
      });
      break;
    }
    case 6:  // Super Saw
      ForEachPhaseIn(gen, begin, end, [out](int32_t i, double x) { out[i] = SuperSaw(x); });
      break;
    case 7: {  // FeedBack: the inverted ramp fed back through a running value
      int32_t carried = state.feedbackState;
      ForEachPhaseIn(gen, begin, end, [out, &carried](int32_t i, double x) {
        const int32_t v = TruncWrap((x - 0.5) * -2147483647.0);
        const int32_t value = WrapSub(carried, v);
        out[i] = value;
        carried = value / 3;
      });
      state.feedbackState = carried;
      break;
    }
    case 8:  // Plim
      ForEachPhaseIn(gen, begin, end, [out](int32_t i, double x) {
        out[i] = TruncWrap((std::pow(x, kPlimPower) - 0.5) * kFull);
      });
      break;
    case 9:  // HalfSine
      ForEachPhaseIn(gen, begin, end, [out](int32_t i, double x) {
        const int32_t v = TruncWrap(std::sin(x * kTwoPi) * kFull);
        out[i] = v > 0 ? v : 0;
      });
      break;
    case 10:  // HalfSaw
      ForEachPhaseIn(gen, begin, end, [out](int32_t i, double x) {
        const int32_t m = Ramp(x);
        out[i] = m > 0 ? -m : 0;
      });
      break;
    case 11:  // Plim2
      ForEachPhaseIn(gen, begin, end, [out](int32_t i, double x) {
        out[i] = TruncWrap(std::sin(std::pow(x, kPlimPower)) * kFull);
      });
      break;
    default:  // no selection: nothing is written
      break;
  }
}

// The generator's level: an LFO is one hundredth as loud.
void ApplyVolume(const Generator& gen, int32_t* out, int32_t begin, int32_t end, int32_t volume) {
  if (gen.lfo == 1) {
    for (int32_t i = begin; i < end; ++i)
      out[i] = WrapMul(out[i] / 10000, volume);
  } else if (volume != 100) {
    for (int32_t i = begin; i < end; ++i)
      out[i] = WrapMul(out[i] / 100, volume);
  }
}

}  // namespace

bool GeneratorStage::Computes(int32_t waveform) {
  return waveform >= 0 && waveform <= 11;
}

bool GeneratorStage::Independent(int32_t waveform) {
  return Computes(waveform) && waveform != 5 && waveform != 7;  // not Noise, not FeedBack
}

StageTraits GeneratorStage::Traits() const {
  const StageKind kind = Independent(waveform_) ? StageKind::kPerSample : StageKind::kCarriesState;
  switch (waveform_) {
    case 0:  // Sine
    case 9:  // HalfSine
      return {kind, 10.0};
    case 8:  // Plim
      return {kind, 14.0};
    case 11:  // Plim2
      return {kind, 26.0};
    case 6:  // Super Saw
      return {kind, 12.5};
    case 7:  // FeedBack
      return {kind, 2.0};
    default:
      return {kind, 1.4};
  }
}

void GeneratorStage::Run(int32_t* samples, int32_t begin, int32_t end) const {
  FillWaveform(*gen_, samples, waveform_, begin, end, *state_);
  ApplyVolume(*gen_, samples, begin, end, volume_);
}

void GenerateFromSource(Generator& gen, int32_t waveform, int32_t count, int32_t volume,
                        SampleSourceSeam* sources) {
  count = std::clamp(count, 0, gen.capacity);
  gen.count = count;
  if ((waveform == kWaveformRom || waveform == kWaveformWaveIn) && sources != nullptr) {
    sources->RenderSource(gen.generatorIndex, waveform, gen.period, count, gen.samples,
                          gen.capacity);
    ClearUpperVectorState();  // the host's code may have left wide vectors in use
  }
  // A source's samples, or what the buffer holds where nothing was written.
  ApplyVolume(gen, gen.samples, 0, count, volume);
}

void SyncToPeriod(double masterPeriod, int32_t* samples, int32_t count) {
  const int32_t p = TruncOrMin(masterPeriod);
  if (p <= 0)
    return;
  // samples[k - p] already holds samples[(k - p) mod p], which equals samples[k mod p].
  for (int32_t k = p; k < count; ++k)
    samples[k] = samples[k - p];
}

}  // namespace plim
