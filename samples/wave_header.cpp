/*
 * Maps the outcome of ReadWaveHeader, run with room for a short chunk before the data, to a user
 * message. Each of the three stream kinds gets a byte source for it that returns how many bytes
 * actually arrived.
 */
#include "samples/wave_header.h"

#include "samples/wave_format.h"

namespace plim {
namespace {

// The data size, or the message of the first failing check.
std::optional<uint32_t> Check(const WaveByteSource& read, MessageSink& messages) {
  const WaveHeader header = ReadWaveHeader(read, DataChunkPlacement::AfterShortChunk);
  // Broken keeps this general message; the other failures replace it.
  const char* message = kWaveGeneralMessage;
  switch (header.status) {
    case WaveHeaderStatus::Ok:
      return header.dataSize;
    case WaveHeaderStatus::NotMono:
      message = kWaveNotMonoMessage;
      break;
    case WaveHeaderStatus::Not44k:
      message = kWaveNot44kMessage;
      break;
    case WaveHeaderStatus::Not16Bit:
      message = kWaveNot16BitMessage;
      break;
    case WaveHeaderStatus::Broken:
      break;
  }
  messages.ShowMessage(message, MessageIcon::Warning);
  return std::nullopt;
}

}  // namespace

std::optional<uint32_t> CheckWaveHeader(std::istream& file, MessageSink& messages) {
  return Check(
      [&file](void* buffer, size_t size) -> size_t {
        file.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
        // gcount reports a short read at end of file, which the header reader turns into Broken.
        return static_cast<size_t>(file.gcount());
      },
      messages);
}

std::optional<uint32_t> CheckWaveHeader(std::FILE* file, MessageSink& messages) {
  return Check(
      [file](void* buffer, size_t size) -> size_t {
        // A null FILE reads as empty, so the header is Broken and the general message is shown.
        return file == nullptr ? 0 : std::fread(buffer, 1, size, file);
      },
      messages);
}

std::optional<uint32_t> CheckWaveHeader(ReadOnlyFile& file, MessageSink& messages) {
  return Check([&file](void* buffer, size_t size) { return file.Read(buffer, size); }, messages);
}

}  // namespace plim
