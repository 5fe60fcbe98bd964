// The sample-source selector: the source buttons beside the waveform lists, the toolbar's
// WaveIn and ROM commands, and the ROM names the lists show.
#include <climits>

#include "ui/model/form_model.h"

namespace plim {

// The caption and enabled state follow the generator's list selection. Any waveform other than ROM
// or WaveIn disables the button and keeps its last caption. The generator must be 0 or 1, since it
// indexes two-entry arrays.
void FormModel::SetSourceButtonFor(int generator) {
  ButtonState& b = buttons_[kSourceButtons[generator]];
  const int32_t selection = comboRef(kWaveformLists[generator]).selection;
  if (selection == kWaveformRom) {
    b.caption = "ROM";
    b.enabled = true;
  } else if (selection == kWaveformWaveIn) {
    b.caption = "WaveIn";
    b.enabled = true;
  } else {
    b.enabled = false;
  }
}

void FormModel::UpdateSourceButtons() {
  for (int g = 0; g < 2; ++g) {
    ComboState& c = comboRef(kWaveformLists[g]);
    // A list changes only when its generator is on the ROM entry and the patch holds a ROM name;
    // an empty name leaves the entry as it is.
    if (c.selection != kWaveformRom)
      continue;
    const std::string& name = patch().sources[g].romName;
    if (name.empty())
      continue;
    // The name takes the place of entry 12.
    c.items[kWaveformRom] = name;
  }
  NotifyChanged();
}

void FormModel::ResetLists() {
  for (ControlId id : kWaveformLists)
    comboRef(id).items.assign(std::begin(kWaveformNames), std::end(kWaveformNames));
}

void FormModel::OnSourceButton(int generator) {
  if (generator != 0 && generator != 1)
    return;
  // The dialog's result and what follows it form one undo step. A cancelled dialog or any other
  // selection changes nothing.
  const Step step(*this);
  const int32_t selection = comboRef(kWaveformLists[generator]).selection;
  if (selection == kWaveformWaveIn) {
    const std::optional<ImportedWave> wave = dialogs_.ImportWave(generator);
    if (!wave)
      return;
    patch().sources[generator].wavePath = wave->path;
    // With zero samples, only the path is stored; length, mix and envelope stay as they are.
    if (wave->samples == 0) {
      ShowPatch();
      return;
    }
    // The length follows the file, the mix plays the generator alone, the amp holds.
    const int64_t maxSize = document_.MaxSizeSetting();
    // Example: 44100 samples with MaxSize 88200 gives 500. A MaxSize of zero or less divides by 1.
    // The slider then clamps the value, and the patch stores the clamped position.
    int64_t permille = static_cast<int64_t>(wave->samples) * 1000 / (maxSize > 0 ? maxSize : 1);
    if (permille > INT32_MAX)
      permille = INT32_MAX;
    SetSliderPosition(ids::kLengthSlider, static_cast<int32_t>(permille));
    patch().params.lengthPermille = slider(ids::kLengthSlider).position;
    patch().params.mixMode = generator == 0 ? kMixG1 : kMixG2;
    ShowNumbers();
    ShowPatch();
    ampEditor.SetSustainShape();
  } else if (selection == kWaveformRom) {
    const std::optional<ChosenRom> rom = dialogs_.ChooseRom(generator);
    if (!rom)
      return;
    patch().sources[generator].romName = rom->name;
    patch().sources[generator].romPath = rom->path;
    // The list shows the ROM's name at once; the selection in the patch stays ROM.
    comboRef(kWaveformLists[generator]).items[kWaveformRom] = rom->name;
    NotifyChanged();
  }
}

void FormModel::OnSourceCommand(CommandId command) {
  int generator = 0;
  int32_t entry = 0;
  switch (command) {
    case ids::kCmdWaveInG1:
      generator = 0;
      entry = kWaveformWaveIn;
      break;
    case ids::kCmdWaveInG2:
      generator = 1;
      entry = kWaveformWaveIn;
      break;
    case ids::kCmdRomG1:
      generator = 0;
      entry = kWaveformRom;
      break;
    case ids::kCmdRomG2:
      generator = 1;
      entry = kWaveformRom;
      break;
    default:
      return;
  }
  // OnSourceButton's nested Step adds no second step. ShowPatch must run first, because
  // OnSourceButton reads the new selection from the list's state rather than from the patch.
  const Step step(*this);
  (generator == 1 ? patch().params.gen2Waveform : patch().params.gen1Waveform) = entry;
  ShowPatch();
  OnSourceButton(generator);
}

// Reads the lists' shown selections.
bool FormModel::IsSourceCommandChecked(CommandId command) const {
  switch (command) {
    case ids::kCmdWaveInG1:
      return combo(kWaveformLists[0]).selection == kWaveformWaveIn;
    case ids::kCmdWaveInG2:
      return combo(kWaveformLists[1]).selection == kWaveformWaveIn;
    case ids::kCmdRomG1:
      return combo(kWaveformLists[0]).selection == kWaveformRom;
    case ids::kCmdRomG2:
      return combo(kWaveformLists[1]).selection == kWaveformRom;
    default:
      return false;
  }
}

}  // namespace plim
