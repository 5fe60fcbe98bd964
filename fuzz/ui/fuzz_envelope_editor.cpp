// libFuzzer entry: any envelope percentages drawn and edited with the mouse.
#include <cstddef>
#include <cstdint>

#include "fuzz/ui/envelope_editor_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plim::fuzz::CheckEnvelopeEditorBytes(data, size);
  return 0;
}
