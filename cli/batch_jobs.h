// Several patches in one plimtone-render run, on several threads, with the bytes of the
// one-thread run.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The number of processors this process may run on, at least 1.
int DefaultJobCount();

// The memory the system can still give without swapping (MemAvailable of /proc/meminfo), and
// no more than the process's address-space limit allows; 0 when it cannot be told.
uint64_t AvailableMemoryBytes();

// The patches rendered at the same time for `-j requested`: no more than the processors, no
// more sessions than the available memory holds at bytesPerSession each (0: unknown, no
// limit), and at least 1.
int LimitJobs(int requested, int processors, uint64_t availableBytes, uint64_t bytesPerSession);

// Renders patches 0..count-1 and writes each one's messages to err in patch order; returns
// how many failed. A step short of memory fails its patch with the message
// "plimtone-render: メモリが足りません。"; a worker session that cannot be made leaves its share
// to the others. `main` opens every patch in order, as a one-thread run does, and renders
// at once those that depend on earlier patches. With jobs > 1, the others go to up to
// jobs - 1 sessions made by makeWorker (each used on one thread; nullptr: no more workers),
// which open them afresh and render them meanwhile; once every patch is opened, `main`
// renders what is left of them too.
int RunBatch(size_t count, int jobs, BatchSession& main,
             const std::function<std::unique_ptr<BatchSession>()>& makeWorker, std::ostream& err);

}  // namespace plim
