// The patch parameter set: every value that defines one sound, with its reset value.
#pragma once

#include <array>
#include <cstddef>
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

// One of the 46 integers of a patch: a field of PatchParams, or a filter's insert switch.
struct PatchInteger {
  const char* name;
  int32_t PatchParams::*member;  // nullptr: filter[filter].insert
  int filter = 0;
  // A patch file, and the form's slider, hold value + storedOffset (pitch and fine are
  // signed values but stored as slider positions).
  int32_t storedOffset = 0;
};

inline constexpr size_t kPatchIntegerCount = 46;

// The integers in the order a patch file stores them, right after its signature. This order
// is the file format; rows never move. The form's mapping (ui/model/patch_controls.h) lists
// its rows in the same order.
inline constexpr std::array<PatchInteger, kPatchIntegerCount> kPatchIntegers = {{
    {"optOneBit", &PatchParams::optOneBit},
    {"optInsertEdit", &PatchParams::optInsertEdit},
    {"distOn", &PatchParams::distOn},
    {"distAmount", &PatchParams::distAmount},
    {"distHardness", &PatchParams::distHardness},
    {"gen1Fine", &PatchParams::gen1Fine, 0, 100},
    {"gen2Fine", &PatchParams::gen2Fine, 0, 100},
    {"editFirSweepOn", &PatchParams::editFirSweepOn},
    {"editFirSweep", &PatchParams::editFirSweep},
    {"highPass", &PatchParams::highPass},
    {"highPassOn", &PatchParams::highPassOn},
    {"editIirOn", &PatchParams::editIirOn},
    {"editIir", &PatchParams::editIir},
    {"filter[0].insert", nullptr, 0},
    {"filter[1].insert", nullptr, 1},
    {"optChange", &PatchParams::optChange},
    {"gen2Lfo", &PatchParams::gen2Lfo},
    {"mixMode", &PatchParams::mixMode},
    {"editModOn", &PatchParams::editModOn},
    {"editMod", &PatchParams::editMod},
    {"editNazoOn", &PatchParams::editNazoOn},
    {"editNazo", &PatchParams::editNazo},
    {"editTimesOn", &PatchParams::editTimesOn},
    {"editTimes", &PatchParams::editTimes},
    {"gen1Pitch", &PatchParams::gen1Pitch, 0, 96},
    {"gen2Pitch", &PatchParams::gen2Pitch, 0, 96},
    {"editPhaseOn", &PatchParams::editPhaseOn},
    {"editPhase", &PatchParams::editPhase},
    {"gen1Reverse", &PatchParams::gen1Reverse},
    {"optSawFm", &PatchParams::optSawFm},
    {"editShiftOn", &PatchParams::editShiftOn},
    {"editShift", &PatchParams::editShift},
    {"optSineFm", &PatchParams::optSineFm},
    {"optSmooth", &PatchParams::optSmooth},
    {"editSqrtPulseOn", &PatchParams::editSqrtPulseOn},
    {"editSqrtPulse", &PatchParams::editSqrtPulse},
    {"gen2Sync", &PatchParams::gen2Sync},
    {"optTurn", &PatchParams::optTurn},
    {"gen1Volume", &PatchParams::gen1Volume},
    {"gen2Volume", &PatchParams::gen2Volume},
    {"gen1Waveform", &PatchParams::gen1Waveform},
    {"gen2Waveform", &PatchParams::gen2Waveform},
    {"lengthPermille", &PatchParams::lengthPermille},
    {"optTimesZ1", &PatchParams::optTimesZ1},
    {"optPlusZ2", &PatchParams::optPlusZ2},
    {"optMinusZ8", &PatchParams::optMinusZ8},
}};

// Every row is filled in and no integer is listed twice.
constexpr bool PatchIntegersAreDistinct() {
  for (size_t i = 0; i < kPatchIntegers.size(); ++i) {
    if (kPatchIntegers[i].name == nullptr)
      return false;
    for (size_t j = i + 1; j < kPatchIntegers.size(); ++j) {
      const PatchInteger& a = kPatchIntegers[i];
      const PatchInteger& b = kPatchIntegers[j];
      if (a.member == b.member && (a.member != nullptr || a.filter == b.filter))
        return false;
    }
  }
  return true;
}
static_assert(PatchIntegersAreDistinct(),
              "kPatchIntegers must list each of the patch's integers exactly once");

constexpr int32_t& ValueOf(PatchParams& patch, const PatchInteger& integer) {
  return integer.member != nullptr ? patch.*integer.member : patch.filter[integer.filter].insert;
}
constexpr int32_t ValueOf(const PatchParams& patch, const PatchInteger& integer) {
  return integer.member != nullptr ? patch.*integer.member : patch.filter[integer.filter].insert;
}

}  // namespace plim
