#include "ui/model/form_model.h"

#include <stdexcept>

#include "document/envelope_pixels.h"

namespace plim {

FormModel::FormModel(FormDocument& document, FormDialogs& dialogs, PreviewRequests& previews)
    : document_(document), dialogs_(dialogs), previews_(previews) {
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    const PatchControl& c = kPatchControls[row];
    if (c.kind != ControlKind::Slider)
      continue;
    const SliderLimits limits = SliderLimitsOf(row);
    sliders_[c.id] = SliderState{limits.min, limits.max, SliderPage(row), SliderResetPosition(row)};
  }
  // The two sliders outside the integers: the shown filter's resonance and the master volume.
  sliders_[ids::kResoSlider] =
      SliderState{kResonanceLimits.min, kResonanceLimits.max, 19, FilterParams{}.resonance};
  sliders_[ids::kMasterVolume] =
      SliderState{kMasterVolumeLimits.min, kMasterVolumeLimits.max, 20, PatchParams{}.masterVolume};
  for (ControlId id : kCheckIds)
    checks_[id] = CheckState{};
  for (ControlId id : kWaveformLists) {
    ComboState& c = combos_[id];
    c.items.assign(std::begin(kWaveformNames), std::end(kWaveformNames));
    c.selection = 0;
  }
  for (ControlId id : kSourceButtons)
    buttons_[id] = ButtonState{"WaveIn", false};
  for (const NumberEdit& e : kNumberEdits)
    edits_[e.edit] = "";
  edits_[ids::kLengthDisplay] = "";
  // Both editors take their client area (and so the inner rectangle the patch's points are
  // in) before they are connected to the form.
  ampEditor.ResetShape();
  filterEditor.ResetShape();
  ampEditor.sendCommand = [this](CommandId command) { OnEditorCommand(command); };
  filterEditor.sendCommand = [this](CommandId command) { OnEditorCommand(command); };
  // Whatever an editor paints is the patch's: its points go into the patch as they move.
  ampEditor.onChanged = [this] {
    TakeEditorPoints();
    NotifyChanged();
  };
  filterEditor.onChanged = ampEditor.onChanged;
  // A drag of a point, or the double click that flattens the envelope, is one step.
  for (EnvelopeEditorModel* editor : {&ampEditor, &filterEditor}) {
    editor->onGestureBegin = [this] { BeginStep(); };
    editor->onGestureEnd = [this] { EndStep(); };
  }
}

// ---- Control access ----

namespace {

// The control of one kind with this id, from a const or a non-const map alike.
template <typename Map>
auto& ControlOf(Map& controls, ControlId id, const char* notFound) {
  auto it = controls.find(id);
  if (it == controls.end())
    throw std::out_of_range(notFound);
  return it->second;
}

constexpr const char* kNotASlider = "not a slider of the form";
constexpr const char* kNotACheckBox = "not a check box of the form";
constexpr const char* kNotAList = "not a list of the form";

}  // namespace

SliderState& FormModel::sliderRef(ControlId id) {
  return ControlOf(sliders_, id, kNotASlider);
}
CheckState& FormModel::checkRef(ControlId id) {
  return ControlOf(checks_, id, kNotACheckBox);
}
ComboState& FormModel::comboRef(ControlId id) {
  return ControlOf(combos_, id, kNotAList);
}
const SliderState& FormModel::slider(ControlId id) const {
  return ControlOf(sliders_, id, kNotASlider);
}
const CheckState& FormModel::check(ControlId id) const {
  return ControlOf(checks_, id, kNotACheckBox);
}
const ComboState& FormModel::combo(ControlId id) const {
  return ControlOf(combos_, id, kNotAList);
}
const ButtonState& FormModel::button(ControlId id) const {
  return buttons_.at(id);
}
const std::string& FormModel::editText(ControlId id) const {
  return edits_.at(id);
}

void FormModel::SetSliderPosition(ControlId id, int32_t position) {
  SliderState& s = sliderRef(id);
  // A slider never leaves its limits: a value from a file shows at the nearest one.
  s.position = position < s.min ? s.min : (position > s.max ? s.max : position);
}

void FormModel::RequestFocus(ControlId id) {
  lastFocusRequest_ = id;
  if (onFocusRequest)
    onFocusRequest(id);
}

void FormModel::NotifyChanged() {
  if (onChanged)
    onChanged();
}

// ---- Showing the patch ----

void FormModel::TakeEditorPoints() {
  if (showing_)
    return;
  patch().ampPoints = ampEditor.points;
  patch().filterPoints = filterEditor.points;
}

void FormModel::ShowPatch() {
  const Patch& p = patch();
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    const PatchControl& control = kPatchControls[row];
    const int32_t value = IntegerOf(p, row);
    switch (control.kind) {
      case ControlKind::Check:
        // A switch read from a file may hold any integer; anything but 0 shows as checked.
        checkRef(control.id).checked = value != 0;
        break;
      case ControlKind::Slider:
        SetSliderPosition(control.id, WrapAdd(value, kPatchIntegers[row].storedOffset));
        break;
      case ControlKind::List: {
        ComboState& c = comboRef(control.id);
        c.selection = (value >= 0 && value < static_cast<int32_t>(c.items.size())) ? value : -1;
        break;
      }
      case ControlKind::MixButtons:
        mixSelection_ = (value >= 0 && value <= kMixLpf) ? value : -1;
        break;
    }
  }
  activeFilterTab_ = p.filterTab == 1 ? 1 : 0;
  const FilterParams& shownFilter = p.params.filter[activeFilterTab_];
  SetSliderPosition(ids::kResoSlider, shownFilter.resonance);
  checkRef(ids::kLpFilter).checked = shownFilter.lowPassOn != 0;
  SetSliderPosition(ids::kMasterVolume, p.params.masterVolume);
  // The high-pass belongs to the first tab; each tab shows its own insert box.
  const bool first = activeFilterTab_ == 0;
  sliderRef(ids::kHpfSlider).enabled = first;
  checkRef(ids::kHpFilter).enabled = first;
  checkRef(ids::kInsertG1).visible = first;
  checkRef(ids::kInsertG2).visible = !first;
  SetSourceButtonFor(0);
  SetSourceButtonFor(1);

  showing_ = true;
  ampEditor.points = p.ampPoints;
  filterEditor.points = p.filterPoints;
  ampEditor.Repaint();
  filterEditor.Repaint();
  showing_ = false;
  NotifyChanged();
}

void FormModel::ShowAll() {
  ShowPatch();
  ShowNumbers();
}

// ---- User input ----

void FormModel::OnSliderScrolled(ControlId id, int32_t position) {
  // Outside a drag (keyboard, wheel, a click on the groove) each move is a step of its own.
  const Step step(*this);
  SetSliderPosition(id, position);
  const int32_t shown = slider(id).position;
  if (id == ids::kResoSlider) {
    patch().params.filter[activeFilterTab_].resonance = shown;
  } else if (id == ids::kMasterVolume) {
    patch().params.masterVolume = shown;
  } else {
    const size_t row = SliderRow(id);
    if (row < kPatchControls.size())
      IntegerOf(patch(), row) = WrapSub(shown, kPatchIntegers[row].storedOffset);
  }
  // The shown filter keeps its resonance as "Reso" shows it, and the number boxes follow
  // their sliders; what they held is checked first, as a refused number is reported wherever
  // the form is read.
  patch().params.filter[activeFilterTab_].resonance = slider(ids::kResoSlider).position;
  CheckTypedNumbers();
  ShowNumbers();
  ShowPatch();
}

void FormModel::OnCheckClicked(ControlId id, bool checked) {
  const Step step(*this);
  if (id == ids::kLpFilter) {
    CheckTypedNumbers();
    patch().params.filter[activeFilterTab_].lowPassOn = checked ? 1 : 0;
  } else {
    for (size_t row = 0; row < kPatchControls.size(); ++row) {
      if (kPatchControls[row].kind == ControlKind::Check && kPatchControls[row].id == id)
        IntegerOf(patch(), row) = checked ? 1 : 0;
    }
  }
  ShowPatch();
}

void FormModel::OnMixClicked(int32_t index) {
  const Step step(*this);
  patch().params.mixMode = (index >= 0 && index <= kMixLpf) ? index : -1;
  ShowPatch();
}

void FormModel::OnWaveformSelected(int generator, int32_t index) {
  const Step step(*this);
  const ComboState& c = combo(kWaveformLists[generator == 1 ? 1 : 0]);
  const int32_t waveform =
      (index >= 0 && index < static_cast<int32_t>(c.items.size())) ? index : -1;
  (generator == 1 ? patch().params.gen2Waveform : patch().params.gen1Waveform) = waveform;
  ShowPatch();
}

void FormModel::OnEditorCommand(CommandId command) {
  if (command == ids::kCmdCopyFilter1To2)
    OnCopyFilter1To2();
  else if (command == ids::kCmdPreview)
    previews_.PostPreview();
}

// ---- Undo steps ----

void FormModel::OnSliderPressed(ControlId id) {
  if (pressedSlider_ != ControlId{})
    return;
  pressedSlider_ = id;
  BeginStep();
}

void FormModel::OnSliderReleased(ControlId id) {
  if (pressedSlider_ != id)
    return;
  pressedSlider_ = ControlId{};
  EndStep();
}

}  // namespace plim
