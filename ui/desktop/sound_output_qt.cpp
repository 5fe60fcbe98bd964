/*
 * Plays the program's WAV files through a QAudioSink on this object's thread: Play and Stop called
 * from another thread are queued onto it, while calls made on it run at once. PlayNow guards the
 * real work so that running short of memory stops the sound, frees the samples and warns through
 * the message sink. Each play stops the previous sound, reads the file afresh, pads it with
 * silence and gives a new sink an in-memory buffer to read. The sink's state changes then decide
 * when finished and unheard are emitted.
 */
#include "ui/desktop/sound_output_qt.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "samples/wave_format.h"

namespace plim {

namespace {

// Far more than any render can produce (MaxSize is at most 2147483 samples).
constexpr uint64_t kLargestPlayableBytes = 64 * 1024 * 1024;

}  // namespace

// Reads at most kLargestPlayableBytes through the shared WAV reader, using the file-name encoding
// Qt uses for local paths, and copies the bytes into a QByteArray.
std::optional<QByteArray> ReadOwnWavSamples(const QString& path) {
  const std::optional<std::vector<uint8_t>> bytes =
      ReadOwnWaveData(QFile::encodeName(path).toStdString(), kLargestPlayableBytes);
  if (!bytes)
    return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(bytes->data()),
                    static_cast<qsizetype>(bytes->size()));
}

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent) {}

QtSoundOutput::~QtSoundOutput() {
  // Members are destroyed in reverse order, so the sink would otherwise outlive buffer_, the
  // device it reads; StopNow destroys it first.
  StopNow();
}

void QtSoundOutput::Play(const std::string& path) {
  try {
    const QString qpath = QString::fromStdString(path);
    // The path is copied into the queued lambda, so the caller's string may go at once.
    if (QThread::currentThread() == thread())
      PlayNow(qpath);
    else
      QMetaObject::invokeMethod(
          this, [this, qpath] { PlayNow(qpath); }, Qt::QueuedConnection);
  } catch (const std::bad_alloc&) {
    // Off the window thread no message can be shown: nothing is heard.
    if (QThread::currentThread() == thread())
      ReportOutOfMemory();
  }
}

void QtSoundOutput::ReportOutOfMemory() {
  if (messages_ != nullptr)
    messages_->ShowMessage(kMsgOutOfMemory, MessageIcon::Warning);
}

void QtSoundOutput::Stop() {
  if (QThread::currentThread() == thread())
    StopNow();
  else
    QMetaObject::invokeMethod(
        this, [this] { StopNow(); }, Qt::QueuedConnection);
}

void QtSoundOutput::StopNow() {
  if (sink_) {
    // Disconnect first: a stop is no "finished".
    sink_->disconnect(this);
    sink_->stop();
    sink_.reset();
  }
  buffer_.close();
}

void QtSoundOutput::PlayNow(const QString& path) {
  try {
    PlayNowUnguarded(path);
  } catch (const std::bad_alloc&) {
    StopNow();
    // Swapping with an empty array gives the samples' memory back before the warning is shown.
    QByteArray().swap(pcm_);
    ReportOutOfMemory();
  }
}

void QtSoundOutput::PlayNowUnguarded(const QString& path) {
  StopNow();
  if (!QFile::exists(path)) {
    QApplication::beep();
    return;
  }
  std::optional<QByteArray> samples = ReadOwnWavSamples(path);
  if (!samples)
    return;

  const QAudioDevice device = deviceSource_ ? deviceSource_() : QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    Q_EMIT unheard();
    return;
  }
  QAudioFormat format;
  format.setSampleRate(44100);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);

  pcm_ = std::move(*samples);
  // Two bytes per 16-bit sample: 13230 samples add 26460 zero bytes.
  pcm_.append(QByteArray(kTrailingSilenceSamples * 2, '\0'));
  buffer_.setData(pcm_);
  if (!buffer_.open(QIODevice::ReadOnly))
    return;
  sink_ = std::make_unique<QAudioSink>(device, format);
  // Connected before start so that the state changes start itself causes are seen.
  connect(sink_.get(), &QAudioSink::stateChanged, this, &QtSoundOutput::OnStateChanged);
  sink_->start(&buffer_);
  // A sink that fails at start is dropped at once, and the next play tries the output afresh.
  if (sink_->error() != QAudio::NoError) {
    StopNow();  // no usable device: silent
    Q_EMIT unheard();
    return;
  }
  Q_EMIT heard();
}

void QtSoundOutput::OnStateChanged() {
  if (!sink_)
    return;
  const QAudio::State state = sink_->state();
  // IdleState means the buffer has run dry: the sound and its trailing silence have been played.
  const bool drained = state == QAudio::IdleState;
  const bool failed = state == QAudio::StoppedState && sink_->error() != QAudio::NoError;
  if (drained || failed) {
    // Release the stream from outside the sink's own signal.
    QMetaObject::invokeMethod(
        this,
        [this, finishedSink = sink_.get()] {
          // The queued call does nothing when a stop or a newer play has removed or replaced this
          // sink, or when it is active again.
          if (sink_ && sink_.get() == finishedSink && sink_->state() != QAudio::ActiveState) {
            // An underrun is the ordinary end of the buffer, not a broken output.
            const bool broke =
                sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError;
            StopNow();
            Q_EMIT finished();
            if (broke)
              Q_EMIT unheard();
          }
        },
        Qt::QueuedConnection);
  }
}

}  // namespace plim
