#include "ui/desktop/sound_output_qt.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QThread>
#include <QtEndian>
#include <cstring>

namespace plim {

namespace {

constexpr qint64 kHeaderSize = 44;
// Far more than any render can produce (MaxSize is at most 2147483 samples).
constexpr qint64 kLargestPlayableBytes = 64 * 1024 * 1024;

uint32_t Le32(const char* p) {
  return qFromLittleEndian<quint32>(p);
}
uint16_t Le16(const char* p) {
  return qFromLittleEndian<quint16>(p);
}

}  // namespace

std::optional<QByteArray> ReadOwnWavSamples(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QByteArray header = file.read(kHeaderSize);
  if (header.size() != kHeaderSize)
    return std::nullopt;
  const char* h = header.constData();
  if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVEfmt ", 8) != 0 ||
      Le32(h + 16) != 16 || Le16(h + 20) != 1 || Le16(h + 22) != 1 || Le32(h + 24) != 44100 ||
      Le32(h + 28) != 88200 || Le16(h + 32) != 2 || Le16(h + 34) != 16 ||
      std::memcmp(h + 36, "data", 4) != 0) {
    return std::nullopt;
  }
  qint64 dataBytes = Le32(h + 40);
  dataBytes = std::min(dataBytes, file.size() - kHeaderSize);
  dataBytes = std::min(dataBytes, kLargestPlayableBytes);
  dataBytes &= ~qint64{1};
  if (dataBytes < 0)
    return std::nullopt;
  QByteArray samples = file.read(dataBytes);
  samples.truncate(samples.size() & ~qsizetype{1});
  return samples;
}

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent) {}

QtSoundOutput::~QtSoundOutput() {
  StopNow();
}

void QtSoundOutput::Play(const std::string& path) {
  const QString qpath = QString::fromStdString(path);
  if (QThread::currentThread() == thread())
    PlayNow(qpath);
  else
    QMetaObject::invokeMethod(
        this, [this, qpath] { PlayNow(qpath); }, Qt::QueuedConnection);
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
  StopNow();
  if (!QFile::exists(path)) {
    QApplication::beep();
    return;
  }
  std::optional<QByteArray> samples = ReadOwnWavSamples(path);
  if (!samples)
    return;

  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull())
    return;
  QAudioFormat format;
  format.setSampleRate(44100);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);

  pcm_ = std::move(*samples);
  pcm_.append(QByteArray(kTrailingSilenceSamples * 2, '\0'));
  buffer_.setData(pcm_);
  if (!buffer_.open(QIODevice::ReadOnly))
    return;
  sink_ = std::make_unique<QAudioSink>(device, format);
  connect(sink_.get(), &QAudioSink::stateChanged, this, &QtSoundOutput::OnStateChanged);
  sink_->start(&buffer_);
  if (sink_->error() != QAudio::NoError)
    StopNow();  // no usable device: silent
}

void QtSoundOutput::OnStateChanged() {
  if (!sink_)
    return;
  const QAudio::State state = sink_->state();
  const bool drained = state == QAudio::IdleState;
  const bool failed = state == QAudio::StoppedState && sink_->error() != QAudio::NoError;
  if (drained || failed) {
    // Release the stream from outside the sink's own signal.
    QMetaObject::invokeMethod(
        this,
        [this, finishedSink = sink_.get()] {
          if (sink_ && sink_.get() == finishedSink && sink_->state() != QAudio::ActiveState) {
            StopNow();
            Q_EMIT finished();
          }
        },
        Qt::QueuedConnection);
  }
}

}  // namespace plim
