// A main window wired to recording fakes, in fresh temporary folders: settings profile,
// temporary folder, program folder (with its rom folder) and the user's data folder (where
// the user's own rom folder would be).
#pragma once

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/desktop/dialogs.h"
#include "ui/desktop/form_view.h"
#include "ui/desktop/main_frame.h"
#include "ui/desktop/platform_qt.h"
#include "ui/desktop/sound_output_qt.h"
#include "ui/model/session.h"

namespace plim::testing {

// Records every play with the bytes of the file as they were at that moment. Plays come from
// the window thread and from the replay worker.
class FakeSound : public SoundOutput {
 public:
  struct PlayRecord {
    std::string path;
    QByteArray bytes;
  };
  void Play(const std::string& path) override {
    QFile f(QString::fromStdString(path));
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
      bytes = f.readAll();
    std::lock_guard<std::mutex> lock(mutex_);
    plays_.push_back({path, bytes});
    playing_ = true;
  }
  void Stop() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++stops_;
    playing_ = false;
  }
  bool IsPlaying() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return playing_;
  }
  // The sound has been heard to its end.
  void Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    playing_ = false;
  }
  size_t playCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return plays_.size();
  }
  PlayRecord lastPlay() {
    std::lock_guard<std::mutex> lock(mutex_);
    return plays_.empty() ? PlayRecord{} : plays_.back();
  }
  int stopCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stops_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<PlayRecord> plays_;
  int stops_ = 0;
  bool playing_ = false;
};

struct RecordingMessages : MessageSink {
  std::vector<std::string> texts;
  // What happens while the message is up (a test shows a real modal box here).
  std::function<void(const std::string& text)> whileShown;
  void ShowMessage(const std::string& text, MessageIcon) override {
    texts.push_back(text);
    if (whileShown)
      whileShown(text);
  }
};

// A real modal message box, as the program shows one, which the user closes with Enter: the
// focus leaves the window while it is up and comes back after.
inline void ShowModalBoxClosedByEnter(QWidget* parent, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Plimtone"), QString::fromStdString(text),
                  QMessageBox::Ok, parent);
  // Enter goes to the box's own focused button once the box is up, however long that takes.
  QTimer press;
  press.setInterval(20);
  QObject::connect(&press, &QTimer::timeout, &box, [&box] {
    if (!box.isVisible())
      return;
    QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, Qt::Key_Return);
  });
  press.start();
  box.exec();
}

// Dialog answers set by the test; a missing answer is a cancel.
struct FakeDialogs : DesktopDialogs {
  std::deque<QString> openPaths, savePaths, waveInPaths, waveOutPaths;
  AssociationAnswer association = AssociationAnswer::Cancel;
  SaveChangesAnswer saveChanges = SaveChangesAnswer::No;  // closing drops the changes
  int saveChangesAsked = 0;
  int aboutShown = 0;
  int romChooserShown = 0;
  int waveOutAsked = 0;
  std::deque<ExportChoice> exportChoices;   // "書き出しの設定..." answers OK with these
  std::optional<ExportChoice> exportShown;  // what the last one showed
  // "バリエーションを書き出す": the answers, the folder the question showed first, and its
  // progress window's values; the user cancels once it has shown cancelAfter values.
  std::deque<int> variationCounts;
  std::deque<QString> variationFolders;
  QString variationFolderShown;
  std::vector<int> progressValues;
  int progressMaximum = -1;
  size_t cancelAfter = SIZE_MAX;
  bool progressOpen = false;
  std::function<void()> whileInProgress;  // what the user does at each step meanwhile

  struct FakeProgress : TaskProgress {
    explicit FakeProgress(FakeDialogs& dialogs) : dialogs_(dialogs) {
      dialogs_.progressOpen = true;
    }
    ~FakeProgress() override { dialogs_.progressOpen = false; }
    void SetValue(int value) override {
      dialogs_.progressValues.push_back(value);
      if (dialogs_.whileInProgress)
        dialogs_.whileInProgress();
    }
    bool Cancelled() override { return dialogs_.progressValues.size() >= dialogs_.cancelAfter; }
    FakeDialogs& dialogs_;
  };

  static std::optional<QString> Take(std::deque<QString>& queue) {
    if (queue.empty())
      return std::nullopt;
    QString path = queue.front();
    queue.pop_front();
    return path;
  }
  std::optional<QString> AskOpenPatchPath(QWidget*) override { return Take(openPaths); }
  std::optional<QString> AskSavePatchPath(QWidget*, const QString&) override {
    return Take(savePaths);
  }
  std::optional<QString> AskWaveInPath(QWidget*) override { return Take(waveInPaths); }
  QString waveOutProposed, waveOutFolder;  // what the last WaveOut dialog showed first
  std::optional<QString> AskWaveOutPath(QWidget*, const QString& proposed,
                                        const QString& folder) override {
    ++waveOutAsked;
    waveOutProposed = proposed;
    waveOutFolder = folder;
    return Take(waveOutPaths);
  }
  std::optional<ExportChoice> AskExportSettings(QWidget*, const ExportChoice& shown) override {
    exportShown = shown;
    if (exportChoices.empty())
      return std::nullopt;
    const ExportChoice choice = exportChoices.front();
    exportChoices.pop_front();
    return choice;
  }
  AssociationAnswer AskAssociation(QWidget*) override { return association; }
  SaveChangesAnswer AskSaveChanges(QWidget*) override {
    ++saveChangesAsked;
    return saveChanges;
  }
  bool ChooseRom(QWidget*, RomSelector&, const std::vector<std::string>&, const RomFolders&,
                 MessageSink&) override {
    ++romChooserShown;
    return false;
  }
  void ShowAbout(QWidget*, const UrlOpener&, MessageSink&) override { ++aboutShown; }
  std::optional<int> AskVariationCount(QWidget*) override {
    if (variationCounts.empty())
      return std::nullopt;
    const int count = variationCounts.front();
    variationCounts.pop_front();
    return count;
  }
  std::optional<QString> AskVariationFolder(QWidget*, const QString& initialFolder) override {
    variationFolderShown = initialFolder;
    return Take(variationFolders);
  }
  std::unique_ptr<TaskProgress> ShowProgress(QWidget*, const QString&, int maximum) override {
    progressMaximum = maximum;
    progressValues.clear();
    return std::make_unique<FakeProgress>(*this);
  }
};

// Whether the window previews every change of the form ("Preview"/"AutoPlay" in its profile).
// The suites that count previews run with it off, as the program ran before it had the item;
// the tests of auto-play turn it on, or leave the profile without the key.
enum class AutoPlay { Off, On, Unset };

// The sound output the window is given: the recording fake, or the program's own output
// looking for a device where there is none (a run without a sound server).
enum class Sound { Fake, NoDevice };

class Harness {
 public:
  explicit Harness(AutoPlay autoPlay = AutoPlay::Off, Sound soundKind = Sound::Fake) {
    if (soundKind == Sound::NoDevice) {
      qtSound = std::make_unique<QtSoundOutput>();
      qtSound->setDeviceSource([] { return QAudioDevice(); });
    }
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    // QSettings takes the user folder once per process; each harness has its own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("config"));
    QDir().mkpath(dir.filePath("temp"));
    QDir().mkpath(dir.filePath("program"));
    QDir().mkpath(dir.filePath("data"));
    if (autoPlay != AutoPlay::Unset)
      QtSettingsSource().WriteInt(kSectionPreview, kKeyAutoPlay, autoPlay == AutoPlay::On ? 1 : 0);
    Create();
  }
  // A new run of the program on the same folders (the old window goes first).
  void Restart() {
    frame.reset();
    settings.reset();
    Create();
  }
  QString tempFile(const QString& name) const { return dir.filePath("temp/" + name); }
  QString path(const QString& name) const { return dir.filePath(name); }
  PlimtoneSession& session() { return frame->session(); }
  FormModel& form() { return frame->session().form(); }
  CPlimtoneView* view() { return frame->view(); }
  template <typename W>
  W* control(ControlId id) {
    return qobject_cast<W*>(frame->view()->control(id));
  }
  void ShowActive() {
    frame->show();
    QApplication::setActiveWindow(frame.get());
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
  }

  QTemporaryDir dir;
  std::unique_ptr<QtSettingsSource> settings;
  RecordingMessages messages;
  FakeSound sound;
  std::unique_ptr<QtSoundOutput> qtSound;  // used in place of sound when set
  FakeDialogs dialogs;
  std::vector<QStringList> processRuns;
  std::vector<QString> openedUrls;
  UrlOpener urlOpener;  // set, then Restart(), to use another opener than the recording one
  std::unique_ptr<CMainFrame> frame;

 private:
  void Create() {
    settings = std::make_unique<QtSettingsSource>();
    DesktopServices services;
    services.settings = settings.get();
    services.messages = &messages;
    services.sound = qtSound ? static_cast<SoundOutput*>(qtSound.get()) : &sound;
    services.dialogs = &dialogs;
    if (urlOpener) {
      services.urlOpener = urlOpener;
    } else {
      services.urlOpener = [this](const QString& url, std::function<void()>) {
        openedUrls.push_back(url);
      };
    }
    services.processRunner = [this](const QString& program, const QStringList& args) {
      processRuns.push_back(QStringList{program} + args);
    };
    services.programPath = dir.filePath("program/plimtone");
    services.tempFolder = dir.filePath("temp");
    services.dataHome = dir.filePath("data");
    services.userRomFolder = dir.filePath("data/plimtone/rom").toStdString();
    frame = std::make_unique<CMainFrame>(services);
  }
};

}  // namespace plim::testing
