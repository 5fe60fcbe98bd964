// Replays the committed fuzz corpora through the same checks the fuzz targets run.
#include <gtest/gtest.h>

#include "fuzz/samples/sample_rom_check.h"
#include "fuzz/samples/wave_header_check.h"
#include "tests/support/corpus_replay.h"

namespace plim {
namespace {

TEST(FuzzCorpus, WaveHeader) {
  EXPECT_GT(testing::ReplayCorpus(PLIM_SAMPLES_CORPUS "/wave_header", CheckWaveHeaderBytes), 0);
}

TEST(FuzzCorpus, SampleRom) {
  EXPECT_GT(testing::ReplayCorpus(PLIM_SAMPLES_CORPUS "/sample_rom", CheckSampleRomBytes), 0);
}

}  // namespace
}  // namespace plim
