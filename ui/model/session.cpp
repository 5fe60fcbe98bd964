#include "ui/model/session.h"

#include <algorithm>
#include <new>
#include <set>

#include "document/made_batch.h"
#include "document/patch_categories.h"
#include "document/variations.h"
#include "engine/translatable.h"
#include "samples/file_error.h"
#include "samples/private_folder.h"
#include "samples/rom_selector.h"
#include "samples/safe_file.h"
#include "samples/sample_sources.h"
#include "samples/wave_format.h"
#include "ui/model/export_names.h"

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

// Shows each message once: the export renders up to a hundred draws for every variation, and a
// sample ROM that cannot be read would say so at each of them.
class MessagesOnce : public MessageSink {
 public:
  explicit MessagesOnce(MessageSink& messages) : messages_(messages) {}
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    if (shown_.insert(text).second)
      messages_.ShowMessage(text, icon);
  }

 private:
  MessageSink& messages_;
  std::set<std::string> shown_;
};

// The export's news as message boxes: a patch that cannot be opened or rendered has said why.
class ExportReport : public MadeBatchReport {
 public:
  // reason: what the sound itself says of why no variation differs ("" when nothing).
  ExportReport(MessageSink& messages, std::string reason)
      : messages_(messages), reason_(std::move(reason)) {}
  void NotRendered(const std::string&, int32_t, bool) override {}
  void FileFailed(const FileError& error) override {
    messages_.ShowMessage(error.what(), MessageIcon::Warning);
  }
  void NoNewSound() override {
    messages_.ShowMessage(
        FillText(kVariationsNoNewSound, {std::to_string(kVariationDraws), reason_}),
        MessageIcon::Warning);
  }

 private:
  MessageSink& messages_;
  std::string reason_;
};

}  // namespace

// A command that reads the patch: the typing is committed when the outermost one begins.
class PlimtoneSession::TypedCommand {
 public:
  explicit TypedCommand(PlimtoneSession& session) : session_(session) {
    session_.CommitTyping();
    ++session_.typedCommandDepth_;
  }
  ~TypedCommand() { --session_.typedCommandDepth_; }
  TypedCommand(const TypedCommand&) = delete;
  TypedCommand& operator=(const TypedCommand&) = delete;

 private:
  PlimtoneSession& session_;
};

void PlimtoneSession::CommitTyping() {
  if (typedCommandDepth_ > 0)
    return;  // taken when the command began
  form_->CommitTypedNumbers();
}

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
  form_->SelectFilterTab(0);
  form_->ShowAll();
  history_.Clear();
  KeepUnchanged();
}

void PlimtoneSession::NewDocument() {
  const SessionStep step(*this);
  madeKind_.clear();
  documentNumber_ = ++lastDocumentNumber_;
  document_->NewPatch();
  form_->ResetLists();
  form_->SelectFilterTab(0);
  form_->ShowAll();
  KeepUnchanged();
}

bool PlimtoneSession::OpenPatch(const std::string& path) {
  return PlimtoneDocument::OpenSucceeded(OpenPatchFile(path));
}

PlimtoneDocument::OpenResult PlimtoneSession::OpenPatchFile(const std::string& path) {
  const SessionStep step(*this);
  // An empty file holds no patch: it is refused as a truncated one is.
  const PlimtoneDocument::OpenResult result =
      document_->OpenPatch(path, PlimtoneDocument::EmptyFile::Refused);
  ShowOpened(result);
  return result;
}

bool PlimtoneSession::OpenPatchData(const FileBytes& file, const std::string& path) {
  const SessionStep step(*this);
  return ShowOpened(document_->OpenPatchData(file, path, PlimtoneDocument::EmptyFile::Refused));
}

bool PlimtoneSession::ShowOpened(PlimtoneDocument::OpenResult result) {
  // A file refused changes nothing and so makes no step.
  switch (result) {
    case PlimtoneDocument::OpenResult::Opened:
      madeKind_.clear();
      documentNumber_ = ++lastDocumentNumber_;
      KeepUnchanged();
      form_->SelectFilterTab(0);
      form_->ShowAll();
      form_->RequestFocus(ids::kMasterVolume);
      form_->UpdateSourceButtons();
      return true;
    case PlimtoneDocument::OpenResult::Empty:
      documentNumber_ = ++lastDocumentNumber_;
      KeepUnchanged();
      form_->ShowAll();
      return true;
    case PlimtoneDocument::OpenResult::Missing:
    case PlimtoneDocument::OpenResult::Refused:
    case PlimtoneDocument::OpenResult::Malformed:
      return false;
  }
  return false;
}

bool PlimtoneSession::SavePatch(const std::string& path) {
  if (!document_->SavePatch(path))
    return false;
  history_.RenameDocument(documentNumber_, document_->documentPath());
  KeepUnchanged();
  return true;
}

bool PlimtoneSession::Modified() const {
  const auto unchanged = unchangedPatches_.find(documentNumber_);
  return unchanged == unchangedPatches_.end() || !SamePatch(document_->patch(), unchanged->second);
}

void PlimtoneSession::ShowMadePatch() {
  form_->ShowAll();
  form_->RequestFocus(ids::kMasterVolume);
  form_->UpdateSourceButtons();
  PostPreview();
}

void PlimtoneSession::Randomize(RandomizeGroup group) {
  const SessionStep step(*this);
  const TypedCommand typed(*this);
  RomChoices roms;
  roms.count = static_cast<int32_t>(services_.romList.size());
  roms.choose = [this](int32_t index, GeneratorSource& source) {
    RomSelector& selector = document_->romSelector();
    selector.SelectRomByIndex(index, services_.romList, services_.romFolders, services_.messages);
    source.romName = selector.chosenName;
    source.romPath = document_->RomPathFor(source.romName);
  };
  RandomizePatch(document_->patch(), runState_.random, group, roms, form_->activeFilterTab());
  if (DrawsFilters(group))
    form_->SelectFilterTab(0);
  madeKind_.clear();
  ShowMadePatch();
}

void PlimtoneSession::MakeCategory(size_t index) {
  if (index >= PatchCategories().size())
    return;
  const SessionStep step(*this);
  const TypedCommand typed(*this);
  MakeCategoryPatch(document_->patch(), runState_.random, index);
  form_->SelectFilterTab(0);
  madeKind_ = PatchCategories()[index].id;
  ShowMadePatch();
}

void PlimtoneSession::Vary(VaryAmount amount) {
  const SessionStep step(*this);
  const TypedCommand typed(*this);
  VaryPatch(document_->patch(), runState_.random, amount, form_->activeFilterTab());
  ShowMadePatch();
}

PlimtoneSession::ExportResult PlimtoneSession::WriteVariations(
    const std::string& folder, int32_t count,
    const std::function<void(int32_t found, int32_t count)>& progress,
    const std::atomic<bool>* cancel) {
  form_->CheckTypedNumbers();
  const Patch original = document_->patch();
  const std::string& documentPath = document_->documentPath();
  const std::string name =
      OutputNameOf(documentPath.empty() ? services_.programPath : documentPath);

  // Nothing the patch reads, and no two files of the export, may be written over.
  std::vector<std::pair<std::string, std::string>> inputs;  // what, path
  if (!documentPath.empty())
    inputs.emplace_back(kReadFileDocument, documentPath);
  for (const GeneratorSource& source : original.sources) {
    if (!source.romName.empty())
      inputs.emplace_back(kReadFileRom, source.romPath);
    if (!source.wavePath.empty())
      inputs.emplace_back(kReadFileWaveIn, source.wavePath);
  }
  // The sounds in the format of the export settings ("書き出しの設定...").
  const ExportChoice exportChoice = ReadExportSettings(services_.settings);
  MadeBatch batch = MadeBatch::Variations(
      folder, name, count,
      ExportOptionsFor(exportChoice.format.value_or(ExportFormat::Wav), exportChoice));
  const std::vector<std::string> outputs = batch.outputs();
  std::vector<std::string> inputPaths;
  for (const auto& input : inputs)
    inputPaths.push_back(input.second);
  if (const FileClash clash = batch.FindClash(inputPaths); clash.kind != FileClash::Kind::None) {
    const std::string& output = outputs[clash.output];
    const std::string text =
        clash.kind == FileClash::Kind::OutputOnInput
            ? FillText(kVariationsOverwriteInput,
                       {output, inputs[clash.other].first, inputs[clash.other].second})
            : FillText(kVariationsSameFile, {output, outputs[clash.other]});
    services_.messages.ShowMessage(text, MessageIcon::Warning);
    return ExportResult::Failed;
  }

  // The export's own document, in a folder of its own: the preview files stay as they are.
  MessagesOnce messages(services_.messages);
  std::unique_ptr<PrivateFolder> scratch;
  try {
    scratch = std::make_unique<PrivateFolder>("plimtone-variations",
                                              std::vector<std::string>{services_.tempFolder});
  } catch (const FileError& error) {
    messages.ShowMessage(error.what(), MessageIcon::Warning);
    return ExportResult::Failed;
  }
  NoSound silence;
  NoSaveDialog noDialog;
  StdFileOps fileOps;
  NoProgress noProgress;
  RunState renderState;
  const uint32_t seconds = ReadSeconds(runState_.clockSeconds);
  renderState.clockSeconds = [seconds] { return seconds; };
  PlimtoneDocument fresh(services_.settings, messages, silence, noDialog, fileOps, renderState,
                         scratch->path() + "/", services_.romFolders, noProgress);
  fresh.NewPatch();
  for (size_t g = 0; g < original.sources.size(); ++g)
    fresh.patch().sources[g].wavePath = original.sources[g].wavePath;

  ExportReport report(messages, original.params.masterVolume == 0 ? kNoVariationMasterVolume : "");
  const VariationsWritten result =
      plim::WriteVariations(fresh, original, documentPath, runState_.random, batch, report,
                            progress, cancel, VaryAmount::Little, form_->activeFilterTab());
  if (result.made.outcome == VariationsOutcome::Cancelled)
    return ExportResult::Cancelled;
  return result.written ? ExportResult::Written : ExportResult::Failed;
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
  // Typing not yet taken becomes a step of its own first, which this undo then takes back.
  const TypedCommand typed(*this);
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
  const TypedCommand typed(*this);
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
  // The typing is taken before the pending preview is dropped: a step it makes would post one.
  const TypedCommand typed(*this);
  previewPosted_ = false;
  if (!document_->OnPreview())
    return;
  // The play file holds the render just made: its samples are the upper 16 bits of the
  // render's, taken here rather than read back from the file.
  const Renderer& renderer = document_->renderer();
  const int32_t* rendered = renderer.mainBuffer();
  try {
    playedSamples_.resize(static_cast<size_t>(std::max(renderer.sampleCount(), 0)));
  } catch (const std::bad_alloc&) {
    // The sound plays; its picture is left out.
    std::vector<int16_t>().swap(playedSamples_);
    services_.messages.ShowMessage(kMsgOutOfMemory, MessageIcon::Warning);
  }
  for (size_t i = 0; i < playedSamples_.size(); ++i)
    playedSamples_[i] = static_cast<int16_t>(rendered[i] >> 16);
  playedSamplesRead_ = true;
  if (onSoundStarted)
    onSoundStarted();
}

std::optional<PlimtoneDocument::WaveOutResult> PlimtoneSession::WaveOut() {
  const TypedCommand typed(*this);
  const ExportChoice kept = ReadExportSettings(services_.settings);
  const std::string name =
      ProposedExportName({.documentPath = document_->documentPath(),
                          .kind = madeKind_,
                          .programPath = services_.programPath,
                          .folder = document_->ExportFolder(),
                          .extension = FormatWord(kept.format.value_or(ExportFormat::Wav))});
  return document_->OnWaveOut(name);
}

void PlimtoneSession::Replay() {
  document_->OnReplay();
  SoundStarted();
}

void PlimtoneSession::SoundStarted() {
  playedSamplesRead_ = false;
  if (onSoundStarted)
    onSoundStarted();
}

const std::vector<int16_t>& PlimtoneSession::playedSamples() {
  if (playedSamplesRead_)
    return playedSamples_;
  playedSamplesRead_ = true;
  // The play file as the sound output reads it (a replay before the first preview of the run
  // previews first); no render is longer than the buffers.
  const uint64_t largest = 2 * static_cast<uint64_t>(document_->maxSize());
  playedSamples_.clear();
  try {
    const std::optional<std::vector<uint8_t>> bytes =
        ReadOwnWaveData(document_->playWavPath(), largest);
    if (bytes) {
      playedSamples_.resize(bytes->size() / 2);
      for (size_t i = 0; i < playedSamples_.size(); ++i) {
        const auto bits = static_cast<uint16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
        playedSamples_[i] = static_cast<int16_t>(bits);
      }
    }
  } catch (const std::bad_alloc&) {
    // The sound plays; its picture is left out.
    std::vector<int16_t>().swap(playedSamples_);
    services_.messages.ShowMessage(kMsgOutOfMemory, MessageIcon::Warning);
  }
  return playedSamples_;
}

void PlimtoneSession::SoundUnheard() {
  // Once per run: a window without sound would otherwise answer every preview with a box.
  if (soundUnheardShown_)
    return;
  soundUnheardShown_ = true;
  services_.messages.ShowMessage(kSoundUnheardText, MessageIcon::Warning);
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
