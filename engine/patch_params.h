// The patch parameter set: every value that defines one sound, with its reset value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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

// How a value of the patch takes its values.
enum class ValueKind {
  Switch,    // off (0) or on; any value but 0 counts as on
  Amount,    // a slider's value between min and max; outside, the nearest limit counts
  Choice,    // an entry min..max of a list or button group; outside (-1 included): none
  Envelope,  // five points in percent (an editor's shape)
};

// The group of the form a value belongs to; the randomize commands draw by group.
enum class ParamGroup { Length, Generator, Mix, Option, Edit, Filter, Amp, Dist };

// Where a value lives in PatchParams: a field of its own, or a field of filter[filter].
enum class ValueField : uint8_t {
  Member,
  FilterInsert,
  FilterLowPass,
  FilterResonance,
  FilterEnvelope,
  AmpEnvelope,
};

// How the randomize commands draw a value. Draws run in ascending `order` over every value
// of the groups drawn, so a value added later (with an order after every other) leaves all
// earlier draws as they were. r(n) is a draw modulo n.
enum class DrawKind : uint8_t {
  None,             // never drawn
  Coin,             // on when the draw is odd
  Uniform,          // r(high - low + 1) + low
  FilterEnvelopes,  // both filters' envelopes, point by point (drawn at filter 1's row)
  AmpEnvelope,      // the amp editor's points
};
struct ValueDraw {
  int order = 0;
  DrawKind kind = DrawKind::None;
  int32_t low = 0, high = 0;
  bool romsAfter = false;  // the generators' sample ROMs are drawn right after this value
};

// One value of a patch: every switch, amount, choice and envelope has exactly one row.
struct PatchValue {
  const char* name;
  ValueKind kind;
  ParamGroup group;
  int32_t min = 0, max = 1;  // the values it takes (a switch: 0 and 1 as shown)
  int32_t defaultValue = 0;  // after File New (an envelope: the editors' reset shape)
  ValueField field = ValueField::Member;
  int32_t PatchParams::*member = nullptr;  // field Member
  int filter = 0;                          // the filter* fields
  // A patch file, and the form's slider, hold value + storedOffset (pitch and fine are
  // signed values but stored as slider positions).
  int32_t storedOffset = 0;
  ValueDraw draw{};
  // 0: the value is a row of the file's fixed layout (kFileRows, document/patch_file.h);
  // otherwise its tag in the file's extension block, written only when it is not its default.
  uint16_t extensionTag = 0;
};

namespace value_rows {
constexpr ValueDraw NoDraw() {
  return {};
}
constexpr ValueDraw Coin(int order) {
  return {order, DrawKind::Coin};
}
constexpr ValueDraw Uniform(int order, int32_t low, int32_t high) {
  return {order, DrawKind::Uniform, low, high};
}
constexpr PatchValue Switch(const char* name, int32_t PatchParams::*member, ParamGroup group,
                            ValueDraw draw, uint16_t extensionTag = 0) {
  return {name, ValueKind::Switch, group, 0, 1, 0, ValueField::Member, member, 0, 0,
          draw, extensionTag};
}
constexpr PatchValue Amount(const char* name, int32_t PatchParams::*member, ParamGroup group,
                            int32_t min, int32_t max, int32_t def, ValueDraw draw,
                            int32_t storedOffset = 0) {
  return {name, ValueKind::Amount, group, min, max, def, ValueField::Member, member,
          0,    storedOffset,      draw};
}
constexpr PatchValue Choice(const char* name, int32_t PatchParams::*member, ParamGroup group,
                            int32_t max, ValueDraw draw) {
  return {name, ValueKind::Choice, group, 0, max, 0, ValueField::Member, member, 0, 0, draw};
}
constexpr PatchValue OfFilter(const char* name, ValueField field, int filter, ValueKind kind,
                              int32_t min, int32_t max, int32_t def, ValueDraw draw) {
  return {name, kind, ParamGroup::Filter, min, max, def, field, nullptr, filter, 0, draw};
}
constexpr PatchValue EnvelopeValue(const char* name, ValueField field, int filter, ParamGroup group,
                                   ValueDraw draw) {
  return {name, ValueKind::Envelope, group, 0, 100, 0, field, nullptr, filter, 0, draw};
}
}  // namespace value_rows

// Every value of a patch, one row each. The first 46 rows are the integers in the order a
// patch file stores them after its signature (kFileRows lists the whole fixed layout). Each
// row holds the value's limits, default, group and draw, the one place they are written: the
// engine, the form's controls and captions, the randomizer, reset, compare and the patch file
// take them from here. The form's mapping (ui/model/patch_controls.h) names its control for
// each row.
inline constexpr auto kPatchValues = [] {
  using namespace value_rows;
  using P = PatchParams;
  using G = ParamGroup;
  using F = ValueField;
  using K = ValueKind;
  return std::to_array<PatchValue>({
      Switch("optOneBit", &P::optOneBit, G::Option, Coin(14)),
      Switch("optInsertEdit", &P::optInsertEdit, G::Option, Coin(15)),
      Switch("distOn", &P::distOn, G::Dist, Coin(52)),
      Amount("distAmount", &P::distAmount, G::Dist, 1, 100, 1, Uniform(50, 1, 100)),
      Amount("distHardness", &P::distHardness, G::Dist, 0, 100, 0, Uniform(51, 0, 100)),
      Amount("gen1Fine", &P::gen1Fine, G::Generator, -100, 100, 0, Uniform(2, -100, 100), 100),
      Amount("gen2Fine", &P::gen2Fine, G::Generator, -100, 100, 0, Uniform(3, -100, 100), 100),
      Switch("editFirSweepOn", &P::editFirSweepOn, G::Edit, Coin(24)),
      Amount("editFirSweep", &P::editFirSweep, G::Edit, 1, 100, 1, Uniform(25, 1, 100)),
      Amount("highPass", &P::highPass, G::Filter, 0, 100, 0, Uniform(41, 0, 100)),
      Switch("highPassOn", &P::highPassOn, G::Filter, Coin(40)),
      Switch("editIirOn", &P::editIirOn, G::Edit, Coin(26)),
      Amount("editIir", &P::editIir, G::Edit, 0, 200, 100, Uniform(27, 0, 200)),
      OfFilter("filter[0].insert", F::FilterInsert, 0, K::Switch, 0, 1, 0, Coin(42)),
      OfFilter("filter[1].insert", F::FilterInsert, 1, K::Switch, 0, 1, 0, Coin(43)),
      Switch("optChange", &P::optChange, G::Option, Coin(16)),
      Switch("gen2Lfo", &P::gen2Lfo, G::Generator, Coin(6)),
      // Every mode can come up.
      Choice("mixMode", &P::mixMode, G::Mix, kMixLpf, Uniform(13, 0, kMixLpf)),
      Switch("editModOn", &P::editModOn, G::Edit, Coin(28)),
      Amount("editMod", &P::editMod, G::Edit, 1, 100, 1, Uniform(29, 1, 100)),
      Switch("editNazoOn", &P::editNazoOn, G::Edit, Coin(30)),
      Amount("editNazo", &P::editNazo, G::Edit, 1, 100, 100, Uniform(31, 1, 100)),
      Switch("editTimesOn", &P::editTimesOn, G::Edit, Coin(32)),
      Amount("editTimes", &P::editTimes, G::Edit, 0, 100, 0, Uniform(33, 0, 100)),
      Amount("gen1Pitch", &P::gen1Pitch, G::Generator, -96, 96, 0, Uniform(4, -96, 96), 96),
      Amount("gen2Pitch", &P::gen2Pitch, G::Generator, -96, 96, 0, Uniform(5, -96, 96), 96),
      Switch("editPhaseOn", &P::editPhaseOn, G::Edit, Coin(34)),
      Amount("editPhase", &P::editPhase, G::Edit, 1, 100, 1, Uniform(35, 1, 100)),
      Switch("gen1Reverse", &P::gen1Reverse, G::Generator, {12, DrawKind::Coin, 0, 0, true}),
      Switch("optSawFm", &P::optSawFm, G::Option, Coin(17)),
      Switch("editShiftOn", &P::editShiftOn, G::Edit, Coin(36)),
      Amount("editShift", &P::editShift, G::Edit, 0, 100, 0, Uniform(37, 0, 100)),
      Switch("optSineFm", &P::optSineFm, G::Option, Coin(18)),
      Switch("optSmooth", &P::optSmooth, G::Option, Coin(19)),
      Switch("editSqrtPulseOn", &P::editSqrtPulseOn, G::Edit, Coin(38)),
      Amount("editSqrtPulse", &P::editSqrtPulse, G::Edit, 0, 100, 0, Uniform(39, 0, 100)),
      Switch("gen2Sync", &P::gen2Sync, G::Generator, Coin(7)),
      Switch("optTurn", &P::optTurn, G::Option, Coin(20)),
      // A randomized generator is never silent.
      Amount("gen1Volume", &P::gen1Volume, G::Generator, 0, 100, 100, Uniform(8, 1, 100)),
      Amount("gen2Volume", &P::gen2Volume, G::Generator, 0, 100, 100, Uniform(9, 1, 100)),
      // Entries 0..12 can come up ("ROM" included); "WaveIn" never does.
      Choice("gen1Waveform", &P::gen1Waveform, G::Generator, kWaveformCount - 1,
             Uniform(10, 0, kWaveformRom)),
      Choice("gen2Waveform", &P::gen2Waveform, G::Generator, kWaveformCount - 1,
             Uniform(11, 0, kWaveformRom)),
      Amount("lengthPermille", &P::lengthPermille, G::Length, 1, 1000, 75, Uniform(1, 1, 1000)),
      Switch("optTimesZ1", &P::optTimesZ1, G::Option, Coin(21)),
      Switch("optPlusZ2", &P::optPlusZ2, G::Option, Coin(22)),
      Switch("optMinusZ8", &P::optMinusZ8, G::Option, Coin(23)),
      // The values after the 46 integers.
      OfFilter("filter[0].lowPassOn", F::FilterLowPass, 0, K::Switch, 0, 1, 0, Coin(44)),
      OfFilter("filter[1].lowPassOn", F::FilterLowPass, 1, K::Switch, 0, 1, 0, Coin(45)),
      OfFilter("filter[0].resonance", F::FilterResonance, 0, K::Amount, 1, 99, 1,
               Uniform(46, 1, 99)),
      OfFilter("filter[1].resonance", F::FilterResonance, 1, K::Amount, 1, 99, 1,
               Uniform(47, 1, 99)),
      Amount("masterVolume", &P::masterVolume, G::Amp, 0, 100, 100, NoDraw()),
      EnvelopeValue("ampEnvelope", F::AmpEnvelope, 0, G::Amp, {49, DrawKind::AmpEnvelope}),
      EnvelopeValue("filter[0].envelope", F::FilterEnvelope, 0, G::Filter,
                    {48, DrawKind::FilterEnvelopes}),
      // Drawn with filter 1's envelope, point by point.
      EnvelopeValue("filter[1].envelope", F::FilterEnvelope, 1, G::Filter, NoDraw()),
      // Values added after the first file version: a draw order after every other draw, the
      // next free extension tag (docs/PATCH_FILE.md).
  });
}();
inline constexpr size_t kPatchValueCount = kPatchValues.size();

// The 46 integers of the fixed file layout are the first rows.
inline constexpr size_t kPatchIntegerCount = 46;
inline constexpr std::span<const PatchValue, kPatchIntegerCount> kPatchIntegers =
    std::span<const PatchValue, kPatchValues.size()>(kPatchValues).first<kPatchIntegerCount>();
using PatchInteger = PatchValue;

constexpr bool IsInteger(const PatchValue& value) {
  return value.kind != ValueKind::Envelope;
}

// The value's place in a patch, const or not.
template <typename Params>
constexpr auto& ValueIn(Params& patch, const PatchValue& value) {
  switch (value.field) {
    case ValueField::FilterInsert:
      return patch.filter[value.filter].insert;
    case ValueField::FilterLowPass:
      return patch.filter[value.filter].lowPassOn;
    case ValueField::FilterResonance:
      return patch.filter[value.filter].resonance;
    default:
      return patch.*value.member;
  }
}
constexpr int32_t& ValueOf(PatchParams& patch, const PatchValue& value) {
  return ValueIn(patch, value);
}
constexpr int32_t ValueOf(const PatchParams& patch, const PatchValue& value) {
  return ValueIn(patch, value);
}
constexpr Envelope& EnvelopeOfValue(PatchParams& patch, const PatchValue& value) {
  return value.field == ValueField::AmpEnvelope ? patch.ampEnvelope
                                                : patch.filter[value.filter].envelope;
}
constexpr const Envelope& EnvelopeOfValue(const PatchParams& patch, const PatchValue& value) {
  return value.field == ValueField::AmpEnvelope ? patch.ampEnvelope
                                                : patch.filter[value.filter].envelope;
}

// The row of the value named name; kPatchValueCount for none.
constexpr size_t RowNamed(std::string_view name) {
  for (size_t row = 0; row < kPatchValues.size(); ++row) {
    if (name == kPatchValues[row].name)
      return row;
  }
  return kPatchValues.size();
}

// The row of the value held in member; kPatchValueCount for none.
constexpr size_t RowOf(int32_t PatchParams::*member) {
  for (size_t row = 0; row < kPatchValues.size(); ++row) {
    if (kPatchValues[row].field == ValueField::Member && kPatchValues[row].member == member)
      return row;
  }
  return kPatchValues.size();
}

// Every row is filled in, names no value twice, the draws' orders are distinct, and the
// engine's defaults (PatchParams{}) are the rows' defaults.
constexpr bool PatchValuesAreConsistent() {
  for (size_t i = 0; i < kPatchValues.size(); ++i) {
    const PatchValue& a = kPatchValues[i];
    if (a.name == nullptr || (a.field == ValueField::Member) != (a.member != nullptr))
      return false;
    if (IsInteger(a) && (ValueOf(PatchParams{}, a) != a.defaultValue || a.min > a.max))
      return false;
    if (i < kPatchIntegerCount && (!IsInteger(a) || a.extensionTag != 0))
      return false;
    for (size_t j = i + 1; j < kPatchValues.size(); ++j) {
      const PatchValue& b = kPatchValues[j];
      if (std::string_view(a.name) == b.name)
        return false;
      if (a.field == b.field && a.member == b.member && a.filter == b.filter)
        return false;
      if (a.draw.kind != DrawKind::None && a.draw.order == b.draw.order)
        return false;
      if (a.extensionTag != 0 && a.extensionTag == b.extensionTag)
        return false;
    }
  }
  return true;
}
static_assert(PatchValuesAreConsistent(),
              "kPatchValues must list each value of the patch exactly once, with its defaults");

// The limits of the values shown by a control outside the file's integers.
struct ValueLimits {
  int32_t min, max;
};
constexpr ValueLimits LimitsOfRow(size_t row) {
  return {kPatchValues[row].min, kPatchValues[row].max};
}
inline constexpr ValueLimits kResonanceLimits = LimitsOfRow(RowNamed("filter[0].resonance"));
inline constexpr ValueLimits kMasterVolumeLimits = LimitsOfRow(RowNamed("masterVolume"));

constexpr int32_t Limited(int32_t value, ValueLimits limits) {
  return value < limits.min ? limits.min : (value > limits.max ? limits.max : value);
}

// The limits of the integer held in member, from its row.
constexpr ValueLimits LimitsOf(int32_t PatchParams::*member) {
  const size_t row = RowOf(member);
  return row < kPatchValues.size() ? LimitsOfRow(row) : ValueLimits{0, -1};
}

// An amount as its slider shows it: at the nearest limit when outside them.
template <int32_t PatchParams::*member>
constexpr int32_t LimitedAmount(const PatchParams& patch) {
  constexpr ValueLimits limits = LimitsOf(member);
  static_assert(limits.min <= limits.max, "not an integer of kPatchValues");
  return Limited(patch.*member, limits);
}

// An integer as its control shows it (any value read from a file): a switch as 0 or 1, an
// amount at its nearest limit (the limits compared as stored, with storedOffset added in 32
// bits as the file holds it), a choice outside its entries as -1.
constexpr int32_t ShownValue(const PatchValue& integer, int32_t value) {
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
    case ValueKind::Envelope:
      break;
  }
  return value;
}

}  // namespace plim
