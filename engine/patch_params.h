// The patch parameter set: every value that defines one sound, with its reset value.
#pragma once

#include <array>
#include <cstdint>

namespace plim {

// Level of an envelope point and its time, both in percent (doubles).
struct EnvelopePoint {
  double x = 0.0;  // 0 = first sample, 100 = end of the sound
  double y = 0.0;  // 0 = bottom line of the editor, 100 = top line
};

struct Envelope {
  std::array<EnvelopePoint, 5> points{};
};

struct FilterParams {
  int32_t lowPassOn = 0;  // check box "LpFilter"
  int32_t resonance = 1;  // slider "Reso", 1..99
  int32_t insert = 0;     // "InsertG1" (filter 0) / "InsertG2" (filter 1)
  Envelope envelope{};    // cutoff envelope; reset shape comes from the envelope editor
};

inline constexpr int kWaveformCount = 14;
inline constexpr int kWaveformFeedBack = 7;  // carries its running value from render to render
inline constexpr int kWaveformRom = 12;
inline constexpr int kWaveformWaveIn = 13;
inline constexpr const char* kWaveformNames[kWaveformCount] = {
    "Sine",     "Saw",  "Triangle", "Square",  "Pulse", "Noise", "Super Saw",
    "FeedBack", "Plim", "HalfSine", "HalfSaw", "Plim2", "ROM",   "WaveIn"};

enum MixMode : int32_t {
  kMixAverage = 0,    // "+"
  kMixFm = 1,         // "FM"
  kMixProduct = 2,    // "x"
  kMixRemainder = 3,  // "%"
  kMixG1 = 4,         // "G1"
  kMixG2 = 5,         // "G2"
  kMixSweep = 6,      // "Sw"
  kMixLpf = 7,        // "Lpf"
};

// Field values are the patch values (pitch and fine as signed values, not slider positions).
// A list with no selection is waveform -1; no mix button selected is mixMode -1.
struct PatchParams {
  // Generator 1 ("Generater1")
  int32_t gen1Waveform = 0;
  int32_t gen1Pitch = 0;     // -96..96 semitones, slider position = value + 96
  int32_t gen1Fine = 0;      // -100..100 cents, slider position = value + 100
  int32_t gen1Volume = 100;  // 0..100
  int32_t gen1Reverse = 0;
  // Generator 2 ("Generater2")
  int32_t gen2Waveform = 0;
  int32_t gen2Pitch = 0;
  int32_t gen2Fine = 0;
  int32_t gen2Volume = 100;
  int32_t gen2Sync = 0;
  int32_t gen2Lfo = 0;
  // Mix
  int32_t mixMode = kMixAverage;
  // Edit
  int32_t editShiftOn = 0, editShift = 0;          // 0..100
  int32_t editTimesOn = 0, editTimes = 0;          // 0..100
  int32_t editSqrtPulseOn = 0, editSqrtPulse = 0;  // 0..100
  int32_t editModOn = 0, editMod = 1;              // 1..100
  int32_t editIirOn = 0, editIir = 100;            // 0..200
  int32_t editNazoOn = 0, editNazo = 100;          // 1..100
  int32_t editFirSweepOn = 0, editFirSweep = 1;    // 1..100
  int32_t editPhaseOn = 0, editPhase = 1;          // 1..100
  // Filters
  std::array<FilterParams, 2> filter{};
  int32_t highPassOn = 0;
  int32_t highPass = 0;  // 0..100
  // Amp
  Envelope ampEnvelope{};
  int32_t masterVolume = 100;  // 0..100
  // Dist
  int32_t distOn = 0;
  int32_t distAmount = 1;    // 1..100
  int32_t distHardness = 0;  // 0..100
  // Option
  int32_t optTurn = 0, optInsertEdit = 0, optSineFm = 0, optSawFm = 0, optPlusZ2 = 0,
          optMinusZ8 = 0, optChange = 0, optTimesZ1 = 0, optSmooth = 0, optOneBit = 0;
  // Length in thousandths of MaxSize samples, 1..1000
  int32_t lengthPermille = 75;
};

}  // namespace plim
