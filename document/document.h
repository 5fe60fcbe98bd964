// The headless document: the patch, its file, the render state, the two temporary WAV files
// and the New / Open / Save / PreView / RePlay / WaveOut commands. The platform comes in
// through the interfaces of engine/services.h and document/platform.h.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "document/export_options.h"
#include "document/patch.h"
#include "document/patch_file.h"
#include "document/platform.h"
#include "engine/patch_params.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/translatable.h"
#include "samples/safe_file.h"

namespace plim {

class RomSelector;  // samples/: the ROM selector's logic

inline constexpr const char* kRenderWavName = "Plimtone.wav";
inline constexpr const char* kPlayWavName = "Plimtone2.wav";
inline constexpr const char* kSectionString = "String";
inline constexpr const char* kKeyFileFolder = "FileFolder";
inline constexpr const char* kUntitledTitle = PLIM_TRANSLATABLE("Messages", "無題");
// An export in another format that libsndfile or libsoxr could not make: %1 the file, then the
// library's reason (%2, in English as the library gives it) on a line of its own.
inline constexpr const char* kMsgExportFailed =
    PLIM_TRANSLATABLE("Messages", "%1 を書き出せませんでした。\n%2");

// The file title: the name without folder and extension ("/a/b/snd.pl2" -> "snd").
std::string FileTitleOf(const std::string& path);
// The folder part of a path, keeping the separator before the file name ("/a/b.wav" -> "/a/").
std::string FolderOf(const std::string& path);

class PlimtoneDocument {
 public:
  // tempFolder ends with a separator (one is added if it does not); romFolders are where the
  // sample ROM files are looked for: the "rom" folder beside the program, then the user's own.
  // Reads "Wave"/"MaxSize" once for the buffers.
  PlimtoneDocument(SettingsSource& settings, MessageSink& messages, SoundOutput& sound,
                   SaveFileDialog& saveDialog, FileOps& fileOps, RunState& runState,
                   std::string tempFolder, RomFolders romFolders, ProgressSink& progress);
  ~PlimtoneDocument();  // waits for a running replay worker
  PlimtoneDocument(const PlimtoneDocument&) = delete;
  PlimtoneDocument& operator=(const PlimtoneDocument&) = delete;

  void SetForm(DocumentForm* form) { form_ = form; }
  // The program's own file, whose title WaveOut proposes for an untitled document.
  void SetProgramPath(std::string programPath) { programPath_ = std::move(programPath); }

  // ---- The patch and its file ----
  Patch& patch() { return patch_; }
  const Patch& patch() const { return patch_; }

  // File New (and the program's start): the reset patch, keeping the sample sources; the
  // document is untitled and the random generator takes a fresh seed from the clock.
  void NewPatch();
  // File Open. The whole file is read and decoded before anything changes, and every failure
  // shows its message and changes nothing: a file that is not there, nor perhaps its folder
  // (Missing), an unreadable file or a wrong signature (Refused), a malformed or too large file
  // (Malformed). An empty file keeps the patch and takes the file's name (Empty), unless the
  // caller refuses empty files: then it is Malformed with the message of a truncated file, and
  // nothing changes. Opened and empty files reseed the random generator from the clock.
  enum class OpenResult { Opened, Empty, Missing, Refused, Malformed };
  enum class EmptyFile { Opens, Refused };
  static bool OpenSucceeded(OpenResult result) {
    return result == OpenResult::Opened || result == OpenResult::Empty;
  }
  OpenResult OpenPatch(const std::string& path, EmptyFile empty = EmptyFile::Opens);
  OpenResult OpenPatchData(const FileBytes& file, const std::string& path,
                           EmptyFile empty = EmptyFile::Opens);
  // File Save / Save As: the form's typing is committed first (a refused number shows its
  // message; saving goes on with the patch's value); true when written, and the document takes the
  // name. A failure shows its message and leaves any file that was there as it was.
  bool SavePatch(const std::string& path);

  // Renders and plays the sound; false when the render failed (its message has been shown and
  // the play file is the one of the last preview).
  bool OnPreview();
  void OnReplay();
  // WaveOut: asks for the file (proposing proposedName, or the document's title, else the
  // program's, when it is empty) and writes the sound there; the file written and its format,
  // or nothing when the dialog was cancelled or the write failed (its message has been shown).
  // The format is the file type chosen in the dialog (the file's extension; any other name is a
  // WAV file) with the rate, depth, peak and trimming of the settings profile's "Export"
  // section (ExportOptionsFor); the file type is kept there for the next time.
  struct WaveOutResult {
    std::string path;
    ExportOptions options;
  };
  std::optional<WaveOutResult> OnWaveOut(const std::string& proposedName = {});
  // The folder the last sound export went to (WaveOut, the variations): where the next one's
  // dialog starts. "" before the first.
  std::string ExportFolder() const;
  void RememberExportFolder(const std::string& folder);
  bool ExitEnabled() const { return playing_.load() == 0; }

  // One render into renderWavPath. False when the WAV file could not be written: the file
  // error's message has been shown, progress stays where it was and rendered is unchanged.
  bool RenderSound();
  // The same render written straight into path: WaveOut's file and plimtone-render's outputs
  // (Durable), the preview's file (Scratch), in the export format given (the default: the
  // program's own WAV file). A render short of memory shows kMsgOutOfMemory, an export that
  // cannot be made kMsgExportFailed, and returns false; the file that was at path stays as it
  // was.
  bool RenderSoundTo(const std::string& path, FileDurability durability,
                     const ExportOptions& exportOptions = {});
  // The last render's sound encoded in the export format, as RenderSoundTo would write it;
  // nothing when it cannot be made (kMsgExportFailed has been shown).
  std::optional<std::vector<uint8_t>> ExportedBytes(const ExportOptions& exportOptions);
  // One render encoded in the export format straight from its samples, the bytes RenderSoundTo
  // would write, into no file (a batch writes them itself); nothing when the render or the
  // encoding failed (its message has been shown, kMsgExportFailed naming the format).
  std::optional<std::vector<uint8_t>> RenderExportedBytes(const ExportOptions& exportOptions);

  RomSelector& romSelector() { return *romSelector_; }

  const RomFolders& romFolders() const { return romFolders_; }
  // The file of the ROM name in the first rom folder that holds it (RomFolders::PathOf).
  std::string RomPathFor(const std::string& name) const;

  // The document's file: "" while untitled.
  const std::string& documentPath() const { return documentPath_; }
  const std::string& title() const { return title_; }
  void SetDocumentPath(const std::string& path);
  void SetUntitled();

  const std::string& renderWavPath() const { return renderWavPath_; }
  const std::string& playWavPath() const { return playWavPath_; }
  int rendered() const { return rendered_; }
  int playing() const { return playing_.load(); }

  const Renderer& renderer() const { return renderer_; }
  int32_t maxSize() const { return renderer_.capacity(); }
  SettingsSource& settings() { return settings_; }
  MessageSink& messages() { return messages_; }
  RunState& runState() { return runState_; }

  // Waits until a replay started by OnReplay has restarted the sound.
  void JoinReplayWorker();

 private:
  class SampleSources;

  // Where a render goes: the preview's scratch WAV file, the file at path, or memory (encoded,
  // path then only naming the sound in a message).
  enum class RenderDestination { ScratchFile, File, Memory };
  bool RenderSoundInto(const std::string& path, FileDurability durability,
                       RenderDestination destination, const ExportOptions& exportOptions = {},
                       std::vector<uint8_t>* encoded = nullptr);
  // The handle on the temporary folder the preview files are written relative to; throws
  // FileError naming the render file when the folder is missing or not this user's own.
  int ScratchFolder();

  SettingsSource& settings_;
  MessageSink& messages_;
  SoundOutput& sound_;
  SaveFileDialog& saveDialog_;
  FileOps& fileOps_;
  RunState& runState_;
  ProgressSink& progress_;
  DocumentForm* form_ = nullptr;

  std::string tempFolder_;
  int scratchFd_ = -1;
  RomFolders romFolders_;
  std::string programPath_;
  std::string renderWavPath_;
  std::string playWavPath_;
  std::string documentPath_;
  std::string title_ = kUntitledTitle;

  Renderer renderer_;
  Patch patch_ = ResetPatch();
  std::unique_ptr<RomSelector> romSelector_;
  std::unique_ptr<SampleSources> sampleSources_;

  int rendered_ = 0;
  bool previewed_ = false;  // a preview of this run is in playWavPath
  std::atomic<int> playing_{0};

  // RePlay's worker. It uses the document after OnReplay returns, so the document keeps it
  // and joins it before starting the next one and in its destructor: the worker never
  // outlives the document.
  std::thread replayWorker_;
};

}  // namespace plim
