#include "samples/wave_header.h"

#include <cstring>
#include <functional>

namespace plim {
namespace {

// Reads up to size bytes, returns how many arrived.
using ByteReader = std::function<size_t(void* buffer, size_t size)>;

class HeaderReader {
 public:
  explicit HeaderReader(ByteReader read) : read_(std::move(read)) {}

  // Each read either delivers all its bytes or fails (the file ended inside the header).
  bool Bytes(void* out, size_t size) { return read_(out, size) == size; }
  bool Tag(const char* expected, size_t size) {
    char buffer[8];
    return Bytes(buffer, size) && std::memcmp(buffer, expected, size) == 0;
  }
  bool U16(uint16_t& value) {
    unsigned char b[2];
    if (!Bytes(b, 2))
      return false;
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(uint32_t& value) {
    unsigned char b[4];
    if (!Bytes(b, 4))
      return false;
    value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
            (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }

 private:
  ByteReader read_;
};

// Returns the data size, or the message of the first failing check.
std::optional<uint32_t> Check(HeaderReader& in, MessageSink& messages) {
  auto fail = [&messages](const char* message) -> std::optional<uint32_t> {
    messages.ShowMessage(message, MessageIcon::Warning);
    return std::nullopt;
  };
  uint32_t riffSize = 0, formatSize = 0, sampleRate = 0, byteRate = 0, dataSize = 0;
  uint16_t formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;

  if (!in.Tag("RIFF", 4))
    return fail(kWaveGeneralMessage);
  if (!in.U32(riffSize))  // the RIFF size is not checked
    return fail(kWaveGeneralMessage);
  if (!in.Tag("WAVEfmt ", 8))
    return fail(kWaveGeneralMessage);
  if (!in.U32(formatSize) || formatSize != 16)
    return fail(kWaveGeneralMessage);
  if (!in.U16(formatTag) || formatTag != 1)
    return fail(kWaveGeneralMessage);
  // A file cut off inside a field is broken, whatever the field would have said.
  if (!in.U16(channels))
    return fail(kWaveGeneralMessage);
  if (channels != 1)
    return fail(kWaveNotMonoMessage);
  if (!in.U32(sampleRate))
    return fail(kWaveGeneralMessage);
  if (sampleRate != 44100)
    return fail(kWaveNot44kMessage);
  if (!in.U32(byteRate) || byteRate != 88200)
    return fail(kWaveGeneralMessage);
  if (!in.U16(blockAlign) || blockAlign != 2)
    return fail(kWaveGeneralMessage);
  if (!in.U16(bitsPerSample))
    return fail(kWaveGeneralMessage);
  if (bitsPerSample != 16)
    return fail(kWaveNot16BitMessage);

  // Look for the data chunk's 'd' among the next 21 bytes, so that one short chunk (a 12-byte
  // "fact" chunk, say) may sit in between; then "ata" must follow at once.
  bool found = false;
  for (int examined = 0; examined < 21; ++examined) {
    char c = 0;
    if (!in.Bytes(&c, 1))
      break;
    if (c == 'd') {
      found = true;
      break;
    }
  }
  if (!found)
    return fail(kWaveGeneralMessage);
  if (!in.Tag("ata", 3))
    return fail(kWaveGeneralMessage);
  if (!in.U32(dataSize))
    return fail(kWaveGeneralMessage);
  return dataSize;
}

}  // namespace

std::optional<uint32_t> CheckWaveHeader(std::istream& file, MessageSink& messages) {
  HeaderReader in([&file](void* buffer, size_t size) -> size_t {
    file.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    return static_cast<size_t>(file.gcount());
  });
  return Check(in, messages);
}

std::optional<uint32_t> CheckWaveHeader(std::FILE* file, MessageSink& messages) {
  HeaderReader in([file](void* buffer, size_t size) -> size_t {
    return file == nullptr ? 0 : std::fread(buffer, 1, size, file);
  });
  return Check(in, messages);
}

}  // namespace plim
