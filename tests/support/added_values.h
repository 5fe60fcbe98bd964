// The values added after the first file version (those with an extension tag): the randomize
// tests list the first version's controls by hand, group by group, and take the later values'
// check boxes and sliders from their rows, so that a value added by one row is allowed to
// change in the group that draws it and in no other.
#pragma once

#include <string>
#include <vector>

#include "document/patch_making.h"
#include "engine/patch_params.h"
#include "ui/model/patch_controls.h"

namespace plim::testing {

// Whether randomize command `group` draws the values of `own`.
inline bool GroupDraws(RandomizeGroup group, ParamGroup own) {
  switch (group) {
    case RandomizeGroup::All:
      return true;
    case RandomizeGroup::AllButLength:
      return own != ParamGroup::Length;
    case RandomizeGroup::Generator:
      return own == ParamGroup::Generator;
    case RandomizeGroup::Mix:
      return own == ParamGroup::Mix;
    case RandomizeGroup::Option:
      return own == ParamGroup::Option;
    case RandomizeGroup::Edit:
      return own == ParamGroup::Edit;
    case RandomizeGroup::Filter:
      return own == ParamGroup::Filter;
    case RandomizeGroup::Amp:
      return own == ParamGroup::Amp;
    case RandomizeGroup::Dist:
      return own == ParamGroup::Dist;
  }
  return false;
}

// The keys of the later values' controls that `group` draws: checkPrefix or sliderPrefix, then
// the control's number.
inline std::vector<std::string> AddedControlKeys(RandomizeGroup group,
                                                 const std::string& checkPrefix,
                                                 const std::string& sliderPrefix) {
  std::vector<std::string> keys;
  for (size_t row = 0; row < kPatchValues.size(); ++row) {
    if (kPatchValues[row].extensionTag == 0 || !GroupDraws(group, kPatchValues[row].group))
      continue;
    const PatchControl& control = kPatchControls[row];
    if (control.kind == ControlKind::Check)
      keys.push_back(checkPrefix + std::to_string(ToInt(control.id)));
    else if (control.kind == ControlKind::Slider)
      keys.push_back(sliderPrefix + std::to_string(ToInt(control.id)));
  }
  return keys;
}

}  // namespace plim::testing
