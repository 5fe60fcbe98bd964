// plimtone-render's command line from arbitrary bytes, split at NUL bytes into arguments.
// The parser must take any list; what it accepts must hold together: numbers inside their
// ranges and every path one of the arguments (or the part after "=" of one). Shared by the
// libFuzzer target and the replay test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/render_cli.h"
#include "engine/services.h"

namespace plim::fuzz {

inline void RequireArgs(bool condition) {
  if (!condition)
    __builtin_trap();
}

inline std::vector<std::string> SplitArguments(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (size > 0)
    args.push_back(current);
  return args;
}

inline void CheckRenderArgsBytes(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = SplitArguments(data, size);
  RenderOptions o;
  const std::string error = ParseRenderOptions(args, o);

  // The same list gives the same answer.
  RenderOptions again;
  RequireArgs(ParseRenderOptions(args, again) == error);
  if (!error.empty())
    return;

  auto fromArgs = [&](const std::string& value) {
    for (const std::string& a : args) {
      if (a == value)
        return true;
      const size_t equals = a.find('=');
      if (a.compare(0, 2, "--") == 0 && equals != std::string::npos &&
          a.compare(equals + 1, std::string::npos, value) == 0)
        return true;
    }
    return false;
  };
  RequireArgs(o.patches.size() <= args.size());
  for (const std::string& patch : o.patches)
    RequireArgs(fromArgs(patch));
  for (const auto* value : {&o.output, &o.romDir, &o.wave[0], &o.wave[1], &o.dump}) {
    if (*value)
      RequireArgs(fromArgs(**value));
  }
  if (o.maxSize)
    RequireArgs(*o.maxSize >= 1 && *o.maxSize <= kMaxMaxSize);
}

}  // namespace plim::fuzz
