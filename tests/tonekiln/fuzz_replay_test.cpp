// Replays the committed fuzz corpus of Tonekiln's WAV loading.
#include <gtest/gtest.h>

#include "fuzz/tonekiln/load_wave_check.h"
#include "tests/support/corpus_replay.h"

namespace plim {
namespace {

TEST(FuzzCorpus, TonekilnLoadWave) {
  EXPECT_GT(testing::ReplayCorpus(PLIM_TONEKILN_CORPUS, CheckTonekilnLoadBytes), 0);
}

}  // namespace
}  // namespace plim
