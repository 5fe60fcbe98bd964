// Replays a committed fuzz corpus in an ordinary test run, through the check its fuzz target
// applies.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace plim::testing {

// Runs check(data, size) on every file of the folder, each under a trace naming the file;
// returns how many files it ran.
template <typename Check>
int ReplayCorpus(const std::string& folder, Check check) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    SCOPED_TRACE(entry.path().string());
    const std::vector<uint8_t> bytes = ReadAll(entry.path().string());
    static const uint8_t kNothing = 0;  // an empty file still comes with a valid pointer
    check(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
    ++replayed;
  }
  return replayed;
}

}  // namespace plim::testing
