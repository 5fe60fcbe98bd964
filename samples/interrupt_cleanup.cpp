#include "samples/interrupt_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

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
};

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
    std::thread([set] {
      int signal = 0;
      while (::sigwait(&set, &signal) != 0) {
      }
      Registry& registry = TheRegistry();
      registry.mutex.lock();  // held until the process ends
      RemoveEverythingAndExit(registry, signal);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the signals keep their usual effect.
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

}  // namespace plim
