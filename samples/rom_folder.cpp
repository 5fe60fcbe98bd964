/*
 * Maps ROM file names to paths across an ordered list of folders. Helpers build the program's and
 * the user's folder paths, ListRomFolder filters one folder's entries by the .rom extension, and
 * RomFolders looks names up, lists them without duplicates and picks a writable folder for new
 * files. ScanRomFolders, which ScanRomFolder goes through, is the only code that creates anything,
 * and it creates only the first folder.
 */
#include "samples/rom_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace plim {
namespace {

bool EndsWithRomExtension(const std::string& name) {
  // A name of just ".rom" also passes.
  if (name.size() < 4)
    return false;
  const std::string tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] == 'r' || tail[1] == 'R') &&
         (tail[2] == 'o' || tail[2] == 'O') && (tail[3] == 'm' || tail[3] == 'M');
}

}  // namespace

std::string RomFolderPath(const std::string& programFolder) {
  return (std::filesystem::path(programFolder) / "rom").string();
}

std::string JoinRomPath(const std::string& romFolder, const std::string& romName) {
  if (romName.empty())
    return romFolder;
  return (std::filesystem::path(romFolder) / romName).string();
}

std::vector<std::string> ListRomFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> romList;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error)
    return romList;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error)
      break;
    std::error_code typeError;
    // is_directory follows links, so a link to a folder is skipped; should the type check fail,
    // the entry is judged by its name alone.
    if (it->is_directory(typeError))
      continue;
    std::string name = it->path().filename().string();
    if (EndsWithRomExtension(name))
      romList.push_back(std::move(name));
  }
  return romList;
}

std::vector<std::string> ScanRomFolder(const std::string& programFolder) {
  return ScanRomFolders(RomFolders{{RomFolderPath(programFolder)}});
}

std::string UserRomFolderPath(const char* xdgDataHome, const char* home) {
  namespace fs = std::filesystem;
  // An empty value fails too, its first character being the terminator.
  auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
  fs::path base;
  // Example: XDG_DATA_HOME unset and HOME "/home/u" give "/home/u/.local/share/plimtone/rom".
  if (absolute(xdgDataHome))
    base = xdgDataHome;
  else if (absolute(home))
    base = fs::path(home) / ".local" / "share";
  else
    return {};
  return (base / "plimtone" / "rom").string();
}

std::string UserRomFolderPath() {
  return UserRomFolderPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool FolderIsWritable(const std::string& folder) {
  namespace fs = std::filesystem;
  auto writableFolder = [](const fs::path& path) {
    std::error_code error;
    // access() also answers for root, for whom only a read-only file system says no.
    return fs::is_directory(path, error) && access(path.c_str(), W_OK | X_OK) == 0;
  };
  if (folder.empty())
    return false;
  std::error_code error;
  const fs::path path(folder);
  // With symlink_status a dangling link counts as existing, and writableFolder then refuses it
  // because is_directory follows the link.
  if (fs::exists(fs::symlink_status(path, error)))
    return writableFolder(path);
  fs::path parent = path.parent_path();
  if (path.filename().empty())  // "a/b/": the folder is b, its parent a
    parent = parent.parent_path();
  // A bare name such as "rom" has no parent part, so the current folder is tested.
  return writableFolder(parent.empty() ? fs::path(".") : parent);
}

std::string RomFolders::PathOf(const std::string& romName) const {
  namespace fs = std::filesystem;
  if (!romName.empty()) {
    for (const std::string& folder : folders) {
      const std::string path = JoinRomPath(folder, romName);
      std::error_code error;
      const fs::file_status status = fs::status(path, error);
      // status follows links, so a link to a file is found as that file.
      if (fs::exists(status) && !fs::is_directory(status))
        return path;
    }
  }
  // Example, folders {P, U}: a name held only in U gives U/name; a name held in neither gives
  // P/name.
  return JoinRomPath(folders.empty() ? std::string() : folders.front(), romName);
}

std::string RomFolders::FolderForNewRoms() const {
  for (const std::string& folder : folders) {
    if (FolderIsWritable(folder))
      return folder;
  }
  return folders.empty() ? std::string() : folders.front();
}

std::vector<std::string> RomFolders::ListNames() const {
  std::vector<std::string> names;
  std::set<std::string> listed;
  for (const std::string& folder : folders) {
    for (std::string& name : ListRomFolder(folder)) {
      // The set keeps only the first sighting, so the order is by folder, then by directory order.
      if (listed.insert(name).second)
        names.push_back(std::move(name));
    }
  }
  return names;
}

RomFolders ProgramAndUserRomFolders(const std::string& programFolder,
                                    const std::string& userRomFolder) {
  RomFolders romFolders{{RomFolderPath(programFolder)}};
  if (!userRomFolder.empty())
    romFolders.folders.push_back(userRomFolder);
  return romFolders;
}

std::vector<std::string> ScanRomFolders(const RomFolders& romFolders) {
  if (!romFolders.folders.empty()) {
    std::error_code error;
    // Already there, or not creatable: both ignored.
    std::filesystem::create_directory(romFolders.folders.front(), error);
  }
  return romFolders.ListNames();
}

}  // namespace plim
