// Replays the committed inputs of the load-then-render fuzz target (and the patch decoder's
// seeds) with the property check the fuzzer applies, so an input that once failed stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/render/render_check.h"

namespace plim {
namespace {

int ReplayFolder(const std::filesystem::path& folder) {
  int replayed = 0;
  if (!std::filesystem::is_directory(folder))
    return 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    EXPECT_TRUE(fuzz::LoadThenRender(bytes.data(), bytes.size())) << entry.path();
    ++replayed;
  }
  return replayed;
}

TEST(LoadThenRenderCorpus, EveryCommittedInputLoadsAndRenders) {
  EXPECT_GE(ReplayFolder(PLIM_RENDER_CORPUS_DIR), 9);
  ReplayFolder(PLIM_DOCUMENT_CORPUS_DIR);
}

}  // namespace
}  // namespace plim
