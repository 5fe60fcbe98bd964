// A run of the program's session without a screen: the benchmarks, the fuzz targets and the
// tests build theirs here (plimtone-render holds a document of its own, cli/cli_session.h). The
// caller names the services it cares about; every other one does nothing.
#pragma once

#include <string>
#include <vector>

#include "document/platform.h"
#include "engine/services.h"
#include "samples/rom_folder.h"
#include "ui/model/session.h"

namespace plim {

// The services of a headless session, given by name:
//   HeadlessSession session({.messages = &messages, .tempFolder = folder, .clockSeconds = clock});
// A service left null does nothing (DefaultSettings, NoMessages, NoSound, NoSaveDialog,
// NoProgress); file operations default to StdFileOps. The session writes its WAV files into
// tempFolder, which must exist and end with a separator.
struct HeadlessServices {
  SettingsSource* settings = nullptr;
  MessageSink* messages = nullptr;
  SoundOutput* sound = nullptr;
  SaveFileDialog* saveDialog = nullptr;
  FileOps* fileOps = nullptr;
  ProgressSink* progress = nullptr;
  std::string tempFolder{};
  RomFolders romFolders{};
  std::string programPath{};
  std::vector<std::string> romList{};
  SecondsClock clockSeconds{};  // empty: the system clock
};

namespace headless_detail {

// The do-nothing services a headless session owns. A base class of HeadlessSession, listed
// before the session, so that they are built before it and outlive it.
struct IdleServices {
  DefaultSettings idleSettings;
  NoMessages idleMessages;
  NoSound idleSound;
  NoSaveDialog idleSaveDialog;
  StdFileOps idleFileOps;
  NoProgress idleProgress;
};

}  // namespace headless_detail

class HeadlessSession : private headless_detail::IdleServices, public PlimtoneSession {
 public:
  // Not started yet: the caller sets the session's hooks it needs, then calls Start().
  explicit HeadlessSession(HeadlessServices services);
};

}  // namespace plim
