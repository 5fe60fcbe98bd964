#include "ui/model/envelope_editor_model.h"

#include "engine/envelope_math.h"
#include "ui/model/control_ids.h"

namespace plim {

namespace {

int32_t ClampToSpan(int32_t v, int32_t low, int32_t high) {
  if (v < low)
    return low;
  if (v > high)
    return high;
  return v;
}

// 64-bit so that points loaded from any file cannot overflow the distance test.
int64_t SquaredDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  const int64_t dx = int64_t{ax} - bx;
  const int64_t dy = int64_t{ay} - by;
  // Each square is below 2^64 / 2 only when |d| < 2^31.5; differences of two int32 are below
  // 2^32, so saturate instead of overflowing.
  constexpr int64_t kLimit = 3037000499;  // floor(sqrt(2^63 - 1))
  if (dx > kLimit || dx < -kLimit || dy > kLimit || dy < -kLimit)
    return INT64_MAX;
  const int64_t sx = dx * dx;
  const int64_t sy = dy * dy;
  return sx > INT64_MAX - sy ? INT64_MAX : sx + sy;
}

}  // namespace

void EnvelopeEditorModel::ResetShape(int32_t width, int32_t height) {
  clientRect = PixelRect{0, 0, width, height};
  innerRect = PixelRect{handleRadius, handleRadius, width - handleRadius, height - handleRadius};
  points = ResetShapePoints(innerRect);
  if (sendCommand)
    sendCommand(ids::kCopyFilter1To2);
}

void EnvelopeEditorModel::SetSustainShape() {
  for (int i = 0; i < 4; ++i)
    points[i].y = innerRect.top;
  points[3].x = innerRect.right;
  points[4].y = innerRect.bottom;
  Repaint();
}

bool EnvelopeEditorModel::IsNear(int index, int32_t px, int32_t py) const {
  const int64_t radius = handleRadius;
  return SquaredDistance(px, py, points[index].x, points[index].y) < 4 * radius * radius;
}

void EnvelopeEditorModel::MoveStep(int32_t px, int32_t py) {
  if (!dragging) {
    selectedPoint = -1;
    for (int i = 0; i < 5; ++i) {
      if (IsNear(i, px, py)) {
        selectedPoint = i;
        break;
      }
    }
  }
  if (selectedPoint < 0 || selectedPoint > 4)
    return;
  const int i = selectedPoint;
  // A step past a neighbour is ignored altogether; equal x is allowed.
  if (i > 0 && px < points[i - 1].x)
    return;
  if (i < 4 && px > points[i + 1].x)
    return;
  // Heights stay inside the rectangle (top is the smaller coordinate).
  const int32_t y = ClampToSpan(py, innerRect.top, innerRect.bottom);
  if (i == 0 || i == 4) {
    points[i].y = y;
  } else {
    points[i].x = px;
    points[i].y = y;
  }
  Repaint();
}

void EnvelopeEditorModel::MouseDown(int32_t px, int32_t py) {
  if (!dragging && onGestureBegin)
    onGestureBegin();
  MoveStep(px, py);
  dragging = true;
}

void EnvelopeEditorModel::MouseMove(int32_t px, int32_t py) {
  if (dragging)
    MoveStep(px, py);
}

void EnvelopeEditorModel::MouseUp() {
  const bool ended = dragging;
  dragging = false;
  if (ended && onGestureEnd)
    onGestureEnd();
}

void EnvelopeEditorModel::DoubleClick(int32_t px, int32_t py) {
  if (!IsNear(0, px, py))
    return;
  if (onGestureBegin)
    onGestureBegin();
  for (int i = 1; i < 5; ++i)
    points[i].y = points[0].y;
  Repaint();
  if (onGestureEnd)
    onGestureEnd();
}

void EnvelopeEditorModel::RightClick() {
  if (sendCommand)
    sendCommand(ids::kCmdPreview);
}

EnvelopePoint EnvelopeEditorModel::PercentOf(int index) const {
  return PointToPercent(innerRect, points[index]);
}

Envelope EnvelopeEditorModel::ToEnvelope() const {
  Envelope env;
  for (int i = 0; i < 5; ++i)
    env.points[i] = PercentOf(i);
  return env;
}

void EnvelopeEditorModel::SetFromEnvelope(const Envelope& envelope) {
  for (int i = 0; i < 5; ++i)
    points[i] = PercentToPoint(innerRect, envelope.points[i]);
  Repaint();
}

void EnvelopeEditorModel::Repaint() {
  if (onChanged)
    onChanged();
}

}  // namespace plim
