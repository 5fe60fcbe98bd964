#include "engine/parallel.h"

#include "engine/parallel_internal.h"

namespace plim::detail {

namespace {
// About a millisecond of libm calls: well above the cost of starting a thread.
int32_t parallelMinimum = 32768;
}  // namespace

bool WorthSplitting(int32_t count) {
  return count >= parallelMinimum;
}

int32_t SetParallelMinimum(int32_t samples) {
  const int32_t before = parallelMinimum;
  parallelMinimum = samples;
  return before;
}

}  // namespace plim::detail
