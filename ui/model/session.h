// One run of Plimtone without a screen: the run state, the document, the form model and the
// rom list, wired together. The desktop program drives it from its widgets and dialogs, the
// tests and benchmarks headless. plimtone-render drives the same PlimtoneDocument directly,
// without the form: both therefore render the same bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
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
#include "samples/rom_folder.h"
#include "ui/model/form_model.h"

namespace plim {

class RomSelector;

// The settings profile's "Preview" section: "AutoPlay" 1 (the default) previews every change
// the user makes on the form, 0 leaves previews to the commands.
inline constexpr const char* kSectionPreview = "Preview";
inline constexpr const char* kKeyAutoPlay = "AutoPlay";
inline constexpr int32_t kDefaultAutoPlay = 1;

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
  std::string tempFolder{};  // the user's temporary folder
  // Where sample ROM files are looked for, in order: the "rom" folder beside the program, then
  // the user's own.
  RomFolders romFolders{};
  std::string programPath{};  // the program's own file (WaveOut proposes its title untitled)
  std::vector<std::string> romList{};  // names found in the rom folders at start-up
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
                     const RomFolders& romFolders)>
      chooseRom;
  // Called when a command (or an editor's right click, or a change of the form with
  // auto-play on) posts a Preview: the desktop queues RunPostedPreview() on its event loop.
  // Unset: the caller runs it. One preview at most is pending: a post while one is pending
  // changes nothing, and the pending one, when it runs, renders the patch as it is then.
  std::function<void()> onPreviewPosted;
  bool previewPosted() const { return previewPosted_; }
  void RunPostedPreview();  // runs Preview() if one was posted

  // ---- Auto-play ("変更したら再生(&A)") ----
  // On, every step a gesture of the form makes (a slider released or stepped by a key, a
  // committed number, a check box, a mix button, a waveform, an envelope drag released or
  // flattened, "1 ⇒ 2", "Rev", "Reset", a sample source) posts a preview once it is complete.
  // The commands' own steps (File New and Open, randomize, vary) post none of their own, and a
  // gesture that changed nothing makes no step and no preview. Read from the settings profile
  // ("Preview"/"AutoPlay") when the session is made.
  bool autoPlay() const { return autoPlay_; }
  // Turns auto-play on or off and writes the choice to the settings profile.
  void SetAutoPlay(bool on);

  // ---- The sound that was played ----
  // The 16-bit samples of the play file as the last preview or replay started it: what was
  // heard and what Replay plays again (empty before the first sound). A preview's are its
  // render's; a replay's are read back from the file when first asked for, so that starting a
  // sound never waits for them.
  const std::vector<int16_t>& playedSamples();
  // Called when a preview or a replay has started the sound (after a preview, playedSamples()
  // holds the new sound).
  std::function<void()> onSoundStarted;

  // ---- A sound that cannot be heard ----
  // What the window says when the sound output cannot play (no sound server, no output
  // device): on the status line each time, and in a message the first time in the run. The
  // render and its files are made all the same.
  static constexpr const char* kSoundUnheardText =
      "音を出せませんでした。サウンドサーバーが動いているか、出力デバイスがつながっているかを"
      "確かめてください。";
  // The output could not play: shows the message if it is the run's first such failure.
  void SoundUnheard();

  // ---- Commands ----
  // File Open: true when the patch was opened (the document takes the file's name). Every
  // failure shows its message and changes nothing (PlimtoneDocument::OpenPatch).
  bool OpenPatch(const std::string& path);
  // The same, telling how it went (a file that is not there is Missing).
  PlimtoneDocument::OpenResult OpenPatchFile(const std::string& path);
  // The same for bytes already read from path (the file's name is path).
  bool OpenPatchData(const FileBytes& file, const std::string& path);
  // File Save / Save As: true when written (the document takes the name).
  bool SavePatch(const std::string& path);
  void NewDocument();  // File New
  // Renders and plays the patch. A preview that was pending is then no longer needed: it
  // would play the same patch again.
  void Preview();
  void Replay();
  // WaveOut: the dialog proposes the patch's file name, else the starting point's kind
  // numbered after the files of that kind in the export folder ("coin-03.wav"), else the
  // program's name numbered the same way, with the extension of the file type last exported
  // ("書き出しの設定..."). The file written and its format, or nothing (cancelled, or the
  // failure's message has been shown).
  std::optional<PlimtoneDocument::WaveOutResult> WaveOut();
  // The starting point the patch was made from ("coin"), "" when none: File New and Open and
  // the randomize commands make it none; vary and the form's edits keep it.
  const std::string& madeKind() const { return madeKind_; }
  // A randomize command (RandomizePatch) on the patch, shown and previewed.
  void Randomize(RandomizeGroup group);
  // "少しだけ変える" (Little) and "もう少し変える" (More): a random variation of the current
  // sound (VaryPatch).
  void Vary(VaryAmount amount = VaryAmount::Little);
  // A starting point: a new patch of category `index` of PatchCategories()
  // (MakeCategoryPatch with the run's random generator), shown and previewed; the master
  // volume and the sample sources are kept. One undo step.
  void MakeCategory(size_t index);

  // "バリエーションを書き出す": count variations of the patch as it is (after the form's typing
  // is checked, as for saving) go to folder as NAME-v01.pl2 and NAME-v01.wav, ..., made as
  // plimtone-render --vary makes them (WriteVariations, document/made_batch.h), NAME being the
  // document's file title (untitled: the program's, as WaveOut proposes). The draws come from
  // the run's random generator, which goes on from them: the variations differ from run to run
  // and from one use to the next. Each sound is rendered as a fresh run renders its file, in a
  // document of the export's own (the run's settings, rom folder and WaveIn files, one reading
  // of the run's clock), so the patch, its history, the title and the sound last played stay as
  // they were. Files that would replace the document's file, a sample ROM or a WaveIn file the
  // patch names, or one another, are refused before anything is rendered. The files replace
  // what was in the folder only once every one is complete (one SafeFileBatch); a cancel or a
  // failure leaves the folder as it was. Every failure shows its message.
  // progress: after every render, the variations found so far of count; cancel: read before
  // every render.
  enum class ExportResult { Written, Cancelled, Failed };
  ExportResult WriteVariations(
      const std::string& folder, int32_t count,
      const std::function<void(int32_t found, int32_t count)>& progress = {},
      const std::atomic<bool>* cancel = nullptr);

  // ---- Undo history ----
  // Each change the user makes is one step: File New and Open, the randomize and vary
  // commands, and every gesture of the form (the form marks its own). Undo and Redo put the
  // whole patch back exactly (the editors' pixels, both filters, sources, file name) and
  // post a preview of the restored sound. Nothing happens while a gesture is still open.
  bool Undo();
  bool Redo();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  // Marks of one command's step; nested marks belong to the outermost one. The form marks its
  // gestures through FormDocument (BeginPatchStep / EndPatchStep), which auto-play follows.
  void BeginStep() { BeginStepOf(StepOrigin::Command); }
  void EndStep();
  const PatchHistory& history() const { return history_; }
  // Whether the patch differs from the one last opened, saved or newly made (the start's
  // reset patch and File New); undoing back to it makes it unchanged again.
  bool Modified() const;
  // Called when a step was made, undone or redone (the desktop updates its menu items and the
  // window title).
  std::function<void()> onHistoryChanged;
  // The numbers typed into the form's boxes and not yet taken go into the patch now, as a
  // command that reads the patch takes them (a refused one shows its message once and the box
  // shows its slider's number again). Closing the window asks this before it asks Modified().
  void TakeTypedNumbers() { CommitTyping(); }
  // Exit is refused only while a sound is really heard (the sound output's state), not for
  // the rest of the run after a command that played.
  bool ExitEnabled() const { return !services_.sound.IsPlaying(); }

 private:
  // FormDocument
  Patch& patch() override { return document_->patch(); }
  int32_t MaxSizeSetting() override;
  void BeginPatchStep() override { BeginStepOf(StepOrigin::Form); }
  void EndPatchStep() override { EndStep(); }
  // FormDialogs
  void ShowWarning(const std::string& text) override;
  std::optional<ImportedWave> ImportWave(int generator) override;
  std::optional<ChosenRom> ChooseRom(int generator) override;
  // PreviewRequests
  void PostPreview() override;
  // DocumentForm: a command that reads the patch takes the typed numbers first.
  void CheckTypedNumbers() override { CommitTyping(); }

  // The numbers typed into the form's boxes go into the patch as leaving the boxes would
  // (FormModel::CommitTypedNumbers), once per command: every command that reads the patch
  // opens a TypedCommand first, and the document's own check inside it finds the typing
  // already taken, so a refused number shows its message once.
  void CommitTyping();
  class TypedCommand;
  int typedCommandDepth_ = 0;

  // The form after File Open; true when the patch was opened.
  bool ShowOpened(PlimtoneDocument::OpenResult result);
  // A preview or replay has started the play file: its samples are read back and shown.
  void SoundStarted();

  // After a command made a new patch: the form shows it with the focus on the master volume,
  // and its preview is posted.
  void ShowMadePatch();

  // Who opened the outermost mark of the step being made.
  enum class StepOrigin { Command, Form };
  void BeginStepOf(StepOrigin origin);

  PatchSnapshot CaptureSnapshot() const;
  void RestoreSnapshot(const PatchSnapshot& snapshot);
  void HistoryChanged();

  SessionServices services_;
  std::string madeKind_;
  bool soundUnheardShown_ = false;
  RunState runState_;
  std::unique_ptr<PlimtoneDocument> document_;
  std::unique_ptr<FormModel> form_;
  bool previewPosted_ = false;
  bool autoPlay_ = true;
  std::vector<int16_t> playedSamples_;
  bool playedSamplesRead_ = true;  // false from a start until playedSamples() reads the file
  PatchHistory history_;
  int stepDepth_ = 0;
  StepOrigin stepOrigin_ = StepOrigin::Command;
  // The current document's number (see PatchSnapshot::document); File New and Open take a
  // fresh one, an undo takes back the restored step's.
  uint64_t documentNumber_ = 0;
  uint64_t lastDocumentNumber_ = 0;
  PatchSnapshot stepBefore_;
  // Each document's patch as last opened, saved or made new, by document number (an undo
  // may bring back an earlier document).
  std::map<uint64_t, Patch> unchangedPatches_;
  void KeepUnchanged() { unchangedPatches_[documentNumber_] = document_->patch(); }
};

}  // namespace plim
