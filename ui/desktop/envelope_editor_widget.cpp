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
  const PixelRect& c = model_.clientRect;
  const PixelRect& in = model_.innerRect;
  p.fillRect(rect(), QColor(200, 200, 255));
  if (c.right > c.left && c.bottom > c.top)
    p.fillRect(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top), QColor(200, 200, 255));
  // A one-pixel frame covering the pixels left..right-1 and top..bottom-1.
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::NoBrush);
  if (in.right > in.left && in.bottom > in.top)
    p.drawRect(QRect(in.left, in.top, in.right - in.left - 1, in.bottom - in.top - 1));
  const int r = model_.handleRadius;
  p.setBrush(Qt::white);
  for (const PixelPoint& pt : model_.points)
    p.drawEllipse(QRect(pt.x - r, pt.y - r, 2 * r - 1, 2 * r - 1));
  QPoint line[5];
  for (int i = 0; i < 5; ++i)
    line[i] = QPoint(model_.points[i].x, model_.points[i].y);
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(line, 5);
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
