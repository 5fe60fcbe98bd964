// Golden outputs: the hash that stands for a whole sound or file in a table, and the switch
// that prints the tables instead of comparing them (PLIM_GOLDEN_PRINT=1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plim::testing {

inline bool GoldenPrintMode() {
  const char* value = std::getenv("PLIM_GOLDEN_PRINT");
  return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// FNV-1a, 64 bits, over bytes.
inline uint64_t Fnv1a64(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t b : bytes) {
    hash ^= b;
    hash *= 1099511628211ull;
  }
  return hash;
}

// FNV-1a, 64 bits, over samples as little-endian int32 bytes.
inline uint64_t Fnv1a64(const int32_t* samples, size_t n) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t v = static_cast<uint32_t>(samples[i]);
    for (int b = 0; b < 4; ++b) {
      hash ^= (v >> (8 * b)) & 0xffu;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

inline uint64_t Fnv1a64(const std::vector<int32_t>& samples) {
  return Fnv1a64(samples.data(), samples.size());
}

}  // namespace plim::testing
