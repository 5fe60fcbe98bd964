/*
 * Runs the Edit effects over a sound block by block: each stage's Run works on [begin, end) of the
 * buffer and keeps in its members what the next block needs. EditChainStages builds only the
 * effects the patch switches on, each with its limited amount, and AddTo adds them in one fixed
 * order. Phase is the only one that touches the random generator, reseeding it when its first
 * block starts.
 */
#include "engine/edit_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/sample_math.h"

namespace plim {

namespace {
constexpr double kFull = 2147483647.0;

}  // namespace

void ShiftStage::Run(int32_t* buf, int32_t begin, int32_t end) {
  int32_t i = begin;
  int32_t previous = previous_;
  // Only a block starting the sound takes this path. Sample 0 is shifted but not averaged, since a
  // zero previous would halve it.
  if (i == 0 && end > 0) {
    previous = TruncWrap(buf[0] + offset_);
    buf[0] = previous;
    i = 1;
  }
  for (; i < end; ++i) {
    const int32_t shifted = TruncWrap(buf[i] + offset_);
    // Each half is truncated before adding: previous 100 and shifted 301 give 50 + 150 = 200.
    previous = previous / 2 + shifted / 2;
    buf[i] = previous;
  }
  previous_ = previous;
}

void TimesStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  const double factor = factor_;
  for (int32_t i = begin; i < end; ++i)
    buf[i] = TruncWrap(buf[i] * factor);
}

void SqrtPulseStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  const double e = exponent_;
  // Held and quantised sounds repeat values: reuse the last result then. 0 stays 0.
  int32_t lastIn = 0;
  int32_t lastOut = 0;
  for (int32_t i = begin; i < end; ++i) {
    const int32_t v = buf[i];
    if (v != lastIn) {
      lastIn = v;
      if (v > 0) {
        // Exponent (a+1)/10: a 9 leaves samples as they are, below that quiet values rise. With a
        // 4, for instance, a quarter of full scale becomes a half.
        lastOut = TruncWrap(std::pow(v / kFull, e) * kFull);
      } else {
        // Negative samples are scaled by a negative full scale, so the power works on a positive
        // ratio and the sign comes back.
        lastOut = TruncWrap(std::pow(v / -2147483647.0, e) * -2147483647.0);
      }
    }
    buf[i] = lastOut;
  }
}

void ModStage::Run(int32_t* buf, int32_t begin, int32_t end) const {
  const int32_t divisor = divisor_;
  for (int32_t i = begin; i < end; ++i) {
    // Division truncates toward zero, so 12,345,678 gives 2 before RemTrunc with divisor a+1. The
    // result is always a multiple of 5,000,000.
    const int32_t q = RemTrunc(buf[i] / 5000000, divisor);
    buf[i] = q * 5000000;
  }
}

void IirStage::Run(int32_t* buf, int32_t begin, int32_t end) {
  int32_t i = begin;
  int32_t previous = previous_;
  if (i == 0 && end > 0) {
    previous = buf[0];  // the first sample passes unchanged
    i = 1;
  }
  const double c = c_;
  for (; i < end; ++i) {
    // c is (a-100)/102: a 100 gives 0, so the output is the input / 32; a 200 feeds back about
    // 0.98 of the last output.
    previous = WrapAdd(TruncWrap(previous * c), buf[i] / 32);
    buf[i] = previous;
  }
  previous_ = previous;
}

// a 1 gives a period of 22025, a 100 gives 2; within 1..100 the period is never below 2.
NazoStage::NazoStage(int32_t a) : period_(22025 / (a * a)) {
  phase_ = period_ > 0 ? 1 % period_ : 0;  // for sample 1, where the effect starts
}

void NazoStage::Run(int32_t* buf, int32_t begin, int32_t end) {
  int32_t phase = phase_;
  int32_t held = held_;
  for (int32_t i = std::max(begin, 1); i < end; ++i) {
    // The sample at phase 1 is kept and held; the other period-1 samples of each cycle are
    // replaced by it. Sample 0 is never touched.
    if (phase == 1) {
      held = buf[i];
    } else {
      buf[i] = held;
    }
    if (++phase == period_)
      phase = 0;
  }
  phase_ = phase;
  held_ = held;
}

void FirSweepStage::Run(int32_t* buf, int32_t begin, int32_t end) {
  const int32_t n = n_;
  const int32_t a = a_;
  double prev = previous_;
  for (int32_t i = std::max(begin, 1); i < end; ++i) {
    const int32_t x = buf[i];
    // 64-bit sums keep n + i from overflowing. prev is the last input, not the last output.
    const int64_t h1 = (int64_t{n} + i) / 2;
    const int64_t h2 = (int64_t{n} - i) / 2;
    const int32_t v =
        TruncWrap(static_cast<double>(h1) / n * x - static_cast<double>(h2) / n * prev);
    // Each term is divided by 100 before its weight, so a 100 gives v alone and a 1 almost the
    // input alone.
    buf[i] = WrapAdd(WrapMul(x / 100, 100 - a), WrapMul(v / 100, a));
    prev = x;
  }
  previous_ = prev;
}

// The reseed comes after every draw of the stages before it only because they finish the
// whole sound before this stage starts.
static_assert(PhaseStage::kTraits.kind == StageKind::kReadsAhead);

void PhaseStage::Reseed() const {
  if (reseed_.random != nullptr)
    reseed_.random->Seed(reseed_.seed);
}

void PhaseStage::Run(int32_t* buf, int32_t begin, int32_t end) {
  // The reseed happens once per sound, when the block holding sample 0 starts.
  if (begin == 0)
    Reseed();
  const int32_t n = n_;
  const int32_t step = step_;
  // Earlier samples are this effect's own results: in the buffer itself when nothing else
  // works on it meanwhile, else in the copy.
  const int32_t* earlier = past_ != nullptr ? past_ : buf;
  int32_t acc = acc_;
  for (int32_t i = begin; i < end; ++i) {
    // With a 100, step is 220; at n 44100 and i 1000, acc 220000 gives d 996. Once acc has
    // wrapped, d may lie after i or outside [0, n).
    const int32_t d = WrapSub(i, acc / n);
    if (d >= 0 && d < n) {
      // An earlier sample comes from past_ when given, since later stages may have changed the
      // buffer. d equal to i averages the sample with itself.
      const int32_t other = d < i ? earlier[d] : buf[d];
      buf[i] = other / 2 + buf[i] / 2;
    }
    if (past_ != nullptr)
      past_[i] = buf[i];
    acc = WrapAdd(acc, step);
  }
  acc_ = acc;
}

EditChainStages::EditChainStages(const PatchParams& p, int32_t n, int32_t* phasePast,
                                 RunState& state) {
  // The clock is read when the chain is built, not when Phase runs.
  if (p.editShiftOn != 0)
    shift.emplace(LimitedAmount<&PatchParams::editShift>(p));
  if (p.editTimesOn != 0)
    times.emplace(LimitedAmount<&PatchParams::editTimes>(p));
  if (p.editSqrtPulseOn != 0)
    sqrtPulse.emplace(LimitedAmount<&PatchParams::editSqrtPulse>(p));
  if (p.editModOn != 0)
    mod.emplace(LimitedAmount<&PatchParams::editMod>(p));
  if (p.editIirOn != 0)
    iir.emplace(LimitedAmount<&PatchParams::editIir>(p));
  if (p.editNazoOn != 0)
    nazo.emplace(LimitedAmount<&PatchParams::editNazo>(p));
  if (p.editFirSweepOn != 0)
    firSweep.emplace(LimitedAmount<&PatchParams::editFirSweep>(p), n);
  if (p.editPhaseOn != 0)
    phase.emplace(LimitedAmount<&PatchParams::editPhase>(p), n, phasePast,
                  PhaseReseed{&state.random, ReadSeconds(state.clockSeconds)});
}

void EditChainStages::AddTo(StageList& list) {
  if (shift)
    list.Add(*shift);
  if (times)
    list.Add(*times);
  if (sqrtPulse)
    list.Add(*sqrtPulse);
  if (mod)
    list.Add(*mod);
  if (iir)
    list.Add(*iir);
  if (nazo)
    list.Add(*nazo);
  if (firSweep)
    list.Add(*firSweep);
  if (phase)
    list.Add(*phase);
}

}  // namespace plim
