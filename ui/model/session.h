// One run of Plimtone without a screen: the run state, the document, the form model and the
// rom list, wired together. The desktop program drives it from its widgets and dialogs;
// plimtone-render drives it from the command line. Both therefore render the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/patch_file.h"
#include "document/patch_history.h"
#include "document/patch_making.h"
#include "document/platform.h"
#include "engine/render.h"
#include "engine/services.h"
#include "ui/model/form_model.h"

namespace plim {

class RomSelector;

// What a session is given from outside. Fill it by name (designated initializers); a
// session without a screen takes HeadlessSession (headless_session.h), which fills in
// services that do nothing.
struct SessionServices {
  SettingsSource& settings;
  MessageSink& messages;
  SoundOutput& sound;
  SaveFileDialog& saveDialog;
  FileOps& fileOps;
  ProgressSink& progress;
  std::string tempFolder{};   // the user's temporary folder
  std::string romFolder{};    // the "rom" folder beside the program
  std::string programPath{};  // the program's own file (WaveOut proposes its title untitled)
  std::vector<std::string> romList{};  // names found in the rom folder at start-up
  // The clock the run state seeds the random generator from, at each initial update and at
  // the "Phase" effect. Empty: the system clock.
  SecondsClock clockSeconds{};
};

class PlimtoneSession : private FormDocument,
                        private FormDialogs,
                        private PreviewRequests,
                        private DocumentForm {
 public:
  explicit PlimtoneSession(SessionServices services);
  ~PlimtoneSession() override;
  PlimtoneSession(const PlimtoneSession&) = delete;
  PlimtoneSession& operator=(const PlimtoneSession&) = delete;

  // Program start: the reset patch, shown; the history begins here.
  void Start();

  FormModel& form() { return *form_; }
  PlimtoneDocument& document() { return *document_; }
  RunState& runState() { return runState_; }
  const std::vector<std::string>& romList() const { return services_.romList; }

  // ---- Dialog hooks the desktop fills (unset: the dialog is "cancelled") ----
  // The "WaveIn" open dialog; returns the chosen path.
  std::function<std::optional<std::string>(int generator)> askWaveInPath;
  // The ROM selector, shown modally over romList; it sets selector.chosenName/chosenPath
  // (RomSelector::ConfirmHighlighted) and returns true on OK.
  std::function<bool(RomSelector& selector, const std::vector<std::string>& romList,
                     const std::string& romFolder)>
      chooseRom;
  // Called when a command (or an editor's right click) posts a Preview: the desktop
  // queues RunPostedPreview() on its event loop. Unset: the caller runs it.
  std::function<void()> onPreviewPosted;
  bool previewPosted() const { return previewPosted_; }
  void RunPostedPreview();  // runs Preview() if one was posted

  // ---- Commands ----
  // File Open: true when the patch was opened (the document takes the file's name). Every
  // failure shows its message: a wrong signature or an unreadable file changes nothing; a
  // malformed file resets the patch as File New does and leaves the document untitled
  // (PlimtoneDocument::OpenPatch).
  bool OpenPatch(const std::string& path);
  // The same for bytes already read from path (the file's name is path).
  bool OpenPatchData(const FileBytes& file, const std::string& path);
  // File Save / Save As: true when written (the document takes the name).
  bool SavePatch(const std::string& path);
  void NewDocument();  // File New
  void Preview() { document_->OnPreview(); }
  void Replay() { document_->OnReplay(); }
  void WaveOut() { document_->OnWaveOut(); }
  // A randomize command (RandomizePatch) on the patch, shown and previewed.
  void Randomize(RandomizeGroup group);
  // "少しだけ変える": a small random variation of the current sound (VaryPatch).
  void Vary();

  // ---- Undo history ----
  // Each change the user makes is one step: File New and Open, the randomize and vary
  // commands, and every gesture of the form (the form marks its own). Undo and Redo put the
  // whole patch back exactly (the editors' pixels, both filters, sources, file name) and
  // post a preview of the restored sound. Nothing happens while a gesture is still open.
  bool Undo();
  bool Redo();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  // Marks of one gesture; nested marks belong to the outermost one.
  void BeginStep();
  void EndStep();
  const PatchHistory& history() const { return history_; }
  // Called when a step was made, undone or redone (the desktop updates its menu items and the
  // window title).
  std::function<void()> onHistoryChanged;
  bool ExitEnabled() const { return document_->ExitEnabled(); }

 private:
  // FormDocument
  Patch& patch() override { return document_->patch(); }
  int32_t MaxSizeSetting() override;
  void BeginPatchStep() override { BeginStep(); }
  void EndPatchStep() override { EndStep(); }
  // FormDialogs
  void ShowWarning(const std::string& text) override;
  std::optional<ImportedWave> ImportWave(int generator) override;
  std::optional<ChosenRom> ChooseRom(int generator) override;
  // PreviewRequests
  void PostPreview() override;
  // DocumentForm
  void CheckTypedNumbers() override { form_->CheckTypedNumbers(); }

  // The form after File Open; true when the patch was opened.
  bool ShowOpened(PlimtoneDocument::OpenResult result);
  // After a command made a new patch: the form shows it with the focus on the master volume,
  // and its preview is posted.
  void ShowMadePatch();

  PatchSnapshot CaptureSnapshot() const;
  void RestoreSnapshot(const PatchSnapshot& snapshot);
  void HistoryChanged();

  SessionServices services_;
  RunState runState_;
  std::unique_ptr<PlimtoneDocument> document_;
  std::unique_ptr<FormModel> form_;
  bool previewPosted_ = false;
  PatchHistory history_;
  int stepDepth_ = 0;
  // The current document's number (see PatchSnapshot::document); File New and Open take a
  // fresh one, an undo takes back the restored step's.
  uint64_t documentNumber_ = 0;
  uint64_t lastDocumentNumber_ = 0;
  PatchSnapshot stepBefore_;
};

}  // namespace plim
