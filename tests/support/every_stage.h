// The base of the patches that run every stage (the golden "every stage" render, the
// benchmarks' and the command-line tests' every-stage patches): every switch of the patch
// table on, so that a switch added to the table is switched on with the others. Each patch
// then turns off what would hide a stage (an LFO, a second inserted filter) and sets its
// amounts.
#pragma once

#include "engine/patch_params.h"

namespace plim::testing {

inline void SwitchEveryStageOn(PatchParams& p) {
  for (const PatchValue& value : kPatchValues) {
    if (value.kind == ValueKind::Switch)
      ValueOf(p, value) = 1;
  }
}

}  // namespace plim::testing
