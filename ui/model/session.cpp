#include "ui/model/session.h"

#include "document/patch_file.h"
#include "samples/file_error.h"
#include "samples/rom_selector.h"
#include "samples/safe_file.h"
#include "samples/sample_sources.h"
#include "ui/model/patch_io.h"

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
      services_.fileOps, runState_, services_.tempFolder, services_.romFolder, services_.progress);
  document_->SetProgramPath(services_.programPath);
  form_ = std::make_unique<FormModel>(static_cast<FormHost&>(*this));
  document_->SetForm(this);
}

PlimtoneSession::~PlimtoneSession() {
  // The document (and its replay worker) goes before the form it points to.
  document_.reset();
}

void PlimtoneSession::Start() {
  document_->OnNewDocument();  // first call: only marks that it ran
  InitialUpdate();
  // The fresh patch is where the history begins (the reset's own "1 => 2" is no step).
  history_.Clear();
}

void PlimtoneSession::InitialUpdate() {
  form_->WriteForm();
  runState_.random.Seed(ReadSeconds(runState_.clockSeconds));
  if (!firstUpdateDone_) {
    firstUpdateDone_ = true;
    form_->ResetForm();
  }
}

void PlimtoneSession::NewDocument() {
  const SessionStep step(*this);
  documentNumber_ = ++lastDocumentNumber_;
  document_->OnNewDocument();
  InitialUpdate();
}

bool PlimtoneSession::OpenPatch(const std::string& path) {
  FileBytes file;
  try {
    file = ReadFileBytes(path);
  } catch (const FileError& error) {
    services_.messages.ShowMessage(error.what(), MessageIcon::Warning);
    return false;
  }
  return OpenPatchData(file, path);
}

bool PlimtoneSession::OpenPatchData(const FileBytes& file, const std::string& path) {
  // A file refused before anything is read changes nothing and makes no step.
  const SessionStep step(*this);
  const PatchDecodeResult result = DecodePatchFile(file);
  switch (result.status) {
    case PatchDecodeStatus::Ok:
      documentNumber_ = ++lastDocumentNumber_;
      ApplyStoredPatch(result.patch, *form_, *document_);
      break;
    case PatchDecodeStatus::Empty:
      documentNumber_ = ++lastDocumentNumber_;
      break;  // nothing is read; the document still takes the file's name
    case PatchDecodeStatus::BadSignature:
      services_.messages.ShowMessage(PatchDecodeMessage(result.status), MessageIcon::Warning);
      return false;
    case PatchDecodeStatus::UnexpectedFormat:
    case PatchDecodeStatus::TooLarge:
      services_.messages.ShowMessage(PatchDecodeMessage(result.status), MessageIcon::Warning);
      // Whatever was taken from the file is discarded: the patch starts over as File New.
      NewDocument();
      return false;
  }
  document_->SetDocumentPath(path);
  InitialUpdate();
  return true;
}

bool PlimtoneSession::SavePatch(const std::string& path) {
  try {
    // The file is opened first, as the framework does, so an unwritable path reports its
    // error before anything of the form is read. The previous file is replaced only once
    // the new one is complete.
    SafeFileWriter file(path);
    const std::vector<uint8_t> bytes = EncodePatch(CollectStoredPatch(*form_, *document_));
    file.Write(bytes.data(), bytes.size());
    file.Commit();
  } catch (const FileError& error) {
    services_.messages.ShowMessage(error.what(), MessageIcon::Warning);
    return false;
  }
  document_->SetDocumentPath(path);
  history_.RenameDocument(documentNumber_, document_->documentPath());
  return true;
}

void PlimtoneSession::Randomize(RandomizeGroup group) {
  const SessionStep step(*this);
  plim::Randomize(*form_, *this, group);
}

void PlimtoneSession::Vary() {
  const SessionStep step(*this);
  VaryPatch(*form_, *this);
}

// ---- Undo history ----

PatchSnapshot PlimtoneSession::CaptureSnapshot() const {
  PatchSnapshot snapshot;
  snapshot.form = form_->CaptureState();
  snapshot.filters = document_->filters();
  snapshot.sources = document_->sources();
  snapshot.documentPath = document_->documentPath();
  snapshot.document = documentNumber_;
  return snapshot;
}

void PlimtoneSession::RestoreSnapshot(const PatchSnapshot& snapshot) {
  document_->filters() = snapshot.filters;
  document_->sources() = snapshot.sources;
  document_->SetDocumentPath(snapshot.documentPath);  // "" makes the document untitled
  documentNumber_ = snapshot.document;
  form_->RestoreState(snapshot.form);
}

void PlimtoneSession::HistoryChanged() {
  if (onHistoryChanged)
    onHistoryChanged();
}

void PlimtoneSession::BeginStep() {
  if (stepDepth_++ == 0)
    stepBefore_ = CaptureSnapshot();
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
  previewPosted_ = false;
  Preview();
}

// ---- DocumentForm ----

void PlimtoneSession::ReadForRender(RenderInput& input) {
  FormModel& f = *form_;
  f.StoreFilterEnvelope(f.activeFilterTab());
  f.ReadForm();  // a refusal has shown its message; the render goes on

  PatchParams& p = input.patch;
  ReadPatchIntegers(f, p);
  for (int filter = 0; filter < 2; ++filter) {
    const FilterValues& values = document_->filters()[filter];
    p.filter[filter].lowPassOn = values.lowPassOn;
    p.filter[filter].resonance = values.resonance;
    p.filter[filter].envelope = values.envelope;
  }
  p.ampEnvelope = f.ampEditor.ToEnvelope();
  p.masterVolume = f.slider(ids::kMasterVolume).position;
}

void PlimtoneSession::ResetForm() {
  form_->ResetForm();
}

// ---- FormHost ----

FilterValues& PlimtoneSession::DocumentFilter(int filter) {
  return document_->filters()[filter == 1 ? 1 : 0];
}

std::string PlimtoneSession::RomName(int generator) {
  return document_->sources()[generator == 1 ? 1 : 0].romName;
}

void PlimtoneSession::SetRom(int generator, const std::string& name) {
  GeneratorSource& source = document_->sources()[generator == 1 ? 1 : 0];
  source.romName = name;
  source.romPath = document_->RomPathFor(name);
}

int32_t PlimtoneSession::MaxSizeSetting() {
  return SanitizedMaxSize(services_.settings.ReadInt(kSectionWave, kKeyMaxSize, kDefaultMaxSize));
}

void PlimtoneSession::ShowWarning(const std::string& text) {
  services_.messages.ShowMessage(text, MessageIcon::Warning);
}

uint32_t PlimtoneSession::ImportWave(int generator) {
  if (!askWaveInPath)
    return 0;
  const std::optional<std::string> path = askWaveInPath(generator);
  if (!path)
    return 0;
  const std::optional<int32_t> samples = ImportWaveFileChecked(*path, services_.messages);
  if (!samples)
    return 0;
  document_->sources()[generator == 1 ? 1 : 0].wavePath = *path;
  return *samples > 0 ? static_cast<uint32_t>(*samples) : 0;
}

bool PlimtoneSession::ChooseRom(int generator) {
  if (!chooseRom)
    return false;
  RomSelector& selector = document_->romSelector();
  if (!chooseRom(selector, services_.romList, services_.romFolder))
    return false;
  GeneratorSource& source = document_->sources()[generator == 1 ? 1 : 0];
  source.romPath = selector.chosenPath;
  source.romName = selector.chosenName;
  return true;
}

RandomGenerator& PlimtoneSession::Random() {
  return runState_.random;
}

const std::vector<std::string>& PlimtoneSession::RomList() {
  return services_.romList;
}

std::string PlimtoneSession::SelectRomByIndex(int32_t k) {
  RomSelector& selector = document_->romSelector();
  selector.SelectRomByIndex(k, services_.romList, services_.romFolder, services_.messages);
  return selector.chosenName;
}

void PlimtoneSession::PostPreview() {
  previewPosted_ = true;
  if (onPreviewPosted)
    onPreviewPosted();
}

}  // namespace plim
