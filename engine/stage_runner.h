// A chain of stages run over a sound's buffers. Each stage processes samples in order, a block
// at a time, and keeps whatever it carries from one sample to the next in its own state, so a
// run over [0, n) gives the same samples whether it is done in one pass or block by block.
//
// A long sound is worked on by two threads at once: the first runs its share of the stages
// over the blocks one after another, and the second runs the rest of the stages on each block
// as soon as the first has finished it. Every stage still sees its samples in order and the
// same inputs as in one pass over the whole buffer: the result is the same, bit for bit. A
// short sound, or a chain of one stage that carries state, runs in one pass on the caller.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "engine/render_tuning.h"
#include "engine/stage_traits.h"

namespace plim {

// A stage of a chain as the runner holds it: its Run, its object and what its class declares.
struct PipelineStage {
  void (*run)(void* stage, int32_t* buf, int32_t begin, int32_t end) = nullptr;
  void* stage = nullptr;
  // The buffer the stage works on, when it is not the chain's own.
  int32_t* samples = nullptr;
  StageTraits traits;
};

// The kind and cost a stage class declares (engine/stage_traits.h).
template <typename Stage>
StageTraits TraitsOf(const Stage& stage) {
  if constexpr (requires { Stage::kTraits; }) {
    static_assert(
        Stage::kTraits.kind != StageKind::kPerSample ||
            requires(const Stage& s, int32_t* b) { s.Run(b, 0, 0); },
        "a stage whose samples are each its own has a const Run");
    return Stage::kTraits;
  } else {
    return stage.Traits();
  }
}

// A list of fixed room: building a chain allocates nothing. More items than its room is a fault
// of the engine's own code, whatever the patch: Add throws std::logic_error rather than lose
// one.
template <typename T, size_t kRoom>
class FixedList {
 public:
  void Add(const T& item) {
    if (size_ == kRoom)
      throw std::logic_error("an item added past the room of a fixed list");
    items_[size_++] = item;
  }
  std::span<const T> items() const { return {items_.data(), size_}; }
  bool empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }

 private:
  std::array<T, kRoom> items_{};
  size_t size_ = 0;
};

// The stages of one chain.
class StageList {
 public:
  static constexpr size_t kRoom = 32;

  // Adds a stage working on the chain's buffer, or on `samples` when given.
  template <typename Stage>
  void Add(Stage& stage, int32_t* samples = nullptr) {
    PipelineStage s;
    s.run = [](void* p, int32_t* buf, int32_t begin, int32_t end) {
      static_cast<Stage*>(p)->Run(buf, begin, end);
    };
    s.stage = &stage;
    s.samples = samples;
    s.traits = TraitsOf(stage);
    list_.Add(s);
  }
  std::span<const PipelineStage> stages() const { return list_.items(); }
  bool empty() const { return list_.empty(); }
  void Clear() { list_.Clear(); }

 private:
  FixedList<PipelineStage, kRoom> list_;
};

// Runs the stages in order over buf[0..n). A stage that reads ahead starts a chain of its own,
// after the stages before it have finished.
void RunStages(int32_t* buf, int32_t n, std::span<const PipelineStage> stages,
               const RenderTuning& tuning);

namespace detail {
// Where the stages are cut into the two threads' shares, by their costs. With fraction 0 the
// second share starts at stage index (none when index is 0). Otherwise the stage at index
// depends on nothing but its own inputs and is itself shared: the first thread does that
// fraction of each block, the second the rest.
struct PipelineCut {
  size_t index = 0;
  double fraction = 0.0;
};
PipelineCut CutPipeline(std::span<const PipelineStage> stages);
}  // namespace detail

}  // namespace plim
