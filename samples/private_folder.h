// A folder of one running program for its scratch files (the desktop's preview files): made
// with mode 0700 under a unique name that carries the process id, and removed with everything
// in it when the object goes. Nobody else can read, plant or replace a file in it.
#pragma once

#include <string>
#include <vector>

namespace plim {

class PrivateFolder {
 public:
  // Made in the first of parents where that works (an empty entry is skipped), named
  // "<prefix>-<pid>-XXXXXX". Before that, each parent is rid of the folders of this pattern
  // that this user's processes left behind when they ended without removing them. Throws
  // FileError (the cause in the last parent tried) when no parent takes the folder.
  PrivateFolder(const std::string& prefix, const std::vector<std::string>& parents);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The user's runtime folder as the environment names it (XDG_RUNTIME_DIR), when it can be
// trusted with private files: an absolute path to a folder owned by this user that neither its
// group nor others may write into. "" otherwise (unset, relative, someone else's, shared), and
// the caller falls back to the temporary folder.
std::string TrustedRuntimeFolder(const char* value);

// Removes the folders "<prefix>-<pid>-XXXXXX" in parent that belong to this user and whose
// process no longer runs. Anything else is left alone.
void RemoveStaleFolders(const std::string& parent, const std::string& prefix);

}  // namespace plim
