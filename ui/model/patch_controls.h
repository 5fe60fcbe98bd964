// How the form shows each of the patch's 46 integers: the control and a slider's page size.
// The rows follow kPatchIntegers (engine/patch_params.h) one for one, in file order; the
// compiler checks that they do. The values' limits and groups are the table's: a slider's
// limits are its integer's limits plus storedOffset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/patch_params.h"
#include "ui/model/control_ids.h"

namespace plim {

enum class ControlKind {
  Check,       // a check box; the form value is the integer
  Slider,      // a slider; its position is value + storedOffset
  List,        // a drop-down list; its selection is the integer (-1: none)
  MixButtons,  // the mix radio group; the selected index is the integer (-1: none)
};

struct PatchControl {
  const char* field;  // the name of the kPatchIntegers row in the same place
  ControlKind kind;
  ControlId id;      // the check box, slider or list (0 for the mix buttons)
  int32_t page = 0;  // a slider's page size; 0: a fifth of its range
};

inline constexpr std::array<PatchControl, kPatchIntegerCount> kPatchControls = {{
    {"optOneBit", ControlKind::Check, ids::kOptOneBit},
    {"optInsertEdit", ControlKind::Check, ids::kOptInsertEdit},
    {"distOn", ControlKind::Check, ids::kDistOn},
    {"distAmount", ControlKind::Slider, ids::kDistAmount},
    {"distHardness", ControlKind::Slider, ids::kDistHardness},
    {"gen1Fine", ControlKind::Slider, ids::kGen1FineSlider},
    {"gen2Fine", ControlKind::Slider, ids::kGen2FineSlider},
    {"editFirSweepOn", ControlKind::Check, ids::kFirSweepOn},
    {"editFirSweep", ControlKind::Slider, ids::kFirSweepSlider},
    {"highPass", ControlKind::Slider, ids::kHpfSlider},
    {"highPassOn", ControlKind::Check, ids::kHpFilter},
    {"editIirOn", ControlKind::Check, ids::kIirOn},
    {"editIir", ControlKind::Slider, ids::kIirSlider},
    {"filter[0].insert", ControlKind::Check, ids::kInsertG1},
    {"filter[1].insert", ControlKind::Check, ids::kInsertG2},
    {"optChange", ControlKind::Check, ids::kOptChange},
    {"gen2Lfo", ControlKind::Check, ids::kGen2Lfo},
    {"mixMode", ControlKind::MixButtons, ControlId{}},
    {"editModOn", ControlKind::Check, ids::kModOn},
    {"editMod", ControlKind::Slider, ids::kModSlider},
    {"editNazoOn", ControlKind::Check, ids::kNazoOn},
    {"editNazo", ControlKind::Slider, ids::kNazoSlider},
    {"editTimesOn", ControlKind::Check, ids::kTimesOn},
    {"editTimes", ControlKind::Slider, ids::kTimesSlider},
    {"gen1Pitch", ControlKind::Slider, ids::kGen1PitchSlider, 12},
    {"gen2Pitch", ControlKind::Slider, ids::kGen2PitchSlider, 12},
    {"editPhaseOn", ControlKind::Check, ids::kPhaseOn},
    {"editPhase", ControlKind::Slider, ids::kPhaseSlider},
    {"gen1Reverse", ControlKind::Check, ids::kGen1Reverse},
    {"optSawFm", ControlKind::Check, ids::kOptSawFm},
    {"editShiftOn", ControlKind::Check, ids::kShiftOn},
    {"editShift", ControlKind::Slider, ids::kShiftSlider},
    {"optSineFm", ControlKind::Check, ids::kOptSineFm},
    {"optSmooth", ControlKind::Check, ids::kOptSmooth},
    {"editSqrtPulseOn", ControlKind::Check, ids::kSqrtPulseOn},
    {"editSqrtPulse", ControlKind::Slider, ids::kSqrtPulseSlider},
    {"gen2Sync", ControlKind::Check, ids::kGen2Sync},
    {"optTurn", ControlKind::Check, ids::kOptTurn},
    {"gen1Volume", ControlKind::Slider, ids::kGen1Volume},
    {"gen2Volume", ControlKind::Slider, ids::kGen2Volume},
    {"gen1Waveform", ControlKind::List, ids::kGen1Waveform},
    {"gen2Waveform", ControlKind::List, ids::kGen2Waveform},
    {"lengthPermille", ControlKind::Slider, ids::kLengthSlider, 4},
    {"optTimesZ1", ControlKind::Check, ids::kOptTimesZ1},
    {"optPlusZ2", ControlKind::Check, ids::kOptPlusZ2},
    {"optMinusZ8", ControlKind::Check, ids::kOptMinusZ8},
}};

// The kind of value a control shows.
constexpr ValueKind KindShownBy(ControlKind kind) {
  switch (kind) {
    case ControlKind::Check:
      return ValueKind::Switch;
    case ControlKind::Slider:
      return ValueKind::Amount;
    case ControlKind::List:
    case ControlKind::MixButtons:
      return ValueKind::Choice;
  }
  return ValueKind::Switch;
}

// Row i of kPatchControls shows row i of kPatchIntegers with a control of its kind, and no
// control shows two integers.
constexpr bool PatchControlsFollowTheIntegers() {
  for (size_t i = 0; i < kPatchControls.size(); ++i) {
    if (kPatchControls[i].field == nullptr ||
        std::string_view(kPatchControls[i].field) != kPatchIntegers[i].name ||
        KindShownBy(kPatchControls[i].kind) != kPatchIntegers[i].kind)
      return false;
    for (size_t j = i + 1; j < kPatchControls.size(); ++j) {
      if (kPatchControls[i].kind == kPatchControls[j].kind &&
          kPatchControls[i].id == kPatchControls[j].id)
        return false;
    }
  }
  return true;
}
static_assert(PatchControlsFollowTheIntegers(),
              "kPatchControls must list the integers of kPatchIntegers in the same order");

constexpr size_t PatchControlCount(ControlKind kind) {
  size_t count = 0;
  for (const PatchControl& control : kPatchControls)
    count += control.kind == kind ? 1 : 0;
  return count;
}

// The ids of the controls of one kind, in table order, followed by extra ids.
template <ControlKind kind, size_t extraCount>
constexpr std::array<ControlId, PatchControlCount(kind) + extraCount> PatchControlIds(
    const std::array<ControlId, extraCount>& extra) {
  std::array<ControlId, PatchControlCount(kind) + extraCount> result{};
  size_t n = 0;
  for (const PatchControl& control : kPatchControls) {
    if (control.kind == kind)
      result[n++] = control.id;
  }
  for (ControlId id : extra)
    result[n++] = id;
  return result;
}

// A slider's limits as positions: its integer's limits plus storedOffset.
struct SliderLimits {
  int32_t min, max;
};
constexpr SliderLimits SliderLimitsOf(size_t row) {
  const PatchInteger& integer = kPatchIntegers[row];
  return {integer.min + integer.storedOffset, integer.max + integer.storedOffset};
}

// A slider's page size: its own, or a fifth of its range.
constexpr int32_t SliderPage(size_t row) {
  const SliderLimits limits = SliderLimitsOf(row);
  return kPatchControls[row].page != 0 ? kPatchControls[row].page : (limits.max - limits.min) / 5;
}

// Its position after a reset: the patch's initial value as the slider shows it.
constexpr int32_t SliderResetPosition(size_t row) {
  return ValueOf(PatchParams{}, kPatchIntegers[row]) + kPatchIntegers[row].storedOffset;
}

// The row of the integer a slider shows; kPatchControls.size() for none.
constexpr size_t SliderRow(ControlId sliderId) {
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    if (kPatchControls[row].kind == ControlKind::Slider && kPatchControls[row].id == sliderId)
      return row;
  }
  return kPatchControls.size();
}

}  // namespace plim
