// The property the patch decoder fuzz target checks on every input, shared with the test
// that replays the committed corpus in every build: decoding never fails badly, and a
// decoded patch saves to bytes that load and save back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/patch_file.h"

namespace plim {

// Returns the decode status; aborts when the saved form of a decoded patch does not survive
// a second load and save unchanged.
inline PatchDecodeStatus CheckPatchBytes(const uint8_t* data, size_t size) {
  const PatchDecodeResult first = DecodePatch(data, size);
  if (first.status == PatchDecodeStatus::Ok) {
    const std::vector<uint8_t> saved = EncodePatch(first.patch);
    const PatchDecodeResult second = DecodePatch(saved);
    if (second.status != PatchDecodeStatus::Ok || EncodePatch(second.patch) != saved) {
      __builtin_trap();
    }
  }
  return first.status;
}

}  // namespace plim
