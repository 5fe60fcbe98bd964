// The stage runner against one pass per stage, with stages that show a wrong order, a skipped
// or repeated sample, or a stage that reads ahead before the samples it reads are finished.
#include "engine/stage_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/patch_params.h"
#include "engine/render.h"

namespace plim {
namespace {

// Carries a running value from sample to sample: any sample out of order changes the rest.
struct RunningMix {
  uint32_t state;
  double cost = 1.0;
  StageTraits Traits() const { return {StageKind::kCarriesState, cost}; }
  void Run(int32_t* buf, int32_t begin, int32_t end) {
    for (int32_t i = begin; i < end; ++i) {
      state = state * 2654435761u + static_cast<uint32_t>(buf[i]);
      buf[i] = static_cast<int32_t>(state >> 1);
    }
  }
};

// Each sample on its own.
struct Scramble {
  double cost = 1.0;
  StageTraits Traits() const { return {StageKind::kPerSample, cost}; }
  void Run(int32_t* buf, int32_t begin, int32_t end) const {
    for (int32_t i = begin; i < end; ++i)
      buf[i] = static_cast<int32_t>((static_cast<uint32_t>(buf[i]) ^ 0x5bd1e995u) * 40503u);
  }
};

// Reads the mirrored sample, which lies ahead for the first half: it must see the stages before
// it finished there. Earlier results are kept in its own copy.
struct MirrorAdd {
  static constexpr StageTraits kTraits{StageKind::kReadsAhead, 1.0};
  int32_t n;
  std::vector<int32_t>* past;
  void Run(int32_t* buf, int32_t begin, int32_t end) {
    for (int32_t i = begin; i < end; ++i) {
      const int32_t d = n - 1 - i;
      const int32_t other = d < i ? (*past)[static_cast<size_t>(d)] : buf[d];
      buf[i] = static_cast<int32_t>(static_cast<uint32_t>(buf[i]) + static_cast<uint32_t>(other));
      (*past)[static_cast<size_t>(i)] = buf[i];
    }
  }
};

std::vector<int32_t> RunChain(int32_t n, const std::vector<double>& costs, bool withMirror,
                              const RenderTuning& tuning) {
  std::vector<int32_t> buf(static_cast<size_t>(n));
  std::iota(buf.begin(), buf.end(), -1000);
  RunningMix a{1, costs[0]}, b{2, costs[2]}, c{3, costs[4]};
  Scramble s1{costs[1]}, s2{costs[3]};
  std::vector<int32_t> past(static_cast<size_t>(n));
  MirrorAdd mirror{n, &past};
  StageList list;
  list.Add(a);
  list.Add(s1);
  list.Add(b);
  if (withMirror)
    list.Add(mirror);
  list.Add(s2);
  list.Add(c);
  RunStages(buf.data(), n, list.stages(), tuning);
  return buf;
}

TEST(StageRunner, TwoThreadsGiveTheSamplesOfOnePass) {
  // Costs that put the cut before, inside and after each stage, splitting the independent ones.
  const std::vector<std::vector<double>> costTable = {
      {1, 1, 1, 1, 1},   {100, 1, 1, 1, 1}, {1, 100, 1, 1, 1}, {1, 1, 1, 100, 1},
      {1, 1, 1, 1, 100}, {0, 5, 0, 0, 0},   {1, 3, 1, 3, 1},
  };
  const RenderTuning onePass{.parallelMinimum = std::numeric_limits<int32_t>::max()};
  for (const bool withMirror : {false, true}) {
    for (const int32_t n : {1, 2, 3, 97, 5000}) {
      const std::vector<int32_t> expected = RunChain(n, costTable[0], withMirror, onePass);
      for (const int32_t block : {1, 2, 7, 4096}) {
        const RenderTuning twoThreads{.parallelMinimum = 1, .pipelineBlock = block};
        for (const std::vector<double>& costs : costTable) {
          SCOPED_TRACE(::testing::Message()
                       << "n " << n << " block " << block << " mirror " << withMirror << " costs "
                       << costs[0] << "," << costs[1] << "," << costs[3] << "," << costs[4]);
          EXPECT_EQ(RunChain(n, costs, withMirror, twoThreads), expected);
        }
      }
    }
  }
}

TEST(StageRunner, RendersOnSeveralThreadsAtOnceEachGetASecondThread) {
  // One of them gets the thread kept for the program, the others threads of their own.
  const std::vector<double> costs = {1, 3, 1, 3, 1};
  const std::vector<int32_t> expected =
      RunChain(5000, costs, true, {.parallelMinimum = std::numeric_limits<int32_t>::max()});
  const RenderTuning twoThreads{.parallelMinimum = 1, .pipelineBlock = 16};
  std::vector<std::vector<int32_t>> results(4);
  std::vector<std::thread> callers;
  for (auto& result : results)
    callers.emplace_back(
        [&result, &costs, &twoThreads] { result = RunChain(5000, costs, true, twoThreads); });
  for (std::thread& caller : callers)
    caller.join();
  for (const auto& result : results)
    EXPECT_EQ(result, expected);
}

TEST(StageRunner, CutSharesTheCostEvenly) {
  RunningMix a{1, 1.0}, b{2, 1.0}, heavy{3, 4.0};
  Scramble s{4.0};
  StageList list;
  list.Add(a);
  list.Add(s);
  list.Add(b);
  // Half of 6 falls halfway through the independent stage: each thread does half of it.
  detail::PipelineCut cut = detail::CutPipeline(list.stages());
  EXPECT_EQ(cut.index, 1u);
  EXPECT_DOUBLE_EQ(cut.fraction, 0.5);

  StageList sequential;
  sequential.Add(a);
  sequential.Add(heavy);
  sequential.Add(b);
  // A stage with state is never split: the nearer end of the heavy stage.
  cut = detail::CutPipeline(sequential.stages());
  EXPECT_EQ(cut.index, 1u);
  EXPECT_EQ(cut.fraction, 0.0);

  StageList single;
  single.Add(heavy);
  cut = detail::CutPipeline(single.stages());
  EXPECT_EQ(cut.index, 0u);  // nothing to share
  EXPECT_EQ(cut.fraction, 0.0);
}

TEST(StageRunner, ListsRefuseAnItemPastTheirRoom) {
  // A chain's stages, and the render's progress positions (nine), in lists of fixed room.
  Scramble s;
  StageList list;
  for (size_t i = 0; i < StageList::kRoom; ++i)
    list.Add(s);
  EXPECT_THROW(list.Add(s), std::logic_error);
  EXPECT_EQ(list.stages().size(), StageList::kRoom);

  FixedList<int, 9> positions;
  for (int position : {20, 40, 50, 60, 65, 70, 75, 80, 90})
    positions.Add(position);
  EXPECT_THROW(positions.Add(100), std::logic_error);
  EXPECT_EQ(positions.items().back(), 90);
}

// Whole renders of random patches: one pass per stage (every chain on one thread) is what the
// golden tables pin; chains on two threads, in the program's blocks and in blocks of 7, must
// give the same samples for any combination of stages.
RenderInput RandomPatch(std::mt19937& random) {
  auto draw = [&random](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  RenderInput in;
  PatchParams& p = in.patch;
  for (const PatchInteger& integer : kPatchIntegers) {
    const std::string_view name = integer.name;
    int32_t value = draw(-5, 205);
    if (name.ends_with("On") || name.starts_with("opt") || name == "gen1Reverse" ||
        name == "gen2Lfo" || name == "gen2Sync" || integer.member == nullptr) {
      value = draw(0, 1);
    } else if (name.ends_with("Waveform")) {
      value = draw(-1, 12);
    } else if (name == "mixMode") {
      value = draw(-1, 8);
    } else if (name.ends_with("Pitch") || name.ends_with("Fine")) {
      value = draw(-30, 30);
    }
    ValueOf(p, integer) = value;
  }
  p.lengthPermille = 1000;
  auto randomEnvelope = [&](Envelope& envelope) {
    double x = 0;
    for (EnvelopePoint& point : envelope.points) {
      point = {x, static_cast<double>(draw(-10, 110))};
      x += draw(0, 40);
    }
  };
  for (FilterParams& filter : p.filter) {
    filter.lowPassOn = draw(0, 1);
    filter.resonance = draw(0, 100);
    randomEnvelope(filter.envelope);
  }
  randomEnvelope(p.ampEnvelope);
  return in;
}

uint32_t FixedClock() {
  return 1234567u;
}

std::vector<int32_t> Render(const RenderInput& in, int32_t maxSize, const RenderTuning& tuning) {
  Renderer renderer(maxSize, tuning);
  RunState state;
  state.clockSeconds = FixedClock;
  state.random.Seed(99);
  NoProgress progress;
  const int32_t n = renderer.Render(in, RenderSettings{maxSize, 0}, state, progress, nullptr);
  return std::vector<int32_t>(renderer.mainBuffer(), renderer.mainBuffer() + n);
}

TEST(StageRunner, RandomPatchesRenderTheSameOnOneOrTwoThreads) {
  std::mt19937 random(20261216);
  constexpr int32_t kLength = 5000;
  for (int i = 0; i < 150; ++i) {
    SCOPED_TRACE(i);
    const RenderInput in = RandomPatch(random);
    const std::vector<int32_t> onePass =
        Render(in, kLength, {.parallelMinimum = std::numeric_limits<int32_t>::max()});
    for (const int32_t block : {4096, 7}) {
      EXPECT_EQ(Render(in, kLength, {.parallelMinimum = 1, .pipelineBlock = block}), onePass)
          << "blocks of " << block;
    }
  }
}

}  // namespace
}  // namespace plim
