// Control and command ids print as their numbers in test failure messages.
#pragma once

#include <ostream>

#include "ui/model/control_ids.h"

namespace plim {

inline std::ostream& operator<<(std::ostream& out, ControlId id) {
  return out << ToInt(id);
}
inline std::ostream& operator<<(std::ostream& out, CommandId id) {
  return out << ToInt(id);
}

}  // namespace plim
