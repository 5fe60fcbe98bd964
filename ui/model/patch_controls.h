// How the form shows each of the patch's 46 integers: the control and a slider's page size.
// The rows follow kPatchValues (engine/patch_params.h) one for one, in file order; the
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
  Editor,      // an envelope editor; it shows the envelope in its pixels
};

struct PatchControl {
  const char* field;  // the name of the kPatchValues row in the same place
  ControlKind kind;
  ControlId id;      // the check box, slider or list (0 for the mix buttons)
  int32_t page = 0;  // a slider's page size; 0: a fifth of its range
  int tab = -1;      // the filter tab it is shown on; -1: always
};

inline constexpr std::array<PatchControl, kPatchValueCount> kPatchControls = {{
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
    {"filter[0].lowPassOn", ControlKind::Check, ids::kLpFilter, 0, 0},
    {"filter[1].lowPassOn", ControlKind::Check, ids::kLpFilter, 0, 1},
    {"filter[0].resonance", ControlKind::Slider, ids::kResoSlider, 19, 0},
    {"filter[1].resonance", ControlKind::Slider, ids::kResoSlider, 19, 1},
    {"masterVolume", ControlKind::Slider, ids::kMasterVolume, 20},
    {"ampEnvelope", ControlKind::Editor, ids::kAmpEditor},
    {"filter[0].envelope", ControlKind::Editor, ids::kFilterEditor, 0, 0},
    {"filter[1].envelope", ControlKind::Editor, ids::kFilterEditor, 0, 1},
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
    case ControlKind::Editor:
      return ValueKind::Envelope;
  }
  return ValueKind::Switch;
}

// Row i of kPatchControls shows row i of kPatchValues with a control of its kind, and no
// control shows two values on the same filter tab.
constexpr bool PatchControlsFollowTheValues() {
  for (size_t i = 0; i < kPatchControls.size(); ++i) {
    if (kPatchControls[i].field == nullptr ||
        std::string_view(kPatchControls[i].field) != kPatchValues[i].name ||
        KindShownBy(kPatchControls[i].kind) != kPatchValues[i].kind)
      return false;
    for (size_t j = i + 1; j < kPatchControls.size(); ++j) {
      const PatchControl& a = kPatchControls[i];
      const PatchControl& b = kPatchControls[j];
      const bool sameTab = a.tab < 0 || b.tab < 0 || a.tab == b.tab;
      if (a.kind == b.kind && a.id == b.id && sameTab)
        return false;
    }
  }
  return true;
}
static_assert(PatchControlsFollowTheValues(),
              "kPatchControls must list the values of kPatchValues in the same order");

// Whether row's control shows its value while filter tab `tab` is shown.
constexpr bool ShownOnTab(size_t row, int tab) {
  return kPatchControls[row].tab < 0 || kPatchControls[row].tab == tab;
}

// Whether row is the first row of the table with its control.
constexpr bool FirstRowOfControl(size_t row) {
  for (size_t j = 0; j < row; ++j) {
    if (kPatchControls[j].kind == kPatchControls[row].kind &&
        kPatchControls[j].id == kPatchControls[row].id)
      return false;
  }
  return true;
}

template <ControlKind kind>
constexpr size_t PatchControlCount() {
  size_t count = 0;
  for (size_t row = 0; row < kPatchControls.size(); ++row)
    count += kPatchControls[row].kind == kind && FirstRowOfControl(row) ? 1 : 0;
  return count;
}

// The ids of the controls of one kind, each once, in table order.
template <ControlKind kind>
constexpr std::array<ControlId, PatchControlCount<kind>()> PatchControlIds() {
  std::array<ControlId, PatchControlCount<kind>()> result{};
  size_t n = 0;
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    if (kPatchControls[row].kind == kind && FirstRowOfControl(row))
      result[n++] = kPatchControls[row].id;
  }
  return result;
}

// A slider's limits as positions: its integer's limits plus storedOffset.
struct SliderLimits {
  int32_t min, max;
};
constexpr SliderLimits SliderLimitsOf(size_t row) {
  const PatchValue& integer = kPatchValues[row];
  return {integer.min + integer.storedOffset, integer.max + integer.storedOffset};
}

// A slider's page size: its own, or a fifth of its range.
constexpr int32_t SliderPage(size_t row) {
  const SliderLimits limits = SliderLimitsOf(row);
  return kPatchControls[row].page != 0 ? kPatchControls[row].page : (limits.max - limits.min) / 5;
}

// Its position after a reset: the patch's initial value as the slider shows it.
constexpr int32_t SliderResetPosition(size_t row) {
  return ValueOf(PatchParams{}, kPatchValues[row]) + kPatchValues[row].storedOffset;
}

// The row of the value a slider shows on filter tab `tab`; kPatchControls.size() for none.
constexpr size_t SliderRow(ControlId sliderId, int tab = 0) {
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    if (kPatchControls[row].kind == ControlKind::Slider && kPatchControls[row].id == sliderId &&
        ShownOnTab(row, tab))
      return row;
  }
  return kPatchControls.size();
}

}  // namespace plim
