#include "ui/desktop/waveform_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <chrono>

#include "ui/desktop/platform_qt.h"

namespace plim {

namespace {

// Marks of the time scale stay this far apart, so that their labels fit between them.
constexpr int kMarkSpacing = 48;
constexpr int kTickLength = 4;

int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The envelope editors' fill, so that the pictures of the window look alike.
const QColor CWaveformView::kBackground(200, 200, 255);
const QColor CWaveformView::kWave(0, 0, 160);
const QColor CWaveformView::kLine(220, 0, 0);

CWaveformView::CWaveformView(int width, QWidget* parent, Clock clock)
    : QWidget(parent), clock_(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {
  setFixedSize(width, kHeight);
  setFont(CaptionFont());
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  timer_.setInterval(kLineIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &CWaveformView::MoveLine);
}

QRect CWaveformView::plotRect() const {
  return QRect(kPlotLeft, kPlotTop, width() - 2 * kPlotLeft, kPlotRows);
}

QString CWaveformView::lengthText() const {
  if (count_ == 0)
    return {};
  return QStringLiteral("Long: %1 sec").arg(QString::fromStdString(LengthText(count_)));
}

void CWaveformView::ShowSound(std::span<const int16_t> samples) {
  count_ = static_cast<int64_t>(samples.size());
  columns_ = WaveformColumns(samples, columnCount());
  marks_ = TimeScale(count_, columnCount(), kMarkSpacing);
  StartPlayback();
}

void CWaveformView::StartPlayback() {
  startMs_ = clock_();
  if (count_ == 0) {
    lineColumn_.reset();
    timer_.stop();
  } else {
    lineColumn_ = 0;
    timer_.start();
  }
  update();
}

void CWaveformView::MoveLine() {
  const int64_t elapsed = clock_() - startMs_;
  const int64_t sample = elapsed * kSoundSampleRate / 1000;
  std::optional<int32_t> column;
  if (sample < count_)
    column = ColumnOfSample(sample, count_, columnCount());
  else
    timer_.stop();  // the sound has been heard to its end
  if (column != lineColumn_) {
    // Only the columns the line leaves and reaches are painted again.
    const QRect plot = plotRect();
    for (const std::optional<int32_t>& at : {lineColumn_, column}) {
      if (at)
        update(plot.left() + *at, plot.top(), 1, plot.height());
    }
    lineColumn_ = column;
  }
}

QString CWaveformView::hintText() const {
  return count_ == 0 ? QString::fromUtf8(kEmptyHint) : QString();
}

void CWaveformView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect plot = plotRect();
  p.setPen(Qt::black);
  p.drawRect(plot.adjusted(-1, -1, 0, 0));  // the frame just outside the columns
  p.fillRect(plot, kBackground);
  for (size_t c = 0; c < columns_.size(); ++c) {
    const int top = plot.top() + RowOfValue(columns_[c].max, kPlotRows);
    const int bottom = plot.top() + RowOfValue(columns_[c].min, kPlotRows);
    p.fillRect(plot.left() + static_cast<int>(c), top, 1, bottom - top + 1, kWave);
  }
  if (const QString hint = hintText(); !hint.isEmpty()) {
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(plot, Qt::AlignCenter, hint);
    p.setPen(Qt::black);
  }
  if (lineColumn_ && *lineColumn_ < plot.width())
    p.fillRect(plot.left() + *lineColumn_, plot.top(), 1, plot.height(), kLine);

  // The time scale: a tick and its seconds at each mark, the length at the right end.
  const QFontMetrics metrics(font());
  const int labelTop = plot.bottom() + 2 + kTickLength;
  const QString length = lengthText();
  const int lengthLeft = plot.right() + 1 - metrics.horizontalAdvance(length);
  p.drawText(QRect(lengthLeft, labelTop, plot.right() + 1 - lengthLeft, metrics.height()),
             Qt::AlignRight | Qt::AlignTop, length);
  int freeFrom = 0;
  for (const TimeMark& mark : marks_) {
    const int x = plot.left() + mark.column;
    p.drawLine(x, plot.bottom() + 2, x, plot.bottom() + 1 + kTickLength);
    const QString label = QString::fromStdString(mark.label);
    const int labelWidth = metrics.horizontalAdvance(label);
    const int left = x - labelWidth / 2;
    // A label that would meet the one before it or the length is left out; its tick stays.
    if (left < freeFrom || left + labelWidth + kTickLength > lengthLeft)
      continue;
    p.drawText(QRect(left, labelTop, labelWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
               label);
    freeFrom = left + labelWidth + kTickLength;
  }
}

void CWaveformView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    Q_EMIT replayRequested();
  else if (event->button() == Qt::RightButton)
    Q_EMIT previewRequested();
}

}  // namespace plim
