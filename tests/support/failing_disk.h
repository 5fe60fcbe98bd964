// Disks that fail, for the tests of everything the programs write: a write call that gives up
// after a number of bytes (always available), and a small real file system that fills up
// (a tmpfs mount, only where the test may mount one).
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "samples/safe_file.h"

namespace plim::testing {

// While alive, every safe write lets `allowedBytes` bytes through in total and then fails with
// `error` (0: the write call returns 0, as a full medium without an error code does). Given a
// folder, only the files written in it fail: that disk is full, the others are not.
class FailingWrites {
 public:
  FailingWrites(size_t allowedBytes, int error, const std::string& onlyInFolder = "") {
    Allowed() = allowedBytes;
    Error() = error;
    Folder() = onlyInFolder.empty()
                   ? std::string()
                   : std::filesystem::weakly_canonical(onlyInFolder).string() + "/";
    SetSafeWriteFunctionForTesting(&Write);
  }
  ~FailingWrites() { SetSafeWriteFunctionForTesting(nullptr); }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

 private:
  static std::atomic<size_t>& Allowed() {
    static std::atomic<size_t> allowed{0};
    return allowed;
  }
  static std::atomic<int>& Error() {
    static std::atomic<int> error{0};
    return error;
  }
  static std::string& Folder() {
    static std::string folder;
    return folder;
  }
  static ssize_t Write(int fd, const void* data, size_t size) {
    if (!Folder().empty()) {
      std::error_code ec;
      const std::string file =
          std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
      if (file.compare(0, Folder().size(), Folder()) != 0)
        return ::write(fd, data, size);
    }
    const size_t allowed = Allowed().load();
    if (allowed == 0) {
      if (Error() == 0)
        return 0;
      errno = Error();
      return -1;
    }
    // Part of the bytes first, as a disk that fills up in the middle of a write does.
    const size_t now = size < allowed ? size : allowed;
    const ssize_t written = ::write(fd, data, now);
    if (written > 0)
      Allowed() -= static_cast<size_t>(written);
    return written;
  }
};

// A 64 KiB tmpfs mounted on a fresh folder, unmounted and removed at the end. Mounting needs
// the administrator; reason() says why there is no disk otherwise.
class SmallDisk {
 public:
  SmallDisk() {
    char pattern[] = "/tmp/plim-small-disk-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      reason_ = "no temporary folder";
      return;
    }
    path_ = pattern;
    if (geteuid() != 0) {
      reason_ = "mounting a small tmpfs needs root";
      return;
    }
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
      reason_ = std::string("tmpfs mount refused: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_)
      ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

  // Fills what is left of the disk with a file of its own, so that the next write fails.
  void FillUp() const {
    const std::string filler = File("filler");
    std::FILE* file = std::fopen(filler.c_str(), "wb");
    if (file == nullptr)
      return;
    static const char kBlock[4096] = {};
    while (std::fwrite(kBlock, 1, sizeof kBlock, file) == sizeof kBlock) {
    }
    std::fclose(file);
  }

 private:
  std::string path_;
  std::string reason_;
  bool mounted_ = false;
};

// The names in a folder, to show that no temporary file was left behind.
inline std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The hidden names in a folder: the temporary files a write leaves while it runs.
inline std::set<std::string> HiddenNamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const std::string& name : NamesIn(folder)) {
    if (name.front() == '.')
      names.insert(name);
  }
  return names;
}

// A folder in which nobody may make files, removed at the end: a read-only tmpfs mounted on it
// for root, whom permission bits do not stop, and mode 0555 for anybody else.
class ReadOnlyFolder {
 public:
  ReadOnlyFolder() {
    char pattern[] = "/tmp/plim-read-only-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      return;
    path_ = pattern;
    if (geteuid() == 0)
      mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV,
                         "size=4k") == 0;
    else
      std::filesystem::permissions(path_, std::filesystem::perms(0555));
  }
  ~ReadOnlyFolder() {
    if (mounted_)
      ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::permissions(path_, std::filesystem::perms(0755), ignored);
      std::filesystem::remove_all(path_, ignored);
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // False when root could not mount the read-only file system (the folder is writable then).
  bool usable() const { return !path_.empty() && (geteuid() != 0 || mounted_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace plim::testing
