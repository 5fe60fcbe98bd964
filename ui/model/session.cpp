#include "ui/model/session.h"

#include "document/patch_categories.h"
#include "samples/rom_selector.h"
#include "samples/sample_sources.h"
#include "samples/wave_format.h"

namespace plim {

namespace {

// One step around a command of the session.
class SessionStep {
 public:
  explicit SessionStep(PlimtoneSession& session) : session_(session) { session_.BeginStep(); }
  ~SessionStep() { session_.EndStep(); }
  SessionStep(const SessionStep&) = delete;
  SessionStep& operator=(const SessionStep&) = delete;

 private:
  PlimtoneSession& session_;
};

}  // namespace

PlimtoneSession::PlimtoneSession(SessionServices services) : services_(std::move(services)) {
  runState_.clockSeconds = services_.clockSeconds;
  document_ = std::make_unique<PlimtoneDocument>(
      services_.settings, services_.messages, services_.sound, services_.saveDialog,
      services_.fileOps, runState_, services_.tempFolder, services_.romFolders, services_.progress);
  document_->SetProgramPath(services_.programPath);
  form_ = std::make_unique<FormModel>(static_cast<FormDocument&>(*this),
                                      static_cast<FormDialogs&>(*this),
                                      static_cast<PreviewRequests&>(*this));
  document_->SetForm(this);
  autoPlay_ = services_.settings.ReadInt(kSectionPreview, kKeyAutoPlay, kDefaultAutoPlay) != 0;
}

PlimtoneSession::~PlimtoneSession() {
  // The document (and its replay worker) goes before the form it points to.
  document_.reset();
}

void PlimtoneSession::Start() {
  document_->NewPatch();
  form_->ShowAll();
  history_.Clear();
}

void PlimtoneSession::NewDocument() {
  const SessionStep step(*this);
  documentNumber_ = ++lastDocumentNumber_;
  document_->NewPatch();
  form_->ResetLists();
  form_->ShowAll();
}

bool PlimtoneSession::OpenPatch(const std::string& path) {
  const SessionStep step(*this);
  return ShowOpened(document_->OpenPatch(path));
}

bool PlimtoneSession::OpenPatchData(const FileBytes& file, const std::string& path) {
  const SessionStep step(*this);
  return ShowOpened(document_->OpenPatchData(file, path));
}

bool PlimtoneSession::ShowOpened(PlimtoneDocument::OpenResult result) {
  // A file refused before anything is read changes nothing and so makes no step.
  switch (result) {
    case PlimtoneDocument::OpenResult::Opened:
      documentNumber_ = ++lastDocumentNumber_;
      form_->ShowAll();
      form_->RequestFocus(ids::kMasterVolume);
      form_->UpdateSourceButtons();
      return true;
    case PlimtoneDocument::OpenResult::Empty:
      documentNumber_ = ++lastDocumentNumber_;
      form_->ShowAll();
      return true;
    case PlimtoneDocument::OpenResult::Refused:
      return false;
    case PlimtoneDocument::OpenResult::Reset:
      documentNumber_ = ++lastDocumentNumber_;
      form_->ResetLists();
      form_->ShowAll();
      return false;
  }
  return false;
}

bool PlimtoneSession::SavePatch(const std::string& path) {
  if (!document_->SavePatch(path))
    return false;
  history_.RenameDocument(documentNumber_, document_->documentPath());
  return true;
}

void PlimtoneSession::ShowMadePatch() {
  form_->ShowAll();
  form_->RequestFocus(ids::kMasterVolume);
  form_->UpdateSourceButtons();
  PostPreview();
}

void PlimtoneSession::Randomize(RandomizeGroup group) {
  const SessionStep step(*this);
  RomChoices roms;
  roms.count = static_cast<int32_t>(services_.romList.size());
  roms.choose = [this](int32_t index, GeneratorSource& source) {
    RomSelector& selector = document_->romSelector();
    selector.SelectRomByIndex(index, services_.romList, services_.romFolders, services_.messages);
    source.romName = selector.chosenName;
    source.romPath = document_->RomPathFor(source.romName);
  };
  RandomizePatch(document_->patch(), runState_.random, group, roms);
  ShowMadePatch();
}

void PlimtoneSession::MakeCategory(size_t index) {
  if (index >= PatchCategories().size())
    return;
  const SessionStep step(*this);
  MakeCategoryPatch(document_->patch(), runState_.random, index);
  ShowMadePatch();
}

void PlimtoneSession::Vary() {
  const SessionStep step(*this);
  VaryPatch(document_->patch(), runState_.random);
  ShowMadePatch();
}

// ---- Undo history ----

PatchSnapshot PlimtoneSession::CaptureSnapshot() const {
  PatchSnapshot snapshot;
  snapshot.patch = document_->patch();
  snapshot.documentPath = document_->documentPath();
  snapshot.document = documentNumber_;
  return snapshot;
}

void PlimtoneSession::RestoreSnapshot(const PatchSnapshot& snapshot) {
  document_->patch() = snapshot.patch;
  document_->SetDocumentPath(snapshot.documentPath);  // "" makes the document untitled
  documentNumber_ = snapshot.document;
  form_->ShowAll();
  form_->UpdateSourceButtons();
}

void PlimtoneSession::HistoryChanged() {
  if (onHistoryChanged)
    onHistoryChanged();
}

void PlimtoneSession::BeginStepOf(StepOrigin origin) {
  if (stepDepth_++ == 0) {
    stepBefore_ = CaptureSnapshot();
    stepOrigin_ = origin;
  }
}

void PlimtoneSession::EndStep() {
  if (stepDepth_ == 0 || --stepDepth_ > 0)
    return;
  PatchSnapshot before = std::move(stepBefore_);
  stepBefore_ = PatchSnapshot{};
  // A gesture that changed nothing (a click that moved no point, the same list entry chosen
  // again, a refused number) leaves the history as it was.
  if (SamePatchSnapshot(before, CaptureSnapshot()))
    return;
  history_.Record(std::move(before));
  HistoryChanged();
  // The form's change is complete: the ear follows it. A command's step previews (or not) by
  // itself.
  if (autoPlay_ && stepOrigin_ == StepOrigin::Form)
    PostPreview();
}

bool PlimtoneSession::Undo() {
  if (stepDepth_ > 0)
    return false;
  std::optional<PatchSnapshot> restored = history_.Undo(CaptureSnapshot());
  if (!restored)
    return false;
  RestoreSnapshot(*restored);
  HistoryChanged();
  PostPreview();  // the ear follows the history
  return true;
}

bool PlimtoneSession::Redo() {
  if (stepDepth_ > 0)
    return false;
  std::optional<PatchSnapshot> restored = history_.Redo(CaptureSnapshot());
  if (!restored)
    return false;
  RestoreSnapshot(*restored);
  HistoryChanged();
  PostPreview();
  return true;
}

void PlimtoneSession::RunPostedPreview() {
  if (!previewPosted_)
    return;
  Preview();
}

void PlimtoneSession::Preview() {
  previewPosted_ = false;
  if (!document_->OnPreview())
    return;
  SoundStarted();
}

void PlimtoneSession::Replay() {
  document_->OnReplay();
  SoundStarted();
}

void PlimtoneSession::SoundStarted() {
  // The play file as the sound output reads it (a replay before the first preview of the run
  // previews first); no render is longer than the buffers.
  const uint64_t largest = 2 * static_cast<uint64_t>(document_->maxSize());
  const std::optional<std::vector<uint8_t>> bytes =
      ReadOwnWaveData(document_->playWavPath(), largest);
  playedSamples_.clear();
  if (bytes) {
    playedSamples_.resize(bytes->size() / 2);
    for (size_t i = 0; i < playedSamples_.size(); ++i) {
      const auto bits = static_cast<uint16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
      playedSamples_[i] = static_cast<int16_t>(bits);
    }
  }
  if (onSoundStarted)
    onSoundStarted();
}

void PlimtoneSession::SetAutoPlay(bool on) {
  autoPlay_ = on;
  services_.settings.WriteInt(kSectionPreview, kKeyAutoPlay, on ? 1 : 0);
}

// ---- The form's surroundings ----

int32_t PlimtoneSession::MaxSizeSetting() {
  return SanitizedMaxSize(services_.settings.ReadInt(kSectionWave, kKeyMaxSize, kDefaultMaxSize));
}

void PlimtoneSession::ShowWarning(const std::string& text) {
  services_.messages.ShowMessage(text, MessageIcon::Warning);
}

std::optional<ImportedWave> PlimtoneSession::ImportWave(int generator) {
  if (!askWaveInPath)
    return std::nullopt;
  const std::optional<std::string> path = askWaveInPath(generator);
  if (!path)
    return std::nullopt;
  const std::optional<int32_t> samples = ImportWaveFileChecked(*path, services_.messages);
  if (!samples)
    return std::nullopt;
  return ImportedWave{*path, *samples > 0 ? static_cast<uint32_t>(*samples) : 0};
}

std::optional<ChosenRom> PlimtoneSession::ChooseRom(int /*generator: one selector for both*/) {
  if (!chooseRom)
    return std::nullopt;
  RomSelector& selector = document_->romSelector();
  if (!chooseRom(selector, services_.romList, services_.romFolders))
    return std::nullopt;
  return ChosenRom{selector.chosenName, selector.chosenPath};
}

void PlimtoneSession::PostPreview() {
  if (previewPosted_)
    return;  // the pending one will play the patch as it is by then
  previewPosted_ = true;
  if (onPreviewPosted)
    onPreviewPosted();
}

}  // namespace plim
