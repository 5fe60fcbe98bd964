// A second thread for a render (engine/stage_runner.h): the one kept for the program, or one of
// its own; and two halves of a loop at once, where each sample's value depends only on its own
// input or position, so that the halves write different samples and the result is the same as
// one run, bit for bit.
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

// Runs body(begin, end) over [0, count) as [count/2, count) on a second thread beside
// [0, count/2) on this one.
template <typename Body>
void RunInHalves(int32_t count, Body body) {
  if (count < 2) {
    body(int32_t{0}, count);
    return;
  }
  const int32_t middle = count / 2;
  auto secondHalf = [&body, middle, count] { body(middle, count); };
  SecondThread second;
  if (!second.Start(secondHalf))
    secondHalf();  // no thread to be had: the same work in turn
  body(int32_t{0}, middle);
  second.Join();
}

}  // namespace plim
