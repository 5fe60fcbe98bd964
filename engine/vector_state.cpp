#include "engine/vector_state.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PLIM_HAS_VZEROUPPER 1
#endif

namespace plim {

namespace {

#ifdef PLIM_HAS_VZEROUPPER
bool DetectWideVectors() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

// Built for processors with wide vectors only, and called only on them: the default build
// runs on any x86-64.
__attribute__((target("avx"), noinline)) void ZeroUpper() {
  _mm256_zeroupper();
}

// Detected on first use, so that a render from another static initialiser sees it too.
bool HasWideVectors() {
  static const bool detected = DetectWideVectors();
  return detected;
}
#endif

}  // namespace

void ClearUpperVectorState() {
#ifdef PLIM_HAS_VZEROUPPER
  if (HasWideVectors())
    ZeroUpper();
#endif
}

bool UpperVectorStateClearingAvailable() {
#ifdef PLIM_HAS_VZEROUPPER
  return HasWideVectors();
#else
  return false;
#endif
}

}  // namespace plim
