// The envelope editors' pixels: points in client pixels, the inner rectangle they move in,
// the conversions to and from an envelope in percent, and the editors' default shape. The
// engine and the patch files know envelopes in percent only; the editors, the form, the
// randomizer and the patch loader convert here.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstdint>

#include "engine/patch_params.h"
#include "engine/sample_math.h"

namespace plim {

// A point in an editor's client pixels, and a rectangle as left, top, right, bottom.
struct PixelPoint {
  int32_t x = 0;
  int32_t y = 0;
};
struct PixelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// x% = (L - x) * 100 / (L - R), y% = (B - y) * 100 / (B - T): pixel differences as integers,
// then doubles. The differences are formed in 64 bits so that no pixel value can overflow.
// A rectangle without width (or height) gives 0 on that axis instead of a division by zero.
inline EnvelopePoint PointToPercent(const PixelRect& inner, const PixelPoint& p) {
  EnvelopePoint e;
  const int64_t width = int64_t{inner.left} - inner.right;
  const int64_t height = int64_t{inner.bottom} - inner.top;
  if (width != 0) {
    e.x = static_cast<double>(int64_t{inner.left} - p.x) * 100.0 / static_cast<double>(width);
  }
  if (height != 0) {
    e.y = static_cast<double>(int64_t{inner.bottom} - p.y) * 100.0 / static_cast<double>(height);
  }
  return e;
}

// x = trunc(L - (L - R) * x% / 100), y = trunc(B - y% * (B - T) / 100). A percentage read
// from a file can be anything: NaN, infinities and results outside 32 bits give
// -2147483648, as every guarded conversion to an integer does.
inline PixelPoint PercentToPoint(const PixelRect& inner, const EnvelopePoint& e) {
  const double left = inner.left;
  const double bottom = inner.bottom;
  const double width = static_cast<double>(int64_t{inner.left} - inner.right);
  const double height = static_cast<double>(int64_t{inner.bottom} - inner.top);
  PixelPoint p;
  p.x = TruncOrMin(left - width * e.x / 100.0);
  p.y = TruncOrMin(bottom - e.y * height / 100.0);
  return p;
}

// The pixel whose percentage (PointToPercent) is exactly e, bit for bit, on each axis where
// one exists; elsewhere the pixel e falls on (PercentToPoint). The truncation of
// PercentToPoint can land one pixel beside the pixel a percentage came from (195 and 98 do
// not divide 100), so this is how a view gets back the very pixels a percentage was taken
// from. Two pixels never give the same percentage, so the answer is unique.
inline PixelPoint PixelOfPercent(const PixelRect& inner, const EnvelopePoint& e) {
  const PixelPoint fallsOn = PercentToPoint(inner, e);
  PixelPoint result = fallsOn;
  for (const int32_t step : {0, 1, -1}) {
    const int64_t x = int64_t{fallsOn.x} + step;
    if (x >= INT32_MIN && x <= INT32_MAX) {
      const PixelPoint p{static_cast<int32_t>(x), inner.top};
      if (std::bit_cast<uint64_t>(PointToPercent(inner, p).x) == std::bit_cast<uint64_t>(e.x)) {
        result.x = p.x;
        break;
      }
    }
  }
  for (const int32_t step : {0, 1, -1}) {
    const int64_t y = int64_t{fallsOn.y} + step;
    if (y >= INT32_MIN && y <= INT32_MAX) {
      const PixelPoint p{inner.left, static_cast<int32_t>(y)};
      if (std::bit_cast<uint64_t>(PointToPercent(inner, p).y) == std::bit_cast<uint64_t>(e.y)) {
        result.y = p.y;
        break;
      }
    }
  }
  return result;
}

// The editor's default (percussive) shape on its inner rectangle: the divisions use the right
// and bottom coordinates themselves, truncating toward zero.
inline std::array<PixelPoint, 5> ResetShapePoints(const PixelRect& inner) {
  const int32_t tenth = DivTrunc(inner.right, 10);
  const int32_t third = DivTrunc(inner.bottom, 3);
  return {PixelPoint{inner.left, inner.bottom}, PixelPoint{tenth, WrapAdd(inner.top, 1)},
          PixelPoint{WrapMul(tenth, 3), third}, PixelPoint{WrapMul(tenth, 4), WrapMul(third, 2)},
          PixelPoint{inner.right, inner.bottom}};
}

// The editors' inner rectangle: a 207 x 110 pixel client area shrunk by the 6-pixel handles.
inline constexpr PixelRect kEditorInnerRect{6, 6, 201, 104};

// The reset envelope in percent: the default shape on the editors' inner rectangle.
inline Envelope ResetEnvelope() {
  const auto points = ResetShapePoints(kEditorInnerRect);
  Envelope env;
  for (int i = 0; i < 5; ++i)
    env.points[i] = PointToPercent(kEditorInnerRect, points[i]);
  return env;
}

}  // namespace plim
