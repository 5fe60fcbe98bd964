// The main form's state and logic without widgets: what every control holds (slider
// positions, list selections, check boxes, the mix radio group, the edit texts, the filter
// tab, which insert box is shown, enabled states, source button captions), the form values
// transferred to and from the controls, the two envelope editors and every form operation.
// The desktop widgets mirror this model: they call the operations below on user input and
// refresh themselves from the model whenever onChanged fires.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/document.h"
#include "engine/patch_params.h"
#include "engine/render.h"
#include "ui/model/control_ids.h"
#include "ui/model/envelope_editor_model.h"
#include "ui/model/patch_controls.h"

namespace plim {

inline constexpr const char* kMsgNotInteger = "整数を入力してください。";
// %1 and %2 become the bounds as decimal integers.
inline constexpr const char* kMsgIntegerRange = "%1 から %2 までの整数を入力してください。";

struct SliderState {
  int32_t min = 0;
  int32_t max = 100;
  int32_t page = 20;  // sliders without a page size of their own: a fifth of the range
  int32_t position = 0;
  bool enabled = true;
  bool operator==(const SliderState&) const = default;
};

struct CheckState {
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  bool operator==(const CheckState&) const = default;
};

struct ComboState {
  std::vector<std::string> items;
  int32_t selection = -1;  // -1: no selection
  bool operator==(const ComboState&) const = default;
};

struct ButtonState {
  std::string caption;
  bool enabled = true;
  bool operator==(const ButtonState&) const = default;
};

// What the form needs from its surroundings: the document's per-filter values and sample
// sources, the settings, messages, dialogs, the random generator and the rom folder.
class FormHost {
 public:
  virtual ~FormHost() = default;
  // The document's values of filter 0 or 1 ("insert" lives in the form's check boxes).
  virtual FilterValues& DocumentFilter(int filter) = 0;
  virtual std::string RomName(int generator) = 0;
  // romName := name; romPath := the rom folder joined with name.
  virtual void SetRom(int generator, const std::string& name) = 0;
  virtual int32_t MaxSizeSetting() = 0;  // "Wave"/"MaxSize" read now, sanitised
  virtual void ShowWarning(const std::string& text) = 0;
  // "WaveIn" source: the open dialog, the header check and wavePath; returns the number of
  // samples of the file, 0 when nothing was imported.
  virtual uint32_t ImportWave(int generator) = 0;
  // "ROM" source: the selector dialog; true when romName and romPath were set.
  virtual bool ChooseRom(int generator) = 0;
  // Randomizer needs.
  virtual RandomGenerator& Random() = 0;
  virtual const std::vector<std::string>& RomList() = 0;
  // Sets the selector's results from entry k of RomList (message on a broken file) and
  // returns chosenName.
  virtual std::string SelectRomByIndex(int32_t k) = 0;
  // Queues a Preview command to run once the current operation has returned.
  virtual void PostPreview() = 0;

  // The history of patch changes. A gesture of the user that may change the patch runs
  // between BeginPatchStep and EndPatchStep; calls nest, and only the outermost pair makes a
  // step (none when the patch came out unchanged). Hosts without a history ignore them.
  virtual void BeginPatchStep() {}
  virtual void EndPatchStep() {}
  virtual bool UndoPatchStep() { return false; }
  virtual bool RedoPatchStep() { return false; }
  virtual bool CanUndoPatchStep() { return false; }
  virtual bool CanRedoPatchStep() { return false; }
};

// The plain values transferred between the controls and the form in one step.
struct FormValues {
  int32_t mixMode = 0;
  int32_t gen1Fine = 0, gen1Pitch = 0, gen2Pitch = 0, gen2Fine = 0;
  double lengthSeconds = 0.0;
  std::map<ControlId, int32_t> checks;  // by check-box id: 0 or 1 (other values show unchecked)
  bool operator==(const FormValues&) const = default;
};

// An envelope editor's geometry and points: what a restore puts back, in pixels.
struct EnvelopeEditorState {
  PixelRect innerRect{};
  PixelRect clientRect{};
  std::array<PixelPoint, 5> points{};
};

// Everything the form holds of a patch and of how it is shown: every control, the form
// values, the filter tab and both editors' points. Kept by the undo history.
struct FormState {
  std::map<ControlId, SliderState> sliders;
  std::map<ControlId, CheckState> checks;
  std::map<ControlId, ComboState> combos;
  std::map<ControlId, ButtonState> buttons;
  std::map<ControlId, std::string> edits;
  int32_t mixSelection = -1;
  int32_t activeFilterTab = 0;
  std::vector<std::string> filterTabs;
  FormValues values;
  EnvelopeEditorState ampEditor, filterEditor;
};

bool SameFormState(const FormState& a, const FormState& b);

class FormModel {
 public:
  // Every check box of the form: those of the patch's integers and the shown filter's
  // "LpFilter".
  static constexpr auto kCheckIds =
      PatchControlIds<ControlKind::Check>(std::array<ControlId, 1>{ids::kLpFilter});
  // Every slider: those of the patch's integers, the shown filter's "Reso" and the master
  // volume.
  static constexpr auto kSliderIds = PatchControlIds<ControlKind::Slider>(
      std::array<ControlId, 2>{ids::kResoSlider, ids::kMasterVolume});
  // The four numeric edits with their sliders, offsets and bounds, in transfer order.
  struct NumberEdit {
    ControlId edit;
    ControlId slider;
    int32_t offset;  // slider position = value + offset
    int32_t min, max;
  };
  static constexpr std::array<NumberEdit, 4> kNumberEdits = {{
      {ids::kGen1FineEdit, ids::kGen1FineSlider, 100, -100, 100},
      {ids::kGen1PitchEdit, ids::kGen1PitchSlider, 96, -96, 96},
      {ids::kGen2PitchEdit, ids::kGen2PitchSlider, 96, -96, 96},
      {ids::kGen2FineEdit, ids::kGen2FineSlider, 100, -100, 100},
  }};

  explicit FormModel(FormHost& host);
  FormModel(const FormModel&) = delete;
  FormModel& operator=(const FormModel&) = delete;

  // ---- Observation (the desktop refreshes its widgets from these) ----
  std::function<void()> onChanged;                   // after any change of a control state
  std::function<void(ControlId id)> onFocusRequest;  // the keyboard focus should go to id
  ControlId lastFocusRequest() const { return lastFocusRequest_; }

  const SliderState& slider(ControlId id) const;
  const CheckState& check(ControlId id) const;
  const ComboState& combo(ControlId id) const;            // 1018 or 1019
  const ButtonState& button(ControlId id) const;          // 1052 or 1053
  const std::string& editText(ControlId id) const;        // 1023, 1025, 1028, 1030, 1041
  int32_t mixSelection() const { return mixSelection_; }  // -1: no button selected
  int32_t activeFilterTab() const { return activeFilterTab_; }
  const std::vector<std::string>& filterTabs() const { return filterTabs_; }
  const FormValues& values() const { return values_; }
  FormValues& values() { return values_; }

  EnvelopeEditorModel ampEditor;     // 1001
  EnvelopeEditorModel filterEditor;  // 1004

  // ---- Control setters as code uses them (no notification side effects) ----
  void SetSliderPosition(ControlId id, int32_t position);  // clamps to the slider's range
  void SetSliderRange(ControlId id, int32_t min, int32_t max);
  void SetSliderPage(ControlId id, int32_t page);
  void SetCheckControl(ControlId id, bool checked);
  void SelectComboItem(ControlId id, int32_t index);  // outside the list: no selection
  void SetMixControl(int32_t index);                  // outside 0..7: no button selected
  // Typing: the text counts once it is committed (CommitTypedNumber) or the form is written.
  void SetEditText(ControlId id, const std::string& text);
  void RequestFocus(ControlId id);
  void NotifyChanged();

  // ---- The form's transfer and operations ----
  // Copies the controls into the values, testing the four integers in transfer order; the
  // first failure shows its message, requests focus on the edit and stops. False on failure.
  bool ReadForm();
  void WriteForm();  // copies the values into the controls
  void ResetForm();
  void SyncValueDisplays();
  double LengthSecondsFor(int32_t position);        // trunc(p x MaxSize / 10 / 44100) / 100
  static std::string FormatLength(double seconds);  // shortest form, up to 15 digits
  void UpdateSourceButtons();
  void StoreFilterEnvelope(int filter);
  void LoadFilterEnvelope(int filter);
  // The filter tab controls' state for a tab (enables, shown insert box) without storing.
  void ShowFilterTabControls(int tab);
  void SetActiveFilterTab(int tab);  // selects the tab without storing (loader, randomizer)

  // ---- User input (the desktop calls these on its widgets' notifications) ----
  void OnSliderScrolled(ControlId id, int32_t position);  // sets the position, then syncs
  void OnCheckClicked(ControlId id, bool checked);        // LpFilter also stores into the doc
  void OnMixClicked(int32_t index);
  void OnWaveformSelected(int generator, int32_t index);  // the source button follows
  void CommitTypedNumber(ControlId editId);               // an edit lost the focus
  void OnFilterTabSelected(int tab);
  void OnCopyFilter1To2();             // "1 ⇒ 2" (also what ResetShape sends)
  void OnReverseFilter();              // "Rev"
  void OnResetFilter();                // "Reset"
  void OnSourceButton(int generator);  // 1052 / 1053
  // Toolbar 32781..32784: select WaveIn or ROM, then act as the source button.
  void OnSourceCommand(CommandId command);
  bool IsSourceCommandChecked(CommandId command) const;  // shown pressed

  // Dispatches an editor's command (1034, 32771) as the form handles it.
  void OnEditorCommand(CommandId command);

  // ---- Undo history ----
  // A slider dragged with the mouse is one step, made when it is released; the positions it
  // passes on the way (OnSliderScrolled) belong to that step.
  void OnSliderPressed(ControlId id);
  void OnSliderReleased(ControlId id);
  // A gesture of several calls (drags) marks its start and end; nested marks are ignored.
  void BeginStep() { host_.BeginPatchStep(); }
  void EndStep() { host_.EndPatchStep(); }
  // Marks one step around a scope.
  class Step {
   public:
    explicit Step(FormModel& form) : form_(form) { form_.BeginStep(); }
    ~Step() { form_.EndStep(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    FormModel& form_;
  };
  bool Undo() { return host_.UndoPatchStep(); }
  bool Redo() { return host_.RedoPatchStep(); }
  bool CanUndo() { return host_.CanUndoPatchStep(); }
  bool CanRedo() { return host_.CanRedoPatchStep(); }

  FormState CaptureState() const;
  // Puts every control, value and editor point back as captured, then notifies.
  void RestoreState(const FormState& state);

 private:
  SliderState& sliderRef(ControlId id);
  CheckState& checkRef(ControlId id);
  ComboState& comboRef(ControlId id);
  void SetSourceButtonFor(int generator);
  void ShowRangeOrFormatError(const NumberEdit& e, bool notInteger);

  FormHost& host_;
  std::map<ControlId, SliderState> sliders_;
  std::map<ControlId, CheckState> checks_;
  std::map<ControlId, ComboState> combos_;
  std::map<ControlId, ButtonState> buttons_;
  std::map<ControlId, std::string> edits_;
  int32_t mixSelection_ = -1;
  int32_t activeFilterTab_ = 0;
  std::vector<std::string> filterTabs_;
  FormValues values_;
  ControlId lastFocusRequest_{};
  ControlId pressedSlider_{};  // the slider being dragged, ControlId{} (0) for none
  // Edits holding typing not committed yet, with the text they showed before it. The undo
  // history keeps that text: typing becomes part of the patch only when committed.
  std::map<ControlId, std::string> typedOver_;
};

// The pitch and fine edits accept exactly the values their sliders can show.
constexpr bool NumberEditsMatchTheirSliders() {
  for (const FormModel::NumberEdit& e : FormModel::kNumberEdits) {
    const ValueRange range = SliderValueRange(e.slider);
    if (range.storedOffset != e.offset || range.min != e.min || range.max != e.max)
      return false;
  }
  return true;
}
static_assert(NumberEditsMatchTheirSliders(),
              "a number edit's offset or bounds differ from its slider's in kPatchControls");

}  // namespace plim
