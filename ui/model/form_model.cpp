#include "ui/model/form_model.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "ui/model/envelope_pixels.h"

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

// The form values of the four number edits, in the order of FormModel::kNumberEdits.
std::array<int32_t*, 4> NumberEditValues(FormValues& values) {
  return {&values.gen1Fine, &values.gen1Pitch, &values.gen2Pitch, &values.gen2Fine};
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

}  // namespace

FormModel::FormModel(FormHost& host) : host_(host) {
  for (ControlId id : kSliderIds)
    sliders_[id] = SliderState{};
  for (ControlId id : kCheckIds) {
    checks_[id] = CheckState{};
    values_.checks[id] = 0;
  }
  for (ControlId id : kComboIds)
    combos_[id] = ComboState{};
  for (ControlId id : kSourceButtonIds)
    buttons_[id] = ButtonState{"WaveIn", true};
  for (const NumberEdit& e : kNumberEdits)
    edits_[e.edit] = "";
  edits_[ids::kLengthDisplay] = "";
  ampEditor.sendCommand = [this](CommandId command) { OnEditorCommand(command); };
  filterEditor.sendCommand = [this](CommandId command) { OnEditorCommand(command); };
  ampEditor.onChanged = [this] { NotifyChanged(); };
  filterEditor.onChanged = [this] { NotifyChanged(); };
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

void FormModel::SetSliderRange(ControlId id, int32_t min, int32_t max) {
  SliderState& s = sliderRef(id);
  s.min = min;
  s.max = max;
  SetSliderPosition(id, s.position);
}

void FormModel::SetSliderPage(ControlId id, int32_t page) {
  sliderRef(id).page = page;
}

void FormModel::SetCheckControl(ControlId id, bool checked) {
  checkRef(id).checked = checked;
}

void FormModel::SelectComboItem(ControlId id, int32_t index) {
  ComboState& c = comboRef(id);
  c.selection = (index >= 0 && index < static_cast<int32_t>(c.items.size())) ? index : -1;
}

void FormModel::SetMixControl(int32_t index) {
  mixSelection_ = (index >= 0 && index < 8) ? index : -1;
}

void FormModel::SetEditText(ControlId id, const std::string& text) {
  std::string& shown = edits_.at(id);
  typedOver_.try_emplace(id, shown);
  shown = text;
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

// ---- Transfer ----

void FormModel::ShowRangeOrFormatError(const NumberEdit& e, bool notInteger) {
  if (notInteger) {
    host_.ShowWarning(kMsgNotInteger);
  } else {
    std::string text = ReplaceAll(kMsgIntegerRange, "%1", std::to_string(e.min));
    host_.ShowWarning(ReplaceAll(text, "%2", std::to_string(e.max)));
  }
  RequestFocus(e.edit);
}

bool FormModel::ReadForm() {
  values_.mixMode = mixSelection_;
  const std::array<int32_t*, 4> members = NumberEditValues(values_);
  for (size_t k = 0; k < kNumberEdits.size(); ++k) {
    const NumberEdit& e = kNumberEdits[k];
    int64_t value = 0;
    if (!ParseInteger(edits_[e.edit], value)) {
      ShowRangeOrFormatError(e, true);
      return false;
    }
    // A refused value is not taken: the member keeps what it held, so the slider that
    // follows it does not move.
    if (value < e.min || value > e.max) {
      ShowRangeOrFormatError(e, false);
      return false;
    }
    *members[k] = static_cast<int32_t>(value);
  }
  for (ControlId id : kCheckIds) {
    values_.checks[id] = checks_[id].checked ? 1 : 0;
    if (id == ids::kTimesOn) {
      // The length display sits between the first five check boxes and the rest.
      double seconds = 0.0;
      const std::string& text = edits_[ids::kLengthDisplay];
      auto result = std::from_chars(text.data(), text.data() + text.size(), seconds);
      if (result.ec == std::errc() && result.ptr == text.data() + text.size())
        values_.lengthSeconds = seconds;
    }
  }
  return true;
}

void FormModel::WriteForm() {
  SetMixControl(values_.mixMode);
  edits_[ids::kGen1FineEdit] = std::to_string(values_.gen1Fine);
  edits_[ids::kGen1PitchEdit] = std::to_string(values_.gen1Pitch);
  edits_[ids::kGen2PitchEdit] = std::to_string(values_.gen2Pitch);
  edits_[ids::kGen2FineEdit] = std::to_string(values_.gen2Fine);
  // A switch read from a file may hold any integer; anything but 0 shows as checked.
  for (ControlId id : kCheckIds)
    checks_[id].checked = values_.checks[id] != 0;
  edits_[ids::kLengthDisplay] = FormatLength(values_.lengthSeconds);
  typedOver_.clear();
  NotifyChanged();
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
  const double maxSize = static_cast<double>(host_.MaxSizeSetting());
  return std::trunc(static_cast<double>(position) * maxSize / 10.0 / 44100.0) / 100.0;
}

// ---- Operations ----

void FormModel::ShowFilterTabControls(int tab) {
  const bool first = tab == 0;
  sliderRef(ids::kHpfSlider).enabled = first;
  checkRef(ids::kHpFilter).enabled = first;
  checkRef(ids::kInsertG1).visible = first;
  checkRef(ids::kInsertG2).visible = !first;
}

void FormModel::SetActiveFilterTab(int tab) {
  activeFilterTab_ = tab == 1 ? 1 : 0;
  ShowFilterTabControls(activeFilterTab_);
}

void FormModel::ResetForm() {
  filterTabs_ = {"Filter 1", "Filter 2"};
  activeFilterTab_ = 0;

  for (ControlId id : kComboIds) {
    ComboState& c = comboRef(id);
    c.items.assign(std::begin(kWaveformNames), std::end(kWaveformNames));
    c.selection = 0;
  }

  auto resetSlider = [this](ControlId id, int32_t min, int32_t max, int32_t page,
                            int32_t position) {
    SliderState& s = sliderRef(id);
    s.min = min;
    s.max = max;
    s.page = page;
    s.position = position;
  };
  for (size_t row = 0; row < kPatchControls.size(); ++row) {
    const PatchControl& c = kPatchControls[row];
    if (c.kind == ControlKind::Slider)
      resetSlider(c.id, c.min, c.max, SliderPage(c), SliderResetPosition(row));
  }
  // The two sliders outside the integers: the shown filter's resonance and the master volume.
  resetSlider(ids::kResoSlider, 1, 99, 19, FilterParams{}.resonance);
  resetSlider(ids::kMasterVolume, 0, 100, 20, PatchParams{}.masterVolume);
  for (ControlId id : kSourceButtonIds)
    buttons_[id].enabled = false;

  values_.mixMode = 0;
  for (auto& [id, value] : values_.checks)
    value = 0;
  values_.gen1Fine = values_.gen1Pitch = values_.gen2Pitch = values_.gen2Fine = 0;
  values_.lengthSeconds = LengthSecondsFor(slider(ids::kLengthSlider).position);
  WriteForm();

  ShowFilterTabControls(0);
  filterEditor.ResetShape();
  ampEditor.ResetShape();
  filterEditor.Repaint();
  ampEditor.Repaint();
}

void FormModel::SyncValueDisplays() {
  ReadForm();
  const std::array<int32_t*, 4> members = NumberEditValues(values_);
  for (size_t k = 0; k < kNumberEdits.size(); ++k)
    *members[k] = slider(kNumberEdits[k].slider).position - kNumberEdits[k].offset;
  host_.DocumentFilter(activeFilterTab_).resonance = slider(ids::kResoSlider).position;
  values_.lengthSeconds = LengthSecondsFor(slider(ids::kLengthSlider).position);
  WriteForm();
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
  SetSourceButtonFor(0);
  SetSourceButtonFor(1);
  for (int g = 0; g < 2; ++g) {
    ComboState& c = comboRef(kComboIds[g]);
    if (c.selection != kWaveformRom)
      continue;
    const std::string name = host_.RomName(g);
    if (name.empty())
      continue;
    // The new name goes in at 12 and the old entry 12, now at 13, goes out.
    c.items.insert(c.items.begin() + kWaveformRom, name);
    c.items.erase(c.items.begin() + kWaveformRom + 1);
    c.selection = kWaveformRom;
  }
  NotifyChanged();
}

void FormModel::StoreFilterEnvelope(int filter) {
  host_.DocumentFilter(filter).envelope = filterEditor.ToEnvelope();
}

void FormModel::LoadFilterEnvelope(int filter) {
  filterEditor.SetFromEnvelope(host_.DocumentFilter(filter).envelope);
}

// ---- User input ----

void FormModel::OnSliderScrolled(ControlId id, int32_t position) {
  // Outside a drag (keyboard, wheel, a click on the groove) each move is a step of its own.
  const Step step(*this);
  SetSliderPosition(id, position);
  SyncValueDisplays();
}

void FormModel::OnCheckClicked(ControlId id, bool checked) {
  const Step step(*this);
  SetCheckControl(id, checked);
  if (id == ids::kLpFilter) {
    ReadForm();
    host_.DocumentFilter(activeFilterTab_).lowPassOn = values_.checks[ids::kLpFilter] == 1 ? 1 : 0;
  }
  NotifyChanged();
}

void FormModel::OnMixClicked(int32_t index) {
  const Step step(*this);
  SetMixControl(index);
  NotifyChanged();
}

void FormModel::OnWaveformSelected(int generator, int32_t index) {
  const Step step(*this);
  SelectComboItem(kComboIds[generator], index);
  SetSourceButtonFor(generator);
  NotifyChanged();
}

void FormModel::CommitTypedNumber(ControlId editId) {
  for (size_t k = 0; k < kNumberEdits.size(); ++k) {
    const NumberEdit& e = kNumberEdits[k];
    if (e.edit != editId)
      continue;
    const Step step(*this);
    if (ReadForm())
      typedOver_.erase(e.edit);  // a refused number stays typing
    SetSliderPosition(e.slider, *NumberEditValues(values_)[k] + e.offset);
    NotifyChanged();
    return;
  }
}

void FormModel::OnFilterTabSelected(int tab) {
  if ((tab != 0 && tab != 1) || tab == activeFilterTab_)
    return;
  const int shown = 1 - tab;
  ShowFilterTabControls(tab);
  host_.DocumentFilter(shown).resonance = slider(ids::kResoSlider).position;
  SetSliderPosition(ids::kResoSlider, host_.DocumentFilter(tab).resonance);
  ReadForm();
  host_.DocumentFilter(shown).lowPassOn = values_.checks[ids::kLpFilter];
  values_.checks[ids::kLpFilter] = host_.DocumentFilter(tab).lowPassOn;
  WriteForm();
  StoreFilterEnvelope(shown);
  LoadFilterEnvelope(tab);
  activeFilterTab_ = tab;
  NotifyChanged();
}

void FormModel::OnCopyFilter1To2() {
  const Step step(*this);
  if (activeFilterTab_ == 0) {
    StoreFilterEnvelope(1);
  } else {
    LoadFilterEnvelope(0);
    StoreFilterEnvelope(1);
    filterEditor.Repaint();
  }
}

void FormModel::OnReverseFilter() {
  const Step step(*this);
  StoreFilterEnvelope(activeFilterTab_);
  const Envelope& stored = host_.DocumentFilter(activeFilterTab_).envelope;
  for (int i = 0; i < 5; ++i) {
    const EnvelopePoint& source = stored.points[4 - i];
    filterEditor.points[i] =
        PercentToPoint(filterEditor.innerRect, EnvelopePoint{100.0 - source.x, source.y});
  }
  filterEditor.Repaint();
}

void FormModel::OnResetFilter() {
  const Step step(*this);
  filterEditor.ResetShape();
  filterEditor.Repaint();
}

void FormModel::OnSourceButton(int generator) {
  if (generator != 0 && generator != 1)
    return;
  const Step step(*this);
  const int32_t selection = comboRef(kComboIds[generator]).selection;
  if (selection == kWaveformWaveIn) {
    const uint32_t samples = host_.ImportWave(generator);
    if (samples == 0)
      return;
    const int64_t maxSize = host_.MaxSizeSetting();
    int64_t permille = static_cast<int64_t>(samples) * 1000 / (maxSize > 0 ? maxSize : 1);
    if (permille > INT32_MAX)
      permille = INT32_MAX;
    SetSliderPosition(ids::kLengthSlider, static_cast<int32_t>(permille));
    values_.lengthSeconds = LengthSecondsFor(slider(ids::kLengthSlider).position);
    values_.mixMode = generator == 0 ? kMixG1 : kMixG2;
    WriteForm();
    ampEditor.SetSustainShape();
  } else if (selection == kWaveformRom) {
    if (!host_.ChooseRom(generator))
      return;
    ComboState& c = comboRef(kComboIds[generator]);
    c.items.insert(c.items.begin() + kWaveformRom, host_.RomName(generator));
    c.items.erase(c.items.begin() + kWaveformRom + 1);
    c.selection = kWaveformRom;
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
  SelectComboItem(kComboIds[generator], entry);
  ButtonState& b = buttons_[kSourceButtonIds[generator]];
  b.caption = entry == kWaveformRom ? "ROM" : "WaveIn";
  b.enabled = true;
  NotifyChanged();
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
    host_.PostPreview();
}

// ---- Undo history ----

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

namespace {

EnvelopeEditorState EditorStateOf(const EnvelopeEditorModel& editor) {
  return EnvelopeEditorState{editor.innerRect, editor.clientRect, editor.points};
}

void PutEditorState(EnvelopeEditorModel& editor, const EnvelopeEditorState& state) {
  editor.innerRect = state.innerRect;
  editor.clientRect = state.clientRect;
  editor.points = state.points;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameEditorState(const EnvelopeEditorState& a, const EnvelopeEditorState& b) {
  if (!SameRect(a.innerRect, b.innerRect) || !SameRect(a.clientRect, b.clientRect))
    return false;
  for (size_t i = 0; i < a.points.size(); ++i) {
    if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y)
      return false;
  }
  return true;
}

}  // namespace

bool SameFormState(const FormState& a, const FormState& b) {
  return a.sliders == b.sliders && a.checks == b.checks && a.combos == b.combos &&
         a.buttons == b.buttons && a.edits == b.edits && a.mixSelection == b.mixSelection &&
         a.activeFilterTab == b.activeFilterTab && a.filterTabs == b.filterTabs &&
         a.values == b.values && SameEditorState(a.ampEditor, b.ampEditor) &&
         SameEditorState(a.filterEditor, b.filterEditor);
}

FormState FormModel::CaptureState() const {
  FormState state;
  state.sliders = sliders_;
  state.checks = checks_;
  state.combos = combos_;
  state.buttons = buttons_;
  state.edits = edits_;
  for (const auto& [id, text] : typedOver_)
    state.edits[id] = text;
  state.mixSelection = mixSelection_;
  state.activeFilterTab = activeFilterTab_;
  state.filterTabs = filterTabs_;
  state.values = values_;
  state.ampEditor = EditorStateOf(ampEditor);
  state.filterEditor = EditorStateOf(filterEditor);
  return state;
}

void FormModel::RestoreState(const FormState& state) {
  sliders_ = state.sliders;
  checks_ = state.checks;
  combos_ = state.combos;
  buttons_ = state.buttons;
  edits_ = state.edits;
  typedOver_.clear();
  mixSelection_ = state.mixSelection;
  activeFilterTab_ = state.activeFilterTab;
  filterTabs_ = state.filterTabs;
  values_ = state.values;
  PutEditorState(ampEditor, state.ampEditor);
  PutEditorState(filterEditor, state.filterEditor);
  NotifyChanged();
}

}  // namespace plim
