// A second thread for a render's chains of stages (engine/stage_runner.h): the one kept for the
// program, or one of its own.
#pragma once

#include <cstdint>
#include <thread>

namespace plim {

// Whether the renders on the calling thread may start a second thread for their long loops and
// chains (engine/stage_runner.h); on by default. A host that already renders on every core, as
// a batch of patches does, turns it off on its rendering threads: more threads than cores
// would only wait for each other. The samples are the same either way.
void AllowRenderThreads(bool allowed);
bool RenderThreadsAllowed();

// Work run on a second thread while the caller goes on. The thread is one kept for the whole
// program when it is free (starting a thread costs up to a fifth of a millisecond), else a new
// one. Start returns false when no thread could be had: then nothing runs and the caller does
// the work itself. A started work must be joined before the object goes.
class SecondThread {
 public:
  SecondThread() = default;
  SecondThread(const SecondThread&) = delete;
  SecondThread& operator=(const SecondThread&) = delete;
  ~SecondThread() { Join(); }

  template <typename Work>
  bool Start(Work& work) {
    return StartCall([](void* w) { (*static_cast<Work*>(w))(); }, &work);
  }
  void Join();

 private:
  bool StartCall(void (*call)(void*), void* work);

  bool kept_ = false;  // the program's kept thread runs the work
  std::thread own_;    // else a thread of its own
};

}  // namespace plim
