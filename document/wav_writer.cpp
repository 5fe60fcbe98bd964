#include "document/wav_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "samples/file_error.h"

namespace plim {
namespace {

void PutU16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value & 0xFFu);
  out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFFu);
  }
}

// Writes all of data, resuming after partial writes. A write that makes no progress
// without an error code means the medium is full.
void WriteAll(int fd, const void* data, size_t size, const std::string& path) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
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
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

std::array<uint8_t, kWaveHeaderBytes> MakeWaveHeader(uint32_t sampleCount) {
  // The data size is 2 bytes per sample; the RIFF size counts everything after its field.
  const uint32_t dataBytes = sampleCount * 2u;
  std::array<uint8_t, kWaveHeaderBytes> header{};
  uint8_t* p = header.data();
  std::memcpy(p + 0, "RIFF", 4);
  PutU32(p + 4, dataBytes + 36u);
  std::memcpy(p + 8, "WAVE", 4);
  std::memcpy(p + 12, "fmt ", 4);
  PutU32(p + 16, 16);  // format chunk size
  PutU16(p + 20, 1);   // PCM
  PutU16(p + 22, 1);   // mono
  PutU32(p + 24, kWaveSampleRate);
  PutU32(p + 28, kWaveSampleRate * 2u);  // bytes per second
  PutU16(p + 32, 2);                     // block alignment
  PutU16(p + 34, 16);                    // bits per sample
  std::memcpy(p + 36, "data", 4);
  PutU32(p + 40, dataBytes);
  return header;
}

void WriteWaveFile(const std::string& path, const int32_t* main, int32_t count,
                   int16_t* outputBuffer) {
  const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0u;

  // Other programs may keep reading or writing the file meanwhile; POSIX does not lock.
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) {
    throw FileError::FromErrno(errno, path);
  }

  const auto header = MakeWaveHeader(n);
  WriteAll(file.get(), header.data(), header.size(), path);

  for (uint32_t i = 0; i < n; ++i) {
    // Arithmetic shift: the upper 16 bits as a signed value (C++20 defines >> on negatives).
    auto sample = static_cast<int16_t>(main[i] >> 16);
    if constexpr (std::endian::native == std::endian::big) {
      const auto bits = static_cast<uint16_t>(sample);
      sample = static_cast<int16_t>(static_cast<uint16_t>((bits << 8) | (bits >> 8)));
    }
    outputBuffer[i] = sample;
  }
  WriteAll(file.get(), outputBuffer, size_t{n} * sizeof(int16_t), path);

  // A deferred write error (a full disk on some file systems) shows up only at close.
  if (::close(file.release()) != 0 && errno != EINTR) {
    throw FileError::FromErrno(errno, path);
  }
}

}  // namespace plim
