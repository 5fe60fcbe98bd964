// Small POSIX file helpers for reading patch files. Every failure becomes a FileError naming
// the file. Files are written through samples/safe_file.h.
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

}  // namespace plim::posix
