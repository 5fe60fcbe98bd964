#include "samples/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <unordered_map>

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

// Opens a device or pipe for writing without ever waiting for a partner at its other end.
int OpenSpecialFile(const std::string& target, const std::string& path) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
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
      fd_ = OpenSpecialFile(targetPath_, path_);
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

  // Created with 0666 so that the umask (and a default access list of the folder) give a
  // new file the mode any other new file in that folder gets.
  constexpr unsigned kAttempts = 100;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = TemporaryName(folder, name, attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      tempPath_ = std::move(candidate);
      return;
    }
    if (errno != EEXIST && errno != EINTR)
      ThrowErrno(errno, path_);
  }
  ThrowErrno(EEXIST, path_);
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
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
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
  // Some file systems report a full disk only when the data reaches it.
  if (durability_ == FileDurability::Durable && ::fsync(fd_) != 0 && errno != EINVAL)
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
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR)
    ThrowErrno(errno, path_);
  if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0)
    ThrowErrno(errno, path_);
  tempPath_.clear();
  if (durability_ == FileDurability::Durable)
    SyncFolder(FolderPart(targetPath_));
}

void WriteFileSafely(const std::string& path, const void* data, size_t size,
                     FileDurability durability) {
  SafeFileWriter writer(path, durability);
  writer.Write(data, size);
  writer.Commit();
}

void CopyFileSafely(const std::string& from, const std::string& to) {
  ReadOnlyFile source(from);
  SafeFileWriter writer(to);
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

}  // namespace plim
