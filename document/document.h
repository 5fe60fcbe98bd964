// The headless document: render state, the values the form cannot show at once, the two
// temporary WAV files and the PreView / RePlay / WaveOut commands. The platform comes in
// through the interfaces of engine/services.h and document/platform.h.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "document/platform.h"
#include "engine/patch_params.h"
#include "engine/render.h"
#include "engine/services.h"

namespace plim {

class RomSelector;  // samples/: the ROM selector's logic

// The per-filter values the document holds for both filter tabs.
struct FilterValues {
  int32_t lowPassOn = 0;  // "LpFilter"
  int32_t resonance = 1;  // "Reso", 1..99
  Envelope envelope{};    // cutoff envelope in percent
};

// The sample source fields of one generator.
struct GeneratorSource {
  std::string wavePath;  // "WaveIn" file (full path); lives only in this run
  std::string romName;   // sample ROM file name with extension, no folder
  std::string romPath;   // rom folder joined with romName
};

inline constexpr const char* kRenderWavName = "Plimtone.wav";
inline constexpr const char* kPlayWavName = "Plimtone2.wav";
inline constexpr const char* kSectionString = "String";
inline constexpr const char* kKeyFileFolder = "FileFolder";
inline constexpr const char* kUntitledTitle = "無題";

// The file title: the name without folder and extension ("/a/b/snd.pl2" -> "snd").
std::string FileTitleOf(const std::string& path);
// The folder part of a path, keeping the separator before the file name ("/a/b.wav" -> "/a/").
std::string FolderOf(const std::string& path);

class PlimtoneDocument {
 public:
  // tempFolder ends with a separator (one is added if it does not); romFolder is the "rom"
  // folder beside the program. Reads "Wave"/"MaxSize" once for the buffers.
  PlimtoneDocument(SettingsSource& settings, MessageSink& messages, SoundOutput& sound,
                   SaveFileDialog& saveDialog, FileOps& fileOps, RunState& runState,
                   std::string tempFolder, std::string romFolder, ProgressSink& progress);
  ~PlimtoneDocument();  // waits for a running replay worker
  PlimtoneDocument(const PlimtoneDocument&) = delete;
  PlimtoneDocument& operator=(const PlimtoneDocument&) = delete;

  void SetForm(DocumentForm* form) { form_ = form; }
  // The program's own file, whose title WaveOut proposes for an untitled document.
  void SetProgramPath(std::string programPath) { programPath_ = std::move(programPath); }

  // File New. Resets both filters' lowPassOn and resonance; the first call only marks
  // firstNewDone (the form resets itself when first shown), later calls run ResetForm.
  bool OnNewDocument();
  void OnPreview();
  void OnReplay();
  void OnWaveOut();
  bool ExitEnabled() const { return playing_.load() == 0; }

  // One render into renderWavPath. False when the WAV file could not be written: the file
  // error's message has been shown, progress stays where it was and rendered is unchanged.
  bool RenderSound();

  // Values the form and the patch file read and write.
  std::array<FilterValues, 2>& filters() { return filters_; }
  const std::array<FilterValues, 2>& filters() const { return filters_; }
  std::array<GeneratorSource, 2>& sources() { return sources_; }
  const std::array<GeneratorSource, 2>& sources() const { return sources_; }
  RomSelector& romSelector() { return *romSelector_; }

  const std::string& romFolder() const { return romFolder_; }
  // The rom folder joined with name (the folder itself when name is empty).
  std::string RomPathFor(const std::string& name) const;
  // Loading a patch: each stored name reduced to its file name, both romPaths rebuilt.
  void ApplyStoredRomNames(const std::array<std::string, 2>& storedNames);

  // The document's file: "" while untitled.
  const std::string& documentPath() const { return documentPath_; }
  const std::string& title() const { return title_; }
  void SetDocumentPath(const std::string& path);
  void SetUntitled();

  const std::string& renderWavPath() const { return renderWavPath_; }
  const std::string& playWavPath() const { return playWavPath_; }
  int rendered() const { return rendered_; }
  int playing() const { return playing_.load(); }
  int firstNewDone() const { return firstNewDone_; }

  const Renderer& renderer() const { return renderer_; }
  int32_t maxSize() const { return renderer_.capacity(); }
  SettingsSource& settings() { return settings_; }
  MessageSink& messages() { return messages_; }
  RunState& runState() { return runState_; }

  // Waits until a replay started by OnReplay has restarted the sound.
  void JoinReplayWorker();

 private:
  class SampleSources;

  SettingsSource& settings_;
  MessageSink& messages_;
  SoundOutput& sound_;
  SaveFileDialog& saveDialog_;
  FileOps& fileOps_;
  RunState& runState_;
  ProgressSink& progress_;
  DocumentForm* form_ = nullptr;

  std::string tempFolder_;
  std::string romFolder_;
  std::string programPath_;
  std::string renderWavPath_;
  std::string playWavPath_;
  std::string documentPath_;
  std::string title_ = kUntitledTitle;

  Renderer renderer_;
  std::array<FilterValues, 2> filters_{};
  std::array<GeneratorSource, 2> sources_{};
  std::unique_ptr<RomSelector> romSelector_;
  std::unique_ptr<SampleSources> sampleSources_;

  int rendered_ = 0;
  std::atomic<int> playing_{0};
  int firstNewDone_ = 0;

  // RePlay's worker. It uses the document after OnReplay returns, so the document keeps it
  // and joins it before starting the next one and in its destructor: the worker never
  // outlives the document.
  std::thread replayWorker_;
};

}  // namespace plim
