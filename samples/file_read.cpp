/*
 * Wraps one read-only descriptor from open to close: Read pulls bytes from the current position,
 * ReadUpTo grows a buffer by repeated Read calls, and a read error stays in readError_ and halts
 * every later Read.
 */
#include "samples/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "samples/file_error.h"

namespace plim {

ReadOnlyFile::ReadOnlyFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0)
    throw FileError::FromErrno(errno, path_);
  // Back to ordinary reads: the open was the only step that must not wait.
  const int status = ::fcntl(fd_, F_GETFL);
  if (status < 0 || ::fcntl(fd_, F_SETFL, status & ~O_NONBLOCK) < 0) {
    // errno is saved first, as close may change it.
    const int error = errno;
    ::close(fd_);
    throw FileError::FromErrno(error, path_);
  }
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), readError_(other.readError_) {
  // So the moved-from object's destructor closes nothing.
  other.fd_ = -1;
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0)
    ::close(fd_);
}

bool ReadOnlyFile::IsRegularFile() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0)
    throw FileError::FromErrno(errno, path_);
  return S_ISREG(info.st_mode);
}

size_t ReadOnlyFile::Read(void* out, size_t size) {
  auto* bytes = static_cast<uint8_t*>(out);
  size_t done = 0;
  // Once readError_ is set, a call returns at once with the bytes it already has.
  while (done < size && readError_ == 0) {
    const ssize_t got = ::read(fd_, bytes + done, size - done);
    if (got < 0) {
      if (errno != EINTR)
        readError_ = errno;
      continue;
    }
    if (got == 0)
      break;  // the end of the file
    done += static_cast<size_t>(got);
  }
  return done;
}

std::vector<uint8_t> ReadOnlyFile::ReadUpTo(uint64_t limit) {
  std::vector<uint8_t> bytes;
  constexpr size_t kStep = size_t{1} << 16;
  while (bytes.size() < limit) {
    // Limit 100000 on a larger file: steps of 65536, then 34464. A 1000-byte file: the first step
    // gets 1000, the vector shrinks to that and the loop ends.
    const size_t step = static_cast<size_t>(std::min<uint64_t>(kStep, limit - bytes.size()));
    const size_t before = bytes.size();
    bytes.resize(before + step);
    const size_t got = Read(bytes.data() + before, step);
    bytes.resize(before + got);
    if (got < step)
      break;
  }
  return bytes;
}

}  // namespace plim
