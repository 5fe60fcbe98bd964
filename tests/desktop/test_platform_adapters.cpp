// The Qt-backed platform services: settings profile, web pages, the *.pl2 association and the
// WAV reader of the sound output.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <vector>

#include "ui/desktop/platform_qt.h"
#include "ui/desktop/sound_output_qt.h"

using namespace plim;

namespace {

// Message sink that only stores each shown text in order, so tests can count and compare the
// messages; the icon is ignored.
struct RecordingMessages : MessageSink {
  std::vector<std::string> texts;
  void ShowMessage(const std::string& text, MessageIcon) override { texts.push_back(text); }
};

// Writes a 16-bit value little-endian, low byte first, so Le16(1000) gives 0xE8 0x03. Only the low
// 16 bits are kept, which is why a negative sample is masked to 0xffff by the caller.
QByteArray Le16(int v) {
  QByteArray b(2, '\0');
  b[0] = char(v & 0xff);
  b[1] = char((v >> 8) & 0xff);
  return b;
}
// Writes a 32-bit value little-endian for RIFF sizes and rates: 44100 (0xAC44) becomes 0x44 0xAC
// 0x00 0x00.
QByteArray Le32(quint32 v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i)
    b[i] = char((v >> (8 * i)) & 0xff);
  return b;
}

// A WAV header written field by field from the canonical PCM layout.
QByteArray Header(int channels, int rate, int bits, quint32 dataBytes, int fmtSize = 16) {
  // Block align is the bytes per frame: mono 16-bit gives 1 * 16 / 8 = 2, so the byte-rate field
  // is 44100 * 2 = 88200.
  const int align = channels * bits / 8;
  // The RIFF size is dataBytes + 36 whatever fmtSize is. The 18-byte case changes only the fmt
  // size field and appends two zero bytes, giving a 46-byte header instead of 44.
  QByteArray h = "RIFF" + Le32(dataBytes + 36) + "WAVE" + "fmt " + Le32(fmtSize) + Le16(1) +
                 Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
  // Zero padding fills a larger fmt chunk so that the data chunk still follows it directly.
  if (fmtSize > 16)
    h += QByteArray(fmtSize - 16, '\0');
  return h + "data" + Le32(dataBytes);
}

}  // namespace

// Every test shares home_, a temporary directory that initTestCase makes the XDG config and data
// home, so profile and association files land there and not in the user's real folders.
class PlatformAdapters : public QObject {
  Q_OBJECT
  QTemporaryDir home_;

 private Q_SLOTS:
  // Runs before the other tests, so the profile path compared later and the data folder of the
  // real-tools test both resolve under home_.
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
  }

  void settingsLiveInThePlimtoneProfile() {
    {
      QtSettingsSource settings;
      QCOMPARE(settings.fileName(), home_.path() + "/config/plimtone.ini");
      // Both keys are absent at first, so the given defaults come back unchanged: 441000 and an
      // empty string.
      QCOMPARE(settings.ReadInt("Wave", "MaxSize", 441000), 441000);
      QCOMPARE(settings.ReadString("String", "FileFolder", ""), std::string());
      settings.WriteInt("Wave", "MaxSize", 220500);
      // Non-ASCII characters and a space in a value must round-trip through the profile unchanged.
      settings.WriteString("String", "FileFolder", "/tmp/音/");
      settings.WriteString("Recent File List", "File1", "/home/u/a b.pl2");
    }
    // A fresh object (a later run) reads what was written.
    QtSettingsSource again;
    QCOMPARE(again.ReadInt("Wave", "MaxSize", 441000), 220500);
    QCOMPARE(again.ReadString("String", "FileFolder", ""), std::string("/tmp/音/"));
    QCOMPARE(again.ReadString("Recent File List", "File1", ""), std::string("/home/u/a b.pl2"));
    // Reading the raw ini checks the layout on disk: each section is a bracketed group and the
    // integer is stored as plain text.
    QFile ini(again.fileName());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY(text.contains("[Wave]"));
    QVERIFY(text.contains("MaxSize=220500"));
    QVERIFY(text.contains("[String]"));
    // A value that is no integer counts as absent.
    again.WriteString("Wave", "GeneralPitch", "abc");
    QCOMPARE(again.ReadInt("Wave", "GeneralPitch", 3), 3);
  }

  // Any existing profile is renamed aside, a FIFO takes its place, and the original is put back at
  // the end so later tests see the profile unchanged.
  void aProfileThatIsNoRegularFileIsNeitherReadNorWritten() {
    // A pipe where the profile should be would hold the program at its first lookup.
    const QString path = home_.path() + "/config/plimtone.ini";
    const QString kept = path + ".kept";
    // QFile::rename does not overwrite an existing target, so a stale .kept file is removed first.
    QFile::remove(kept);
    QVERIFY(QDir().mkpath(home_.path() + "/config"));
    QVERIFY(!QFile::exists(path) || QFile::rename(path, kept));
    // Opening a FIFO for reading blocks until a writer appears, so the settings source has to
    // recognise it without reading it.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    {
      QtSettingsSource settings;
      // With the profile ignored, a write still reads back within the same object and Remove
      // brings the default back, so the values live only in memory.
      QVERIFY(settings.profileIgnored());
      QCOMPARE(settings.ReadInt("Wave", "MaxSize", 441000), 441000);
      settings.WriteString("String", "FileFolder", "/tmp/x/");
      QCOMPARE(settings.ReadString("String", "FileFolder", ""), std::string("/tmp/x/"));
      settings.Remove("String", "FileFolder");
      QCOMPARE(settings.ReadString("String", "FileFolder", "none"), std::string("none"));
    }
    struct stat status {};
    // The path is still a FIFO afterwards, which shows that no write replaced it with a regular
    // file.
    QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    QVERIFY(QFile::remove(path));
    QVERIFY(!QFile::exists(kept) || QFile::rename(kept, path));
  }

  // The opener gets the URL and a failure callback; a message is recorded only when that callback
  // is called.
  void webPagesReportAFailedBrowserOnly() {
    RecordingMessages messages;
    QString opened;
    OpenWebPage(
        kInfoPageUrl, [&](const QString& url, std::function<void()>) { opened = url; }, messages);
    QCOMPARE(messages.texts.size(), size_t{0});
    const QUrl url(opened);
    QVERIFY(url.host().endsWith(".example"));
    QCOMPARE(url.path() + "?" + url.query(), QString("/dev/?Plimtone"));
    OpenWebPage(
        kHomePageUrl, [](const QString&, std::function<void()> failed) { failed(); }, messages);
    QCOMPARE(messages.texts.size(), size_t{1});
    QCOMPARE(messages.texts[0], std::string("ブラウザ起動に失敗しました。"));
  }

  // A fake xdg-open placed first on PATH saves its first argument to xdg-open.url beside itself,
  // prints an error and exits with status 3.
  void theDesktopOpenerIsXdgOpenAndItsFailureIsSeen() {
    // A desktop where xdg-open finds no way to open the address: first on PATH.
    QTemporaryDir bin;
    QFile script(bin.filePath("xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.url\"\n"
        "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    RecordingMessages messages;
    // A shell would run the $(true) part of this URL. Comparing the saved argument byte for byte
    // shows that the URL reached the program as one untouched argument.
    const QString url = QStringLiteral("https://www.vantrel.example/dev/?Plimtone&a=$(true)");
    OpenWebPage(url, DesktopUrlOpener(), messages);
    // The failure shows only after the child process ends, so QTRY_COMPARE spins the event loop
    // until the message appears.
    QTRY_COMPARE(messages.texts, std::vector<std::string>{"ブラウザ起動に失敗しました。"});
    // PATH is restored before the remaining checks, so later tests find the real tools again.
    qputenv("PATH", path);
    QFile passed(bin.filePath("xdg-open.url"));
    QVERIFY(passed.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(passed.readAll()), url);  // untouched by any shell
  }

  void qtDialogsSpeakJapanese() {
    // The installed translations must change the standard button texts of a message box built
    // afterwards.
    QVERIFY(InstallJapaneseQtTranslations(*qobject_cast<QApplication*>(qApp)));
    QMessageBox box(QMessageBox::Question, "Plimtone", "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Japanese puts the mnemonic letter in brackets after the word.
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QString::fromUtf8("はい(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QString::fromUtf8("いいえ(&N)"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
  }

  // The runner lambda records each helper program and its arguments instead of running it, so the
  // test can compare the exact argument lists.
  void associationWritesMimePackageAndDesktopEntry() {
    QTemporaryDir data;
    std::vector<QStringList> runs;
    // The program path contains a space, so the Exec line must quote it; %f is the desktop-entry
    // field code for one file.
    FileAssociation association(data.path(), "/opt/my apps/plimtone",
                                [&](const QString& program, const QStringList& args) {
                                  runs.push_back(QStringList{program} + args);
                                });
    association.Associate();
    QFile mime(association.mimePackagePath());
    QVERIFY(mime.open(QIODevice::ReadOnly));
    const QByteArray mimeText = mime.readAll();
    QVERIFY(mimeText.contains("<glob pattern=\"*.pl2\"/>"));
    QVERIFY(mimeText.contains("type=\"application/x-plimtone\""));
    QFile entry(association.desktopEntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entry.readAll());
    QVERIFY2(entryText.contains("\nExec=\"/opt/my apps/plimtone\" %f\n"), qPrintable(entryText));
    QVERIFY(entryText.contains("\nMimeType=application/x-plimtone;\n"));
    QFile icon(data.path() + "/icons/hicolor/scalable/mimetypes/application-x-plimtone.svg");
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QVERIFY(icon.readAll().contains("<svg"));
    // Helper programs run with fixed argument lists, never through a shell.
    QVERIFY(std::find(runs.begin(), runs.end(),
                      QStringList{"update-mime-database", data.path() + "/mime"}) != runs.end());
    QVERIFY(std::find(runs.begin(), runs.end(),
                      QStringList{"xdg-mime", "default", "plimtone.desktop",
                                  "application/x-plimtone"}) != runs.end());

    // "No": the extension mapping goes, the desktop entry stays.
    association.RemoveExtensionMapping();
    QVERIFY(!QFile::exists(association.mimePackagePath()));
    QVERIFY(QFile::exists(association.desktopEntryPath()));
  }

  // The same association runs with the system's update-mime-database and xdg-mime, writing under
  // home_. The test is skipped when either tool is not on PATH.
  void associationWithTheRealDesktopTools() {
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty() ||
        QStandardPaths::findExecutable("xdg-mime").isEmpty())
      QSKIP("shared-mime-info or xdg-utils missing");
    const QString data = home_.path() + "/data";
    FileAssociation association(data, "/usr/bin/plimtone", DefaultProcessRunner());
    association.Associate();
    // update-mime-database compiles the package into globs2, whose lines pair a MIME type with a
    // glob.
    QFile globs(data + "/mime/globs2");
    QVERIFY(globs.open(QIODevice::ReadOnly));
    QVERIFY(globs.readAll().contains("application/x-plimtone:*.pl2"));
    globs.close();

    // desktop-file-validate is optional. When it is present, the entry must pass with exit code 0,
    // and its output is shown on failure.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
      QProcess validate;
      validate.start(validator, {association.desktopEntryPath()});
      QVERIFY(validate.waitForFinished(20000));
      QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    }

    QProcess query;
    // The child inherits the XDG variables set in initTestCase, so the query sees the default
    // registered under home_.
    query.start("xdg-mime", {"query", "default", "application/x-plimtone"});
    QVERIFY(query.waitForFinished(20000));
    QCOMPARE(query.readAllStandardOutput().trimmed(), QByteArray("plimtone.desktop"));

    association.RemoveExtensionMapping();
    // globs was closed earlier; reopening it reads the file as it stands after the mapping is
    // removed.
    QVERIFY(globs.open(QIODevice::ReadOnly));
    QVERIFY(!globs.readAll().contains("*.pl2"));
  }

  // Without a sound server there is no output device: the program stays silent and working.
  void playingWithoutASoundServerIsSilent() {
    // PULSE_SERVER names a socket that does not exist, so the audio client finds no server and no
    // output device. The variable stays set for the rest of the process.
    qputenv("PULSE_SERVER", "unix:/nonexistent/plimtone-test-socket");
    QTemporaryDir dir;
    const QString path = dir.filePath("quiet.wav");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The 8820 data bytes are 4410 mono 16-bit samples, 0.1 s at 44100 Hz, each sample holding
    // 0x2020.
    f.write(Header(1, 44100, 16, 8820) + QByteArray(8820, '\x20'));
    f.close();
    QtSoundOutput output;
    output.Play(path.toStdString());
    // Without a device, isPlaying must clear within 5 s, and a following Stop must leave it false.
    QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 5000);
    output.Stop();
    QVERIFY(!output.isPlaying());
  }

  void wavReaderTakesOnlyTheProgramsOwnLayout() {
    QTemporaryDir dir;
    // Four samples, 8 bytes in all: 1000, -1000 masked to 0xFC18, and the extremes 32767 and
    // -32768.
    const QByteArray pcm = Le16(1000) + Le16(-1000 & 0xffff) + Le16(32767) + Le16(0x8000);
    struct Case {
      const char* name;
      QByteArray bytes;
      bool accepted;
      int expectedBytes;
    };
    // Only mono, 44100 Hz, 16-bit PCM with a 16-byte fmt chunk is accepted. A data size beyond the
    // file is cut to the 8 bytes present, and an odd size 7 drops to 6, whole samples only. A
    // 40-byte file is shorter than the 44-byte header.
    const std::vector<Case> cases = {
        {"own layout", Header(1, 44100, 16, 8) + pcm, true, 8},
        {"stereo", Header(2, 44100, 16, 8) + pcm, false, 0},
        {"48 kHz", Header(1, 48000, 16, 8) + pcm, false, 0},
        {"8 bit", Header(1, 44100, 8, 8) + pcm, false, 0},
        {"18-byte format chunk", Header(1, 44100, 16, 8, 18) + pcm, false, 0},
        {"data size beyond the file", Header(1, 44100, 16, 400) + pcm, true, 8},
        {"odd data size", Header(1, 44100, 16, 7) + pcm, true, 6},
        {"header only", Header(1, 44100, 16, 0), true, 0},
        {"short header", Header(1, 44100, 16, 8).left(40), false, 0},
        {"not a WAV", QByteArray("Plimtone").repeated(8), false, 0},
    };
    // Each case rewrites the same path with Truncate, so no bytes from a longer earlier case
    // remain.
    for (const Case& c : cases) {
      const QString path = dir.filePath("case.wav");
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.bytes);
      f.close();
      const auto samples = ReadOwnWavSamples(path);
      QVERIFY2(samples.has_value() == c.accepted, c.name);
      if (c.accepted)
        QVERIFY2(*samples == pcm.left(c.expectedBytes), c.name);
    }
    // A missing file yields no value, not an empty sample array.
    QVERIFY(!ReadOwnWavSamples(dir.filePath("missing.wav")).has_value());
  }
};

QTEST_MAIN(PlatformAdapters)
#include "test_platform_adapters.moc"
