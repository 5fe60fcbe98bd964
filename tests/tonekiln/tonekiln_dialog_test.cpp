// Tonekiln's dialog on the offscreen platform, with its file dialogs and message boxes stubbed.
#include "tonekiln/tonekiln_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>
#include <vector>

#include "tests/desktop/layout_checks.h"
#include "tests/samples/test_support.h"
#include "ui/qt/file_dialog_look.h"
#include "ui/qt/language.h"

using plim::CTonekilnDlg;
using plim::testsupport::MonoWave;
using plim::testsupport::WaveBytes;
using plim::testsupport::WaveFields;

namespace {

// Stands in for the dialog's file pickers. Each call is recorded and the preset result is
// returned, and an empty result acts as a cancel, so a test decides every answer before it clicks.
class StubFileDialogs : public plim::TonekilnFileDialogs {
 public:
  QString GetOpenWavePath(QWidget*) override {
    ++openCalls;
    return openResult;
  }
  // Proposed names and folders are appended in call order, so a test can compare the whole
  // sequence of save prompts and not just the last one.
  QString GetSaveRomPath(QWidget*, const QString& proposedName, const QString& folder) override {
    proposedNames.append(proposedName);
    folders.append(folder);
    return saveResult;
  }
  QString openResult;
  QString saveResult;
  int openCalls = 0;
  QStringList proposedNames;
  QStringList folders;
};

// Records each message text instead of showing a modal box, so the tests never block and can
// compare the exact wording the dialog chose.
class StubBoxes : public plim::TonekilnMessageBoxes {
 public:
  void ShowWarning(QWidget*, const QString& text) override { warnings.append(text); }
  void ShowInformation(QWidget*, const QString& text) override { informations.append(text); }
  void ShowAbout(QWidget*) override { ++aboutCount; }
  QStringList warnings;
  QStringList informations;
  int aboutCount = 0;
};

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here; tests that must tell them apart also check QFile::exists.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

// QVERIFY returns only from this helper on failure. The test is marked failed, but the caller goes
// on running.
void WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Every Japanese text is compared through this, because the literals are UTF-8 and QString must
// not read them as Latin-1.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

}  // namespace

// init() gives each test a fresh temporary folder, fresh stubs and a new dialog wired to those
// stubs, so no recorded call or loaded sample carries over from one test to the next.
class TonekilnDialogTest : public QObject {
  Q_OBJECT

 private:
  // Resolves a name inside the current test's temporary folder; it is only meaningful between
  // init() and cleanup().
  QString Path(const QString& name) const { return folder_->filePath(name); }
  // Writes a mono WAV built by MonoWave from the given 16-bit samples and returns its full path,
  // ready to be handed to the open-dialog stub or to a drop.
  QString MakeWave(const QString& name, const std::vector<int16_t>& samples) {
    WriteFile(Path(name), MonoWave(samples));
    return Path(name);
  }
  // Finds a descendant of the dialog by object name, or returns null if there is none. Most
  // callers dereference the result at once, so a renamed control fails there.
  template <typename T>
  T* Child(const char* name) {
    return dialog_->findChild<T*>(QString::fromLatin1(name));
  }
  // Imitates a drag from a file manager. The enter event must be accepted, otherwise a real drop
  // would never reach the dialog. The drop's effect is judged afterwards by the boxes and
  // warnings, not by the event.
  void Drop(const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
      urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog_.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog_.get(), &drop);
  }

  // Held by pointer so init() and cleanup() can make and remove a new directory for every test;
  // QTemporaryDir deletes its directory when destroyed.
  std::unique_ptr<QTemporaryDir> folder_;
  QTemporaryDir profile_;  // Tonekiln's settings profile
  // Filled by the openUrl slot while that slot is installed as the handler for file URLs.
  std::vector<QUrl> openedUrls_;
  // The stubs are declared before dialog_, so the dialog, which keeps pointers to them, is
  // destroyed first.
  StubFileDialogs dialogs_;
  StubBoxes boxes_;
  std::unique_ptr<CTonekilnDlg> dialog_;

 public slots:
  // The desktop's handler of file addresses, while a test looks at what is opened.
  void openUrl(const QUrl& url) { openedUrls_.push_back(url); }

 private slots:
  // Runs once before all tests. Redirecting the user-scope INI path keeps every QSettings in that
  // format inside profile_, so the language tests never touch the real profile.
  void initTestCase() {
    // The texts below are Tonekiln's Japanese ones; the profile is the test's own.
    QVERIFY(plim::ApplyLanguage(plim::UiLanguage::Japanese, QStringLiteral("tonekiln")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
  }

  // Assigning fresh stubs clears their counters and lists, while their addresses stay the same for
  // the dialog made next.
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    dialogs_ = StubFileDialogs();
    boxes_ = StubBoxes();
    dialog_ = std::make_unique<CTonekilnDlg>(&dialogs_, &boxes_);
  }
  void cleanup() {
    // A test that failed in English leaves the others Japanese.
    QVERIFY(plim::ApplyLanguage(plim::UiLanguage::Japanese, QStringLiteral("tonekiln")));
    dialog_.reset();
    folder_.reset();
  }

  // Checks every control against its rectangle in dialog units, converted with 1.5 horizontally
  // and 1.625 vertically. Both edges are rounded before subtracting, so a width is the difference
  // of rounded edges, not a rounded width.
  void controlsSitAtTheirScaledPositions() {
    QCOMPARE(dialog_->windowTitle(), U("Tonekiln"));
    // 246 * 1.5 = 369 and 71 * 1.625 = 115.375, which rounds to 115.
    QCOMPARE(dialog_->size(), QSize(369, 115));  // 246 x 71 dialog units
    struct Control {
      const char* name;
      const char* caption;
      QRect units;
    };
    // Captions are those of the Japanese language that initTestCase applies. Line edits have no
    // caption, and they are never compared because they are not buttons.
    const Control controls[] = {
        {"waveBox", nullptr, {7, 7, 175, 14}},
        {"waveButton", "&Wave File", {189, 7, 50, 14}},
        {"romBox", nullptr, {7, 27, 175, 14}},
        {"romButton", "&Rom File", {189, 27, 50, 14}},
        {"autoSearchBox", "Auto Serch", {8, 52, 44, 10}},
        {"autoPathBox", "Auto Path", {57, 52, 45, 10}},
        {"makeRomButton", "&Make Rom", {102, 50, 80, 14}},
        {"exitButton", "&Exit", {189, 50, 50, 14}},
    };
    for (const Control& c : controls) {
      QWidget* widget = Child<QWidget>(c.name);
      QVERIFY2(widget != nullptr, c.name);
      // x * 1.5 and y * 1.625, worked out by hand for the first box: (10.5, 11.375) to
      // (273, 34.125) rounds to (11, 11) - (273, 34).
      const QRect expected(
          qRound(c.units.x() * 1.5), qRound(c.units.y() * 1.625),
          qRound((c.units.x() + c.units.width()) * 1.5) - qRound(c.units.x() * 1.5),
          qRound((c.units.y() + c.units.height()) * 1.625) - qRound(c.units.y() * 1.625));
      QCOMPARE(widget->geometry(), expected);
      if (auto* button = qobject_cast<QAbstractButton*>(widget))
        QCOMPARE(button->text(), U(c.caption));
    }
    // Repeats the first box with hand-worked numbers, so a slip in the formula above cannot pass
    // unnoticed.
    QCOMPARE(Child<QLineEdit>("waveBox")->geometry(), QRect(11, 11, 262, 23));
    QVERIFY(Child<QLineEdit>("waveBox")->isReadOnly());
    QVERIFY(Child<QLineEdit>("romBox")->isReadOnly());
    QVERIFY(Child<QCheckBox>("autoSearchBox")->isChecked());
    QVERIFY(Child<QCheckBox>("autoPathBox")->isChecked());
    // Being the default button lets Return trigger a conversion, which
    // makeRomTwiceWritesIdenticalFiles relies on.
    QVERIFY(Child<QPushButton>("makeRomButton")->isDefault());
    QVERIFY(!Child<QPushButton>("exitButton")->isDefault());
  }

  void loadThroughTheOpenDialog() {
    // Cancelled: nothing happens.
    QTest::mouseClick(Child<QPushButton>("waveButton"), Qt::LeftButton);
    // The stub was called even though it answered with an empty path, so the counter proves the
    // click reached the picker.
    QCOMPARE(dialogs_.openCalls, 1);
    QVERIFY(Child<QLineEdit>("waveBox")->text().isEmpty());

    dialogs_.openResult = MakeWave("kick.wav", {1000, -2000, 3000});
    QTest::mouseClick(Child<QPushButton>("waveButton"), Qt::LeftButton);
    QCOMPARE(Child<QLineEdit>("waveBox")->text(), Path("kick.wav"));
    // With Auto Path on by default, the ROM path is the WAV path with its suffix changed to .rom,
    // in the same folder.
    QCOMPARE(Child<QLineEdit>("romBox")->text(), Path("kick.rom"));
    QVERIFY(dialog_->session().hasLoadedSample());
    QVERIFY(boxes_.warnings.isEmpty());
  }

  // The name offered by the save picker follows the loaded wave: "new.rom" before any load, then
  // the WAV's base name with .rom.
  void romDialogProposesTheNameOfTheLoadedWave() {
    QTest::mouseClick(Child<QPushButton>("romButton"), Qt::LeftButton);  // cancelled
    QVERIFY(Child<QLineEdit>("romBox")->text().isEmpty());
    dialogs_.openResult = MakeWave("x.wav", {1, -1});
    // Calling the slot directly has the same effect as clicking Wave File, without needing the
    // window shown.
    dialog_->OnWaveFile();
    dialogs_.saveResult = Path("chosen.rom");
    QTest::mouseClick(Child<QPushButton>("romButton"), Qt::LeftButton);
    QCOMPARE(dialogs_.proposedNames, (QStringList{U("new.rom"), U("x.rom")}));
    // Before any load the dialog opens where it likes; then in the WAV file's folder.
    QCOMPARE(dialogs_.folders, (QStringList{QString(), folder_->path()}));
    QCOMPARE(Child<QLineEdit>("romBox")->text(), Path("chosen.rom"));
    QCOMPARE(Child<QLineEdit>("waveBox")->text(), Path("x.wav"));
  }

  void autoPathOffLeavesTheRomPathAlone() {
    Child<QCheckBox>("autoPathBox")->setChecked(false);
    dialogs_.openResult = MakeWave("snare.wav", {5, -5});
    dialog_->OnWaveFile();
    QCOMPARE(Child<QLineEdit>("waveBox")->text(), Path("snare.wav"));
    QVERIFY(Child<QLineEdit>("romBox")->text().isEmpty());
    // An empty save result cancels the picker, so the ROM box stays empty while the proposed name
    // is still recorded.
    dialogs_.saveResult.clear();
    dialog_->OnRomFile();
    QCOMPARE(dialogs_.proposedNames.last(), U("snare.rom"));

    // Switched back on, the next load targets the ROM beside the WAV file again.
    Child<QCheckBox>("autoPathBox")->setChecked(true);
    // openResult still points at snare.wav, so this reloads the same file with Auto Path on again.
    dialog_->OnWaveFile();
    QCOMPARE(Child<QLineEdit>("romBox")->text(), Path("snare.rom"));
  }

  void autoPathUsesTheFolderItWasGiven() {
    // As an installed Tonekiln is given the user's rom folder, which may not exist yet.
    const QString user = Path(QStringLiteral("data/plimtone/rom"));
    // The folder is given in native form, yet the ROM box shows it with forward slashes. Make Rom
    // then writes into it although it did not exist before.
    dialog_->SetAutoPathFolder(plim::ToNativePath(user));
    dialogs_.openResult = MakeWave("bell.wav", {300, -300, 200});
    dialog_->OnWaveFile();
    QCOMPARE(Child<QLineEdit>("romBox")->text(), user + QStringLiteral("/bell.rom"));
    QTest::mouseClick(Child<QPushButton>("makeRomButton"), Qt::LeftButton);
    QVERIFY(boxes_.warnings.isEmpty());
    // 12 header bytes plus one 16-bit sample.
    QCOMPARE(FileBytes(user + QStringLiteral("/bell.rom")).size(), 12 + 1 * 2);
    QVERIFY(!QFile::exists(Path("bell.rom")));
  }

  // Only the first URL is loaded, so the missing third file raises no warning.
  void dropLoadsTheFirstFileOnly() {
    const QString first = MakeWave("first.wav", {300, -300});
    const QString second = MakeWave("second.wav", {1});
    Drop({first, second, Path("third.wav")});
    QCOMPARE(Child<QLineEdit>("waveBox")->text(), first);
    QCOMPARE(Child<QLineEdit>("romBox")->text(), Path("first.rom"));
    QVERIFY(boxes_.warnings.isEmpty());

    // A text file gives the general message and leaves the boxes as they were.
    WriteFile(Path("notes.txt"), "just some words, no wave");
    // A failed drop keeps both path boxes but drops the loaded sample, as the check after it
    // shows.
    Drop({Path("notes.txt")});
    QCOMPARE(boxes_.warnings, QStringList{U(plim::kTonekilnGeneralMessage)});
    QCOMPARE(Child<QLineEdit>("waveBox")->text(), first);
    QVERIFY(!dialog_->session().hasLoadedSample());
  }

  // Two conversions of the same sample must give byte-identical files, and switching Auto Serch
  // off keeps every sample.
  void makeRomTwiceWritesIdenticalFiles() {
    dialogs_.openResult = MakeWave("loop.wav", {2000, 8000, -3000, -9000, 4000, 100});
    dialog_->OnWaveFile();
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    // Enter presses the default button "&Make Rom".
    QTest::keyClick(dialog_.get(), Qt::Key_Return);
    const QByteArray first = FileBytes(Path("loop.rom"));
    QVERIFY(!first.isEmpty());
    QTest::mouseClick(Child<QPushButton>("makeRomButton"), Qt::LeftButton);
    QCOMPARE(FileBytes(Path("loop.rom")), first);
    // Crossings at 2 and 4: two samples after the 12-byte header.
    QCOMPARE(first.size(), 12 + 2 * 2);

    Child<QCheckBox>("autoSearchBox")->setChecked(false);
    QTest::mouseClick(Child<QPushButton>("makeRomButton"), Qt::LeftButton);
    // Auto Serch off: all 6 samples follow the header, 12 + 6 * 2 = 24 bytes.
    QCOMPARE(FileBytes(Path("loop.rom")).size(), 12 + 6 * 2);
    QVERIFY(boxes_.warnings.isEmpty());
    // Each conversion says where the ROM went.
    const QString written = U("Romファイルを作りました。\n") + Path("loop.rom");
    QCOMPARE(boxes_.informations, (QStringList{written, written, written}));
  }

  // Two distinct refusals: no sample loaded, then a sample but no ROM path because Auto Path is
  // off and the picker was never used.
  void makeRomWithNothingLoadedOrNoRomFileSaysWhy() {
    QTest::mouseClick(Child<QPushButton>("makeRomButton"), Qt::LeftButton);
    QCOMPARE(boxes_.warnings,
             QStringList{U("Waveファイルが読み込まれていないので、Romファイルを作れません。")});
    // "Auto Path" off and no ROM file chosen.
    Child<QCheckBox>("autoPathBox")->setChecked(false);
    dialogs_.openResult = MakeWave("tom.wav", {7, -7});
    dialog_->OnWaveFile();
    QTest::mouseClick(Child<QPushButton>("makeRomButton"), Qt::LeftButton);
    QCOMPARE(boxes_.warnings.size(), 2);
    QCOMPARE(boxes_.warnings.last(), U(plim::kTonekilnNoRomPathMessage));
    QVERIFY(boxes_.informations.isEmpty());
    // Only the WAV is in the folder, so the refused conversion left no partial ROM behind.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{U("tom.wav")});
  }

  void makeRomAfterAFailedLoadSaysWhyItWritesNothing() {
    // A failed load after a good one: the paths stay, the sample is gone.
    dialogs_.openResult = MakeWave("good.wav", {1, -1});
    dialog_->OnWaveFile();
    // Four bytes only, too short to hold a WAV header, so this load fails after the good one.
    WriteFile(Path("bad.wav"), "RIFF");
    dialogs_.openResult = Path("bad.wav");
    dialog_->OnWaveFile();
    QCOMPARE(boxes_.warnings.size(), 1);
    QCOMPARE(Child<QLineEdit>("waveBox")->text(), Path("good.wav"));
    QCOMPARE(Child<QLineEdit>("romBox")->text(), Path("good.rom"));
    QTest::mouseClick(Child<QPushButton>("makeRomButton"), Qt::LeftButton);
    QVERIFY(!QFile::exists(Path("good.rom")));
    QCOMPARE(boxes_.warnings.size(), 2);
    QCOMPARE(boxes_.warnings.last(), U(plim::kTonekilnNoSampleMessage));
    // Loading again makes "&Make Rom" work again.
    dialogs_.openResult = Path("good.wav");
    dialog_->OnWaveFile();
    QTest::mouseClick(Child<QPushButton>("makeRomButton"), Qt::LeftButton);
    QVERIFY(QFile::exists(Path("good.rom")));
    // The warning count is unchanged, so the conversion after reloading succeeded silently.
    QCOMPARE(boxes_.warnings.size(), 2);
  }

  // Each row starts from a valid three-sample wave and changes one aspect through WaveFields.
  // Where bit depth changes, byteRate and blockAlign change with it to stay consistent: 44100 * 1
  // byte for 8 bit, 44100 * 4 = 176400 for 32-bit float.
  void refusalMessages_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    auto wave = [](auto change) {
      WaveFields fields;
      fields.samples = {1, 2, 3};
      change(fields);
      const std::string bytes = WaveBytes(fields);
      return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    // A format chunk size of 18 instead of the plain one is refused with the general message.
    QTest::newRow("general") << wave([](WaveFields& f) { f.formatSize = 18; })
                             << U(plim::kTonekilnGeneralMessage);
    QTest::newRow("mono") << wave([](WaveFields& f) { f.channels = 2; })
                          << U(plim::kTonekilnNotMonoMessage);
    QTest::newRow("44.1kHz") << wave([](WaveFields& f) { f.sampleRate = 48000; })
                             << U(plim::kTonekilnNot44kMessage);
    QTest::newRow("16bit") << wave([](WaveFields& f) { f.bitsPerSample = 24; })
                           << U(plim::kTonekilnNot16BitMessage);
    QTest::newRow("8-bit") << wave([](WaveFields& f) {
      f.byteRate = 44100;
      f.blockAlign = 1;
      f.bitsPerSample = 8;
    }) << U("Waveファイルが16bitではありません。");
    QTest::newRow("float") << wave([](WaveFields& f) {
      f.formatTag = 3;
      f.byteRate = 176400;
      f.blockAlign = 4;
      f.bitsPerSample = 32;
    }) << U("Waveファイルが16bitではありません。");
    QTest::newRow("too large") << wave([](WaveFields& f) { f.dataSize = 1000002; })
                               << U(plim::kTonekilnTooLargeMessage);
    // An extra chunk between the format and data chunks is refused with the general message, not
    // read past.
    QTest::newRow("fact chunk") << wave([](WaveFields& f) { f.betweenChunks = "fact"; })
                                << U(plim::kTonekilnGeneralMessage);
  }

  // A refused file on a fresh dialog leaves both path boxes empty and no sample loaded; the drop
  // path must then report the same text.
  void refusalMessages() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    WriteFile(Path("in.wav"), bytes.toStdString());
    dialogs_.openResult = Path("in.wav");
    dialog_->OnWaveFile();
    QCOMPARE(boxes_.warnings, QStringList{message});
    QVERIFY(Child<QLineEdit>("waveBox")->text().isEmpty());
    QVERIFY(Child<QLineEdit>("romBox")->text().isEmpty());
    QVERIFY(!dialog_->session().hasLoadedSample());
    // Dropped, the same file gives the same message.
    Drop({Path("in.wav")});
    QCOMPARE(boxes_.warnings, (QStringList{message, message}));
  }

  // Not-found messages are the path followed by the language's template. A ROM path inside a
  // folder that does not exist, chosen through the picker, is reported at Make Rom time rather
  // than created, unlike the Auto Path folder.
  void fileErrorMessages() {
    dialogs_.openResult = Path("missing.wav");
    dialog_->OnWaveFile();
    QCOMPARE(boxes_.warnings, QStringList{Path("missing.wav") + U(" が見つかりません。")});

    boxes_.warnings.clear();
    dialogs_.openResult = MakeWave("ok.wav", {4, -4});
    dialog_->OnWaveFile();
    dialogs_.saveResult = Path("nowhere/ok.rom");
    dialog_->OnRomFile();
    dialog_->OnMakeRom();
    QCOMPARE(boxes_.warnings, QStringList{Path("nowhere/ok.rom") + U(" が見つかりません。")});
  }

  // The about action is found by its Japanese text. ActionsContextMenu makes the dialog's own
  // actions its right-click menu.
  void aboutBoxFromTheContextMenuAndF1() {
    QAction* about = nullptr;
    for (QAction* action : dialog_->actions()) {
      if (action->text() == U("ﾊﾞｰｼﾞｮﾝ情報(Tonekiln) (&A)..."))
        about = action;
    }
    QVERIFY(about != nullptr);
    QCOMPARE(dialog_->contextMenuPolicy(), Qt::ActionsContextMenu);
    about->trigger();
    QCOMPARE(boxes_.aboutCount, 1);

    dialog_->show();
    // Waits for activation, not just exposure, because the F1 key is only delivered to an active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    QTest::keyClick(dialog_.get(), Qt::Key_F1);
    QCOMPARE(boxes_.aboutCount, 2);

    // Built directly, since the stub's ShowAbout never creates the real about box.
    plim::CTonekilnAboutDlg box;
    QCOMPARE(box.windowTitle(), U("ﾊﾞｰｼﾞｮﾝ情報 Tonekiln"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("versionLabel"))->text(),
             U("Tonekiln Version 1.0"));
    QCOMPARE(box.findChild<QPushButton*>(QStringLiteral("okButton"))->text(), U("OK"));
  }

  // The configure functions are checked on bare QFileDialogs that are never executed, so no native
  // dialog opens.
  void fileDialogsAreSetUpAsTheUserExpects() {
    QFileDialog open;
    plim::ConfigureOpenWaveDialog(open);
    QCOMPARE(open.nameFilters(), QStringList{U("waveﾌｧｲﾙ (*.wav)")});
    QCOMPARE(open.defaultSuffix(), U("wav"));
    QCOMPARE(open.acceptMode(), QFileDialog::AcceptOpen);

    QFileDialog save;
    plim::ConfigureSaveRomDialog(save, U("x.rom"), folder_->path());
    QCOMPARE(save.directory().absolutePath(), QDir(folder_->path()).absolutePath());
    // The proposed name is joined to the folder and preselected.
    QCOMPARE(save.selectedFiles(), QStringList{Path("x.rom")});
    QCOMPARE(save.nameFilters(), QStringList{U("Plim Romﾌｧｲﾙ (*.rom)")});
    QCOMPARE(save.defaultSuffix(), U("rom"));
    QCOMPARE(save.acceptMode(), QFileDialog::AcceptSave);
    // Overwriting an existing ROM is not confirmed by the file dialog.
    QVERIFY(save.testOption(QFileDialog::DontConfirmOverwrite));
    // Plimtone's font in both: the Gothic face at 11 pixels.
    for (QFileDialog* dialog : {&open, &save}) {
      QCOMPARE(QFontInfo(dialog->font()).family(), plim::InstalledGothicFamily());
      QCOMPARE(QFontInfo(dialog->font()).pixelSize(), 11);
    }
  }

  void captionsFitAndNothingOverlaps() {
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    // The lambda exempts no pair of widgets from the overlap check. Findings are printed before
    // the assertion, so a failure names each offending caption or pair.
    const QStringList findings =
        plim::testing::CaptionsThatDoNotFit(dialog_.get()) +
        plim::testing::Overlaps(dialog_.get(),
                                [](const QWidget*, const QWidget*) { return false; });
    for (const QString& finding : findings)
      qWarning("%s", qPrintable(finding));
    QVERIFY(findings.isEmpty());
    // One font for every caption.
    for (QWidget* w : dialog_->findChildren<QWidget*>())
      QCOMPARE(QFontInfo(w->font()).pixelSize(), QFontInfo(dialog_->font()).pixelSize());
  }

  void qtButtonsAndDialogsSpeakJapanese() {
    // ApplyLanguage also affects Qt's standard button texts, which this checks through a plain
    // QMessageBox.
    QVERIFY(plim::ApplyLanguage(plim::UiLanguage::Japanese, QStringLiteral("tonekiln")));
    QMessageBox box(QMessageBox::Question, U("Tonekiln"), U("?"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), U("はい(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), U("いいえ(&N)"));
  }

  // The dialog in each language it speaks: captions, menu items, the core's messages and Qt's
  // own buttons. Japanese is the program's own text, character for character.
  void speaksTheApplicationsLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");  // wave, rom, search, path, make, exit
    QTest::addColumn<QStringList>("menu");      // help, about
    QTest::addColumn<QString>("notFound");
    QTest::addColumn<QString>("yes");
    QTest::newRow("Japanese") << int(plim::UiLanguage::Japanese)
                              << QStringList{"&Wave File", "&Rom File", "Auto Serch",
                                             "Auto Path",  "&Make Rom", "&Exit"}
                              << QStringList{U("オンラインヘルプ(&H)..."),
                                             U("ﾊﾞｰｼﾞｮﾝ情報(Tonekiln) (&A)...")}
                              << U(" が見つかりません。") << U("はい(&Y)");
    QTest::newRow("English") << int(plim::UiLanguage::English)
                             << QStringList{"&Wave File", "&ROM File", "Auto trim",
                                            "Auto path",  "&Make ROM", "&Exit"}
                             << QStringList{"Online &Help...", "&About Tonekiln..."}
                             << QString(" was not found.") << QString("&Yes");
  }

  // The dialog is made anew after the switch, so the captions read come from a dialog constructed
  // under the language being tested.
  void speaksTheApplicationsLanguage() {
    QFETCH(int, language);
    QVERIFY(
        plim::ApplyLanguage(static_cast<plim::UiLanguage>(language), QStringLiteral("tonekiln")));
    dialog_ = std::make_unique<CTonekilnDlg>(&dialogs_, &boxes_);
    QStringList captions;
    for (const char* name :
         {"waveButton", "romButton", "autoSearchBox", "autoPathBox", "makeRomButton", "exitButton"})
      captions << Child<QAbstractButton>(name)->text();
    QTEST(captions, "captions");
    QFETCH(QStringList, menu);
    QCOMPARE(dialog_->findChild<QAction*>(QStringLiteral("helpAction"))->text(), menu[0]);
    QCOMPARE(dialog_->findChild<QAction*>(QStringLiteral("aboutAction"))->text(), menu[1]);
    // A message of the core, made from its template with the path.
    dialogs_.openResult = Path("missing.wav");
    dialog_->OnWaveFile();
    QFETCH(QString, notFound);
    QCOMPARE(boxes_.warnings, QStringList{Path("missing.wav") + notFound});
    QMessageBox box(QMessageBox::Question, U("Tonekiln"), U("?"), QMessageBox::Yes);
    QTEST(box.button(QMessageBox::Yes)->text(), "yes");
    // Every caption fits in this language too.
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    const QStringList findings = plim::testing::CaptionsThatDoNotFit(dialog_.get());
    for (const QString& finding : findings)
      qWarning("%s", qPrintable(finding));
    QVERIFY(findings.isEmpty());
    // Restores Japanese even on success, so the following tests see the texts they expect.
    QVERIFY(plim::ApplyLanguage(plim::UiLanguage::Japanese, QStringLiteral("tonekiln")));
  }

  // "言語 / Language" in the context menu keeps the choice in Tonekiln's profile; a choice
  // other than the language spoken is said to take effect at the next start.
  void languageMenuKeepsTheChoice() {
    QMenu* menu = nullptr;
    for (QAction* action : dialog_->actions()) {
      if (action->menu() != nullptr && action->text() == U("言語 / Language"))
        menu = action->menu();
    }
    QVERIFY(menu != nullptr);
    QAction* english = menu->findChild<QAction*>(QStringLiteral("language_en"));
    QVERIFY(english != nullptr);
    english->trigger();
    // Opened after the trigger, so it reads what the dialog wrote to the redirected profile.
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tonekiln"));
    QCOMPARE(profile.value("Settings/Language").toString(), QString("en"));
    QCOMPARE(plim::ChosenLanguage(profile), plim::UiLanguage::English);
    QCOMPARE(boxes_.informations.size(), 1);
    // The action with an empty language code stands for the system's language and removes the key
    // rather than storing a value.
    menu->findChild<QAction*>(QStringLiteral("language_"))->trigger();  // the system's
    // sync() reloads the file written by the dialog's own QSettings before the key is looked up.
    profile.sync();
    QVERIFY(!profile.contains("Settings/Language"));
    // A new dialog shows the choice.
    menu->findChild<QAction*>(QStringLiteral("language_ja"))->trigger();
    // A second dialog reads the stored choice when built, and its Japanese item must come up
    // checked.
    CTonekilnDlg again(&dialogs_, &boxes_);
    QAction* ja = nullptr;
    for (QAction* action : again.actions()) {
      if (action->menu() != nullptr)
        ja = action->menu()->findChild<QAction*>(QStringLiteral("language_ja"));
    }
    QVERIFY(ja != nullptr && ja->isChecked());
  }

  // Online help opens the manual beside the program (bin/doc/tonekiln.html in the build tree).
  void helpOpensTheManual() {
    // Routes file URLs to this object's openUrl slot instead of a real browser, and unsets the
    // handler right after so no other test opens anything.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    dialog_->findChild<QAction*>(QStringLiteral("helpAction"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(openedUrls_.size(), size_t{1});
    QCOMPARE(openedUrls_[0], QUrl::fromLocalFile(QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/doc/tonekiln.html")));
    // The manual must really exist next to the test binary, not just be asked for.
    QVERIFY(QFileInfo(openedUrls_[0].toLocalFile()).isFile());
    QVERIFY(boxes_.warnings.isEmpty());
  }

  // Both the Exit button and Escape hide the dialog. Exit finishes it with the Rejected result,
  // the same result QDialog gives for Escape.
  void exitAndEscapeClose() {
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    QTest::mouseClick(Child<QPushButton>("exitButton"), Qt::LeftButton);
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    QVERIFY(!dialog_->isVisible());
  }
};

// QTEST_MAIN creates the application and runs each private slot as a test. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TonekilnDialogTest)
#include "tonekiln_dialog_test.moc"
