// The randomize commands of the menus: which group of the patch each one draws
// (RandomizePatch, document/patch_making.h, does the drawing).
#pragma once

#include "document/patch_making.h"
#include "ui/model/control_ids.h"

namespace plim {

// The menu command (32790, 32793, 32795..32801) of a group, and back (false: not one).
CommandId RandomizeCommand(RandomizeGroup group);
bool RandomizeGroupForCommand(CommandId command, RandomizeGroup& group);

}  // namespace plim
