// What an interrupted command-line tool leaves behind: the temporary files of the writes under
// way (samples/safe_file.h) and the folders of its own that it made for the run. Each is
// registered here for as long as it exists. A tool that calls RemoveLeftoversOnInterrupt at its
// start then answers SIGINT, SIGTERM and SIGHUP by removing everything registered and exiting
// with 128 + the signal's number; without that call (the desktop programs, the tests) the
// registrations cost a lock each and nothing happens on a signal beyond the system's default.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plim {

// One file or folder to remove should the program be interrupted, from its creation until
// Release (or destruction). A folder is removed with everything in it.
class RemoveOnInterrupt {
 public:
  enum class Kind { File, Folder };

  RemoveOnInterrupt() = default;
  ~RemoveOnInterrupt() { Release(); }
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;
  // The registration passes on: a batch takes over its files' temporary names.
  RemoveOnInterrupt(RemoveOnInterrupt&& other) noexcept : id_(other.id_) { other.id_ = 0; }

  // Runs create, which makes the file or folder at path and returns whether it did, and
  // registers path if it did (path is read after create has run, so create may fill in the
  // name, as mkdtemp does). An interruption comes either before create runs (nothing to
  // remove) or after the registration, never in between. Replaces an earlier registration.
  bool Create(const std::string& path, Kind kind, const std::function<bool()>& create);

  // No longer removed on an interruption: the file was renamed to its target or removed.
  void Release() noexcept;

 private:
  uint64_t id_ = 0;
};

// Holds off the clean-up of an interruption while a batch of files is being put in place
// (samples/safe_file.h): a signal that arrives meanwhile is noted (Interrupted() turns true) and
// its clean-up waits until every DeferInterruptions has gone, so that the batch either finishes
// or is rolled back before anything is removed and the program ends.
class DeferInterruptions {
 public:
  DeferInterruptions();
  ~DeferInterruptions();
  DeferInterruptions(const DeferInterruptions&) = delete;
  DeferInterruptions& operator=(const DeferInterruptions&) = delete;

  // Whether a signal has arrived (since the program's start).
  static bool Interrupted();
  // The batch is in place and the run's outcome settled: a signal from now on no longer ends
  // the program, which finishes as it would have.
  void HoldUntilExit();
  // The clean-up of a signal that arrived may go on at once.
  void Release();

 private:
  bool active_ = true;
};

// After Interrupted() turned true: waits for the clean-up to end the program, so that nothing
// this thread would do next (a report, a normal exit) comes first.
[[noreturn]] void AwaitTheEndOfTheInterruption();

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread and so in every thread it starts
// later, and starts a thread that waits for them. A signal that arrives holds off every further
// registration, removes what is registered (files first, then folders with their contents) and
// ends the process with exit status 128 + the signal's number. A signal the program was started
// with ignored (nohup) stays ignored. Call once, from main, before any other thread starts.
void RemoveLeftoversOnInterrupt();

}  // namespace plim
