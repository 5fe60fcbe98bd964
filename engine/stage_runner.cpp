#include "engine/stage_runner.h"

#include <algorithm>
#include <atomic>

#include "engine/parallel.h"

namespace plim {

namespace detail {

PipelineCut CutPipeline(std::span<const PipelineStage> stages) {
  double total = 0;
  for (const PipelineStage& s : stages)
    total += s.traits.cost;
  const double half = total / 2;
  // The stage in whose work the halfway point falls.
  double before = 0;
  size_t middle = 0;
  while (middle + 1 < stages.size() && before + stages[middle].traits.cost <= half) {
    before += stages[middle].traits.cost;
    ++middle;
  }
  const PipelineStage& straddling = stages[middle];
  if (straddling.traits.kind == StageKind::kPerSample && straddling.traits.cost > 0) {
    return PipelineCut{middle, (half - before) / straddling.traits.cost};
  }
  // Otherwise the nearer of its two ends, as long as each share gets a stage.
  const double after = before + straddling.traits.cost;
  size_t index = (half - before <= after - half) ? middle : middle + 1;
  if (index == 0)
    index = 1;
  if (index >= stages.size())
    return PipelineCut{0, 0.0};  // one stage, not to be split: no second share
  return PipelineCut{index, 0.0};
}

}  // namespace detail

namespace {

inline int32_t* Samples(const PipelineStage& stage, int32_t* chainBuffer) {
  return stage.samples != nullptr ? stage.samples : chainBuffer;
}

// Whether work of `cost` nanoseconds per sample over n samples pays for a second thread: as
// much as tuning.parallelMinimum samples of libm calls (about 10 ns a sample).
bool WorthSharing(int32_t n, double cost, const RenderTuning& tuning) {
  constexpr double kLibmCallCost = 10.0;
  const double samples = std::min(n * cost / kLibmCallCost, 2147483647.0);
  return RenderThreadsAllowed() && static_cast<int32_t>(samples) >= tuning.parallelMinimum;
}

// One stage after the other over the whole sound, on this thread.
void RunWhole(int32_t* buf, int32_t n, std::span<const PipelineStage> stages) {
  for (const PipelineStage& s : stages)
    s.run(s.stage, Samples(s, buf), 0, n);
}

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Waits until at least `needed` blocks are finished; returns how many are.
int32_t WaitForBlocks(const std::atomic<int32_t>& finished, int32_t needed) {
  int32_t done = finished.load(std::memory_order_acquire);
  // The other thread is usually a moment away: spin briefly before sleeping.
  for (int spins = 0; done < needed && spins < 4000; ++spins) {
    Pause();
    done = finished.load(std::memory_order_acquire);
  }
  while (done < needed) {
    finished.wait(done, std::memory_order_acquire);
    done = finished.load(std::memory_order_acquire);
  }
  return done;
}

}  // namespace

void RunStages(int32_t* buf, int32_t n, std::span<const PipelineStage> stages,
               const RenderTuning& tuning) {
  if (n <= 0 || stages.empty())
    return;
  for (size_t i = 1; i < stages.size(); ++i) {
    if (stages[i].traits.kind == StageKind::kReadsAhead) {
      RunStages(buf, n, stages.first(i), tuning);
      RunStages(buf, n, stages.subspan(i), tuning);
      return;
    }
  }
  double total = 0;
  for (const PipelineStage& s : stages)
    total += s.traits.cost;
  const detail::PipelineCut cut = detail::CutPipeline(stages);
  if ((cut.index == 0 && cut.fraction <= 0.0) || !WorthSharing(n, total, tuning)) {
    RunWhole(buf, n, stages);
    return;
  }
  // The first share: the stages before the cut, and the given fraction of each block of the
  // stage at the cut when it is split. The second share: the rest.
  const std::span<const PipelineStage> firstShare = stages.first(cut.index);
  const PipelineStage* split = cut.fraction > 0.0 ? &stages[cut.index] : nullptr;
  const std::span<const PipelineStage> secondShare =
      stages.subspan(split != nullptr ? cut.index + 1 : cut.index);
  const int32_t block = std::clamp(tuning.pipelineBlock, 1, n);
  const int32_t blocks = (n - 1) / block + 1;
  auto blockEnd = [block, n](int32_t k) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{k} * block + block, n));
  };
  auto splitPoint = [&cut](int32_t begin, int32_t end) {
    return begin + static_cast<int32_t>((end - begin) * cut.fraction);
  };

  std::atomic<int32_t> finished{0};
  auto runFirstShare = [&] {
    for (int32_t k = 0; k < blocks; ++k) {
      const int32_t begin = k * block;
      const int32_t end = blockEnd(k);
      for (const PipelineStage& s : firstShare)
        s.run(s.stage, Samples(s, buf), begin, end);
      if (split != nullptr)
        split->run(split->stage, Samples(*split, buf), begin, splitPoint(begin, end));
      finished.store(k + 1, std::memory_order_release);
      finished.notify_one();
    }
  };
  SecondThread first;
  if (!first.Start(runFirstShare)) {
    RunWhole(buf, n, stages);  // no thread to be had: the same work in turn
    return;
  }

  int32_t done = 0;
  for (int32_t k = 0; k < blocks; ++k) {
    const int32_t begin = k * block;
    const int32_t end = blockEnd(k);
    if (done <= k)
      done = WaitForBlocks(finished, k + 1);
    if (split != nullptr)
      split->run(split->stage, Samples(*split, buf), splitPoint(begin, end), end);
    for (const PipelineStage& s : secondShare)
      s.run(s.stage, Samples(s, buf), begin, end);
  }
  first.Join();
}

}  // namespace plim
