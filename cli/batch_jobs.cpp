#include "cli/batch_jobs.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/parallel.h"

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

// Opens and renders handed patches until none is left. The opening's messages were already
// shown once, when the main session opened the patch in its turn.
void Drain(BatchSession& session, BatchState& state) {
  size_t index = 0;
  while (state.Take(index)) {
    std::ostringstream ignored;
    std::ostringstream log;
    const bool ok = session.Open(index, ignored) && session.RenderAndWrite(index, log);
    state.Finish(index, log.str(), ok);
  }
}

}  // namespace

int DefaultJobCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

int RunBatch(size_t count, int jobs, BatchSession& main,
             const std::function<std::unique_ptr<BatchSession>()>& makeWorker, std::ostream& err) {
  BatchState state(count, err);
  std::vector<std::thread> workers;
  if (count > 1) {
    for (int w = 1; w < jobs && static_cast<size_t>(w) < count; ++w) {
      try {
        workers.emplace_back([&state, &makeWorker] {
          AllowRenderThreads(false);  // every core already renders a patch
          std::unique_ptr<BatchSession> session = makeWorker();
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
    if (!main.Open(i, log)) {
      state.Finish(i, log.str(), false);
      continue;
    }
    if (!parallel || main.DependsOnEarlierPatches(i)) {
      const bool ok = main.RenderAndWrite(i, log);
      state.Finish(i, log.str(), ok);
      continue;
    }
    state.Keep(i, log.str());
    state.Hand(i);
  }
  state.CloseQueue();
  Drain(main, state);
  for (std::thread& worker : workers)
    worker.join();
  AllowRenderThreads(true);
  return state.failures();
}

}  // namespace plim
