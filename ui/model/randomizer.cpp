/*
 * Maps each randomize group to its menu command and back through one table, kCommands, searched in
 * order from its first row.
 */
#include "ui/model/randomizer.h"

namespace plim {

namespace {

struct CommandOfGroup {
  RandomizeGroup group;
  CommandId command;
};
constexpr CommandOfGroup kCommands[] = {
    {RandomizeGroup::All, ids::kCmdRandomAll},
    {RandomizeGroup::AllButLength, ids::kCmdRandomAllButLength},
    {RandomizeGroup::Generator, ids::kCmdRandomGenerator},
    {RandomizeGroup::Mix, ids::kCmdRandomMix},
    {RandomizeGroup::Option, ids::kCmdRandomOption},
    {RandomizeGroup::Edit, ids::kCmdRandomEdit},
    {RandomizeGroup::Filter, ids::kCmdRandomFilter},
    {RandomizeGroup::Amp, ids::kCmdRandomAmp},
    {RandomizeGroup::Dist, ids::kCmdRandomDist},
};

}  // namespace

CommandId RandomizeCommand(RandomizeGroup group) {
  for (const CommandOfGroup& c : kCommands)
    if (c.group == group)
      return c.command;
  // A group with no row in the table yields a value-initialized CommandId.
  return CommandId{};
}

bool RandomizeGroupForCommand(CommandId command, RandomizeGroup& group) {
  for (const CommandOfGroup& c : kCommands) {
    if (c.command == command) {
      // group is written only on a match, so on false the caller's value stays.
      group = c.group;
      return true;
    }
  }
  return false;
}

}  // namespace plim
