/*
 * Creates a per-process scratch folder and sweeps up those that ended processes left behind. The
 * constructor tries each parent in turn: it first removes stale folders matching the prefix, then
 * makes a new one with mkdtemp, and the destructor removes it with its contents. A folder counts
 * as stale when the process id parsed from its name no longer answers the kernel's existence
 * probe.
 */
#include "samples/private_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "samples/file_error.h"

namespace plim {

namespace fs = std::filesystem;

namespace {

// The process id in "<prefix>-<pid>-XXXXXX", or 0 when the name is not of that pattern.
pid_t ProcessOf(const std::string& name, const std::string& prefix) {
  const std::string head = prefix + "-";
  // Example, prefix "plim" and name "plim-1234-abcdef": the dash 7 from the end sits at index 9,
  // and the digits between index 5 and 9 give 1234.
  if (name.size() <= head.size() + 7 || name.compare(0, head.size(), head) != 0)
    return 0;
  const size_t dash = name.size() - 7;
  if (name[dash] != '-')
    return 0;
  long long pid = 0;
  const char* first = name.data() + head.size();
  const char* last = name.data() + dash;
  const auto [end, ec] = std::from_chars(first, last, pid);
  if (ec != std::errc() || end != last || pid <= 0 || pid > 0x7fffffff)
    return 0;
  return static_cast<pid_t>(pid);
}

bool ProcessIsGone(pid_t pid) {
  // Signal 0 only probes: EPERM, a process of another user, counts as still running.
  return kill(pid, 0) == -1 && errno == ESRCH;
}

}  // namespace

void RemoveStaleFolders(const std::string& parent, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t pid = ProcessOf(name, prefix);
    struct stat info {};
    // lstat means a link is skipped, whatever it points to.
    if (pid == 0 || lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid() || !ProcessIsGone(pid))
      continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

std::string TrustedRuntimeFolder(const char* value) {
  if (value == nullptr || value[0] != '/')
    return "";
  // The folder a link names is judged, as every later use of the path goes there.
  struct stat info {};
  if (stat(value, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return "";
  return value;
}

PrivateFolder::PrivateFolder(const std::string& prefix, const std::vector<std::string>& parents) {
  // With no usable parent at all, the throw reports ENOENT and an empty path.
  int lastError = ENOENT;
  std::string lastParent;
  for (const std::string& parent : parents) {
    if (parent.empty())
      continue;
    RemoveStaleFolders(parent, prefix);
    std::string pattern =
        (fs::path(parent) / (prefix + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp makes the folder with mode 0700.
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
      return;
    }
    lastError = errno;
    lastParent = parent;
  }
  throw FileError::FromErrno(lastError, lastParent);
}

PrivateFolder::~PrivateFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace plim
