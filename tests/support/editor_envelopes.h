// Envelope editor shapes in percent, for the tests and benchmarks of the layers below the
// editors (the engine and the document take envelopes in percent only), and the render's input
// after File New made with them. The values are what
// the editor's conversion gives on its inner rectangle (6, 6, 201, 104), 195 x 98 pixels:
// x% = (6 - x) * 100 / -195 and y% = (104 - y) * 100 / 98, each an exact integer divided once.
// tests/ui/envelope_pixels_test.cpp checks them bit for bit against the editor's conversion.
#pragma once

#include "engine/patch_params.h"
#include "engine/render.h"

namespace plim::testing {

// The editor's reset (percussive) shape: pixels (6, 104), (20, 7), (60, 34), (80, 68),
// (201, 104). The first x is 0 divided by the negative width, -0.0, as a patch file stores it.
inline Envelope EditorResetEnvelope() {
  Envelope e;
  e.points = {{{-0.0, 0.0},
               {1400.0 / 195, 9700.0 / 98},
               {5400.0 / 195, 7000.0 / 98},
               {7400.0 / 195, 3600.0 / 98},
               {100.0, 0.0}}};
  return e;
}

// All five points on the top line, spread evenly: pixels (6, 6), (55, 6), (104, 6), (152, 6),
// (201, 6). Full level throughout.
inline Envelope EditorFlatTopEnvelope() {
  Envelope e;
  e.points = {{{-0.0, 100.0},
               {4900.0 / 195, 100.0},
               {9800.0 / 195, 100.0},
               {14600.0 / 195, 100.0},
               {100.0, 100.0}}};
  return e;
}

// The render's input after File New: the defaults, with the reset shape in both filters and
// the amp envelope.
inline RenderInput ResetInput() {
  RenderInput in;
  in.patch.filter[0].envelope = EditorResetEnvelope();
  in.patch.filter[1].envelope = EditorResetEnvelope();
  in.patch.ampEnvelope = EditorResetEnvelope();
  return in;
}

}  // namespace plim::testing
