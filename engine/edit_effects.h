// The eight "Edit" effects, applied in a fixed order to the main buffer.
#pragma once

#include <cstdint>

#include "engine/patch_params.h"
#include "engine/render.h"

namespace plim {

// Each effect works in place on buf[0..n-1] with the slider amount a (already within the
// slider's range).
void EditShift(int32_t* buf, int32_t n, int32_t a);      // 0..100
void EditTimes(int32_t* buf, int32_t n, int32_t a);      // 0..100
void EditSqrtPulse(int32_t* buf, int32_t n, int32_t a);  // 0..100
void EditMod(int32_t* buf, int32_t n, int32_t a);        // 1..100
void EditIir(int32_t* buf, int32_t n, int32_t a);        // 0..200
void EditNazo(int32_t* buf, int32_t n, int32_t a);       // 1..100
void EditFirSweep(int32_t* buf, int32_t n, int32_t a);   // 1..100
void EditPhase(int32_t* buf, int32_t n, int32_t a);      // 1..100 (does not reseed)

// Runs every effect that is on, in order. Amounts outside a slider's range (possible from a
// patch file) are used as the slider would show them, at its nearest limit. "Phase" first
// reseeds the program-wide random generator from the clock in whole seconds.
void ApplyEditChain(int32_t* buf, int32_t n, const PatchParams& patch, RunState& state);

}  // namespace plim
