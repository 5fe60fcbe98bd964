// Replays the committed inputs of the session's fuzz targets (load-then-render, a patch read
// beside real ROM files, a WAV import, the envelope editor; and the patch decoder's seeds)
// with the property checks the fuzzers apply, so an input that once failed stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "fuzz/render/patch_rom_check.h"
#include "fuzz/render/render_check.h"
#include "fuzz/render/wave_import_check.h"
#include "fuzz/ui/envelope_editor_check.h"

namespace plim {
namespace {

int ReplayFolder(const std::filesystem::path& folder,
                 const std::function<bool(const uint8_t*, size_t)>& check) {
  int replayed = 0;
  if (!std::filesystem::is_directory(folder))
    return 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    EXPECT_TRUE(check(bytes.data(), bytes.size())) << entry.path();
    ++replayed;
  }
  return replayed;
}

TEST(LoadThenRenderCorpus, EveryCommittedInputLoadsAndRenders) {
  EXPECT_GE(ReplayFolder(PLIM_RENDER_CORPUS_DIR, fuzz::LoadThenRender), 9);
  ReplayFolder(PLIM_DOCUMENT_CORPUS_DIR, fuzz::LoadThenRender);
}

TEST(PatchWithRomCorpus, EveryCommittedPatchOpensFromDiskAndRendersItsRoms) {
  EXPECT_GE(ReplayFolder(PLIM_RENDER_CORPUS_DIR "/patch_rom", fuzz::PatchWithRom), 8);
}

TEST(WaveImportCorpus, EveryCommittedFileImportsOrIsRefusedWithItsMessage) {
  EXPECT_GE(ReplayFolder(PLIM_RENDER_CORPUS_DIR "/wave_import", fuzz::ImportWaveBytes), 8);
}

TEST(EnvelopeEditorCorpus, EveryCommittedEnvelopeDrawsAndEditsInsideTheArea) {
  // The check stops the process at a broken property; reaching the count is the pass.
  EXPECT_GE(ReplayFolder(PLIM_UI_CORPUS_DIR,
                         [](const uint8_t* data, size_t size) {
                           fuzz::CheckEnvelopeEditorBytes(data, size);
                           return true;
                         }),
            8);
}

}  // namespace
}  // namespace plim
