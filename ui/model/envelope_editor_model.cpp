#include "ui/model/envelope_editor_model.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "document/envelope_pixels.h"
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

// The area drawing reaches, in 64 bits; bounded well inside 32 bits so that a coordinate in it
// plus or minus a handle's size stays an int32.
struct DrawArea {
  int64_t left, top, right, bottom;
  bool Contains(const PixelPoint& p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
};

constexpr int64_t kDrawLimit = int64_t{1} << 30;
constexpr int64_t kMaxDrawRadius = int64_t{1} << 16;

int64_t Bounded(int64_t v) {
  return std::clamp(v, -kDrawLimit, kDrawLimit);
}

int32_t RoundInto(double v, int64_t low, int64_t high) {
  // v is finite and within a fraction of a pixel of [low, high].
  return static_cast<int32_t>(std::clamp(static_cast<int64_t>(std::llround(v)), low, high));
}

// Clips the segment a-b to the area (Liang-Barsky, in double precision); false when nothing
// of it lies inside. An end that needs no clipping keeps its exact pixel.
bool ClipSegment(const PixelPoint& a, const PixelPoint& b, const DrawArea& area,
                 EnvelopeDrawing::Segment& out) {
  const double x0 = a.x, y0 = a.y;
  const double dx = static_cast<double>(b.x) - x0;
  const double dy = static_cast<double>(b.y) - y0;
  double t0 = 0.0, t1 = 1.0;
  // One side of the area: p * t <= q must hold.
  auto side = [&](double p, double q) {
    if (p == 0.0)
      return q >= 0.0;
    const double t = q / p;
    if (p < 0.0) {
      if (t > t1)
        return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0)
        return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!side(-dx, x0 - static_cast<double>(area.left)) ||
      !side(dx, static_cast<double>(area.right) - x0) ||
      !side(-dy, y0 - static_cast<double>(area.top)) ||
      !side(dy, static_cast<double>(area.bottom) - y0))
    return false;
  auto at = [&](double t, const PixelPoint* exact) {
    if (exact != nullptr)
      return *exact;  // an end inside the area, not moved
    return PixelPoint{RoundInto(x0 + t * dx, area.left, area.right),
                      RoundInto(y0 + t * dy, area.top, area.bottom)};
  };
  out.from = at(t0, t0 == 0.0 ? &a : nullptr);
  out.to = at(t1, t1 == 1.0 ? &b : nullptr);
  return true;
}

// A rectangle given by its edges as x, y, width, height when it has an area that 32 bits hold.
bool BoxOf(int64_t left, int64_t top, int64_t width, int64_t height, EnvelopeDrawing::Box& box) {
  if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX)
    return false;
  box = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(width),
         static_cast<int32_t>(height)};
  return true;
}

}  // namespace

void EnvelopeEditorModel::ResetShape(int32_t width, int32_t height) {
  clientRect = PixelRect{0, 0, width, height};
  innerRect = PixelRect{handleRadius, handleRadius, width - handleRadius, height - handleRadius};
  points = ResetShapePoints(innerRect);
  if (sendCommand)
    sendCommand(ids::kCmdCopyFilter1To2);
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
  // A point never passes its neighbours: a pointer beyond one (however fast it got there)
  // puts the point at the neighbour's x, equal x allowed. Points out of order, as a patch
  // file may hold them, leave no room in between: the point stays where it is.
  const int32_t low = i > 0 ? points[i - 1].x : INT32_MIN;
  const int32_t high = i < 4 ? points[i + 1].x : INT32_MAX;
  if (low > high)
    return;
  // Heights stay inside the rectangle (top is the smaller coordinate).
  const int32_t y = ClampToSpan(py, innerRect.top, innerRect.bottom);
  if (i == 0 || i == 4) {
    points[i].y = y;
  } else {
    points[i].x = ClampToSpan(px, low, high);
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

int64_t EnvelopeEditorModel::DrawMargin() const {
  return 2 * std::clamp(int64_t{handleRadius}, int64_t{0}, kMaxDrawRadius) + 2;
}

EnvelopeDrawing EnvelopeEditorModel::Drawing() const {
  EnvelopeDrawing d;
  const PixelRect& c = clientRect;
  const PixelRect& in = innerRect;
  if (c.right > c.left && c.bottom > c.top)
    d.hasFill = BoxOf(c.left, c.top, int64_t{c.right} - c.left, int64_t{c.bottom} - c.top, d.fill);
  if (in.right > in.left && in.bottom > in.top)
    d.hasFrame = BoxOf(in.left, in.top, int64_t{in.right} - in.left - 1,
                       int64_t{in.bottom} - in.top - 1, d.frame);

  d.handleRadius =
      static_cast<int32_t>(std::clamp(int64_t{handleRadius}, int64_t{0}, kMaxDrawRadius));
  const int64_t margin = DrawMargin();
  const DrawArea area{Bounded(int64_t{c.left} - margin), Bounded(int64_t{c.top} - margin),
                      Bounded(int64_t{c.right} + margin), Bounded(int64_t{c.bottom} + margin)};
  d.wholeLine = true;
  for (const PixelPoint& p : points) {
    if (area.Contains(p))
      d.handles[d.handleCount++] = p;
    else
      d.wholeLine = false;
  }
  for (int i = 0; i < 4; ++i) {
    if (ClipSegment(points[i], points[i + 1], area, d.segments[d.segmentCount]))
      ++d.segmentCount;
  }
  return d;
}

}  // namespace plim
