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

// How an integer of the patch takes its values.
enum class ValueKind {
  Switch,  // off (0) or on; any value but 0 counts as on
  Amount,  // a slider's value between min and max; outside, the nearest limit counts
  Choice,  // an entry min..max of a list or button group; outside (-1 included): none
};

// The group of the form an integer belongs to; the randomize commands draw by group.
enum class ParamGroup { Length, Generator, Mix, Option, Edit, Filter, Dist };

// One of the 46 integers of a patch: a field of PatchParams, or a filter's insert switch.
struct PatchInteger {
  const char* name;
  int32_t PatchParams::*member;  // nullptr: filter[filter].insert
  ValueKind kind;
  ParamGroup group;
  int32_t min = 0, max = 1;  // the values it takes (a switch: 0 and 1 as shown)
  // A patch file, and the form's slider, hold value + storedOffset (pitch and fine are
  // signed values but stored as slider positions).
  int32_t storedOffset = 0;
  int filter = 0;
};

inline constexpr size_t kPatchIntegerCount = 46;

// The integers in the order a patch file stores them, right after its signature. This order
// is the file format; rows never move. Each row holds the integer's limits, the one place
// they are written: the engine, the form's sliders and the randomizer take them from here.
// The form's mapping (ui/model/patch_controls.h) lists its rows in the same order.
inline constexpr std::array<PatchInteger, kPatchIntegerCount> kPatchIntegers = {{
    {"optOneBit", &PatchParams::optOneBit, ValueKind::Switch, ParamGroup::Option, 0, 1},
    {"optInsertEdit", &PatchParams::optInsertEdit, ValueKind::Switch, ParamGroup::Option, 0, 1},
    {"distOn", &PatchParams::distOn, ValueKind::Switch, ParamGroup::Dist, 0, 1},
    {"distAmount", &PatchParams::distAmount, ValueKind::Amount, ParamGroup::Dist, 1, 100},
    {"distHardness", &PatchParams::distHardness, ValueKind::Amount, ParamGroup::Dist, 0, 100},
    {"gen1Fine", &PatchParams::gen1Fine, ValueKind::Amount, ParamGroup::Generator, -100, 100, 100},
    {"gen2Fine", &PatchParams::gen2Fine, ValueKind::Amount, ParamGroup::Generator, -100, 100, 100},
    {"editFirSweepOn", &PatchParams::editFirSweepOn, ValueKind::Switch, ParamGroup::Edit, 0, 1},
    {"editFirSweep", &PatchParams::editFirSweep, ValueKind::Amount, ParamGroup::Edit, 1, 100},
    {"highPass", &PatchParams::highPass, ValueKind::Amount, ParamGroup::Filter, 0, 100},
    {"highPassOn", &PatchParams::highPassOn, ValueKind::Switch, ParamGroup::Filter, 0, 1},
    {"editIirOn", &PatchParams::editIirOn, ValueKind::Switch, ParamGroup::Edit, 0, 1},
    {"editIir", &PatchParams::editIir, ValueKind::Amount, ParamGroup::Edit, 0, 200},
    {"filter[0].insert", nullptr, ValueKind::Switch, ParamGroup::Filter, 0, 1},
    {"filter[1].insert", nullptr, ValueKind::Switch, ParamGroup::Filter, 0, 1, 0, 1},
    {"optChange", &PatchParams::optChange, ValueKind::Switch, ParamGroup::Option, 0, 1},
    {"gen2Lfo", &PatchParams::gen2Lfo, ValueKind::Switch, ParamGroup::Generator, 0, 1},
    {"mixMode", &PatchParams::mixMode, ValueKind::Choice, ParamGroup::Mix, 0, kMixLpf},
    {"editModOn", &PatchParams::editModOn, ValueKind::Switch, ParamGroup::Edit, 0, 1},
    {"editMod", &PatchParams::editMod, ValueKind::Amount, ParamGroup::Edit, 1, 100},
    {"editNazoOn", &PatchParams::editNazoOn, ValueKind::Switch, ParamGroup::Edit, 0, 1},
    {"editNazo", &PatchParams::editNazo, ValueKind::Amount, ParamGroup::Edit, 1, 100},
    {"editTimesOn", &PatchParams::editTimesOn, ValueKind::Switch, ParamGroup::Edit, 0, 1},
    {"editTimes", &PatchParams::editTimes, ValueKind::Amount, ParamGroup::Edit, 0, 100},
    {"gen1Pitch", &PatchParams::gen1Pitch, ValueKind::Amount, ParamGroup::Generator, -96, 96, 96},
    {"gen2Pitch", &PatchParams::gen2Pitch, ValueKind::Amount, ParamGroup::Generator, -96, 96, 96},
    {"editPhaseOn", &PatchParams::editPhaseOn, ValueKind::Switch, ParamGroup::Edit, 0, 1},
    {"editPhase", &PatchParams::editPhase, ValueKind::Amount, ParamGroup::Edit, 1, 100},
    {"gen1Reverse", &PatchParams::gen1Reverse, ValueKind::Switch, ParamGroup::Generator, 0, 1},
    {"optSawFm", &PatchParams::optSawFm, ValueKind::Switch, ParamGroup::Option, 0, 1},
    {"editShiftOn", &PatchParams::editShiftOn, ValueKind::Switch, ParamGroup::Edit, 0, 1},
    {"editShift", &PatchParams::editShift, ValueKind::Amount, ParamGroup::Edit, 0, 100},
    {"optSineFm", &PatchParams::optSineFm, ValueKind::Switch, ParamGroup::Option, 0, 1},
    {"optSmooth", &PatchParams::optSmooth, ValueKind::Switch, ParamGroup::Option, 0, 1},
    {"editSqrtPulseOn", &PatchParams::editSqrtPulseOn, ValueKind::Switch, ParamGroup::Edit, 0, 1},
    {"editSqrtPulse", &PatchParams::editSqrtPulse, ValueKind::Amount, ParamGroup::Edit, 0, 100},
    {"gen2Sync", &PatchParams::gen2Sync, ValueKind::Switch, ParamGroup::Generator, 0, 1},
    {"optTurn", &PatchParams::optTurn, ValueKind::Switch, ParamGroup::Option, 0, 1},
    {"gen1Volume", &PatchParams::gen1Volume, ValueKind::Amount, ParamGroup::Generator, 0, 100},
    {"gen2Volume", &PatchParams::gen2Volume, ValueKind::Amount, ParamGroup::Generator, 0, 100},
    {"gen1Waveform", &PatchParams::gen1Waveform, ValueKind::Choice, ParamGroup::Generator, 0,
     kWaveformCount - 1},
    {"gen2Waveform", &PatchParams::gen2Waveform, ValueKind::Choice, ParamGroup::Generator, 0,
     kWaveformCount - 1},
    {"lengthPermille", &PatchParams::lengthPermille, ValueKind::Amount, ParamGroup::Length, 1,
     1000},
    {"optTimesZ1", &PatchParams::optTimesZ1, ValueKind::Switch, ParamGroup::Option, 0, 1},
    {"optPlusZ2", &PatchParams::optPlusZ2, ValueKind::Switch, ParamGroup::Option, 0, 1},
    {"optMinusZ8", &PatchParams::optMinusZ8, ValueKind::Switch, ParamGroup::Option, 0, 1},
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

// The limits of the values outside the 46 integers.
struct ValueLimits {
  int32_t min, max;
};
inline constexpr ValueLimits kResonanceLimits{1, 99};      // "Reso"
inline constexpr ValueLimits kMasterVolumeLimits{0, 100};  // the master volume slider

constexpr int32_t Limited(int32_t value, ValueLimits limits) {
  return value < limits.min ? limits.min : (value > limits.max ? limits.max : value);
}

// The limits of the integer held in member, from its row.
constexpr ValueLimits LimitsOf(int32_t PatchParams::*member) {
  for (const PatchInteger& integer : kPatchIntegers) {
    if (integer.member == member)
      return {integer.min, integer.max};
  }
  return {0, -1};  // not an integer of the table: the compiler refuses the use below
}

// An amount as its slider shows it: at the nearest limit when outside them.
template <int32_t PatchParams::*member>
constexpr int32_t LimitedAmount(const PatchParams& patch) {
  constexpr ValueLimits limits = LimitsOf(member);
  static_assert(limits.min <= limits.max, "not an integer of kPatchIntegers");
  return Limited(patch.*member, limits);
}

// An integer as its control shows it (any value read from a file): a switch as 0 or 1, an
// amount at its nearest limit (the limits compared as stored, with storedOffset added in 32
// bits as the file holds it), a choice outside its entries as -1.
constexpr int32_t ShownValue(const PatchInteger& integer, int32_t value) {
  switch (integer.kind) {
    case ValueKind::Switch:
      return value != 0 ? 1 : 0;
    case ValueKind::Amount: {
      const int32_t offset = integer.storedOffset;
      const int32_t stored =
          static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(offset));
      return Limited(stored, {integer.min + offset, integer.max + offset}) - offset;
    }
    case ValueKind::Choice:
      return value >= integer.min && value <= integer.max ? value : -1;
  }
  return value;
}

}  // namespace plim
