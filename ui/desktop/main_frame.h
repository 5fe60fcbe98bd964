// CMainFrame: the main window around the form. Menus, toolbar, accelerators and the form's
// buttons all issue the same numbered commands, which ExecuteCommand routes to the session
// (document and form) or handles itself (files, recent files, web pages, association, About).
#pragma once

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "document/document.h"
#include "document/platform.h"
#include "engine/services.h"
#include "ui/desktop/platform_qt.h"
#include "ui/desktop/recent_files.h"
#include "ui/model/control_ids.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;

namespace plim {

class CPlimtoneView;
class CWaveformView;
class DesktopDialogs;
class PlimtoneSession;

// Everything the window needs from the platform; tests pass fakes.
struct DesktopServices {
  SettingsSource* settings = nullptr;
  MessageSink* messages = nullptr;
  SoundOutput* sound = nullptr;
  DesktopDialogs* dialogs = nullptr;
  UrlOpener urlOpener;
  ProcessRunner processRunner;
  QString programPath;  // the running executable
  QString tempFolder;   // the user's temporary folder
  QString dataHome;     // where the file association is written
  // The user's own rom folder (UserRomFolderPath()), looked in after the one beside the
  // program; empty: none.
  std::string userRomFolder;
};

// Progress of the render shown at once in the form's progress bar.
// The render's progress on the window's bar. The render blocks the window, so a step must be
// painted at once to be seen; but painting a step costs about a tenth of a millisecond, and a
// screen shows a new picture only every frame. A step is painted at once when a frame's time
// has passed since the last painted one; the bar takes the others without painting, and the
// next paint shows where it stands.
class ProgressBarSink : public ProgressSink {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kFrame{16};

  explicit ProgressBarSink(Clock clock = std::chrono::steady_clock::now)
      : clock_(std::move(clock)) {}
  void setBar(QProgressBar* bar) { bar_ = bar; }
  void SetProgress(int position) override;

 private:
  QProgressBar* bar_ = nullptr;
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> lastPaint_;
};

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(const DesktopServices& services, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Runs a command by its number, as a menu item, toolbar button, accelerator or form button
  // does. Returns false for a number nothing handles. A command short of memory shows
  // "メモリが足りません。" and the program goes on.
  bool ExecuteCommand(CommandId command);
  // The framework's open-document path: opens a patch, titles the window and puts the file on
  // the recent-file list. False when the file was not opened (the message has been shown).
  bool OpenDocumentFile(const QString& path);
  // The program's command line (arguments after the program name).
  void OpenCommandLine(const QStringList& arguments);
  // The path the command line names: the arguments taken whole as one path, then one leading
  // and one trailing double quote removed when the text is at least two characters long.
  static QString CommandLinePath(const QStringList& arguments);

  PlimtoneSession& session() { return *session_; }
  CPlimtoneView* view() const { return view_; }
  CWaveformView* waveform() const { return waveform_; }
  QAction* action(CommandId command) const;
  const RecentFileList& recentFiles() const { return recentFiles_; }
  QString statusText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool RunCommand(CommandId command);
  void CreateMenus();
  void CreateToolBar();
  void CreateAccelerators();
  // The command's one action; keys given here trigger it from anywhere in the window.
  QAction* MakeAction(CommandId command, const QString& text, const QList<QKeySequence>& keys = {});
  void UpdateTitle();
  void UpdateRecentMenu();
  // OpenDocumentFile, telling how the open went.
  PlimtoneDocument::OpenResult OpenFile(const QString& path);
  // A file of the recent-file list, opened as OpenDocumentFile opens it. A file that is no
  // longer there leaves the list; one that is there but cannot be opened stays on it.
  void OpenRecentFile(int index);
  void UpdateCommandStates();
  bool SaveDocument(bool askName);
  void Associate();
  // "バリエーションを書き出す(&X)...": asks for the count and the folder, then writes the
  // variations with a progress window that can cancel them (PlimtoneSession::WriteVariations).
  void WriteVariations();
  // "書き出しの設定...": the export settings dialog over the settings profile's "Export" section.
  void ChooseExportSettings();

  DesktopServices services_;
  StdFileOps fileOps_;
  ProgressBarSink progress_;
  std::unique_ptr<SaveFileDialog> saveDialog_;
  std::unique_ptr<PlimtoneSession> session_;
  CPlimtoneView* view_ = nullptr;
  CWaveformView* waveform_ = nullptr;
  bool waveformPosted_ = false;  // the picture of a sound just started is on its way
  RecentFileList recentFiles_;
  std::map<CommandId, QAction*> actions_;
  QMenu* fileMenu_ = nullptr;
  QAction* recentSeparator_ = nullptr;
  std::vector<QAction*> recentActions_;
  QLabel* idleLabel_ = nullptr;
  bool writingVariations_ = false;  // the progress window takes events: no second export
};

}  // namespace plim
