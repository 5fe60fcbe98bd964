/*
 * Moves a patch between the form model and the values a stored file holds. The integer helpers
 * walk kPatchControls row by row, pairing each control with the same row of kPatchIntegers and
 * converting by control kind. Saving reads the form before gathering the envelopes, filters and
 * ROM names. Loading sets the document and form values first and writes the form to its controls
 * last.
 */
#include "ui/model/patch_io.h"

#include "engine/sample_math.h"
#include "ui/model/envelope_pixels.h"

namespace plim {

void ReadPatchIntegers(const FormModel& form, PatchParams& patch) {
  const auto& checks = form.values().checks;
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    const PatchControl& control = kPatchControls[row];
    int32_t& value = ValueOf(patch, kPatchIntegers[row]);
    switch (control.kind) {
      case ControlKind::Check:
        // at throws std::out_of_range when checks has no entry for the id.
        value = checks.at(control.id);
        break;
      case ControlKind::Slider:
        // The file holds the position less storedOffset, as WrapSub computes it, and
        // ShowPatchIntegers adds it back with WrapAdd. For example, position 10 with offset 5
        // stores 5 and shows as 10 again.
        value = WrapSub(form.slider(control.id).position, kPatchIntegers[row].storedOffset);
        break;
      case ControlKind::List:
        value = form.combo(control.id).selection;
        break;
      case ControlKind::MixButtons:
        value = form.values().mixMode;
        break;
    }
  }
}

void ShowPatchIntegers(const PatchParams& patch, FormModel& form) {
  auto& checks = form.values().checks;
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    const PatchControl& control = kPatchControls[row];
    const int32_t value = ValueOf(patch, kPatchIntegers[row]);
    switch (control.kind) {
      case ControlKind::Check:
        checks[control.id] = value;
        break;
      case ControlKind::Slider:
        // Wraps back to the position the file held, which the slider then clamps.
        form.SetSliderPosition(control.id, WrapAdd(value, kPatchIntegers[row].storedOffset));
        break;
      case ControlKind::List:
        form.SelectComboItem(control.id, value);
        break;
      case ControlKind::MixButtons:
        form.values().mixMode = value;
        break;
    }
  }
}

StoredPatch CollectStoredPatch(FormModel& form, PlimtoneDocument& document) {
  StoredPatch stored;
  PatchParams& p = stored.params;
  form.ReadForm();  // a refusal has shown its message; saving goes on with the values held
  ReadPatchIntegers(form, p);

  // Point 0 on the left edge converts to x = -0.0; it is kept so saved files stay identical.
  for (int i = 0; i < 5; ++i)
    p.ampEnvelope.points[i] = form.ampEditor.PercentOf(i);

  // The shown tab's Reso slider and envelope editor go into the document first, so the copy below
  // carries that filter's latest edits.
  auto& filters = document.filters();
  filters[form.activeFilterTab()].resonance = form.slider(ids::kResoSlider).position;
  form.StoreFilterEnvelope(form.activeFilterTab());
  for (int f = 0; f < 2; ++f) {
    p.filter[f].lowPassOn = filters[f].lowPassOn;
    p.filter[f].resonance = filters[f].resonance;
    p.filter[f].envelope = filters[f].envelope;
  }

  stored.romName = {document.sources()[0].romName, document.sources()[1].romName};
  // The flag is set because the master volume is always filled in below.
  stored.hasMasterVolume = true;
  p.masterVolume = form.slider(ids::kMasterVolume).position;
  return stored;
}

void ApplyStoredPatch(const StoredPatch& stored, FormModel& form, PlimtoneDocument& document) {
  const PatchParams& p = stored.params;
  ShowPatchIntegers(p, form);

  // Any percentage (NaN and infinities included) becomes a guarded pixel position.
  for (int i = 0; i < 5; ++i)
    form.ampEditor.points[i] = PercentToPoint(form.ampEditor.innerRect, p.ampEnvelope.points[i]);
  form.ampEditor.Repaint();

  auto& filters = document.filters();
  filters[0].lowPassOn = p.filter[0].lowPassOn;
  filters[1].lowPassOn = p.filter[1].lowPassOn;
  // The check box and Reso slider show filter index 0, matching the tab selected below.
  form.values().checks[ids::kLpFilter] = p.filter[0].lowPassOn;
  filters[0].resonance = p.filter[0].resonance;
  filters[1].resonance = p.filter[1].resonance;
  form.SetSliderPosition(ids::kResoSlider, p.filter[0].resonance);
  filters[0].envelope = p.filter[0].envelope;
  // The editor takes filter index 0 after its envelope is set, while index 1's envelope is only
  // stored in the document.
  form.LoadFilterEnvelope(0);
  filters[1].envelope = p.filter[1].envelope;

  document.ApplyStoredRomNames(stored.romName);
  form.SetSliderPosition(ids::kMasterVolume, p.masterVolume);

  // Filter 1's tab is shown without storing the shown values into filter 2.
  form.SetActiveFilterTab(0);
  // The form is written only after every value is set, so the controls show the loaded patch.
  form.WriteForm();
  form.RequestFocus(ids::kMasterVolume);
  form.SyncValueDisplays();
  form.UpdateSourceButtons();
}

}  // namespace plim
