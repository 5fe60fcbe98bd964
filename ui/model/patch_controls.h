// How the form shows each of the patch's 46 integers: the control, a slider's limits and page
// size, and the randomize command that draws it. The rows follow kPatchIntegers
// (engine/patch_params.h) one for one, in file order; the compiler checks that they do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/patch_params.h"
#include "ui/model/control_ids.h"

namespace plim {

enum class RandomizeGroup { All, AllButLength, Generator, Mix, Option, Edit, Filter, Amp, Dist };

enum class ControlKind {
  Check,       // a check box; the form value is the integer
  Slider,      // a slider; its position is value + storedOffset
  List,        // a drop-down list; its selection is the integer (-1: none)
  MixButtons,  // the mix radio group; the selected index is the integer (-1: none)
};

struct PatchControl {
  const char* field;  // the name of the kPatchIntegers row in the same place
  ControlKind kind;
  ControlId id;  // the check box, slider or list (0 for the mix buttons)
  // The randomize command that draws the integer besides "all" (RandomizeGroup::All: only
  // "all" does, not "all but length"). The Option and Edit groups are drawn in table order.
  RandomizeGroup group;
  int32_t min = 0, max = 0;  // a slider's limits as positions; its reset position is
                             // PatchParams' initial value + storedOffset
  int32_t page = 0;          // a slider's page size; 0: a fifth of its range
};

inline constexpr std::array<PatchControl, kPatchIntegerCount> kPatchControls = {{
    {"optOneBit", ControlKind::Check, ids::kOptOneBit, RandomizeGroup::Option},
    {"optInsertEdit", ControlKind::Check, ids::kOptInsertEdit, RandomizeGroup::Option},
    {"distOn", ControlKind::Check, ids::kDistOn, RandomizeGroup::Dist},
    {"distAmount", ControlKind::Slider, ids::kDistAmount, RandomizeGroup::Dist, 1, 100},
    {"distHardness", ControlKind::Slider, ids::kDistHardness, RandomizeGroup::Dist, 0, 100},
    {"gen1Fine", ControlKind::Slider, ids::kGen1FineSlider, RandomizeGroup::Generator, 0, 200},
    {"gen2Fine", ControlKind::Slider, ids::kGen2FineSlider, RandomizeGroup::Generator, 0, 200},
    {"editFirSweepOn", ControlKind::Check, ids::kFirSweepOn, RandomizeGroup::Edit},
    {"editFirSweep", ControlKind::Slider, ids::kFirSweepSlider, RandomizeGroup::Edit, 1, 100},
    {"highPass", ControlKind::Slider, ids::kHpfSlider, RandomizeGroup::Filter, 0, 100},
    {"highPassOn", ControlKind::Check, ids::kHpFilter, RandomizeGroup::Filter},
    {"editIirOn", ControlKind::Check, ids::kIirOn, RandomizeGroup::Edit},
    {"editIir", ControlKind::Slider, ids::kIirSlider, RandomizeGroup::Edit, 0, 200},
    {"filter[0].insert", ControlKind::Check, ids::kInsertG1, RandomizeGroup::Filter},
    {"filter[1].insert", ControlKind::Check, ids::kInsertG2, RandomizeGroup::Filter},
    {"optChange", ControlKind::Check, ids::kOptChange, RandomizeGroup::Option},
    {"gen2Lfo", ControlKind::Check, ids::kGen2Lfo, RandomizeGroup::Generator},
    {"mixMode", ControlKind::MixButtons, ControlId{}, RandomizeGroup::Mix},
    {"editModOn", ControlKind::Check, ids::kModOn, RandomizeGroup::Edit},
    {"editMod", ControlKind::Slider, ids::kModSlider, RandomizeGroup::Edit, 1, 100},
    {"editNazoOn", ControlKind::Check, ids::kNazoOn, RandomizeGroup::Edit},
    {"editNazo", ControlKind::Slider, ids::kNazoSlider, RandomizeGroup::Edit, 1, 100},
    {"editTimesOn", ControlKind::Check, ids::kTimesOn, RandomizeGroup::Edit},
    {"editTimes", ControlKind::Slider, ids::kTimesSlider, RandomizeGroup::Edit, 0, 100},
    {"gen1Pitch", ControlKind::Slider, ids::kGen1PitchSlider, RandomizeGroup::Generator, 0, 192,
     12},
    {"gen2Pitch", ControlKind::Slider, ids::kGen2PitchSlider, RandomizeGroup::Generator, 0, 192,
     12},
    {"editPhaseOn", ControlKind::Check, ids::kPhaseOn, RandomizeGroup::Edit},
    {"editPhase", ControlKind::Slider, ids::kPhaseSlider, RandomizeGroup::Edit, 1, 100},
    {"gen1Reverse", ControlKind::Check, ids::kGen1Reverse, RandomizeGroup::Generator},
    {"optSawFm", ControlKind::Check, ids::kOptSawFm, RandomizeGroup::Option},
    {"editShiftOn", ControlKind::Check, ids::kShiftOn, RandomizeGroup::Edit},
    {"editShift", ControlKind::Slider, ids::kShiftSlider, RandomizeGroup::Edit, 0, 100},
    {"optSineFm", ControlKind::Check, ids::kOptSineFm, RandomizeGroup::Option},
    {"optSmooth", ControlKind::Check, ids::kOptSmooth, RandomizeGroup::Option},
    {"editSqrtPulseOn", ControlKind::Check, ids::kSqrtPulseOn, RandomizeGroup::Edit},
    {"editSqrtPulse", ControlKind::Slider, ids::kSqrtPulseSlider, RandomizeGroup::Edit, 0, 100},
    {"gen2Sync", ControlKind::Check, ids::kGen2Sync, RandomizeGroup::Generator},
    {"optTurn", ControlKind::Check, ids::kOptTurn, RandomizeGroup::Option},
    {"gen1Volume", ControlKind::Slider, ids::kGen1Volume, RandomizeGroup::Generator, 0, 100},
    {"gen2Volume", ControlKind::Slider, ids::kGen2Volume, RandomizeGroup::Generator, 0, 100},
    {"gen1Waveform", ControlKind::List, ids::kGen1Waveform, RandomizeGroup::Generator},
    {"gen2Waveform", ControlKind::List, ids::kGen2Waveform, RandomizeGroup::Generator},
    {"lengthPermille", ControlKind::Slider, ids::kLengthSlider, RandomizeGroup::All, 1, 1000, 4},
    {"optTimesZ1", ControlKind::Check, ids::kOptTimesZ1, RandomizeGroup::Option},
    {"optPlusZ2", ControlKind::Check, ids::kOptPlusZ2, RandomizeGroup::Option},
    {"optMinusZ8", ControlKind::Check, ids::kOptMinusZ8, RandomizeGroup::Option},
}};

// Row i of kPatchControls shows row i of kPatchIntegers, and no control shows two integers.
constexpr bool PatchControlsFollowTheIntegers() {
  for (size_t i = 0; i < kPatchControls.size(); ++i) {
    if (kPatchControls[i].field == nullptr ||
        std::string_view(kPatchControls[i].field) != kPatchIntegers[i].name)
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

// A slider's page size: its own, or a fifth of its range.
constexpr int32_t SliderPage(const PatchControl& control) {
  return control.page != 0 ? control.page : (control.max - control.min) / 5;
}

// Its position after a reset: the patch's initial value as the slider shows it.
constexpr int32_t SliderResetPosition(size_t row) {
  return ValueOf(PatchParams{}, kPatchIntegers[row]) + kPatchIntegers[row].storedOffset;
}

// The slider limits of an integer's control, as values: the limits minus storedOffset.
struct ValueRange {
  int32_t storedOffset, min, max;
};
constexpr ValueRange SliderValueRange(ControlId sliderId) {
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    const PatchControl& c = kPatchControls[row];
    if (c.kind == ControlKind::Slider && c.id == sliderId) {
      const int32_t offset = kPatchIntegers[row].storedOffset;
      return {offset, c.min - offset, c.max - offset};
    }
  }
  return {0, 0, -1};
}

}  // namespace plim
