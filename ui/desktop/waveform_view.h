// CWaveformView: the picture of the last sound played, under the form. Each pixel column of
// the picture shows the lowest and highest sample of its share of the sound
// (ui/model/waveform_columns.h); a time scale in seconds and the sound's length run below it,
// and while the sound plays a line follows the playback position. A left click asks for a
// replay, a right click for a preview, as elsewhere on the window.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ui/model/waveform_columns.h"

namespace plim {

class CWaveformView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 112;
  // The picture's place inside the widget: 80 rows of columns, framed, with the time scale
  // under it.
  static constexpr int kPlotLeft = 10;
  static constexpr int kPlotTop = 6;
  static constexpr int kPlotRows = 80;
  // How often the playback line moves while the sound plays (about once a frame).
  static constexpr int kLineIntervalMs = 16;

  static const QColor kBackground;
  static const QColor kWave;
  static const QColor kLine;

  // A monotonic clock in milliseconds; tests pass their own.
  using Clock = std::function<int64_t()>;

  explicit CWaveformView(int width, QWidget* parent = nullptr, Clock clock = {});

  // A sound to show (the samples are copied into the picture's columns, not kept). The
  // playback line starts at its beginning.
  void ShowSound(std::span<const int16_t> samples);
  // The sound shown is heard again from its beginning: the line starts over.
  void StartPlayback();

  QRect plotRect() const;  // the columns' area, one pixel column per picture column
  int32_t columnCount() const { return plotRect().width(); }
  const std::vector<WaveformColumn>& columns() const { return columns_; }
  int64_t sampleCount() const { return count_; }
  // The playback line's column while the sound plays, nothing otherwise.
  std::optional<int32_t> lineColumn() const { return lineColumn_; }
  bool linePolling() const { return timer_.isActive(); }
  // The length as written under the picture ("" without a sound).
  QString lengthText() const;
  // What the empty picture says before there is a sound to show ("" once there is one).
  static constexpr const char* kEmptyHint = "プレビューするとここに波形が出ます";
  QString hintText() const;

 Q_SIGNALS:
  void replayRequested();
  void previewRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void MoveLine();

  Clock clock_;
  std::vector<WaveformColumn> columns_;
  std::vector<TimeMark> marks_;
  int64_t count_ = 0;
  int64_t startMs_ = 0;
  std::optional<int32_t> lineColumn_;
  QTimer timer_;
};

}  // namespace plim
