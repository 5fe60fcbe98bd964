// A scratch file per process for the fuzz checks whose code under test reads a file by path.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace plim::fuzzing {

inline std::string ScratchPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("plim-fuzz-" + std::to_string(getpid()) + "-" + name))
      .string();
}

inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    __builtin_trap();
  if (size > 0 && std::fwrite(data, 1, size, file) != size)
    __builtin_trap();
  std::fclose(file);
}

// Stops the run at a broken invariant, so that the fuzzer keeps the input.
inline void Require(bool condition) {
  if (!condition)
    __builtin_trap();
}

}  // namespace plim::fuzzing
