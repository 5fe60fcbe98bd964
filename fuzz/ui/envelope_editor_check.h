// The envelope editor with any points: five percentages (as a patch file stores them) loaded
// into the editor, what a paint would draw, then a run of mouse steps at any pixel, each
// followed by the drawing again. Shared by the libFuzzer target and the replay test.
//
// Input layout: 5 x (x, y) little-endian doubles (80 bytes), then steps of 9 bytes each:
// a kind byte (press, move, release, double click, sustain shape) and two little-endian int32
// pointer coordinates. A shorter input is padded with zeros.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/envelope_pixels.h"
#include "ui/model/envelope_editor_model.h"

namespace plim::fuzz {

inline void RequireEnvelope(bool condition) {
  if (!condition)
    __builtin_trap();
}

// The properties of one drawing: nothing outside the drawable area reaches the painter, every
// handle and every piece of the line that could show is there, and each clipped piece lies on
// the line between its two points.
inline void CheckEnvelopeDrawing(const EnvelopeEditorModel& model) {
  const EnvelopeDrawing d = model.Drawing();
  const int64_t margin = model.DrawMargin();
  const PixelRect& c = model.clientRect;
  auto inArea = [&](const PixelPoint& p) {
    return p.x >= int64_t{c.left} - margin && p.x <= int64_t{c.right} + margin &&
           p.y >= int64_t{c.top} - margin && p.y <= int64_t{c.bottom} + margin;
  };
  int inside = 0;
  for (const PixelPoint& p : model.points)
    inside += inArea(p) ? 1 : 0;
  RequireEnvelope(d.handleCount == inside);
  RequireEnvelope(d.wholeLine == (inside == 5));
  for (int i = 0; i < d.handleCount; ++i)
    RequireEnvelope(inArea(d.handles[i]));
  RequireEnvelope(d.handleRadius == model.handleRadius);
  RequireEnvelope(d.segmentCount >= 0 && d.segmentCount <= 4);
  int bothInside = 0;
  for (int i = 0; i < 4; ++i)
    bothInside += inArea(model.points[i]) && inArea(model.points[i + 1]) ? 1 : 0;
  RequireEnvelope(d.segmentCount >= bothInside);
  if (d.wholeLine) {
    for (int i = 0; i < 4; ++i) {
      RequireEnvelope(d.segments[i].from.x == model.points[i].x &&
                      d.segments[i].from.y == model.points[i].y);
      RequireEnvelope(d.segments[i].to.x == model.points[i + 1].x &&
                      d.segments[i].to.y == model.points[i + 1].y);
    }
  }
  // Each piece belongs to one of the four lines, in order, within rounding of it.
  int line = 0;
  for (int s = 0; s < d.segmentCount; ++s) {
    const EnvelopeDrawing::Segment& seg = d.segments[s];
    RequireEnvelope(inArea(seg.from) && inArea(seg.to));
    bool found = false;
    for (; line < 4 && !found; ++line) {
      const PixelPoint& a = model.points[line];
      const PixelPoint& b = model.points[line + 1];
      const double dx = static_cast<double>(b.x) - a.x;
      const double dy = static_cast<double>(b.y) - a.y;
      const double length = std::sqrt(dx * dx + dy * dy);
      auto near = [&](const PixelPoint& p) {
        const double px = static_cast<double>(p.x) - a.x;
        const double py = static_cast<double>(p.y) - a.y;
        if (length == 0.0)
          return px == 0.0 && py == 0.0;
        // Distance from the line, and position along it (with a pixel of slack).
        const double off = std::fabs(dx * py - dy * px) / length;
        const double along = (dx * px + dy * py) / length;
        return off <= 1.0 && along >= -1.0 && along <= length + 1.0;
      };
      found = near(seg.from) && near(seg.to);
    }
    RequireEnvelope(found);
  }
}

inline void CheckEnvelopeEditorBytes(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < 80)
    bytes.resize(80, 0);
  Envelope envelope;
  for (int i = 0; i < 5; ++i) {
    std::memcpy(&envelope.points[i].x, bytes.data() + 16 * i, 8);
    std::memcpy(&envelope.points[i].y, bytes.data() + 16 * i + 8, 8);
  }

  EnvelopeEditorModel model;
  model.ResetShape();
  CheckEnvelopeDrawing(model);
  model.SetFromEnvelope(envelope);
  CheckEnvelopeDrawing(model);
  // What the form stores back is a finite percentage for every point.
  for (const EnvelopePoint& e : model.ToEnvelope().points)
    RequireEnvelope(std::isfinite(e.x) && std::isfinite(e.y));

  const PixelRect& in = model.innerRect;
  for (size_t at = 80; at + 9 <= bytes.size(); at += 9) {
    int32_t px = 0, py = 0;
    std::memcpy(&px, bytes.data() + at + 1, 4);
    std::memcpy(&py, bytes.data() + at + 5, 4);
    const std::array<PixelPoint, 5> before = model.points;
    switch (bytes[at] % 5) {
      case 0:
        model.MouseDown(px, py);
        break;
      case 1:
        model.MouseMove(px, py);
        break;
      case 2:
        model.MouseUp();
        break;
      case 3:
        model.DoubleClick(px, py);
        for (int i = 1; i < 5; ++i)
          RequireEnvelope(model.points[i].y == model.points[0].y ||
                          model.points[i].y == before[i].y);
        break;
      case 4:
        model.SetSustainShape();
        break;
    }
    if (bytes[at] % 5 <= 1) {
      // A move step moves at most the selected point, to the pointer's height kept inside
      // the rectangle; only points 1..3 move sideways, to the pointer stopped at the
      // neighbours' x.
      for (int i = 0; i < 5; ++i) {
        if (before[i].x == model.points[i].x && before[i].y == model.points[i].y)
          continue;
        RequireEnvelope(i == model.selectedPoint);
        RequireEnvelope(model.points[i].y >= in.top && model.points[i].y <= in.bottom);
        if (i == 0 || i == 4) {
          RequireEnvelope(model.points[i].x == before[i].x);
        } else {
          const int32_t low = before[i - 1].x, high = before[i + 1].x;
          RequireEnvelope(low <= high);
          RequireEnvelope(model.points[i].x == (px < low ? low : px > high ? high : px));
        }
      }
    }
    CheckEnvelopeDrawing(model);
  }
}

}  // namespace plim::fuzz
