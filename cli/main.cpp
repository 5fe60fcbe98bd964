#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "cli/render_cli.h"
#include "engine/services.h"
#include "samples/interrupt_cleanup.h"
#include "samples/rom_folder.h"

namespace {

// This program's own file, through the link the kernel keeps for it (the name it was started
// by may be relative or found on PATH).
std::filesystem::path ProgramPath(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty())
    self = std::filesystem::absolute(argv0 != nullptr ? argv0 : "", ec);
  return self;
}

// $TMPDIR, else /tmp, without a trailing separator.
std::string TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::string root = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  root = std::filesystem::path(root).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/')
    root.pop_back();
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts: an interrupted run removes its temporary files and folders.
  plim::RemoveLeftoversOnInterrupt();
  // The user's locale, for the system's own error texts.
  std::setlocale(LC_ALL, "");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.emplace_back(argv[i]);
  const std::filesystem::path program = ProgramPath(argc > 0 ? argv[0] : nullptr);
  plim::CliEnvironment environment;
  environment.programPath = program.string();
  environment.programFolder = program.parent_path().string();
  environment.tempRoot = TempRoot();
  environment.userRomFolder = plim::UserRomFolderPath();
  try {
    return plim::RunRenderCli(args, environment, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    // What the run had started (its temporary folder, a temporary file) went with the
    // unwinding.
    std::cerr << "plimtone-render: " << plim::kMsgOutOfMemory << "\n";
    return 1;
  }
}
