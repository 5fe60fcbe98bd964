#include "ui/model/form_model.h"

#include <stdexcept>

#include "document/envelope_pixels.h"

namespace plim {

FormModel::FormModel(FormDocument& document, FormDialogs& dialogs, PreviewRequests& previews)
    : document_(document), dialogs_(dialogs), previews_(previews) {
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    const PatchControl& c = kPatchControls[row];
    if (c.kind != ControlKind::Slider || !ShownOnTab(row, 0))
      continue;
    const SliderLimits limits = SliderLimitsOf(row);
    sliders_[c.id] = SliderState{limits.min, limits.max, SliderPage(row), SliderResetPosition(row)};
  }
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

namespace {

bool SamePixels(const EditorPoints& a, const EditorPoints& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y)
      return false;
  }
  return true;
}

// An editor's points into the envelope it shows, when they are no longer the pixels the
// envelope shows as: an editor that only repaints changes nothing.
void TakePoints(const EnvelopeEditorModel& editor, Envelope& envelope) {
  if (!SamePixels(editor.points, EditorPixelsOf(envelope)))
    envelope = EnvelopeOf(editor.points);
}

}  // namespace

EnvelopeEditorModel& FormModel::EditorOf(ControlId id) {
  return id == ids::kAmpEditor ? ampEditor : filterEditor;
}

void FormModel::TakeEditorPoints() {
  if (showing_)
    return;
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    if (kPatchControls[row].kind == ControlKind::Editor && ShownOnTab(row, activeFilterTab_))
      TakePoints(EditorOf(kPatchControls[row].id),
                 EnvelopeOfValue(patch().params, kPatchValues[row]));
  }
}

void FormModel::ShowPatch() {
  const Patch& p = patch();
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    const PatchControl& control = kPatchControls[row];
    if (control.kind == ControlKind::Editor || !ShownOnTab(row, activeFilterTab_))
      continue;
    const int32_t value = IntegerOf(p, row);
    switch (control.kind) {
      case ControlKind::Check:
        // A switch read from a file may hold any integer; anything but 0 shows as checked.
        checkRef(control.id).checked = value != 0;
        break;
      case ControlKind::Slider:
        SetSliderPosition(control.id, WrapAdd(value, kPatchValues[row].storedOffset));
        break;
      case ControlKind::List: {
        ComboState& c = comboRef(control.id);
        c.selection = (value >= 0 && value < static_cast<int32_t>(c.items.size())) ? value : -1;
        break;
      }
      case ControlKind::MixButtons:
        mixSelection_ = (value >= 0 && value <= kMixLpf) ? value : -1;
        break;
      case ControlKind::Editor:
        break;
    }
  }
  // The high-pass belongs to the first tab; each tab shows its own insert box.
  const bool first = activeFilterTab_ == 0;
  sliderRef(ids::kHpfSlider).enabled = first;
  checkRef(ids::kHpFilter).enabled = first;
  checkRef(ids::kInsertG1).visible = first;
  checkRef(ids::kInsertG2).visible = !first;
  SetSourceButtonFor(0);
  SetSourceButtonFor(1);

  showing_ = true;
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    if (kPatchControls[row].kind == ControlKind::Editor && ShownOnTab(row, activeFilterTab_))
      EditorOf(kPatchControls[row].id).points =
          EditorPixelsOf(EnvelopeOfValue(p.params, kPatchValues[row]));
  }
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
  const size_t row = SliderRow(id, activeFilterTab_);
  if (row < kPatchControls.size())
    IntegerOf(patch(), row) = WrapSub(shown, kPatchValues[row].storedOffset);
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
  // "LpFilter" reports a refused typed number, as the filter tabs' controls read the form.
  if (id == ids::kLpFilter)
    CheckTypedNumbers();
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    if (kPatchControls[row].kind == ControlKind::Check && kPatchControls[row].id == id &&
        ShownOnTab(row, activeFilterTab_))
      IntegerOf(patch(), row) = checked ? 1 : 0;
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
