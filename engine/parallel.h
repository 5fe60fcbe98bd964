// Two halves of a long loop at once. Used where each sample's value depends only on its own
// input or position (a sine of the phase, a power of the sample): the halves write different
// samples, so the result is the same as one run, bit for bit. A long sound then takes about
// half the time of its libm calls on a second core; a short one runs in one piece, as starting
// a thread costs more than it would save.
#pragma once

#include <cstdint>
#include <system_error>
#include <thread>

namespace plim {

namespace detail {
// Whether a loop of count samples is long enough to split (engine/parallel_internal.h lets the
// engine's tests split short ones too).
bool WorthSplitting(int32_t count);
}  // namespace detail

// Runs body(begin, end) over [0, count): in one piece, or as [count/2, count) on a second
// thread beside [0, count/2) on this one.
template <typename Body>
void RunInHalves(int32_t count, Body body) {
  if (count < 2 || !detail::WorthSplitting(count)) {
    body(int32_t{0}, count);
    return;
  }
  const int32_t middle = count / 2;
  std::thread second;
  try {
    second = std::thread([&body, middle, count] { body(middle, count); });
  } catch (const std::system_error&) {
    body(middle, count);  // no thread to be had: the same work in turn
  }
  body(int32_t{0}, middle);
  if (second.joinable())
    second.join();
}

}  // namespace plim
