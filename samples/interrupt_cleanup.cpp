#include "samples/interrupt_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace plim {
namespace {

struct Registry {
  std::mutex mutex;
  uint64_t lastId = 0;
  std::map<uint64_t, std::pair<std::string, RemoveOnInterrupt::Kind>> entries;
  int deferrals = 0;                   // DeferInterruptions alive (or held for good)
  std::condition_variable undeferred;  // deferrals went back to 0
};

std::atomic<bool> g_interrupted{false};
std::atomic<bool> g_answering{false};  // RemoveLeftoversOnInterrupt's thread waits for signals

// Never destroyed: the signal thread may use it while the program's static objects go away.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Runs on the signal thread with the registry locked for good: no file is created after it.
[[noreturn]] void RemoveEverythingAndExit(Registry& registry, int signal) {
  for (const auto& [id, entry] : registry.entries) {
    if (entry.second == RemoveOnInterrupt::Kind::File)
      ::unlink(entry.first.c_str());
  }
  for (const auto& [id, entry] : registry.entries) {
    if (entry.second == RemoveOnInterrupt::Kind::Folder) {
      try {
        std::error_code ignored;
        std::filesystem::remove_all(entry.first, ignored);
      } catch (...) {
        // Short of memory even for that: the folder stays.
      }
    }
  }
  // No destructors and no buffers: the other threads may be anywhere.
  ::_exit(128 + signal);
}

}  // namespace

bool RemoveOnInterrupt::Create(const std::string& path, Kind kind,
                               const std::function<bool()>& create) {
  Release();
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (!create())
    return false;
  id_ = ++registry.lastId;
  registry.entries.emplace(id_, std::make_pair(path, kind));
  return true;
}

void RemoveOnInterrupt::Release() noexcept {
  if (id_ == 0)
    return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.entries.erase(id_);
  id_ = 0;
}

DeferInterruptions::DeferInterruptions() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  ++registry.deferrals;
}

DeferInterruptions::~DeferInterruptions() {
  Release();
}

void DeferInterruptions::Release() {
  if (!active_)
    return;
  active_ = false;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (--registry.deferrals == 0)
    registry.undeferred.notify_all();
}

bool DeferInterruptions::Interrupted() {
  return g_interrupted.load();
}

void DeferInterruptions::HoldUntilExit() {
  // Only where signals are answered at all (RemoveLeftoversOnInterrupt): elsewhere nothing
  // waits on the count.
  if (!g_answering.load()) {
    Release();
    return;
  }
  active_ = false;  // the count stays up for good
}

void AwaitTheEndOfTheInterruption() {
  for (;;)
    std::this_thread::sleep_for(std::chrono::hours(1));
}

void RemoveLeftoversOnInterrupt() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) {
    struct sigaction current {};
    // Started with the signal ignored (nohup, a background job): it stays ignored. A blocked
    // signal would otherwise be kept for the waiting thread, ignored or not.
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
      continue;
    sigaddset(&set, signal);
  }
  if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
    return;
  try {
    g_answering.store(true);
    std::thread([set] {
      int signal = 0;
      while (::sigwait(&set, &signal) != 0) {
      }
      g_interrupted.store(true);
      Registry& registry = TheRegistry();
      std::unique_lock<std::mutex> lock(registry.mutex);
      // A batch being put in place finishes or rolls back first.
      registry.undeferred.wait(lock, [&registry] { return registry.deferrals == 0; });
      lock.release();  // held until the process ends
      RemoveEverythingAndExit(registry, signal);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the signals keep their usual effect.
    g_answering.store(false);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

}  // namespace plim
