#include "ui/model/patch_io.h"

#include "ui/model/envelope_pixels.h"

namespace plim {

namespace {

// Where each stored integer lives on the form: a check box (form value) or a slider.
struct CheckField {
  int32_t StoredPatch::*field;
  int32_t id;
};
struct SliderField {
  int32_t StoredPatch::*field;
  int32_t id;
};

constexpr CheckField kCheckFields[] = {
    {&StoredPatch::optOneBit, ids::kOptOneBit},
    {&StoredPatch::optInsertEdit, ids::kOptInsertEdit},
    {&StoredPatch::distOn, ids::kDistOn},
    {&StoredPatch::editFirSweepOn, ids::kFirSweepOn},
    {&StoredPatch::highPassOn, ids::kHpFilter},
    {&StoredPatch::editIirOn, ids::kIirOn},
    {&StoredPatch::optChange, ids::kOptChange},
    {&StoredPatch::gen2Lfo, ids::kGen2Lfo},
    {&StoredPatch::editModOn, ids::kModOn},
    {&StoredPatch::editNazoOn, ids::kNazoOn},
    {&StoredPatch::editTimesOn, ids::kTimesOn},
    {&StoredPatch::editPhaseOn, ids::kPhaseOn},
    {&StoredPatch::gen1Reverse, ids::kGen1Reverse},
    {&StoredPatch::optSawFm, ids::kOptSawFm},
    {&StoredPatch::editShiftOn, ids::kShiftOn},
    {&StoredPatch::optSineFm, ids::kOptSineFm},
    {&StoredPatch::optSmooth, ids::kOptSmooth},
    {&StoredPatch::editSqrtPulseOn, ids::kSqrtPulseOn},
    {&StoredPatch::gen2Sync, ids::kGen2Sync},
    {&StoredPatch::optTurn, ids::kOptTurn},
    {&StoredPatch::optTimesZ1, ids::kOptTimesZ1},
    {&StoredPatch::optPlusZ2, ids::kOptPlusZ2},
    {&StoredPatch::optMinusZ8, ids::kOptMinusZ8},
};

constexpr SliderField kSliderFields[] = {
    {&StoredPatch::distAmount, ids::kDistAmount},
    {&StoredPatch::distHardness, ids::kDistHardness},
    {&StoredPatch::gen1FinePosition, ids::kGen1FineSlider},
    {&StoredPatch::gen2FinePosition, ids::kGen2FineSlider},
    {&StoredPatch::editFirSweep, ids::kFirSweepSlider},
    {&StoredPatch::highPass, ids::kHpfSlider},
    {&StoredPatch::editIir, ids::kIirSlider},
    {&StoredPatch::editMod, ids::kModSlider},
    {&StoredPatch::editNazo, ids::kNazoSlider},
    {&StoredPatch::editTimes, ids::kTimesSlider},
    {&StoredPatch::gen1PitchPosition, ids::kGen1PitchSlider},
    {&StoredPatch::gen2PitchPosition, ids::kGen2PitchSlider},
    {&StoredPatch::editPhase, ids::kPhaseSlider},
    {&StoredPatch::editShift, ids::kShiftSlider},
    {&StoredPatch::editSqrtPulse, ids::kSqrtPulseSlider},
    {&StoredPatch::gen1Volume, ids::kGen1Volume},
    {&StoredPatch::gen2Volume, ids::kGen2Volume},
    {&StoredPatch::lengthPermille, ids::kLengthSlider},
};

}  // namespace

StoredPatch CollectStoredPatch(FormModel& form, PlimtoneDocument& document) {
  StoredPatch stored;
  form.ReadForm();  // a refusal has shown its message; saving goes on with the values held
  const auto& checks = form.values().checks;
  for (const CheckField& c : kCheckFields)
    stored.*c.field = checks.at(c.id);
  stored.insert[0] = checks.at(ids::kInsertG1);
  stored.insert[1] = checks.at(ids::kInsertG2);
  stored.mixMode = form.values().mixMode;
  for (const SliderField& s : kSliderFields)
    stored.*s.field = form.slider(s.id).position;
  stored.gen1Waveform = form.combo(ids::kGen1Waveform).selection;
  stored.gen2Waveform = form.combo(ids::kGen2Waveform).selection;

  // Point 0 on the left edge converts to x = -0.0; it is kept so saved files stay identical.
  for (int i = 0; i < 5; ++i)
    stored.ampEnvelope.points[i] = form.ampEditor.PercentOf(i);

  auto& filters = document.filters();
  stored.lowPassOn = {filters[0].lowPassOn, filters[1].lowPassOn};
  filters[form.activeFilterTab()].resonance = form.slider(ids::kResoSlider).position;
  stored.resonance = {filters[0].resonance, filters[1].resonance};
  form.StoreFilterEnvelope(form.activeFilterTab());
  stored.filterEnvelope = {filters[0].envelope, filters[1].envelope};

  stored.romName = {document.sources()[0].romName, document.sources()[1].romName};
  stored.hasMasterVolume = true;
  stored.masterVolume = form.slider(ids::kMasterVolume).position;
  return stored;
}

void ApplyStoredPatch(const StoredPatch& stored, FormModel& form, PlimtoneDocument& document) {
  auto& checks = form.values().checks;
  for (const CheckField& c : kCheckFields)
    checks[c.id] = stored.*c.field;
  checks[ids::kInsertG1] = stored.insert[0];
  checks[ids::kInsertG2] = stored.insert[1];
  form.values().mixMode = stored.mixMode;
  for (const SliderField& s : kSliderFields)
    form.SetSliderPosition(s.id, stored.*s.field);
  form.SelectComboItem(ids::kGen1Waveform, stored.gen1Waveform);
  form.SelectComboItem(ids::kGen2Waveform, stored.gen2Waveform);

  // Any percentage (NaN and infinities included) becomes a guarded pixel position.
  for (int i = 0; i < 5; ++i)
    form.ampEditor.points[i] =
        PercentToPoint(form.ampEditor.innerRect, stored.ampEnvelope.points[i]);
  form.ampEditor.Repaint();

  auto& filters = document.filters();
  filters[0].lowPassOn = stored.lowPassOn[0];
  filters[1].lowPassOn = stored.lowPassOn[1];
  checks[ids::kLpFilter] = stored.lowPassOn[0];
  filters[0].resonance = stored.resonance[0];
  filters[1].resonance = stored.resonance[1];
  form.SetSliderPosition(ids::kResoSlider, stored.resonance[0]);
  filters[0].envelope = stored.filterEnvelope[0];
  form.LoadFilterEnvelope(0);
  filters[1].envelope = stored.filterEnvelope[1];

  document.ApplyStoredRomNames(stored.romName);
  form.SetSliderPosition(ids::kMasterVolume, stored.masterVolume);

  // Filter 1's tab is shown without storing the shown values into filter 2.
  form.SetActiveFilterTab(0);
  form.WriteForm();
  form.RequestFocus(ids::kMasterVolume);
  form.SyncValueDisplays();
  form.UpdateSourceButtons();
}

}  // namespace plim
