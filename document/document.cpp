#include "document/document.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "document/patch_file.h"
#include "document/sound_export.h"
#include "document/wav_writer.h"
#include "samples/file_error.h"
#include "samples/rom_folder.h"
#include "samples/rom_selector.h"
#include "samples/safe_file.h"
#include "samples/sample_sources.h"

namespace plim {

// The render's seam to the sample sources: a generator on "ROM" or "WaveIn" reads the file
// named by its source record, afresh at every render.
class PlimtoneDocument::SampleSources : public SampleSourceSeam {
 public:
  explicit SampleSources(PlimtoneDocument& document) : document_(document) {}

  void RenderSource(int generatorIndex, int waveform, double period, int32_t count,
                    int32_t* samples, int32_t capacity) override {
    if (generatorIndex < 0 || generatorIndex > 1) {
      return;
    }
    const GeneratorSource& source = document_.patch_.sources[static_cast<size_t>(generatorIndex)];
    if (waveform == kWaveformWaveIn) {
      RenderWaveSource(source.wavePath, period, count, maxSize, samples, capacity,
                       document_.messages_);
    } else if (waveform == kWaveformRom) {
      RenderRomSource(source.romPath, period, count, samples, capacity, document_.messages_);
    }
  }

  int32_t maxSize = kDefaultMaxSize;  // "MaxSize" as read for the current render

 private:
  PlimtoneDocument& document_;
};

namespace {

std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') {
    folder.push_back('/');
  }
  return folder;
}

}  // namespace

std::string FileTitleOf(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void StdFileOps::Remove(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw FileError::FromErrno(ec.value(), path);
}

void StdFileOps::Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec)
    throw FileError::FromErrno(ec.value(), to);
}

void StdFileOps::CopyOverwrite(const std::string& from, const std::string& to) {
  CopyFileSafely(from, to);
}

PlimtoneDocument::PlimtoneDocument(SettingsSource& settings, MessageSink& messages,
                                   SoundOutput& sound, SaveFileDialog& saveDialog, FileOps& fileOps,
                                   RunState& runState, std::string tempFolder,
                                   RomFolders romFolders, ProgressSink& progress)
    : settings_(settings),
      messages_(messages),
      sound_(sound),
      saveDialog_(saveDialog),
      fileOps_(fileOps),
      runState_(runState),
      progress_(progress),
      tempFolder_(WithTrailingSeparator(std::move(tempFolder))),
      romFolders_(std::move(romFolders)),
      renderWavPath_(tempFolder_ + kRenderWavName),
      playWavPath_(tempFolder_ + kPlayWavName),
      renderer_(SanitizedMaxSize(settings.ReadInt(kSectionWave, kKeyMaxSize, kDefaultMaxSize))),
      romSelector_(std::make_unique<RomSelector>()),
      sampleSources_(std::make_unique<SampleSources>(*this)) {
  // The scratch folder is held from the start: one put in its place later is never written
  // into. A folder that is not there yet is looked for again at the first preview.
  try {
    ScratchFolder();
  } catch (const FileError&) {
  }
}

PlimtoneDocument::~PlimtoneDocument() {
  JoinReplayWorker();
  if (scratchFd_ >= 0)
    ::close(scratchFd_);
}

int PlimtoneDocument::ScratchFolder() {
  if (scratchFd_ < 0)
    scratchFd_ = OpenPrivateFolder(tempFolder_, renderWavPath_);
  return scratchFd_;
}

void PlimtoneDocument::NewPatch() {
  SetUntitled();
  patch_ = ResetPatch(patch_.sources);
  runState_.random.Seed(ReadSeconds(runState_.clockSeconds));
}

PlimtoneDocument::OpenResult PlimtoneDocument::OpenPatch(const std::string& path, EmptyFile empty) {
  FileBytes file;
  try {
    file = ReadFileBytes(path);
  } catch (const FileError& error) {
    messages_.ShowMessage(error.what(), MessageIcon::Warning);
    return error.kind() == FileErrorKind::NotFound ? OpenResult::Missing : OpenResult::Refused;
  }
  return OpenPatchData(file, path, empty);
}

PlimtoneDocument::OpenResult PlimtoneDocument::OpenPatchData(const FileBytes& file,
                                                             const std::string& path,
                                                             EmptyFile empty) {
  const PatchDecodeResult result = DecodePatchFile(file);
  switch (result.status) {
    case PatchDecodeStatus::Ok:
      patch_ = PatchFromStored(result.patch, patch_.sources, romFolders_);
      break;
    case PatchDecodeStatus::Empty:
      if (empty == EmptyFile::Refused) {
        // Nothing to read is a patch cut short before its first byte.
        messages_.ShowMessage(PatchDecodeMessage(PatchDecodeStatus::UnexpectedFormat),
                              MessageIcon::Warning);
        return OpenResult::Malformed;
      }
      // Nothing is read; the document still takes the file's name.
      SetDocumentPath(path);
      runState_.random.Seed(ReadSeconds(runState_.clockSeconds));
      return OpenResult::Empty;
    case PatchDecodeStatus::BadSignature:
      messages_.ShowMessage(PatchDecodeMessage(result.status), MessageIcon::Warning);
      return OpenResult::Refused;
    case PatchDecodeStatus::UnexpectedFormat:
    case PatchDecodeStatus::TooLarge:
      // Nothing of the file is taken: the patch, its name and the run's state stay.
      messages_.ShowMessage(PatchDecodeMessage(result.status), MessageIcon::Warning);
      return OpenResult::Malformed;
  }
  SetDocumentPath(path);
  runState_.random.Seed(ReadSeconds(runState_.clockSeconds));
  return OpenResult::Opened;
}

bool PlimtoneDocument::SavePatch(const std::string& path) {
  try {
    // The file is opened first, as the framework does, so an unwritable path reports its
    // error before the form's typing is checked. The previous file is replaced only once
    // the new one is complete.
    SafeFileWriter file(path);
    if (form_ != nullptr)
      form_->CheckTypedNumbers();
    const std::vector<uint8_t> bytes = EncodePatch(ToStoredPatch(patch_));
    file.Write(bytes.data(), bytes.size());
    file.Commit();
  } catch (const FileError& error) {
    messages_.ShowMessage(error.what(), MessageIcon::Warning);
    return false;
  }
  SetDocumentPath(path);
  return true;
}

bool PlimtoneDocument::RenderSound() {
  return RenderSoundInto(renderWavPath_, FileDurability::Scratch, RenderDestination::ScratchFile);
}

namespace {

std::string ExportFailedMessage(const std::string& path, const ExportError& error) {
  return FillText(kMsgExportFailed, {path, error.what()});
}

}  // namespace

std::optional<std::vector<uint8_t>> PlimtoneDocument::ExportedBytes(
    const ExportOptions& exportOptions) {
  try {
    return EncodeSound(renderer_.mainBuffer(), renderer_.sampleCount(), exportOptions);
  } catch (const ExportError& error) {
    messages_.ShowMessage(ExportFailedMessage(DescribeExport(exportOptions), error),
                          MessageIcon::Warning);
  } catch (const std::bad_alloc&) {
    messages_.ShowMessage(kMsgOutOfMemory, MessageIcon::Warning);
  }
  return std::nullopt;
}

bool PlimtoneDocument::RenderSoundTo(const std::string& path, FileDurability durability,
                                     const ExportOptions& exportOptions) {
  return RenderSoundInto(path, durability, RenderDestination::File, exportOptions);
}

std::optional<std::vector<uint8_t>> PlimtoneDocument::RenderExportedBytes(
    const ExportOptions& exportOptions) {
  std::vector<uint8_t> bytes;
  if (!RenderSoundInto(DescribeExport(exportOptions), FileDurability::Scratch,
                       RenderDestination::Memory, exportOptions, &bytes))
    return std::nullopt;
  return bytes;
}

bool PlimtoneDocument::RenderSoundInto(const std::string& path, FileDurability durability,
                                       RenderDestination destination,
                                       const ExportOptions& exportOptions,
                                       std::vector<uint8_t>* encoded) {
  // Step 1: the progress bar starts at 0.
  progress_.SetProgress(0);

  // Step 3: the form checks what is typed into its number boxes (a refused number has shown
  // its message and the render goes on), and the patch becomes the engine's values, the
  // envelopes in percent. Step 2 (clearing the buffers) opens Renderer::Render below.
  if (form_ != nullptr) {
    form_->CheckTypedNumbers();
  }
  RenderInput input{patch_.params};

  // Both settings are read afresh for every render. The buffers keep the size they were
  // made with, so a larger "MaxSize" written meanwhile is held to their capacity.
  RenderSettings renderSettings;
  renderSettings.maxSize =
      std::min(SanitizedMaxSize(settings_.ReadInt(kSectionWave, kKeyMaxSize, kDefaultMaxSize)),
               renderer_.capacity());
  renderSettings.generalPitch =
      settings_.ReadInt(kSectionWave, kKeyGeneralPitch, kDefaultGeneralPitch);
  sampleSources_->maxSize = renderSettings.maxSize;

  try {
    const int32_t count =
        renderer_.Render(input, renderSettings, runState_, progress_, sampleSources_.get());
    // Step 24: the first sampleCount samples, each cut to its upper 16 bits, into the WAV
    // file: the preview's scratch file in the temporary folder, rewritten at every render
    // (the preview does not wait for the disk to confirm it, and is written relative to the
    // handle on its private folder), or the user's file. An export in another format converts
    // and encodes the same samples (document/sound_export.h); a batch takes them encoded in
    // memory, with no file between.
    if (destination == RenderDestination::ScratchFile)
      WriteScratchWaveFile(ScratchFolder(), kRenderWavName, path, renderer_.mainBuffer(), count,
                           renderer_.outputBuffer());
    else if (destination == RenderDestination::Memory)
      *encoded = EncodeSound(renderer_.mainBuffer(), count, exportOptions);
    else
      WriteExportFile(path, renderer_.mainBuffer(), count, renderer_.outputBuffer(), exportOptions,
                      durability);
  } catch (const ExportError& error) {
    messages_.ShowMessage(ExportFailedMessage(path, error), MessageIcon::Warning);
    return false;
  } catch (const FileError& error) {
    // The command that asked for the render stops here; progress stays where it got to.
    messages_.ShowMessage(error.what(), MessageIcon::Warning);
    return false;
  } catch (const std::bad_alloc&) {
    // Likewise: the file that was there stays, and so does the sound played last.
    messages_.ShowMessage(kMsgOutOfMemory, MessageIcon::Warning);
    return false;
  }
  progress_.SetProgress(100);

  // Step 25: the render is complete; the progress bar goes back to 0.
  rendered_ = 1;
  progress_.SetProgress(0);
  return true;
}

bool PlimtoneDocument::OnPreview() {
  playing_ = 1;
  if (!RenderSound()) {
    return false;
  }
  // The rendered file is moved, not copied, to the file that is played; the file being
  // played is never the one the next render writes.
  // Within the private folder's handle: a link put there is replaced, never followed.
  try {
    RenameInFolder(ScratchFolder(), kRenderWavName, kPlayWavName, playWavPath_);
  } catch (const FileError& error) {
    messages_.ShowMessage(error.what(), MessageIcon::Warning);
    return false;
  }
  previewed_ = true;
  sound_.Stop();
  sound_.Play(playWavPath_);
  return true;
}

void PlimtoneDocument::JoinReplayWorker() {
  if (replayWorker_.joinable()) {
    replayWorker_.join();
  }
}

void PlimtoneDocument::OnReplay() {
  // Before the first preview of this run there is no sound to play again: preview it.
  if (!previewed_) {
    OnPreview();
    return;
  }
  // The previous worker only restarts the sound and clears the flag; waiting for it keeps
  // at most one worker alive and makes sure none outlives the document.
  JoinReplayWorker();
  sound_.Stop();
  playing_ = 1;
  auto replay = [this] {
    sound_.Stop();
    sound_.Play(playWavPath_);
    playing_ = 0;
  };
  try {
    replayWorker_ = std::thread(replay);
  } catch (const std::system_error&) {
    // No thread to be had: replay on this thread rather than leave the exit disabled.
    replay();
  } catch (const std::bad_alloc&) {
    replay();
  }
}

std::optional<PlimtoneDocument::WaveOutResult> PlimtoneDocument::OnWaveOut(
    const std::string& proposedName) {
  if (!rendered_ && !RenderSound()) {
    return std::nullopt;
  }
  // The file type kept from the last export is proposed through the name's extension (the
  // session's proposal carries it); a WAV file is proposed by its title alone, as always.
  const ExportChoice kept = ReadExportSettings(settings_);
  const ExportFormat keptFormat = kept.format.value_or(ExportFormat::Wav);
  std::string proposed = proposedName;
  if (proposed.empty()) {
    proposed = FileTitleOf(documentPath_.empty() ? programPath_ : documentPath_);
    if (keptFormat != ExportFormat::Wav)
      proposed += FormatExtension(keptFormat);
  }
  const std::optional<std::string> chosen = saveDialog_.AskWaveOutPath(proposed, ExportFolder());
  if (!chosen) {
    return std::nullopt;
  }
  const ExportFormat format = FormatOfPath(*chosen).value_or(ExportFormat::Wav);
  const ExportOptions options = ExportOptionsFor(format, kept);
  // The sound is rendered once more, straight into the user's file, which is replaced only
  // when complete: a failure (a full disk, a read-only file) is reported, and the file that
  // was there stays as it was. Only a folder that now holds the sound is remembered.
  if (!RenderSoundTo(*chosen, FileDurability::Durable, options))
    return std::nullopt;
  RememberExportFolder(FolderOf(*chosen));
  if (format != keptFormat)
    settings_.WriteString(kSectionExport, "Format", FormatWord(format));
  return WaveOutResult{*chosen, options};
}

std::string PlimtoneDocument::ExportFolder() const {
  return settings_.ReadString(kSectionString, kKeyFileFolder, "");
}

void PlimtoneDocument::RememberExportFolder(const std::string& folder) {
  settings_.WriteString(kSectionString, kKeyFileFolder, folder);
}

std::string PlimtoneDocument::RomPathFor(const std::string& name) const {
  return romFolders_.PathOf(name);
}

void PlimtoneDocument::SetDocumentPath(const std::string& path) {
  if (path.empty()) {
    SetUntitled();
    return;
  }
  documentPath_ = path;
  title_ = std::filesystem::path(path).filename().string();
}

void PlimtoneDocument::SetUntitled() {
  documentPath_.clear();
  title_ = kUntitledTitle;
}

}  // namespace plim
