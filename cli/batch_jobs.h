// Several patches in one plimtone-render run, on several threads, with the bytes of the
// one-thread run.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>

namespace plim {

// What the run does with one patch, in two steps, in one session of the program.
class BatchSession {
 public:
  virtual ~BatchSession() = default;
  // Opens patch `index` as the session's next patch; false when it was not opened.
  virtual bool Open(size_t index, std::ostream& log) = 0;
  // Whether the sound of the patch just opened could depend on what the patches before it
  // left in the run's shared state.
  virtual bool DependsOnEarlierPatches(size_t index) = 0;
  // Previews the open patch and writes its files; false on failure.
  virtual bool RenderAndWrite(size_t index, std::ostream& log) = 0;
};

// The number of processors, at least 1.
int DefaultJobCount();

// Renders patches 0..count-1 and writes each one's messages to err in patch order; returns
// how many failed. `main` opens every patch in order, as a one-thread run does, and renders
// at once those that depend on earlier patches. With jobs > 1, the others go to up to
// jobs - 1 sessions made by makeWorker (each used on one thread; nullptr: no more workers),
// which open them afresh and render them meanwhile; once every patch is opened, `main`
// renders what is left of them too.
int RunBatch(size_t count, int jobs, BatchSession& main,
             const std::function<std::unique_ptr<BatchSession>()>& makeWorker, std::ostream& err);

}  // namespace plim
