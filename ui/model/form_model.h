// The main form's state and logic without widgets: a projection of the document's patch.
// What every control shows (slider positions, list selections, check boxes, the mix radio
// group, the filter tab, which insert box is shown, enabled states, source button captions,
// the two envelope editors) follows the patch; each user gesture becomes a change of the
// patch, one undo step. The form keeps of its own only what the user is typing into the
// number boxes and how the controls look. The desktop widgets mirror this model: they call
// the operations below on user input and refresh themselves whenever onChanged fires.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/patch.h"
#include "engine/patch_params.h"
#include "engine/translatable.h"
#include "ui/model/control_ids.h"
#include "ui/model/envelope_editor_model.h"
#include "ui/model/patch_controls.h"

namespace plim {

inline constexpr const char* kMsgNotInteger =
    PLIM_TRANSLATABLE("Messages", "整数を入力してください。");
// %1 and %2 become the bounds as decimal integers.
inline constexpr const char* kMsgIntegerRange =
    PLIM_TRANSLATABLE("Messages", "%1 から %2 までの整数を入力してください。");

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

// The document as the form sees it: the patch it shows and changes, the "MaxSize" setting
// the length display follows, and the history's steps. A gesture of the user that may change
// the patch runs between BeginPatchStep and EndPatchStep; calls nest, and only the outermost
// pair makes a step (none when the patch came out unchanged).
class FormDocument {
 public:
  virtual ~FormDocument() = default;
  virtual Patch& patch() = 0;
  virtual int32_t MaxSizeSetting() = 0;  // "Wave"/"MaxSize" read now, sanitised
  virtual void BeginPatchStep() {}
  virtual void EndPatchStep() {}
};

// A "WaveIn" file the user chose and the header check accepted.
struct ImportedWave {
  std::string path;
  uint32_t samples = 0;
};
// A sample ROM the user chose in the selector.
struct ChosenRom {
  std::string name;  // file name with extension
  std::string path;  // the rom folder joined with name
};

// The form's dialogs and messages.
class FormDialogs {
 public:
  virtual ~FormDialogs() = default;
  virtual void ShowWarning(const std::string& text) = 0;
  // "WaveIn" source: the open dialog and the header check (which shows its own messages).
  virtual std::optional<ImportedWave> ImportWave(int generator) = 0;
  // "ROM" source: the selector dialog.
  virtual std::optional<ChosenRom> ChooseRom(int generator) = 0;
};

// Where the form's preview requests go (an editor's right click): queued to run once the
// current operation has returned.
class PreviewRequests {
 public:
  virtual ~PreviewRequests() = default;
  virtual void PostPreview() = 0;
};

// A number box beside a slider: it shows the slider's integer with its sign, and takes
// exactly the integer's limits.
struct FormNumberEdit {
  ControlId edit;
  ControlId slider;
  size_t row;  // the integer of kPatchValues
  int32_t min, max;
};
constexpr FormNumberEdit MakeNumberEdit(ControlId edit, ControlId slider) {
  const size_t row = SliderRow(slider);
  return {edit, slider, row, kPatchValues[row].min, kPatchValues[row].max};
}

class FormModel {
 public:
  // Every check box and every slider of the form, from the table of the patch's values.
  static constexpr auto kCheckIds = PatchControlIds<ControlKind::Check>();
  static constexpr auto kSliderIds = PatchControlIds<ControlKind::Slider>();
  // The two waveform lists and the source buttons beside them, by generator.
  static constexpr std::array<ControlId, 2> kWaveformLists = {ids::kGen1Waveform,
                                                              ids::kGen2Waveform};
  static constexpr std::array<ControlId, 2> kSourceButtons = {ids::kGen1SourceButton,
                                                              ids::kGen2SourceButton};
  // The four numeric edits with their sliders and bounds, in the order they are read.
  using NumberEdit = FormNumberEdit;
  static constexpr std::array<NumberEdit, 4> kNumberEdits = {{
      MakeNumberEdit(ids::kGen1FineEdit, ids::kGen1FineSlider),
      MakeNumberEdit(ids::kGen1PitchEdit, ids::kGen1PitchSlider),
      MakeNumberEdit(ids::kGen2PitchEdit, ids::kGen2PitchSlider),
      MakeNumberEdit(ids::kGen2FineEdit, ids::kGen2FineSlider),
  }};

  FormModel(FormDocument& document, FormDialogs& dialogs, PreviewRequests& previews);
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

  EnvelopeEditorModel ampEditor;     // 1001
  EnvelopeEditorModel filterEditor;  // 1004

  // ---- Showing the patch ----
  // Every control from the patch. The number boxes keep what is typed into them.
  void ShowPatch();
  // The number boxes and the length display from the patch; what was typed is replaced.
  void ShowNumbers();
  // Both: after the patch was replaced (New, Open, undo, randomize).
  void ShowAll();
  // The ROM lists show the chosen ROM's name in place of "ROM" for a generator on "ROM".
  void UpdateSourceButtons();
  // The lists as a new patch shows them: "ROM" again in place of a ROM's name.
  void ResetLists();
  // The numbers typed into the four boxes, read in order; the first one refused shows its
  // message and takes the focus, and reading stops there. The index of the refused box (4:
  // none) and the values read before it.
  struct TypedNumbers {
    size_t refused = 4;
    std::array<int32_t, 4> values{};
  };
  TypedNumbers CheckTypedNumbers();
  // Before a command reads the patch: every box's typing counts as if the focus had left it.
  // The numbers read before a refused one (which shows its message once and takes the focus)
  // go into the patch, as one step; the refused box and those after it keep the patch's value.
  void CommitTypedNumbers();
  // Typing: the text counts once it is committed (CommitTypedNumber) into the patch.
  void SetEditText(ControlId id, const std::string& text);
  // What a number box lets the user type: digits with at most one minus, in front. An empty
  // box and a lone minus may be typed on the way; the number is checked when it counts.
  static bool IsTypableNumber(const std::string& text);
  void RequestFocus(ControlId id);
  void NotifyChanged();

  double LengthSecondsFor(int32_t position);        // trunc(p x MaxSize / 10 / 44100) / 100
  static std::string FormatLength(double seconds);  // shortest form, up to 15 digits

  // ---- User input (the desktop calls these on its widgets' notifications) ----
  void OnSliderScrolled(ControlId id, int32_t position);  // sets the position, then syncs
  void OnCheckClicked(ControlId id, bool checked);        // LpFilter also stores into the doc
  void OnMixClicked(int32_t index);
  void OnWaveformSelected(int generator, int32_t index);  // the source button follows
  void CommitTypedNumber(ControlId editId);               // an edit lost the focus
  void OnFilterTabSelected(int tab);
  // The filter tab the next ShowPatch shows, without a gesture: filter 1's after New, Open,
  // a category and a randomize that drew the filters. The tab is the form's; the patch does
  // not change.
  void SelectFilterTab(int tab);
  void OnCopyFilter1To2();             // "1 ⇒ 2" (also what ResetShape sends)
  void OnReverseFilter();              // "Rev"
  void OnResetFilter();                // "Reset"
  void OnSourceButton(int generator);  // 1052 / 1053
  // Toolbar 32781..32784: select WaveIn or ROM, then act as the source button.
  void OnSourceCommand(CommandId command);
  bool IsSourceCommandChecked(CommandId command) const;  // shown pressed

  // Dispatches an editor's command (1034, 32771) as the form handles it.
  void OnEditorCommand(CommandId command);

  // ---- Undo steps ----
  // A slider dragged with the mouse is one step, made when it is released; the positions it
  // passes on the way (OnSliderScrolled) belong to that step.
  void OnSliderPressed(ControlId id);
  void OnSliderReleased(ControlId id);
  // A gesture of several calls (drags) marks its start and end; nested marks are ignored.
  void BeginStep() { document_.BeginPatchStep(); }
  void EndStep() { document_.EndPatchStep(); }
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

 private:
  Patch& patch() { return document_.patch(); }
  SliderState& sliderRef(ControlId id);
  CheckState& checkRef(ControlId id);
  ComboState& comboRef(ControlId id);
  void SetSliderPosition(ControlId id, int32_t position);  // clamps to the slider's limits
  void SetSourceButtonFor(int generator);
  void ShowRangeOrFormatError(const NumberEdit& e, bool notInteger);
  // The editors' points into the patch (an editor changes its points as the mouse moves).
  void TakeEditorPoints();
  EnvelopeEditorModel& EditorOf(ControlId id);

  FormDocument& document_;
  FormDialogs& dialogs_;
  PreviewRequests& previews_;
  std::map<ControlId, SliderState> sliders_;
  std::map<ControlId, CheckState> checks_;
  std::map<ControlId, ComboState> combos_;
  std::map<ControlId, ButtonState> buttons_;
  std::map<ControlId, std::string> edits_;
  int32_t mixSelection_ = -1;
  int32_t activeFilterTab_ = 0;  // the filter the shared controls and the editor show
  std::vector<std::string> filterTabs_{PLIM_TRANSLATABLE("Form", "Filter 1"),
                                       PLIM_TRANSLATABLE("Form", "Filter 2")};
  ControlId lastFocusRequest_{};
  ControlId pressedSlider_{};  // the slider being dragged, ControlId{} (0) for none
  bool showing_ = false;       // the editors are being set from the patch
};

}  // namespace plim
