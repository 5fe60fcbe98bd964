#include "samples/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>
#include <thread>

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

struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;     // for a file yet to be created: its name in the folder identified
  std::string lexical;  // when even the folder is missing: the normalised absolute path
};

FileIdentity IdentityOf(const std::string& path) {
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

}  // namespace

namespace {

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

std::string WriteTargetKey(const std::string& path) {
  const FileIdentity identity = IdentityOf(path);
  if (!identity.lexical.empty())
    return "path:" + identity.lexical;
  const std::string inode = std::to_string(identity.device) + ":" + std::to_string(identity.inode);
  return identity.exists ? "file:" + inode : "new:" + inode + "/" + identity.name;
}

bool SameFile(const std::string& a, const std::string& b) {
  return WriteTargetKey(a) == WriteTargetKey(b);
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

  // The batch watches the folder from before the file's first byte, so that its flush reports
  // any failure to write the file back.
  if (batch_ != nullptr)
    batch_->Watch(folder);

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
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR)
    ThrowErrno(errno, path_);
  if (batch_ != nullptr) {
    batch_->Hand({path_, tempPath_, targetPath_, batch_->Watch(FolderPart(targetPath_))});
    tempPath_.clear();
    return;
  }
  if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0)
    ThrowErrno(errno, path_);
  tempPath_.clear();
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
  // One flush per folder (of its whole file system; the next folder on the same one finds
  // little left to do): a failure there, such as a full disk found only now, fails every file
  // of the folder.
  std::vector<int> folderError(folders_.size(), 0);
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (folders_[i].fd >= 0 && ::syncfs(folders_[i].fd) != 0)
      folderError[i] = errno;
  }
  // The renames run on a few threads: replacing a file frees the old one's blocks, which some
  // file systems (online discard) make each rename wait for, and those waits overlap.
  std::vector<int> errors(ready_.size(), 0);
  std::atomic<size_t> next{0};
  auto renameSome = [&] {
    for (size_t i = next++; i < ready_.size(); i = next++) {
      const Ready& ready = ready_[i];
      int error = folderError[ready.folder];
      if (error == 0 && folders_[ready.folder].fd < 0)
        error = SyncOneFile(ready.tempPath);
      if (error == 0 && ::rename(ready.tempPath.c_str(), ready.targetPath.c_str()) != 0)
        error = errno;
      if (error != 0)
        ::unlink(ready.tempPath.c_str());
      errors[i] = error;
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
  std::vector<FileError> failures;
  std::vector<bool> renamed(folders_.size(), false);
  for (size_t i = 0; i < ready_.size(); ++i) {
    if (errors[i] != 0)
      failures.push_back(FileError::FromErrno(errors[i], ready_[i].path));
    else
      renamed[ready_[i].folder] = true;
  }
  ready_.clear();
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (renamed[i])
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
