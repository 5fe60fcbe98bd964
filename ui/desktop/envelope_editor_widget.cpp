#include "ui/desktop/envelope_editor_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "engine/sample_math.h"

namespace plim {

namespace {
// Pointer positions can lie far outside the widget while the mouse is captured.
int32_t PixelOf(double v) {
  return TruncOrMin(v);
}
}  // namespace

CEnvelopeEditor::CEnvelopeEditor(EnvelopeEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  setFixedSize(EnvelopeEditorModel::kClientWidth, EnvelopeEditorModel::kClientHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CEnvelopeEditor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Everything below comes from the model's drawing, worked out so that points loaded from
  // any file cannot overflow the pixel arithmetic here or inside the painter.
  const EnvelopeDrawing d = model_.Drawing();
  p.fillRect(rect(), QColor(200, 200, 255));
  if (d.hasFill)
    p.fillRect(QRect(d.fill.x, d.fill.y, d.fill.width, d.fill.height), QColor(200, 200, 255));
  // A one-pixel frame covering the pixels left..right-1 and top..bottom-1.
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::NoBrush);
  if (d.hasFrame)
    p.drawRect(QRect(d.frame.x, d.frame.y, d.frame.width, d.frame.height));
  const int r = d.handleRadius;
  p.setBrush(Qt::white);
  for (int i = 0; i < d.handleCount; ++i)
    p.drawEllipse(QRect(d.handles[i].x - r, d.handles[i].y - r, 2 * r - 1, 2 * r - 1));
  p.setBrush(Qt::NoBrush);
  if (d.wholeLine) {
    QPoint line[5];
    for (int i = 0; i < 5; ++i)
      line[i] = QPoint(model_.points[i].x, model_.points[i].y);
    p.drawPolyline(line, 5);
  } else {
    for (int i = 0; i < d.segmentCount; ++i)
      p.drawLine(QPoint(d.segments[i].from.x, d.segments[i].from.y),
                 QPoint(d.segments[i].to.x, d.segments[i].to.y));
  }
}

void CEnvelopeEditor::mousePressEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (event->button() == Qt::LeftButton) {
    model_.MouseDown(PixelOf(pos.x()), PixelOf(pos.y()));
    grabMouse();
  } else if (event->button() == Qt::RightButton) {
    model_.RightClick();
  }
}

void CEnvelopeEditor::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  model_.MouseMove(PixelOf(pos.x()), PixelOf(pos.y()));
}

void CEnvelopeEditor::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    model_.MouseUp();
    releaseMouse();
  }
}

void CEnvelopeEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is only the double click: no move step.
  if (event->button() == Qt::LeftButton) {
    const QPointF pos = event->position();
    model_.DoubleClick(PixelOf(pos.x()), PixelOf(pos.y()));
  }
}

}  // namespace plim
