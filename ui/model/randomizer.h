// The randomizer: gives a group of patch values new random draws on the form, the amp editor
// and the document, then refreshes the form and posts a preview.
#pragma once

#include <cstdint>

#include "ui/model/form_model.h"

namespace plim {

// RandomizeGroup and which integers each group draws: ui/model/patch_controls.h.

// The menu command (32790, 32793, 32795..32801) of a group, and back (false: not one).
CommandId RandomizeCommand(RandomizeGroup group);
bool RandomizeGroupForCommand(CommandId command, RandomizeGroup& group);

// Runs the sections of the group in their fixed order, each draw from host.Random(), then:
// write the form, focus to the master volume, SyncValueDisplays, UpdateSourceButtons and
// host.PostPreview().
void Randomize(FormModel& form, FormHost& host, RandomizeGroup group);

// "少しだけ変える": moves the sliders of the Long, Generator, Edit, Filter and Dist groups and
// the points of the three envelopes a little, each on a coin, then finishes as Randomize does.
// The draws are listed beside the code.
void VaryPatch(FormModel& form, FormHost& host);

}  // namespace plim
