#include "samples/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "samples/file_error.h"
#include "samples/file_read.h"

namespace plim {
namespace {

std::atomic<SafeWriteFunction> g_writeFunction{nullptr};

ssize_t SystemWrite(int fd, const void* data, size_t size) {
  const SafeWriteFunction replacement = g_writeFunction.load(std::memory_order_relaxed);
  return replacement != nullptr ? replacement(fd, data, size) : ::write(fd, data, size);
}

// The folder part of a path with its trailing separator ("" for a bare name), and the name.
std::string FolderPart(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}
std::string NamePart(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

[[noreturn]] void ThrowErrno(int error, const std::string& path) {
  throw FileError::FromErrno(error, path);
}

// A hidden name beside the target that no other writer picks: the target's name (shortened,
// so that a name at the system's length limit still leaves room), the process and a counter
// mixed with the clock. Creation with O_EXCL settles any remaining clash.
std::string TemporaryName(const std::string& folder, const std::string& name, unsigned attempt) {
  constexpr size_t kMaxKeptBytes = 180;
  std::string kept = name.substr(0, kMaxKeptBytes);
  // Never cut a UTF-8 character in two.
  while (kept.size() < name.size() && !kept.empty() &&
         (static_cast<unsigned char>(name[kept.size()]) & 0xC0u) == 0x80u)
    kept.pop_back();
  static std::atomic<unsigned> counter{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const unsigned long mixed = static_cast<unsigned long>(now.tv_nsec) ^
                              (static_cast<unsigned long>(counter.fetch_add(1)) << 20) ^
                              (static_cast<unsigned long>(attempt) * 0x9E3779B9ul);
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  unsigned long rest = mixed;
  for (int i = 0; i < 6; ++i) {
    suffix.push_back(kDigits[rest % 36]);
    rest /= 36;
  }
  return folder + "." + kept + "." + std::to_string(::getpid()) + "-" + suffix + ".tmp";
}

// Creates the temporary file of name under the first of a hundred free temporary names: open
// makes the file exclusively and returns its descriptor, or -1 with errno set; registered gives
// the path an interruption's clean-up removes. Each file is created under the registration's
// lock, so that once a clean-up has begun no new file appears in the folder it removes.
template <typename Open, typename Registered>
std::pair<int, std::string> CreateTemporaryFile(RemoveOnInterrupt& registration,
                                                const std::string& folder, const std::string& name,
                                                const std::string& errorPath, Open open,
                                                Registered registered) {
  constexpr unsigned kAttempts = 100;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = TemporaryName(folder, name, attempt);
    int fd = -1;
    int error = 0;
    registration.Create(registered(candidate), RemoveOnInterrupt::Kind::File, [&] {
      fd = open(candidate);
      error = errno;
      return fd >= 0;
    });
    if (fd >= 0)
      return {fd, std::move(candidate)};
    if (error != EEXIST && error != EINTR)
      ThrowErrno(error, errorPath);
  }
  ThrowErrno(EEXIST, errorPath);
}

// Opens a device or pipe for writing without ever waiting for a partner at its other end.
int OpenSpecialFile(const std::string& target, const std::string& path, bool pipe) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  // A pipe that no program has open for reading refuses a writer that does not wait.
  if (fd < 0 && errno == ENXIO && pipe)
    throw FileError(FileErrorKind::NoReader, path);
  if (fd < 0)
    ThrowErrno(errno, path);
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    const int error = errno;
    ::close(fd);
    ThrowErrno(error, path);
  }
  return fd;
}

void SyncFolder(const std::string& folder) {
  // Makes the rename itself durable. The new file is already in place: a failure here
  // changes nothing the user could act on, so it is not reported.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// A link that another user left in a shared folder such as /tmp (sticky and writable by all)
// is not followed for writing: the kernel refuses the same when opening such a link, and a
// rename would otherwise bypass that protection and replace a file the link points to.
bool PlantedByAnotherUser(const std::string& link) {
  struct stat linkStatus {};
  struct stat folderStatus {};
  const std::string folder = FolderPart(link);
  if (::lstat(link.c_str(), &linkStatus) != 0 ||
      ::stat(folder.empty() ? "." : folder.c_str(), &folderStatus) != 0)
    return false;
  const bool sharedFolder =
      (folderStatus.st_mode & S_ISVTX) != 0 && (folderStatus.st_mode & S_IWOTH) != 0;
  return sharedFolder && linkStatus.st_uid != ::geteuid() &&
         linkStatus.st_uid != folderStatus.st_uid;
}

// ResolveWriteTarget, telling also whether a link was refused on the way.
std::string ResolveTarget(const std::string& path, bool& refused) {
  // The kernel's own limit on links followed in one lookup.
  constexpr int kMaxHops = 40;
  refused = false;
  std::string current = path;
  std::vector<char> buffer(PATH_MAX);
  for (int hop = 0; hop < kMaxHops; ++hop) {
    const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
      return current;  // not a link (or unreadable): the name itself is the target
    if (PlantedByAnotherUser(current)) {
      refused = true;
      return current;
    }
    const std::string link(buffer.data(), static_cast<size_t>(length));
    std::string next = link.front() == '/' ? link : FolderPart(current) + link;
    // The kernel's own links, such as /dev/stdout -> /proc/self/fd/1 -> "pipe:[1234]", name
    // nothing on a path: the link itself is what can be opened.
    struct stat status {};
    if (::lstat(next.c_str(), &status) != 0 && errno == ENOENT &&
        ::stat(current.c_str(), &status) == 0)
      return current;
    current = std::move(next);
  }
  return current;  // a loop: the write reports it
}

// ---- Temporary files that a process which no longer exists left behind ----

// A name TemporaryName makes: "." NAME "." PID "-" six letters or digits ".tmp". The process
// number, or 0 when the name is not of that form.
pid_t WriterOfTemporaryName(const std::string& entry) {
  constexpr size_t kSuffix = 1 + 6 + 4;  // "-xxxxxx.tmp"
  if (entry.size() < 1 + 1 + 1 + 1 + kSuffix || entry[0] != '.' ||
      entry.compare(entry.size() - 4, 4, ".tmp") != 0 || entry[entry.size() - kSuffix] != '-')
    return 0;
  for (size_t i = entry.size() - kSuffix + 1; i < entry.size() - 4; ++i) {
    const char c = entry[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
      return 0;
  }
  const size_t digitsEnd = entry.size() - kSuffix;
  size_t digitsBegin = digitsEnd;
  while (digitsBegin > 0 && entry[digitsBegin - 1] >= '0' && entry[digitsBegin - 1] <= '9')
    --digitsBegin;
  // At least one digit, a dot before them, and a name between the two dots.
  if (digitsBegin == digitsEnd || digitsEnd - digitsBegin > 9 || digitsBegin < 3 ||
      entry[digitsBegin - 1] != '.')
    return 0;
  return static_cast<pid_t>(std::stol(entry.substr(digitsBegin, digitsEnd - digitsBegin)));
}

// Removes, once per folder and process, the temporary files of this user's writers that were
// stopped before they could remove them (killed outright, a power failure). A file whose process
// still exists is kept, and so is one changed within the last minute: a writer of another
// machine sharing the folder, or of another process namespace, shows a process number that
// means nothing here.
void RemoveStaleTemporaryFiles(const std::string& folder) {
  static std::mutex mutex;
  static std::unordered_set<std::string> swept;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(folder).second)
      return;
  }
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr)
    return;
  constexpr time_t kQuietSeconds = 60;
  const time_t now = ::time(nullptr);
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    const pid_t writer = WriterOfTemporaryName(name);
    if (writer <= 0 || writer == self)
      continue;
    struct stat status {};
    if (::fstatat(::dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || status.st_uid != user || status.st_mtime > now - kQuietSeconds)
      continue;
    if (::kill(writer, 0) != 0 && errno == ESRCH)
      ::unlinkat(::dirfd(listing), name.c_str(), 0);
  }
  ::closedir(listing);
}

// The mode a new file gets in a folder without a default access list: 0666 less the umask.
// The umask is read from the kernel's report, as setting it to read it would change it for
// every thread meanwhile.
mode_t NewFileMode() {
  mode_t mask = 022;
  bool known = false;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        known = true;
        break;
      }
    }
    std::fclose(status);
  }
  if (!known) {
    mask = ::umask(022);
    ::umask(mask);
  }
  return 0666 & ~mask;
}

// Whether files created in the folder take their permissions from its default access list
// (which then replaces the umask).
bool FolderHasDefaultAcl(const std::string& folder) {
  return ::getxattr(folder.empty() ? "." : folder.c_str(), "system.posix_acl_default", nullptr, 0) >
         0;
}

}  // namespace

std::string ResolveWriteTarget(const std::string& path) {
  bool refused = false;
  return ResolveTarget(path, refused);
}

FileIdentity IdentityOfFile(const std::string& path) {
  FileIdentity identity;
  const std::string target = ResolveWriteTarget(path);
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
  }
  const std::string folder = FolderPart(target);
  identity.name = NamePart(target);
  if (::stat(folder.empty() ? "." : folder.c_str(), &status) == 0) {
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
  }
  std::error_code ignored;
  identity.lexical = std::filesystem::absolute(target, ignored).lexically_normal().string();
  return identity;
}

bool operator==(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists != b.exists)
    return false;
  if (!a.lexical.empty() || !b.lexical.empty())
    return a.lexical == b.lexical;
  return a.device == b.device && a.inode == b.inode && a.name == b.name;
}

size_t FileIdentityHash::operator()(const FileIdentity& identity) const noexcept {
  // Equal identities hash alike: a normalised path alone decides when there is one.
  if (!identity.lexical.empty())
    return std::hash<std::string>()(identity.lexical) ^ 0x9E3779B97F4A7C15ull;
  size_t hash = std::hash<std::string>()(identity.name);
  for (const uint64_t part :
       {static_cast<uint64_t>(identity.device), static_cast<uint64_t>(identity.inode),
        static_cast<uint64_t>(identity.exists)})
    hash = (hash ^ std::hash<uint64_t>()(part)) * 0x100000001B3ull;
  return hash;
}

bool SameFile(const std::string& a, const std::string& b) {
  return IdentityOfFile(a) == IdentityOfFile(b);
}

FileClash FindFileClash(const std::vector<std::string>& inputs,
                        const std::vector<std::string>& outputs) {
  // The first input of each identity.
  std::unordered_map<FileIdentity, size_t, FileIdentityHash> inputAt;
  inputAt.reserve(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i)
    inputAt.emplace(IdentityOfFile(inputs[i]), i);

  std::vector<FileIdentity> outputIdentities;
  outputIdentities.reserve(outputs.size());
  for (size_t o = 0; o < outputs.size(); ++o) {
    outputIdentities.push_back(IdentityOfFile(outputs[o]));
    const auto input = inputAt.find(outputIdentities.back());
    if (input != inputAt.end())
      return {FileClash::Kind::OutputOnInput, o, input->second};
  }

  // Of the outputs that share a file, the earliest, with the next one on that file.
  struct FirstOutput {
    size_t index;
    bool paired;  // the next output on the file was seen
  };
  std::unordered_map<FileIdentity, FirstOutput, FileIdentityHash> firstOutputAt;
  firstOutputAt.reserve(outputs.size());
  FileClash clash;
  for (size_t o = 0; o < outputs.size(); ++o) {
    const auto [first, isNew] = firstOutputAt.emplace(outputIdentities[o], FirstOutput{o, false});
    if (isNew || first->second.paired)
      continue;
    first->second.paired = true;
    if (clash.kind == FileClash::Kind::None || first->second.index < clash.output)
      clash = {FileClash::Kind::TwoOutputs, first->second.index, o};
  }
  return clash;
}

std::string MissingFolderOf(const std::string& path) {
  // "newdir/": the path is the folder itself.
  const bool namesFolder = !path.empty() && path.back() == '/';
  const std::string given = namesFolder ? path : FolderPart(path);
  auto missing = [](const std::string& folder) {
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) == 0)
      return !S_ISDIR(status.st_mode);
    return errno == ENOENT || errno == ENOTDIR;
  };
  auto spelled = [namesFolder](std::string folder) {
    while (!namesFolder && folder.size() > 1 && folder.back() == '/')
      folder.pop_back();
    return folder;
  };
  if (missing(given))
    return spelled(given);
  if (namesFolder)
    return "";
  // A link may lead into a folder that is not there.
  const std::string targetFolder = FolderPart(ResolveWriteTarget(path));
  return targetFolder != given && missing(targetFolder) ? spelled(targetFolder) : "";
}

void SetSafeWriteFunctionForTesting(SafeWriteFunction function) {
  g_writeFunction.store(function, std::memory_order_relaxed);
}

SafeFileWriter::SafeFileWriter(const std::string& path, FileDurability durability)
    : path_(path), durability_(durability) {
  Open();
}

SafeFileWriter::SafeFileWriter(const std::string& path, SafeFileBatch& batch)
    : path_(path), durability_(FileDurability::Durable), batch_(&batch) {
  Open();
}

SafeFileWriter::SafeFileWriter(int folderFd, const std::string& name, const std::string& shownPath)
    : path_(shownPath),
      targetPath_(name),
      folderFd_(folderFd),
      durability_(FileDurability::Scratch) {
  if (folderFd_ < 0)
    ThrowErrno(EBADF, path_);
  std::tie(fd_, tempPath_) = CreateTemporaryFile(
      tempRegistration_, "", name, path_,
      [&](const std::string& candidate) {
        // O_EXCL never follows a link; the folder is this user's alone.
        return ::openat(folderFd_, candidate.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      },
      [&](const std::string& candidate) { return FolderPart(shownPath) + candidate; });
}

int OpenPrivateFolder(const std::string& folder, const std::string& shownPath) {
  std::string path = folder;
  // A trailing separator would make the kernel follow a link in the last component.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  const int fd =
      ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A link where the folder should be is refused, not reported as missing.
    const int error = errno;
    struct stat link {};
    const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    ThrowErrno(isLink ? EACCES : error, shownPath);
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    ::close(fd);
    ThrowErrno(EACCES, shownPath);
  }
  return fd;
}

void RenameInFolder(int folderFd, const std::string& from, const std::string& to,
                    const std::string& shownPath) {
  if (::renameat(folderFd, from.c_str(), folderFd, to.c_str()) != 0)
    ThrowErrno(errno, shownPath);
}

void SafeFileWriter::Open() {
  bool refused = false;
  targetPath_ = ResolveTarget(path_, refused);
  if (refused)
    ThrowErrno(EACCES, path_);
  const std::string folder = FolderPart(targetPath_);
  const std::string name = NamePart(targetPath_);
  struct stat status {};
  if (::stat(targetPath_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode) || name.empty())
      ThrowErrno(EISDIR, path_);
    if (!S_ISREG(status.st_mode)) {
      // A device or a pipe is not replaced by a file; it takes the bytes as they come.
      fd_ = OpenSpecialFile(targetPath_, path_, S_ISFIFO(status.st_mode));
      return;
    }
    // A read-only file stays read-only, although its folder would allow replacing it.
    if (::faccessat(AT_FDCWD, targetPath_.c_str(), W_OK, AT_EACCESS) != 0)
      ThrowErrno(errno, path_);
    hasOldMode_ = true;
    oldMode_ = status.st_mode;
    oldOwner_ = status.st_uid;
    oldGroup_ = status.st_gid;
  } else if (errno != ENOENT) {
    ThrowErrno(errno, path_);
  } else if (name.empty()) {
    // "newdir/": a folder that is not there.
    ThrowErrno(ENOENT, path_);
  }

  // The batch watches the folder from before the file's first byte, so that its flush reports
  // any failure to write the file back.
  if (batch_ != nullptr)
    batch_->Watch(folder);

  RemoveStaleTemporaryFiles(folder);
  // Readable and writable by the owner only while it is written, so that the new contents of a
  // private file never sit where others could read them; the commit gives the file its mode.
  // A new file in a folder with a default access list is created as any other file there: the
  // list, not the umask, decides what it gets.
  const bool folderDecides = !hasOldMode_ && FolderHasDefaultAcl(folder);
  const mode_t createMode = folderDecides ? 0666 : 0600;
  setsNewFileMode_ = !hasOldMode_ && !folderDecides;
  std::tie(fd_, tempPath_) = CreateTemporaryFile(
      tempRegistration_, folder, name, path_,
      [&](const std::string& candidate) {
        return ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
      },
      [](const std::string& candidate) { return candidate; });
}

SafeFileWriter::~SafeFileWriter() {
  Discard();
}

void SafeFileWriter::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    if (folderFd_ >= 0)
      ::unlinkat(folderFd_, tempPath_.c_str(), 0);
    else
      ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
  tempRegistration_.Release();
}

void SafeFileWriter::Write(const void* data, size_t size) {
  if (fd_ < 0)
    ThrowErrno(EBADF, path_);
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t written = SystemWrite(fd_, bytes, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      ThrowErrno(errno, path_);
    }
    // No progress and no error code: the medium is full.
    if (written == 0)
      throw FileError(FileErrorKind::DiskFull, path_);
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

void SafeFileWriter::Commit() {
  if (fd_ < 0)
    ThrowErrno(EBADF, path_);
  if (tempPath_.empty()) {
    // A device or a pipe: nothing to rename.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
      ThrowErrno(errno, path_);
    return;
  }
  // Some file systems report a full disk only when the data reaches it (a batch flushes its
  // files together).
  if (durability_ == FileDurability::Durable && batch_ == nullptr && ::fsync(fd_) != 0 &&
      errno != EINVAL)
    ThrowErrno(errno, path_);
  if (hasOldMode_) {
    // The replacement keeps the owner where allowed (an administrator saving someone's file)
    // and, in any case, the permissions; the owner first, as a change of owner clears the
    // set-user-ID bits.
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && (status.st_uid != oldOwner_ || status.st_gid != oldGroup_))
      (void)::fchown(fd_, oldOwner_, oldGroup_);
    if (::fchmod(fd_, oldMode_ & 07777) != 0)
      ThrowErrno(errno, path_);
  } else if (setsNewFileMode_ && ::fchmod(fd_, NewFileMode()) != 0) {
    ThrowErrno(errno, path_);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR)
    ThrowErrno(errno, path_);
  if (folderFd_ >= 0) {
    // The scratch file replaces the name itself, never a file a link there points to.
    if (::renameat(folderFd_, tempPath_.c_str(), folderFd_, targetPath_.c_str()) != 0)
      ThrowErrno(errno, path_);
    tempPath_.clear();
    tempRegistration_.Release();
    return;
  }
  if (batch_ != nullptr) {
    batch_->Hand({path_, tempPath_, targetPath_, batch_->Watch(FolderPart(targetPath_)),
                  std::move(tempRegistration_)});
    tempPath_.clear();
    return;
  }
  if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0)
    ThrowErrno(errno, path_);
  tempPath_.clear();
  tempRegistration_.Release();
  if (durability_ == FileDurability::Durable)
    SyncFolder(FolderPart(targetPath_));
}

SafeFileBatch::~SafeFileBatch() {
  Clear();
}

size_t SafeFileBatch::Watch(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (folders_[i].path == folder)
      return i;
  }
  // A folder that cannot be read (written to, but not listed) has its files flushed one by one.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  folders_.push_back({folder, fd});
  return folders_.size() - 1;
}

void SafeFileBatch::Hand(Ready ready) {
  std::lock_guard<std::mutex> lock(mutex_);
  ready_.push_back(std::move(ready));
}

void SafeFileBatch::Clear() noexcept {
  for (const Ready& ready : ready_)
    ::unlink(ready.tempPath.c_str());
  ready_.clear();
  for (const Folder& folder : folders_) {
    if (folder.fd >= 0)
      ::close(folder.fd);
  }
  folders_.clear();
}

namespace {

// Flushes one temporary file to the disk: 0, or the error.
int SyncOneFile(const std::string& tempPath) {
  const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(fd);
  return error;
}

}  // namespace

std::vector<FileError> SafeFileBatch::Commit() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<FileError> failures;
  // Whole or untouched: any failure, or an interruption, before every file is in place leaves
  // every target as it was.
  auto failAll = [&] {
    for (Ready& ready : ready_) {
      ::unlink(ready.tempPath.c_str());
      // A second name goes; an old file moved aside that could not go back stays.
      if (ready.linked)
        ::unlink(ready.backupPath.c_str());
    }
    ready_.clear();
    for (const Folder& folder : folders_) {
      if (folder.fd >= 0)
        ::close(folder.fd);
    }
    folders_.clear();
    return failures;
  };
  // One flush per folder (of its whole file system; the next folder on the same one finds
  // little left to do): a failure there, such as a full disk found only now, fails the batch.
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (folders_[i].fd >= 0 && ::syncfs(folders_[i].fd) != 0) {
      for (const Ready& ready : ready_) {
        if (ready.folder == i)
          failures.push_back(FileError::FromErrno(errno, ready.path));
      }
      return failAll();
    }
  }
  for (const Ready& ready : ready_) {
    if (folders_[ready.folder].fd < 0) {
      if (const int error = SyncOneFile(ready.tempPath); error != 0)
        failures.push_back(FileError::FromErrno(error, ready.path));
    }
  }
  if (!failures.empty())
    return failAll();

  // Each target that exists keeps a second name (a hard link) until the batch is in place, so
  // that a rename gone wrong can be undone. Where the file system has no hard links, the old
  // file is moved aside at its turn instead.
  for (Ready& ready : ready_) {
    struct stat status {};
    // Only a file is replaced; anything else in a target's place makes its rename fail.
    if (::lstat(ready.targetPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
      continue;
    const std::string folder = FolderPart(ready.targetPath);
    const std::string name = NamePart(ready.targetPath);
    for (unsigned attempt = 0; attempt < 100 && ready.backupPath.empty(); ++attempt) {
      std::string candidate = TemporaryName(folder, name, attempt);
      int error = 0;
      ready.backupRegistration.Create(candidate, RemoveOnInterrupt::Kind::File, [&] {
        if (::link(ready.targetPath.c_str(), candidate.c_str()) == 0)
          return true;
        error = errno;
        return false;
      });
      if (error == 0) {
        ready.backupPath = std::move(candidate);
        ready.linked = true;
      } else if (error != EEXIST) {
        ready.backupPath = TemporaryName(folder, name, attempt + 100);
        ready.linked = false;
      }
    }
  }
  if (DeferInterruptions::Interrupted()) {
    failAll();
    AwaitTheEndOfTheInterruption();
  }

  // The renames. A signal that arrives meanwhile waits for them to be done or undone.
  DeferInterruptions defer;
  std::vector<int> errors(ready_.size(), 0);
  std::vector<char> renamed(ready_.size(), 0);
  std::vector<char> movedAside(ready_.size(), 0);
  std::atomic<bool> stop{false};
  std::atomic<size_t> next{0};
  // The renames run on a few threads: replacing a file frees the old one's blocks, which some
  // file systems (online discard) make each rename wait for, and those waits overlap.
  auto renameSome = [&] {
    for (size_t i = next++; i < ready_.size(); i = next++) {
      if (stop.load() || DeferInterruptions::Interrupted()) {
        stop = true;
        return;
      }
      Ready& ready = ready_[i];
      if (!ready.backupPath.empty() && !ready.linked) {
        if (::rename(ready.targetPath.c_str(), ready.backupPath.c_str()) != 0) {
          errors[i] = errno;
          stop = true;
          return;
        }
        movedAside[i] = 1;
      }
      if (::rename(ready.tempPath.c_str(), ready.targetPath.c_str()) != 0) {
        errors[i] = errno;
        stop = true;
        return;
      }
      renamed[i] = 1;
    }
  };
  std::vector<std::thread> helpers;
  constexpr size_t kRenameThreads = 4;
  constexpr size_t kRenamesPerThread = 16;
  for (size_t t = 1; t < kRenameThreads && t * kRenamesPerThread < ready_.size(); ++t) {
    try {
      helpers.emplace_back(renameSome);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the others rename the rest
    }
  }
  renameSome();
  for (std::thread& helper : helpers)
    helper.join();

  if (stop.load()) {
    // Undone: each replaced target gets its old file back, each new one goes.
    for (size_t i = 0; i < ready_.size(); ++i) {
      Ready& ready = ready_[i];
      if (renamed[i]) {
        if (!ready.backupPath.empty())
          ::rename(ready.backupPath.c_str(), ready.targetPath.c_str());
        else
          ::unlink(ready.targetPath.c_str());
      } else if (movedAside[i]) {
        ::rename(ready.backupPath.c_str(), ready.targetPath.c_str());
      }
      if (errors[i] != 0)
        failures.push_back(FileError::FromErrno(errors[i], ready.path));
    }
    for (Ready& ready : ready_)
      ready.backupRegistration.Release();
    failAll();
    if (DeferInterruptions::Interrupted()) {
      // Every target is as it was: the clean-up may go on and end the program.
      defer.Release();
      AwaitTheEndOfTheInterruption();
    }
    return failures;
  }
  // Every file is in place: the run's outcome is settled.
  defer.HoldUntilExit();
  for (Ready& ready : ready_) {
    if (!ready.backupPath.empty())
      ::unlink(ready.backupPath.c_str());
    ready.backupRegistration.Release();
    ready.tempRegistration.Release();
  }
  std::vector<bool> renamedInFolder(folders_.size(), false);
  for (const Ready& ready : ready_)
    renamedInFolder[ready.folder] = true;
  ready_.clear();
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (renamedInFolder[i])
      SyncFolder(folders_[i].path);
    if (folders_[i].fd >= 0)
      ::close(folders_[i].fd);
  }
  folders_.clear();
  return failures;
}

void WriteFileSafely(const std::string& path, const void* data, size_t size,
                     FileDurability durability) {
  SafeFileWriter writer(path, durability);
  writer.Write(data, size);
  writer.Commit();
}

void WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes,
                     SafeFileBatch& batch) {
  SafeFileWriter writer(path, batch);
  writer.Write(bytes.data(), bytes.size());
  writer.Commit();
}

namespace {

void CopyInto(ReadOnlyFile& source, const std::string& from, SafeFileWriter& writer) {
  std::vector<uint8_t> chunk(64 * 1024);
  while (true) {
    const size_t got = source.Read(chunk.data(), chunk.size());
    if (source.readError() != 0)
      ThrowErrno(source.readError(), from);
    if (got == 0)
      break;
    writer.Write(chunk.data(), got);
  }
  writer.Commit();
}

}  // namespace

void CopyFileSafely(const std::string& from, const std::string& to) {
  ReadOnlyFile source(from);
  SafeFileWriter writer(to);
  CopyInto(source, from, writer);
}

void CopyFileSafely(const std::string& from, const std::string& to, SafeFileBatch& batch) {
  ReadOnlyFile source(from);
  SafeFileWriter writer(to, batch);
  CopyInto(source, from, writer);
}

}  // namespace plim
