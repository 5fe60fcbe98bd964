#include "cli/batch_jobs.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/parallel.h"
#include "engine/services.h"

namespace plim {

namespace {

// The patches handed to the workers, and each patch's messages, written to err in patch
// order as soon as every patch before it is done.
class BatchState {
 public:
  BatchState(size_t count, std::ostream& err) : logs_(count), done_(count, false), err_(err) {}

  void Hand(size_t index) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(index);
    }
    ready_.notify_one();
  }
  void CloseQueue() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }
  // Waits for a patch; false when none is left.
  bool Take(size_t& index) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty())
      return false;
    index = queue_.front();
    queue_.pop_front();
    return true;
  }
  void Finish(size_t index, const std::string& log, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    logs_[index] += log;
    done_[index] = true;
    if (!ok)
      ++failures_;
    while (next_ < done_.size() && done_[next_]) {
      err_ << logs_[next_];
      logs_[next_].clear();
      ++next_;
    }
    err_.flush();
  }
  // Messages of a patch's first step, kept until it is done.
  void Keep(size_t index, const std::string& log) {
    std::lock_guard<std::mutex> lock(mutex_);
    logs_[index] = log;
  }
  int failures() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<size_t> queue_;
  bool closed_ = false;
  std::vector<std::string> logs_;
  std::vector<bool> done_;
  size_t next_ = 0;
  int failures_ = 0;
  std::ostream& err_;
};

// Runs one step of a patch. A step that cannot have the memory it needs fails with its message;
// what it had started (a temporary file) went away with the unwinding.
template <typename Step>
bool RunStep(Step&& step, std::ostream& log) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    log << "plimtone-render: " << kMsgOutOfMemory << "\n";
    return false;
  }
}

// Opens and renders handed patches until none is left. The opening's messages were already
// shown once, when the main session opened the patch in its turn.
void Drain(BatchSession& session, BatchState& state) {
  size_t index = 0;
  while (state.Take(index)) {
    std::ostringstream ignored;
    std::ostringstream log;
    const bool ok = RunStep(
        [&] { return session.Open(index, ignored) && session.RenderAndWrite(index, log); }, log);
    state.Finish(index, log.str(), ok);
  }
}

}  // namespace

int DefaultJobCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return CPU_COUNT(&allowed);
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

uint64_t AvailableMemoryBytes() {
  uint64_t available = 0;
  if (std::FILE* meminfo = std::fopen("/proc/meminfo", "re")) {
    char line[256];
    unsigned long long kibibytes = 0;
    while (std::fgets(line, sizeof line, meminfo) != nullptr) {
      if (std::sscanf(line, "MemAvailable: %llu kB", &kibibytes) == 1) {
        available = static_cast<uint64_t>(kibibytes) * 1024;
        break;
      }
    }
    std::fclose(meminfo);
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const uint64_t space = static_cast<uint64_t>(limit.rlim_cur);
    available = available == 0 ? space : std::min(available, space);
  }
  return available;
}

int LimitJobs(int requested, int processors, uint64_t availableBytes, uint64_t bytesPerSession) {
  int jobs = std::min(requested, std::max(processors, 1));
  if (availableBytes > 0 && bytesPerSession > 0) {
    const uint64_t fit = availableBytes / bytesPerSession;
    jobs = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(jobs), fit));
  }
  return std::max(jobs, 1);
}

int RunBatch(size_t count, int jobs, BatchSession& main,
             const std::function<std::unique_ptr<BatchSession>()>& makeWorker, std::ostream& err) {
  BatchState state(count, err);
  std::vector<std::thread> workers;
  // However this thread leaves (an exception too), the workers finish what they were handed
  // and are joined: a thread left running would end the program.
  struct JoinWorkers {
    BatchState& state;
    std::vector<std::thread>& workers;
    void Join() {
      state.CloseQueue();
      for (std::thread& worker : workers) {
        if (worker.joinable())
          worker.join();
      }
      AllowRenderThreads(true);
    }
    ~JoinWorkers() { Join(); }
  } joinWorkers{state, workers};
  if (count > 1) {
    for (int w = 1; w < jobs && static_cast<size_t>(w) < count; ++w) {
      try {
        workers.emplace_back([&state, &makeWorker] {
          AllowRenderThreads(false);  // every core already renders a patch
          std::unique_ptr<BatchSession> session;
          try {
            session = makeWorker();
          } catch (const std::bad_alloc&) {
            return;  // no memory for one more session: the others do the work
          }
          if (session)
            Drain(*session, state);
        });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the others do the work
      }
    }
  }
  const bool parallel = !workers.empty();
  AllowRenderThreads(!parallel);
  for (size_t i = 0; i < count; ++i) {
    std::ostringstream log;
    if (!RunStep([&] { return main.Open(i, log); }, log)) {
      state.Finish(i, log.str(), false);
      continue;
    }
    if (!parallel || main.DependsOnEarlierPatches(i)) {
      const bool ok = RunStep([&] { return main.RenderAndWrite(i, log); }, log);
      state.Finish(i, log.str(), ok);
      continue;
    }
    state.Keep(i, log.str());
    state.Hand(i);
  }
  state.CloseQueue();
  Drain(main, state);
  joinWorkers.Join();
  return state.failures();
}

}  // namespace plim
