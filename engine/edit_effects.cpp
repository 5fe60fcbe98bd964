#include "engine/edit_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/parallel.h"
#include "engine/sample_math.h"

namespace plim {

namespace {
constexpr double kFull = 2147483647.0;
}

void EditShift(int32_t* buf, int32_t n, int32_t a) {
  if (n <= 0)
    return;
  const double offset = a * 21474836.47;
  int32_t previous = TruncWrap(buf[0] + offset);  // buf[i - 1], already processed
  buf[0] = previous;
  for (int32_t i = 1; i < n; ++i) {
    const int32_t shifted = TruncWrap(buf[i] + offset);
    previous = previous / 2 + shifted / 2;
    buf[i] = previous;
  }
}

void EditTimes(int32_t* buf, int32_t n, int32_t a) {
  const double factor = (a + 11) / 10.0;
  for (int32_t i = 0; i < n; ++i)
    buf[i] = TruncWrap(buf[i] * factor);
}

void EditSqrtPulse(int32_t* buf, int32_t n, int32_t a) {
  const double e = (a + 1) / 10.0;
  // Each sample's value is its own power: a long sound is done in two halves at once.
  RunInHalves(n, [buf, e](int32_t begin, int32_t end) {
    // Held and quantised sounds repeat values: reuse the last result then. 0 stays 0.
    int32_t lastIn = 0;
    int32_t lastOut = 0;
    for (int32_t i = begin; i < end; ++i) {
      const int32_t v = buf[i];
      if (v != lastIn) {
        lastIn = v;
        if (v > 0) {
          lastOut = TruncWrap(std::pow(v / kFull, e) * kFull);
        } else {
          lastOut = TruncWrap(std::pow(v / -2147483647.0, e) * -2147483647.0);
        }
      }
      buf[i] = lastOut;
    }
  });
}

void EditMod(int32_t* buf, int32_t n, int32_t a) {
  const int32_t divisor = a + 1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t q = RemTrunc(buf[i] / 5000000, divisor);
    buf[i] = q * 5000000;
  }
}

void EditIir(int32_t* buf, int32_t n, int32_t a) {
  const double c = (a - 100) / 102.0;
  int32_t previous = n > 0 ? buf[0] : 0;  // buf[i - 1], already processed
  for (int32_t i = 1; i < n; ++i) {
    previous = WrapAdd(TruncWrap(previous * c), buf[i] / 32);
    buf[i] = previous;
  }
}

void EditNazo(int32_t* buf, int32_t n, int32_t a) {
  const int32_t N = 22025 / (a * a);
  int32_t held = 0;
  // phase = i mod N, kept as a counter instead of a division per sample.
  int32_t phase = N > 0 ? 1 % N : 0;
  for (int32_t i = 1; i < n; ++i) {
    if (phase == 1) {
      held = buf[i];
    } else {
      buf[i] = held;
    }
    if (++phase == N)
      phase = 0;
  }
}

void EditFirSweep(int32_t* buf, int32_t n, int32_t a) {
  double prev = 0.0;
  for (int32_t i = 1; i < n; ++i) {
    const int32_t x = buf[i];
    const int64_t h1 = (int64_t{n} + i) / 2;
    const int64_t h2 = (int64_t{n} - i) / 2;
    const int32_t v =
        TruncWrap(static_cast<double>(h1) / n * x - static_cast<double>(h2) / n * prev);
    buf[i] = WrapAdd(WrapMul(x / 100, 100 - a), WrapMul(v / 100, a));
    prev = x;
  }
}

void EditPhase(int32_t* buf, int32_t n, int32_t a) {
  const int32_t step = 22050 / a;
  int32_t acc = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t d = WrapSub(i, acc / n);
    if (d >= 0 && d < n)
      buf[i] = buf[d] / 2 + buf[i] / 2;
    acc = WrapAdd(acc, step);
  }
}

void ApplyEditChain(int32_t* buf, int32_t n, const PatchParams& p, RunState& state) {
  if (p.editShiftOn != 0)
    EditShift(buf, n, std::clamp(p.editShift, 0, 100));
  if (p.editTimesOn != 0)
    EditTimes(buf, n, std::clamp(p.editTimes, 0, 100));
  if (p.editSqrtPulseOn != 0)
    EditSqrtPulse(buf, n, std::clamp(p.editSqrtPulse, 0, 100));
  if (p.editModOn != 0)
    EditMod(buf, n, std::clamp(p.editMod, 1, 100));
  if (p.editIirOn != 0)
    EditIir(buf, n, std::clamp(p.editIir, 0, 200));
  if (p.editNazoOn != 0)
    EditNazo(buf, n, std::clamp(p.editNazo, 1, 100));
  if (p.editFirSweepOn != 0)
    EditFirSweep(buf, n, std::clamp(p.editFirSweep, 1, 100));
  if (p.editPhaseOn != 0) {
    state.random.Seed(ReadSeconds(state.clockSeconds));
    EditPhase(buf, n, std::clamp(p.editPhase, 1, 100));
  }
}

}  // namespace plim
