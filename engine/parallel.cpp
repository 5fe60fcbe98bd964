#include "engine/parallel.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace plim {

namespace {
thread_local bool renderThreadsAllowed = true;
}  // namespace

void AllowRenderThreads(bool allowed) {
  renderThreadsAllowed = allowed;
}

bool RenderThreadsAllowed() {
  return renderThreadsAllowed;
}

namespace {

// The thread kept for the program: it waits for one work at a time. It is never stopped; the
// program's end takes it along.
class KeptThread {
 public:
  static KeptThread* Get() {
    static KeptThread* const kept = Make();
    return kept;
  }

  // Takes the thread for one work, unless another caller has it.
  bool Take() { return !busy_.exchange(true, std::memory_order_acquire); }

  void Hand(void (*call)(void*), void* work) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      call_ = call;
      work_ = work;
      done_ = false;
    }
    wake_.notify_one();
  }

  void Wait() {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      finished_.wait(lock, [this] { return done_; });
    }
    busy_.store(false, std::memory_order_release);
  }

 private:
  static KeptThread* Make() {
    auto* kept = new KeptThread;  // lives as long as the program
    try {
      std::thread(&KeptThread::Loop, kept).detach();
    } catch (const std::system_error&) {
      delete kept;
      return nullptr;
    }
    return kept;
  }

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return call_ != nullptr; });
      void (*call)(void*) = call_;
      void* work = work_;
      call_ = nullptr;
      lock.unlock();
      call(work);
      lock.lock();
      done_ = true;
      finished_.notify_one();
    }
  }

  std::atomic<bool> busy_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  void (*call_)(void*) = nullptr;
  void* work_ = nullptr;
  bool done_ = false;
};

}  // namespace

bool SecondThread::StartCall(void (*call)(void*), void* work) {
  KeptThread* kept = KeptThread::Get();
  if (kept != nullptr && kept->Take()) {
    kept->Hand(call, work);
    kept_ = true;
    return true;
  }
  try {
    own_ = std::thread(call, work);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void SecondThread::Join() {
  if (kept_) {
    KeptThread::Get()->Wait();
    kept_ = false;
  } else if (own_.joinable()) {
    own_.join();
  }
}

}  // namespace plim
