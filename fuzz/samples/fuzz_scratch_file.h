// A scratch file per process for the fuzz checks whose code under test reads a file by path.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace plim::fuzzing {

inline std::string ScratchPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("plim-fuzz-" + std::to_string(getpid()) + "-" + name))
      .string();
}

inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
  if (!testing::WriteAll(path, data, size))
    __builtin_trap();
}

// Stops the run at a broken invariant, so that the fuzzer keeps the input.
inline void Require(bool condition) {
  if (!condition)
    __builtin_trap();
}

}  // namespace plim::fuzzing
