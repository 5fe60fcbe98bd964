// Reading a file: an open that never waits, reads that deliver what the file holds, and a
// close when the reader goes. Every program reads its files through it; what a caller refuses
// (a folder, a pipe, a device) and what it tells the user stay with the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plim {

class ReadOnlyFile {
 public:
  // Opens path for reading without ever waiting for a partner: a pipe with nobody at the other
  // end would otherwise block the program in the open. Once open, the descriptor reads
  // normally (a read waits for data as usual). Throws FileError (samples/file_error.h) naming
  // path when the file cannot be opened.
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&&) = delete;

  // Whether the open file is a regular file (not a folder, pipe or device). Asked of the open
  // descriptor, so nothing can swap the file in between. Throws FileError naming the path
  // when the file's type cannot be learnt.
  bool IsRegularFile() const;

  // Reads up to size bytes from the current position and returns how many arrived: fewer only
  // where the file ends or a read fails (readError() then tells why).
  size_t Read(void* out, size_t size);

  // Reads up to limit bytes from the current position. The buffer grows in steps of 64 KiB
  // with what the file really holds, so a limit far beyond the file's size costs nothing.
  std::vector<uint8_t> ReadUpTo(uint64_t limit);

  // The errno value of the read that failed, 0 while none has.
  int readError() const { return readError_; }

 private:
  std::string path_;
  int fd_ = -1;
  int readError_ = 0;
};

}  // namespace plim
