#include "ui/model/form_model.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "document/envelope_pixels.h"

namespace plim {

namespace {

constexpr ControlId kComboIds[2] = {ids::kGen1Waveform, ids::kGen2Waveform};
constexpr ControlId kSourceButtonIds[2] = {ids::kGen1SourceButton, ids::kGen2SourceButton};

// An integer as the edit boxes accept it: optional blanks, an optional sign, decimal digits,
// optional blanks. Values too large for 64 bits saturate (they fail the range test anyway).
bool ParseInteger(const std::string& text, int64_t& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t firstDigit = i;
  int64_t magnitude = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    if (magnitude < 1000000000000LL)
      magnitude = magnitude * 10 + (text[i] - '0');
    ++i;
  }
  if (i == firstDigit)
    return false;
  while (i < n && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  if (i != n)
    return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

}  // namespace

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
  for (ControlId id : kComboIds) {
    ComboState& c = combos_[id];
    c.items.assign(std::begin(kWaveformNames), std::end(kWaveformNames));
    c.selection = 0;
  }
  for (ControlId id : kSourceButtonIds)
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

void FormModel::SetEditText(ControlId id, const std::string& text) {
  edits_.at(id) = text;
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

void FormModel::ShowNumbers() {
  for (const NumberEdit& e : kNumberEdits)
    edits_[e.edit] = std::to_string(slider(e.slider).position - kPatchIntegers[e.row].storedOffset);
  edits_[ids::kLengthDisplay] = FormatLength(LengthSecondsFor(slider(ids::kLengthSlider).position));
  NotifyChanged();
}

void FormModel::ShowAll() {
  ShowPatch();
  ShowNumbers();
}

void FormModel::ShowRangeOrFormatError(const NumberEdit& e, bool notInteger) {
  if (notInteger) {
    dialogs_.ShowWarning(kMsgNotInteger);
  } else {
    std::string text = ReplaceAll(kMsgIntegerRange, "%1", std::to_string(e.min));
    dialogs_.ShowWarning(ReplaceAll(text, "%2", std::to_string(e.max)));
  }
  RequestFocus(e.edit);
}

FormModel::TypedNumbers FormModel::CheckTypedNumbers() {
  TypedNumbers typed;
  for (size_t k = 0; k < kNumberEdits.size(); ++k) {
    const NumberEdit& e = kNumberEdits[k];
    int64_t value = 0;
    if (!ParseInteger(edits_[e.edit], value)) {
      ShowRangeOrFormatError(e, true);
      typed.refused = k;
      return typed;
    }
    if (value < e.min || value > e.max) {
      ShowRangeOrFormatError(e, false);
      typed.refused = k;
      return typed;
    }
    typed.values[k] = static_cast<int32_t>(value);
  }
  return typed;
}

std::string FormModel::FormatLength(double seconds) {
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::general, 15);
  if (result.ec != std::errc())
    return "0";
  std::string text(buffer, result.ptr);
  return text;
}

double FormModel::LengthSecondsFor(int32_t position) {
  const double maxSize = static_cast<double>(document_.MaxSizeSetting());
  return std::trunc(static_cast<double>(position) * maxSize / 10.0 / 44100.0) / 100.0;
}

void FormModel::SetSourceButtonFor(int generator) {
  ButtonState& b = buttons_[kSourceButtonIds[generator]];
  const int32_t selection = comboRef(kComboIds[generator]).selection;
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
    ComboState& c = comboRef(kComboIds[g]);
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
  for (ControlId id : kComboIds)
    comboRef(id).items.assign(std::begin(kWaveformNames), std::end(kWaveformNames));
}

void FormModel::PutFilterEditorInto(int filter) {
  patch().params.filter[filter].envelope = EnvelopeOf(patch().filterPoints);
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
  const ComboState& c = combo(kComboIds[generator == 1 ? 1 : 0]);
  const int32_t waveform =
      (index >= 0 && index < static_cast<int32_t>(c.items.size())) ? index : -1;
  (generator == 1 ? patch().params.gen2Waveform : patch().params.gen1Waveform) = waveform;
  ShowPatch();
}

void FormModel::CommitTypedNumber(ControlId editId) {
  for (size_t k = 0; k < kNumberEdits.size(); ++k) {
    const NumberEdit& e = kNumberEdits[k];
    if (e.edit != editId)
      continue;
    const Step step(*this);
    const TypedNumbers typed = CheckTypedNumbers();
    // The number counts when it was read, even if a box after it was refused.
    if (typed.refused > k)
      IntegerOf(patch(), e.row) = typed.values[k];
    ShowPatch();
    return;
  }
}

void FormModel::OnFilterTabSelected(int tab) {
  if ((tab != 0 && tab != 1) || tab == activeFilterTab_)
    return;
  const int shown = 1 - tab;
  CheckTypedNumbers();
  TakeEditorPoints();
  Patch& p = patch();
  // The tab that goes keeps its switch as shown and its envelope in percent; the tab that
  // comes shows its envelope in the editor.
  p.params.filter[shown].lowPassOn = p.params.filter[shown].lowPassOn != 0 ? 1 : 0;
  p.params.filter[shown].resonance = slider(ids::kResoSlider).position;
  PutFilterEditorInto(shown);
  p.filterPoints = PointsOf(p.params.filter[tab].envelope);
  p.filterTab = tab;
  ShowPatch();
}

void FormModel::OnCopyFilter1To2() {
  const Step step(*this);
  // An editor's own reset sends this before it repaints: take its points first.
  TakeEditorPoints();
  Patch& p = patch();
  if (activeFilterTab_ == 1)
    p.filterPoints = PointsOf(p.params.filter[0].envelope);
  PutFilterEditorInto(1);
  ShowPatch();
}

void FormModel::OnReverseFilter() {
  const Step step(*this);
  TakeEditorPoints();
  Patch& p = patch();
  const Envelope shown = EnvelopeOf(p.filterPoints);
  for (int i = 0; i < 5; ++i) {
    const EnvelopePoint& source = shown.points[4 - i];
    p.filterPoints[i] = PercentToPoint(kEditorInnerRect, EnvelopePoint{100.0 - source.x, source.y});
  }
  ShowPatch();
}

void FormModel::OnResetFilter() {
  const Step step(*this);
  // The editor's reset copies its new shape into filter 2 ("1 ⇒ 2") as it always did.
  filterEditor.ResetShape();
  filterEditor.Repaint();
}

void FormModel::OnSourceButton(int generator) {
  if (generator != 0 && generator != 1)
    return;
  const Step step(*this);
  const int32_t selection = comboRef(kComboIds[generator]).selection;
  if (selection == kWaveformWaveIn) {
    const std::optional<ImportedWave> wave = dialogs_.ImportWave(generator);
    if (!wave)
      return;
    patch().sources[generator].wavePath = wave->path;
    if (wave->samples == 0) {
      ShowPatch();
      return;
    }
    // The length follows the file, the mix plays the generator alone, the amp holds.
    const int64_t maxSize = document_.MaxSizeSetting();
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
    comboRef(kComboIds[generator]).items[kWaveformRom] = rom->name;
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
  const Step step(*this);
  (generator == 1 ? patch().params.gen2Waveform : patch().params.gen1Waveform) = entry;
  ShowPatch();
  OnSourceButton(generator);
}

bool FormModel::IsSourceCommandChecked(CommandId command) const {
  switch (command) {
    case ids::kCmdWaveInG1:
      return combo(kComboIds[0]).selection == kWaveformWaveIn;
    case ids::kCmdWaveInG2:
      return combo(kComboIds[1]).selection == kWaveformWaveIn;
    case ids::kCmdRomG1:
      return combo(kComboIds[0]).selection == kWaveformRom;
    case ids::kCmdRomG2:
      return combo(kComboIds[1]).selection == kWaveformRom;
    default:
      return false;
  }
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
