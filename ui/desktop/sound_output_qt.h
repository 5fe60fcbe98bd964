// Plays the program's WAV files through Qt Multimedia's QAudioSink.
//
// Every play reads the file afresh (a file rewritten since the last play is heard as it is
// now), appends about 0.3 s of silence in memory so that the sound server's drain does not
// swallow the end of the sound, and starts a sink. Stop ends the sound at once. A missing file
// gives the desktop's default beep. A sound that cannot be heard (no output device, a sound
// server that is not there or fails) is signalled, and every play tries the output afresh:
// once it is back, the next play is heard.
#pragma once

#include <QAudioDevice>
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "document/platform.h"

class QAudioSink;

namespace plim {

// The samples of a WAV file in the program's own layout (44-byte header, PCM, mono, 16 bits,
// 44100 Hz). Anything else gives nothing, as does a pipe or device (never waited on). A data
// size larger than the file holds is cut to what is there.
std::optional<QByteArray> ReadOwnWavSamples(const QString& path);

class QtSoundOutput : public QObject, public SoundOutput {
  Q_OBJECT
 public:
  explicit QtSoundOutput(QObject* parent = nullptr);
  ~QtSoundOutput() override;

  // Where a play looks for its output device (the system's default unless a test says
  // otherwise); asked at every play.
  using DeviceSource = std::function<QAudioDevice()>;
  void setDeviceSource(DeviceSource source) { deviceSource_ = std::move(source); }

  // Both may be called from any thread; the work happens on this object's thread.
  void Play(const std::string& path) override;
  void Stop() override;

  // Where a play short of memory says "メモリが足りません。" (nothing is heard).
  void SetMessages(MessageSink* messages) { messages_ = messages; }

  bool isPlaying() const { return sink_ != nullptr; }
  bool IsPlaying() const override { return isPlaying(); }

  static constexpr int kTrailingSilenceSamples = 13230;  // 0.3 s at 44100 Hz

 Q_SIGNALS:
  // The sink has played everything (or failed); not emitted by Stop.
  void finished();
  // A play has started at the output.
  void heard();
  // A play could not be heard: no output device, or the output failed.
  void unheard();

 private:
  void PlayNow(const QString& path);
  void PlayNowUnguarded(const QString& path);
  void ReportOutOfMemory();
  void StopNow();
  void OnStateChanged();

  DeviceSource deviceSource_;
  std::unique_ptr<QAudioSink> sink_;
  QByteArray pcm_;
  QBuffer buffer_;
  MessageSink* messages_ = nullptr;
};

}  // namespace plim
