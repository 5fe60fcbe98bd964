// Small POSIX file helpers shared by the patch file and the WAV writer. Every failure becomes
// a FileError naming the file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "samples/file_error.h"

namespace plim::posix {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  int get() const { return fd_; }

  // Closes now, reporting a deferred write error (a full disk shows up here on some file
  // systems).
  void Close(const std::string& path) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
      throw FileError::FromErrno(errno, path);
    }
  }

 private:
  int fd_;
};

// Opens path without ever waiting for a partner: a pipe with nobody at the other end would
// otherwise block the program in open. Once open, the descriptor reads and writes normally.
inline FileDescriptor Open(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    throw FileError::FromErrno(errno, path);
  }
  FileDescriptor file(fd);
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    throw FileError::FromErrno(errno, path);
  }
  return file;
}

// Writes all of data, resuming after partial writes. A write that makes no progress without
// an error code means the medium is full.
inline void WriteAll(const FileDescriptor& file, const void* data, size_t size,
                     const std::string& path) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t written = ::write(file.get(), bytes, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw FileError::FromErrno(errno, path);
    }
    if (written == 0) {
      throw FileError(FileErrorKind::DiskFull, path);
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

}  // namespace plim::posix
