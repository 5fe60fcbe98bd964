// What every kind of plimtone-render run shares: one session of the program as a run of the
// desktop program holds it (settings, document, temporary folder, messages on stderr), the
// files a run reads, and the files each patch of it becomes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_jobs.h"
#include "cli/profile_settings.h"
#include "cli/render_cli.h"
#include "cli/render_options.h"
#include "document/document.h"
#include "document/platform.h"
#include "samples/interrupt_cleanup.h"
#include "samples/rom_folder.h"

namespace plim {

class MadeBatch;

// The desktop program's messages, on stderr after the program's name.
class StderrMessages : public MessageSink {
 public:
  explicit StderrMessages(std::ostream& err) : err_(&err) {}
  void ShowMessage(const std::string& text, MessageIcon) override {
    *err_ << "plimtone-render: " << text << "\n";
    ++count;
  }
  // A batch collects each patch's messages and shows them in patch order.
  void Redirect(std::ostream& err) { err_ = &err; }
  int count = 0;

 private:
  std::ostream* err_;
};

// A private temporary folder for the run's "Plimtone.wav" and "Plimtone2.wav", so that the
// desktop program's files in the shared temporary folder are never touched. It is removed at
// the end of the run, and when the run is interrupted (samples/interrupt_cleanup.h). Its name
// carries the process id, so that one left by a run killed outright is removed by a later run
// (samples/private_folder.h), as the desktop program's are.
class RunFolder {
 public:
  explicit RunFolder(const std::string& root);
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  RemoveOnInterrupt registration_;  // released once the folder is gone
};

// A file the run reads, which no output may replace.
struct RunInput {
  std::string what;  // "the input patch", ...
  std::string path;
};

// The --wave1 and --wave2 files, the patch files given and the sample ROM files they name.
std::vector<RunInput> InputsOfRun(const RenderOptions& o, const RomFolders& romFolders);
std::vector<std::string> PathsOf(const std::vector<RunInput>& inputs);

// Where the run looks for sample ROM files: the --rom-dir folder alone, else the rom folder
// beside the program, then the user's own, as in the desktop program.
RomFolders RunRomFolders(const RenderOptions& o, const CliEnvironment& environment);

// One patch's name and the files it becomes.
struct PatchFiles {
  std::string patch;  // "" for the reset patch
  std::string output;
  std::string dump;  // "" without --dump-int32
  // A patch the run made (--category): its file's bytes, going with its sound to made patch
  // `madeIndex` of the batch. It is rendered as a fresh run renders that file.
  std::vector<uint8_t> madeBytes;
  bool made = false;
  size_t madeIndex = 0;
};

// One document of the program, as a run of the desktop program holds it, with its own
// temporary folder: the run's main one, or one more for a thread of a batch.
struct CliSession : BatchSession {
  // err: where the session's start-up reports go; nullptr for a batch thread's session,
  // whose every report repeats one of the main session's.
  // runSeconds: the clock of the whole run (see RunRenderCli).
  // wavePaths: the --wave1 / --wave2 files as the main session imported them (empty: none).
  static std::unique_ptr<CliSession> Make(const RenderOptions& o, const CliEnvironment& environment,
                                          uint32_t runSeconds,
                                          const std::array<std::string, 2>& wavePaths,
                                          std::ostream* err);

  bool Open(size_t index, std::ostream& log) override;
  // The run's shared state is the random generator and the running value of the "FeedBack"
  // waveform. Opening a patch reseeds the generator from the run's clock, one reading for
  // the whole run, and the "Phase" effect reseeds it from the same clock, so a patch's sound
  // depends on the patches before it only through "FeedBack", or when an empty file keeps
  // the previous patch's controls.
  bool DependsOnEarlierPatches(size_t index) override;
  bool RenderAndWrite(size_t index, std::ostream& log) override;

  PlimtoneDocument& document() { return *documentPtr; }

  std::ostringstream discarded;
  RunFolder runFolder;
  ProfileSettings settings;
  StderrMessages messages;
  NoSound sound;
  NoSaveDialog saveDialog;
  StdFileOps fileOps;
  NoProgress progress;
  RunState runState;
  std::unique_ptr<PlimtoneDocument> documentPtr;
  const std::vector<PatchFiles>* files = nullptr;
  MadeBatch* batch = nullptr;   // where made patches and their sounds go
  ExportOptions exportOptions;  // the format of the sounds of patch files (RenderOptions)

 private:
  CliSession(const RenderOptions& o, const CliEnvironment& environment, std::ostream* err);
};

// The --wave1 / --wave2 files, imported into the main session's patch as the desktop program
// imports them; their full paths for the other sessions. False when one cannot be used (the
// message is out).
bool ImportWaveSources(const RenderOptions& o, CliSession& session,
                       std::array<std::string, 2>& wavePaths, std::ostream& err);

// A settings profile left unread (over 1 MiB, or no regular file) is no silent default: the
// user is told why. (The desktop program reads a profile of any size; it too leaves one that is
// no regular file unread.)
void WarnOfLargeProfiles(std::ostream& err);

}  // namespace plim
