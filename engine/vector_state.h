// The processor's upper vector-register state. Code built for wide vectors (a host
// toolkit, a library's own vector paths) may leave the upper halves of the vector registers
// in use; from then on every switch between the engine's scalar floating-point code and the
// math library's wide variants (sin, pow, exp) costs a state transition on many processors.
// The render clears that state on entry and whenever control comes back from the host, so
// that it costs the same whatever ran before it in the process. Clearing changes no
// register the engine's code keeps a value in: results are bit for bit the same.
#pragma once

namespace plim {

// Marks the upper vector state clean (vzeroupper) on processors that have wide vector
// registers; does nothing elsewhere.
void ClearUpperVectorState();

// Whether ClearUpperVectorState does anything on this processor.
bool UpperVectorStateClearingAvailable();

}  // namespace plim
