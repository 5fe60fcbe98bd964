// The patch after File New as a patch file stores it, written out field by field so that the
// tests' patch files do not depend on the form's reset code.
#pragma once

#include "document/patch_file.h"
#include "engine/patch_params.h"
#include "tests/support/editor_envelopes.h"

namespace plim::testing {

inline StoredPatch ResetStoredPatch() {
  StoredPatch stored;
  PatchParams& p = stored.params;
  for (const PatchInteger& integer : kPatchIntegers) {
    if (integer.member != nullptr)
      p.*integer.member = 0;
  }
  p.distAmount = 1;
  p.editFirSweep = 1;
  p.editIir = 100;
  p.editMod = 1;
  p.editNazo = 100;
  p.editPhase = 1;
  p.gen1Volume = 100;
  p.gen2Volume = 100;
  p.lengthPermille = 75;
  p.ampEnvelope = EditorResetEnvelope();
  for (FilterParams& filter : p.filter) {
    filter.lowPassOn = 0;
    filter.resonance = 1;
    filter.insert = 0;
    filter.envelope = EditorResetEnvelope();
  }
  stored.romName = {"", ""};
  stored.hasMasterVolume = true;
  p.masterVolume = 100;
  return stored;
}

}  // namespace plim::testing
