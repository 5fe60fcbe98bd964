// The envelope editor's state and mouse editing without a screen: five points in client
// pixels inside an inner rectangle, selected point and drag state. The desktop widget paints
// this model and forwards mouse events to it; the form, the randomizer and the patch loader
// read and write the points directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "document/envelope_pixels.h"
#include "engine/patch_params.h"
#include "ui/model/control_ids.h"

namespace plim {

// What the editor paints, in client pixels. Points read from a patch file can lie anywhere in
// 32 bits, so nothing here is taken from them unchecked: handles far outside the client area
// are left out, and each piece of the line is clipped to the client area plus a margin in
// double precision, which keeps its visible part exactly where the whole line would run.
// The stored points are never changed by drawing.
struct EnvelopeDrawing {
  struct Box {  // a rectangle as x, y, width, height; width and height are positive
    int32_t x = 0, y = 0, width = 0, height = 0;
  };
  struct Segment {
    PixelPoint from, to;
  };
  bool hasFill = false;  // clientRect, filled
  Box fill;
  bool hasFrame = false;     // the one-pixel frame along innerRect, for QRect-style drawRect:
  Box frame;                 // it covers the pixels left..right-1 and top..bottom-1
  int32_t handleRadius = 0;  // the handles' radius, bounded for drawing
  // Centres of the handles that can show, in index order.
  std::array<PixelPoint, 5> handles{};
  int handleCount = 0;
  // True when every point lies in the drawable area: the line is the five points themselves.
  bool wholeLine = false;
  std::array<Segment, 4> segments{};  // otherwise the visible pieces, in order
  int segmentCount = 0;
};

class EnvelopeEditorModel {
 public:
  // Client size of both editors on the form, at every screen scale.
  static constexpr int32_t kClientWidth = 207;
  static constexpr int32_t kClientHeight = 110;

  PixelRect innerRect{};   // client rectangle shrunk by handleRadius on every side
  PixelRect clientRect{};  // as taken by the last ResetShape
  int32_t selectedPoint = -1;
  bool dragging = false;
  int32_t handleRadius = 6;
  std::array<PixelPoint, 5> points{};

  // Sends a command to the parent form: 1034 after each ResetShape, 32771 on a right click.
  std::function<void(CommandId command)> sendCommand;
  // Called whenever the editor needs repainting (the widget updates itself).
  std::function<void()> onChanged;
  // Bracket each editing gesture of the user: a drag from button press to release, and the
  // double click that flattens the envelope (the form makes one undo step of each).
  std::function<void()> onGestureBegin;
  std::function<void()> onGestureEnd;

  // Takes a client area of width x height, computes innerRect, puts the points into the
  // default percussive shape and sends command 1034. Does not repaint by itself.
  void ResetShape(int32_t width = kClientWidth, int32_t height = kClientHeight);
  // Full level from the start to the right edge, then zero; repaints.
  void SetSustainShape();

  // Mouse input in client pixels.
  void MouseDown(int32_t px, int32_t py);  // a move step, then dragging
  void MouseMove(int32_t px, int32_t py);  // a move step while dragging
  void MouseUp();
  void DoubleClick(int32_t px, int32_t py);  // flattens at point 0's level when near it
  void RightClick();                         // asks the parent for a preview

  // Conversions on this editor's inner rectangle.
  EnvelopePoint PercentOf(int index) const;
  Envelope ToEnvelope() const;
  void SetFromEnvelope(const Envelope& envelope);  // PercentToPoint for each point; repaints

  void Repaint();  // notifies onChanged

  // Everything a paint needs, computed without overflow from any points (see EnvelopeDrawing).
  EnvelopeDrawing Drawing() const;
  // How far beyond clientRect on every side drawing reaches: more than a handle's radius, so
  // that whatever is left out could not have shown.
  int64_t DrawMargin() const;

 private:
  void MoveStep(int32_t px, int32_t py);
  bool IsNear(int index, int32_t px, int32_t py) const;
};

}  // namespace plim
