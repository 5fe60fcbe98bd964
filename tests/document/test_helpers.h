// Byte readers shared by the document tests, for checking hand-made and written files.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace plim::test {

// Little-endian: b[offset] is the lowest byte, so the bytes 0x64 0 0 0 read as 100. No bounds are
// checked, so offset + 3 must lie inside the vector.
inline uint32_t U32At(const std::vector<uint8_t>& b, size_t offset) {
  return static_cast<uint32_t>(b[offset]) | (static_cast<uint32_t>(b[offset + 1]) << 8) |
         (static_cast<uint32_t>(b[offset + 2]) << 16) |
         (static_cast<uint32_t>(b[offset + 3]) << 24);
}

inline uint16_t U16At(const std::vector<uint8_t>& b, size_t offset) {
  // The bytes are promoted to int before the shift, so the high byte is not lost before the cast.
  return static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8));
}

inline int32_t I32At(const std::vector<uint8_t>& b, size_t offset) {
  // The same bits read as signed, so FF FF FF FF gives -1.
  return static_cast<int32_t>(U32At(b, offset));
}

inline uint64_t U64At(const std::vector<uint8_t>& b, size_t offset) {
  // The low word comes first, matching the byte order of the 32-bit reads.
  return static_cast<uint64_t>(U32At(b, offset)) |
         (static_cast<uint64_t>(U32At(b, offset + 4)) << 32);
}

// The copy keeps the exact bits, so -0.0 and NaN payloads can be compared with EXPECT_EQ, which ==
// on doubles cannot do.
inline uint64_t DoubleBits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace plim::test
