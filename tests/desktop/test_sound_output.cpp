// The sound output end to end: plays generated WAV files through QAudioSink to the private
// sound server's null sink while parec records its monitor, then looks at what arrived.
// Skipped unless PLIMTONE_TEST_SINK names the null sink (scripts/test sets it).
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <vector>

#include "desktop_harness.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/sound_output_qt.h"

using namespace plim;

namespace {

constexpr int kRate = 44100;

// A sine of the given frequency and length in the canonical 44-byte PCM WAV layout; returns
// the samples written.
std::vector<qint16> WriteSineWav(const QString& path, double frequency, int sampleCount) {
  std::vector<qint16> samples;
  QByteArray bytes;
  auto put32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i)
      bytes.append(char((v >> (8 * i)) & 0xff));
  };
  auto put16 = [&](quint16 v) {
    bytes.append(char(v & 0xff));
    bytes.append(char(v >> 8));
  };
  bytes.append("RIFF");
  put32(2 * sampleCount + 36);
  bytes.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  bytes.append("data");
  put32(2 * sampleCount);
  for (int i = 0; i < sampleCount; ++i) {
    const double v = 16000.0 * std::sin(2.0 * M_PI * frequency * i / kRate);
    samples.push_back(static_cast<qint16>(std::lround(v)));
    put16(static_cast<quint16>(samples.back()));
  }
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(bytes);
  return samples;
}

// How many samples of the original, counted back from its last audible sample, arrived
// unchanged at the end of the segment. The null sink passes 16-bit mono through exactly; a
// small tolerance covers any resampling. The server's rewind when a stream starts can cost
// the monitor the first milliseconds of a sound, never its end, so the match runs backwards
// from the last audible sample of each.
int MatchedFromTheEnd(const std::vector<qint16>& recorded, int segmentLast,
                      const std::vector<qint16>& original) {
  constexpr int kAudible = 50;
  // The sound ends where 10 ms of near silence begin (a decaying tail crosses zero often).
  int e = segmentLast;
  for (int k = segmentLast; k < int(recorded.size()) && k - e <= kRate / 100; ++k) {
    if (std::abs(recorded[k]) > kAudible)
      e = k;
  }
  int last = int(original.size()) - 1;
  while (last > 0 && std::abs(original[last]) <= kAudible)
    --last;
  int matched = 0;
  while (matched <= last && e - matched >= 0 &&
         std::abs(recorded[e - matched] - original[last - matched]) <= 64)
    ++matched;
  return matched;
}

// A stretch of sound in a recording: where it starts and ends, and its frequency.
struct Segment {
  int first = 0;
  int last = 0;
  double frequency = 0;
  int length() const { return last - first + 1; }
};

// Splits the recording into sounds separated by at least 50 ms below the threshold.
std::vector<Segment> FindSegments(const std::vector<qint16>& s) {
  constexpr int kThreshold = 2000;
  constexpr int kGap = kRate / 20;
  std::vector<Segment> segments;
  int i = 0;
  const int n = static_cast<int>(s.size());
  while (i < n) {
    if (std::abs(s[i]) < kThreshold) {
      ++i;
      continue;
    }
    Segment seg;
    seg.first = i;
    seg.last = i;
    int quiet = 0;
    for (; i < n && quiet < kGap; ++i) {
      if (std::abs(s[i]) >= kThreshold) {
        seg.last = i;
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    int crossings = 0;
    for (int k = seg.first + 1; k <= seg.last; ++k)
      crossings += (s[k - 1] < 0 && s[k] >= 0) ? 1 : 0;
    seg.frequency = crossings * double(kRate) / seg.length();
    segments.push_back(seg);
  }
  return segments;
}

class Recorder {
 public:
  explicit Recorder(const QString& path) : path_(path) {}
  bool Start(const QString& sink) {
    process_.setProgram("parec");
    process_.setArguments({"--latency-msec=20", "-d", sink + ".monitor", "--format=s16le",
                           "--channels=1", "--rate=44100", "--raw"});
    process_.setStandardOutputFile(path_);
    process_.start();
    if (!process_.waitForStarted(5000))
      return false;
    // The monitor delivers silence while the sink is idle: wait for the first bytes.
    for (int i = 0; i < 100 && QFileInfo(path_).size() == 0; ++i)
      QTest::qWait(30);
    return QFileInfo(path_).size() > 0;
  }
  std::vector<qint16> Stop() {
    process_.terminate();  // SIGTERM
    process_.waitForFinished(5000);
    QFile f(path_);
    std::vector<qint16> samples;
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray raw = f.readAll();
      samples.resize(raw.size() / 2);
      std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    }
    return samples;
  }

 private:
  QString path_;
  QProcess process_;
};

}  // namespace

class SoundOutputEndToEnd : public QObject {
  Q_OBJECT
  QString sink_;
  QTemporaryDir dir_;

 private Q_SLOTS:
  void initTestCase() {
    sink_ = qEnvironmentVariable("PLIMTONE_TEST_SINK");
    if (sink_.isEmpty())
      QSKIP("PLIMTONE_TEST_SINK is not set: no private sound server");
    QVERIFY(dir_.isValid());
  }

  // Whole sounds of the right pitch arrive; a file rewritten between two plays is heard as it
  // is now.
  void playsWholeSoundsAndRereadsTheFile() {
    const QString wav = dir_.filePath("Plimtone2.wav");
    const int firstLength = kRate * 3 / 10;  // 0.3 s at 440 Hz
    const int secondLength = kRate / 5;      // 0.2 s at 880 Hz, same file name
    const auto first = WriteSineWav(wav, 440.0, firstLength);

    Recorder recorder(dir_.filePath("rec1.raw"));
    QVERIFY(recorder.Start(sink_));
    QtSoundOutput output;
    QSignalSpy finished(&output, &QtSoundOutput::finished);
    output.Play(wav.toStdString());
    QVERIFY(output.isPlaying());
    QVERIFY(finished.wait(5000));
    QTest::qWait(100);
    const auto second = WriteSineWav(wav, 880.0, secondLength);
    output.Play(wav.toStdString());
    QVERIFY(finished.wait(5000));
    QTest::qWait(300);
    const auto recorded = recorder.Stop();

    const auto segments = FindSegments(recorded);
    QCOMPARE(segments.size(), size_t{2});
    QVERIFY2(std::abs(segments[0].frequency - 440.0) < 10.0,
             qPrintable(QString::number(segments[0].frequency)));
    QVERIFY2(std::abs(segments[1].frequency - 880.0) < 20.0,
             qPrintable(QString::number(segments[1].frequency)));
    // Each sound arrived sample for sample up to its very end; at most 25 ms may be missing
    // at its start (the monitor's view of the server's start-up, not the program's).
    const int startAllowance = kRate / 40;
    const int matchedFirst = MatchedFromTheEnd(recorded, segments[0].last, first);
    QVERIFY2(matchedFirst >= firstLength - startAllowance,
             qPrintable(QString::number(matchedFirst)));
    const int matchedSecond = MatchedFromTheEnd(recorded, segments[1].last, second);
    QVERIFY2(matchedSecond >= secondLength - startAllowance,
             qPrintable(QString::number(matchedSecond)));
  }

  // The program's own preview of the reset patch reaches the sink whole.
  void previewOfTheResetPatchIsHeard() {
    testing::Harness h;
    QtSoundOutput sound;
    DesktopServices services;
    services.settings = h.settings.get();
    services.messages = &h.messages;
    services.sound = &sound;
    services.dialogs = &h.dialogs;
    services.programPath = h.path("program/plimtone");
    services.tempFolder = h.path("temp");
    CMainFrame frame(services);

    Recorder recorder(dir_.filePath("rec3.raw"));
    QVERIFY(recorder.Start(sink_));
    QSignalSpy finished(&sound, &QtSoundOutput::finished);
    frame.ExecuteCommand(ids::kCmdPreview);
    QVERIFY(sound.isPlaying());
    QVERIFY(finished.wait(10000));
    QTest::qWait(300);
    const auto recorded = recorder.Stop();

    const auto file = ReadOwnWavSamples(h.tempFile("Plimtone2.wav"));
    QVERIFY(file.has_value());
    std::vector<qint16> original(file->size() / 2);
    std::memcpy(original.data(), file->constData(), original.size() * 2);
    const auto heard = FindSegments(recorded);
    const auto rendered = FindSegments(original);
    QCOMPARE(heard.size(), size_t{1});
    QCOMPARE(rendered.size(), size_t{1});
    QVERIFY2(std::abs(heard[0].frequency - rendered[0].frequency) < rendered[0].frequency / 50,
             qPrintable(QString("%1 %2").arg(heard[0].frequency).arg(rendered[0].frequency)));
    const int matched = MatchedFromTheEnd(recorded, heard[0].last, original);
    int lastAudible = int(original.size()) - 1;
    while (lastAudible > 0 && std::abs(original[lastAudible]) <= 50)
      --lastAudible;
    QVERIFY2(matched >= lastAudible + 1 - kRate / 40, qPrintable(QString::number(matched)));
  }

  // Without an output the window says so and makes the sound all the same; once the output is
  // back, a replay of that sound is heard and the status line is clear again.
  void aReplayIsHeardOnceTheOutputIsBack() {
    testing::Harness h;
    QtSoundOutput sound;
    bool outputThere = false;
    sound.setDeviceSource([&outputThere] {
      return outputThere ? QMediaDevices::defaultAudioOutput() : QAudioDevice();
    });
    DesktopServices services;
    services.settings = h.settings.get();
    services.messages = &h.messages;
    services.sound = &sound;
    services.dialogs = &h.dialogs;
    services.programPath = h.path("program/plimtone");
    services.tempFolder = h.path("temp");
    CMainFrame frame(services);

    QSignalSpy unheard(&sound, &QtSoundOutput::unheard);
    frame.ExecuteCommand(ids::kCmdPreview);
    QCOMPARE(unheard.size(), 1);
    QVERIFY(!sound.isPlaying());
    QTRY_VERIFY(frame.statusText().contains("サウンドサーバー"));
    QCOMPARE(h.messages.texts.size(), size_t{1});

    outputThere = true;
    Recorder recorder(dir_.filePath("rec4.raw"));
    QVERIFY(recorder.Start(sink_));
    QSignalSpy finished(&sound, &QtSoundOutput::finished);
    frame.ExecuteCommand(ids::kCmdReplay);
    QVERIFY(finished.wait(10000));
    QTest::qWait(300);
    QCOMPARE(FindSegments(recorder.Stop()).size(), size_t{1});
    QCOMPARE(frame.statusText(), QString("レディ"));
    QCOMPARE(unheard.size(), 1);
    QCOMPARE(h.messages.texts.size(), size_t{1});
  }

  void stopEndsTheSoundAtOnce() {
    const QString wav = dir_.filePath("long.wav");
    WriteSineWav(wav, 440.0, kRate * 3);  // 3 s
    Recorder recorder(dir_.filePath("rec2.raw"));
    QVERIFY(recorder.Start(sink_));
    QtSoundOutput output;
    output.Play(wav.toStdString());
    QTest::qWait(400);
    output.Stop();
    QVERIFY(!output.isPlaying());
    QTest::qWait(500);
    const auto segments = FindSegments(recorder.Stop());
    QVERIFY(segments.size() <= 1);
    if (!segments.empty())
      QVERIFY2(segments[0].length() < kRate * 3 / 2,
               qPrintable(QString::number(segments[0].length())));
  }

  void aFileInAnotherLayoutIsNotPlayed() {
    const QString wav = dir_.filePath("odd.wav");
    WriteSineWav(wav, 440.0, kRate / 5);
    QFile f(wav);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(22);
    f.write("\x02\x00", 2);  // two channels
    f.close();
    QtSoundOutput output;
    output.Play(wav.toStdString());
    QVERIFY(!output.isPlaying());
  }
};

QTEST_MAIN(SoundOutputEndToEnd)
#include "test_sound_output.moc"
