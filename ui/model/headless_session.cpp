/*
 * Builds a PlimtoneSession from the caller's services. For each of the six service pointers left
 * null, it uses the matching idle service owned by this object. The folders, program path, ROM
 * list and clock are moved into the session's services as given.
 */
#include "ui/model/headless_session.h"

#include <utility>

namespace plim {

namespace {

// Returns the caller's service, or the idle one when none is given. The reference stays valid
// because the idle members belong to a base that is built before the session and destroyed after
// it.
template <class Service>
Service& GivenOr(Service* given, Service& idle) {
  return given != nullptr ? *given : idle;
}

}  // namespace

HeadlessSession::HeadlessSession(HeadlessServices services)
    : PlimtoneSession(SessionServices{
          .settings = GivenOr<SettingsSource>(services.settings, idleSettings),
          .messages = GivenOr<MessageSink>(services.messages, idleMessages),
          .sound = GivenOr<SoundOutput>(services.sound, idleSound),
          .saveDialog = GivenOr<SaveFileDialog>(services.saveDialog, idleSaveDialog),
          .fileOps = GivenOr<FileOps>(services.fileOps, idleFileOps),
          .progress = GivenOr<ProgressSink>(services.progress, idleProgress),
          .tempFolder = std::move(services.tempFolder),
          .romFolders = std::move(services.romFolders),
          .programPath = std::move(services.programPath),
          .romList = std::move(services.romList),
          .clockSeconds = std::move(services.clockSeconds)}) {}

}  // namespace plim
