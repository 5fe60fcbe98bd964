// Plimtone: the desktop sound-effect synthesiser.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QMessageBox>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "samples/file_error.h"
#include "samples/private_folder.h"
#include "samples/rom_folder.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/main_frame.h"
#include "ui/desktop/platform_qt.h"
#include "ui/desktop/sound_output_qt.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  plim::ApplyDesktopLook(app);
  plim::InstallJapaneseQtTranslations(app);

  plim::QtSettingsSource settings;
  plim::QtMessageSink messages;
  plim::QtSoundOutput sound;
  plim::QtDialogs dialogs;
  plim::DesktopServices services;
  services.settings = &settings;
  services.messages = &messages;
  services.sound = &sound;
  services.dialogs = &dialogs;
  services.urlOpener = plim::DesktopUrlOpener();
  services.processRunner = plim::DefaultProcessRunner();
  services.programPath = QCoreApplication::applicationFilePath();
  // The preview files live in a folder of this run's own, in the user's runtime folder when
  // there is one that is the user's alone, else in the temporary folder: another instance or
  // another user can neither read nor replace them. The folder goes when the program ends.
  std::unique_ptr<plim::PrivateFolder> previewFolder;
  try {
    previewFolder = std::make_unique<plim::PrivateFolder>(
        "plimtone",
        std::vector<std::string>{plim::TrustedRuntimeFolder(std::getenv("XDG_RUNTIME_DIR")),
                                 QDir::tempPath().toStdString()});
  } catch (const plim::FileError& error) {
    QMessageBox::critical(nullptr, QStringLiteral("Plimtone"),
                          QString::fromStdString(error.what()));
    return 1;
  }
  services.tempFolder = QString::fromStdString(previewFolder->path());
  services.dataHome = plim::UserDataHome();
  services.userRomFolder = plim::UserRomFolderPath();

  sound.SetMessages(&messages);

  // The render's buffers (as large as "Wave"/"MaxSize" asks) are made with the window: short
  // of memory for them, the program says so before any window shows and ends.
  std::unique_ptr<plim::CMainFrame> frame;
  try {
    frame = std::make_unique<plim::CMainFrame>(services);
  } catch (const std::bad_alloc&) {
    frame.reset();
    std::fprintf(stderr, "plimtone: %s\n", plim::kMsgOutOfMemory);
    try {
      QMessageBox::critical(nullptr, QStringLiteral("Plimtone"),
                            QString::fromUtf8(plim::kMsgOutOfMemory));
    } catch (const std::bad_alloc&) {
      // Not even for the message box: the line on the standard error stays.
    }
    return 1;
  }
  messages.setParent(frame.get());
  // The form's first update opens the file named on the command line, then the window shows.
  frame->OpenCommandLine(app.arguments().mid(1));
  frame->show();
  const int status = app.exec();
  messages.setParent(nullptr);
  return status;
}
