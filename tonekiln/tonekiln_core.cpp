#include "tonekiln/tonekiln_core.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "samples/file_error.h"
#include "samples/safe_file.h"
#include "samples/sample_rom.h"

namespace plim {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

class WaveReader {
 public:
  explicit WaveReader(std::FILE* file) : file_(file) {}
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
  // Reads up to byteCount bytes; the buffer grows only with what the file really holds.
  std::vector<unsigned char> UpTo(uint64_t byteCount) {
    std::vector<unsigned char> bytes;
    constexpr size_t kChunk = 1 << 16;
    while (bytes.size() < byteCount) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(kChunk, byteCount - bytes.size()));
      const size_t before = bytes.size();
      bytes.resize(before + step);
      const size_t got = std::fread(bytes.data() + before, 1, step, file_);
      bytes.resize(before + got);
      if (got < step)
        break;
    }
    return bytes;
  }

 private:
  bool Bytes(void* out, size_t size) { return std::fread(out, 1, size, file_) == size; }
  std::FILE* file_;
};

size_t CodePointCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text)
    count += (c & 0xC0) != 0x80;
  return count;
}

// Byte offset where the last `characters` code points of text begin.
size_t OffsetOfLastCharacters(const std::string& text, size_t characters) {
  size_t offset = text.size();
  while (characters > 0 && offset > 0) {
    --offset;
    if ((static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80)
      --characters;
  }
  return offset;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<std::vector<int16_t>> ReadTonekilnWave(const std::string& path,
                                                     TonekilnMessages& messages) {
  auto fail = [&messages](const std::string& message) -> std::optional<std::vector<int16_t>> {
    messages.ShowWarning(message);
    return std::nullopt;
  };
  std::error_code typeError;
  const auto status = std::filesystem::status(path, typeError);
  // A folder, pipe or device is no WAV file (and reading a pipe could wait forever).
  if (!typeError && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return fail(kTonekilnGeneralMessage);
  errno = 0;
  FilePtr file(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"));
  if (!file)
    return fail(FileError::FromErrno(path.empty() ? ENOENT : errno, path).what());

  WaveReader in(file.get());
  uint32_t riffSize = 0, formatSize = 0, sampleRate = 0, byteRate = 0, dataSize = 0;
  uint16_t formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
  if (!in.Tag("RIFF", 4) || !in.U32(riffSize) || !in.Tag("WAVEfmt ", 8))
    return fail(kTonekilnGeneralMessage);
  if (!in.U32(formatSize) || formatSize != 16 || !in.U16(formatTag) || formatTag != 1)
    return fail(kTonekilnGeneralMessage);
  // A file cut off inside a field is broken, whatever the field would have said.
  if (!in.U16(channels))
    return fail(kTonekilnGeneralMessage);
  if (channels != 1)
    return fail(kTonekilnNotMonoMessage);
  if (!in.U32(sampleRate))
    return fail(kTonekilnGeneralMessage);
  if (sampleRate != 44100)
    return fail(kTonekilnNot44kMessage);
  if (!in.U32(byteRate) || byteRate != 88200 || !in.U16(blockAlign) || blockAlign != 2)
    return fail(kTonekilnGeneralMessage);
  if (!in.U16(bitsPerSample))
    return fail(kTonekilnGeneralMessage);
  if (bitsPerSample != 16)
    return fail(kTonekilnNot16BitMessage);
  // The data chunk must follow at once: no other chunk is skipped.
  if (!in.Tag("data", 4) || !in.U32(dataSize))
    return fail(kTonekilnGeneralMessage);
  const uint32_t claimedCount = dataSize / 2;
  if (claimedCount > static_cast<uint32_t>(kTonekilnMaxSamples))
    return fail(kTonekilnTooLargeMessage);

  const std::vector<unsigned char> bytes = in.UpTo(static_cast<uint64_t>(claimedCount) * 2);
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  return samples;
}

void NormalizePeak(std::vector<int16_t>& samples) {
  int32_t peak = 0;
  for (int16_t s : samples) {
    peak = std::max(peak, s < 0 ? -static_cast<int32_t>(s) : static_cast<int32_t>(s));
    if (peak >= 32767)
      return;  // already at full scale: left as it is
  }
  if (peak == 0)
    return;  // silence stays silence
  const double factor = 32767.0 / peak;
  for (int16_t& s : samples) {
    // |s| <= peak, so |s * factor| <= 32767 and the conversion cannot overflow.
    s = static_cast<int16_t>(static_cast<int32_t>(s * factor));
  }
}

SampleRun TrimToZeroCrossings(const int16_t* samples, int32_t count) {
  if (samples == nullptr || count <= 0)
    return {};
  int32_t first = -1;
  int32_t last = -1;
  for (int32_t i = 1; i < count; ++i) {
    // 16-bit times 16-bit always fits in 32 bits.
    const int32_t product = static_cast<int32_t>(samples[i - 1]) * samples[i];
    if (product <= 0) {
      if (first < 0)
        first = i;
      last = i;
    }
  }
  const int32_t start = first < 0 ? 0 : first;
  const int32_t end = last < 0 ? count - 1 : last;
  return {start, std::max(0, end - start)};
}

std::string ReplaceLastFourWithRom(const std::string& path) {
  if (CodePointCount(FileNameOf(path)) < 4)
    return path + ".rom";
  return path.substr(0, OffsetOfLastCharacters(path, 4)) + ".rom";
}

std::string RomNameFromStem(const std::string& path) {
  return std::filesystem::path(path).stem().string() + ".rom";
}

std::string RomPathBesideWave(const std::string& wavePath) {
  const std::string proposed = ReplaceLastFourWithRom(wavePath);
  return SameFile(proposed, wavePath) ? wavePath + ".rom" : proposed;
}

namespace {

// The name the ROM save dialog proposes, never the WAV file's own name: the dialog may well
// open in the WAV file's folder.
std::string ProposedRomName(std::string proposed, const std::string& wavePath) {
  const std::string waveName = FileNameOf(wavePath);
  return proposed == waveName ? waveName + ".rom" : proposed;
}

std::string WithPath(const char* pattern, const std::string& path) {
  std::string text = pattern;
  return text.replace(text.find("%1"), 2, path);
}

}  // namespace

bool TonekilnSession::LoadWave(const std::string& path, TonekilnMessages& messages) {
  loaded_.reset();
  std::optional<std::vector<int16_t>> samples = ReadTonekilnWave(path, messages);
  if (!samples)
    return false;
  NormalizePeak(*samples);
  loaded_ = std::move(samples);
  return true;
}

bool TonekilnSession::OpenWave(const std::string& path, TonekilnMessages& messages) {
  if (!LoadWave(path, messages))
    return false;
  sourceWavePath_ = path;
  defaultRomName_ = ProposedRomName(RomNameFromStem(path), path);
  if (autoPath)
    targetRomPath_ = RomPathBesideWave(path);
  return true;
}

bool TonekilnSession::DropFiles(const std::vector<std::string>& paths, TonekilnMessages& messages) {
  if (paths.empty())
    return false;
  const std::string& path = paths.front();
  if (!LoadWave(path, messages))
    return false;
  sourceWavePath_ = path;
  defaultRomName_ = ProposedRomName(ReplaceLastFourWithRom(FileNameOf(path)), path);
  if (autoPath)
    targetRomPath_ = RomPathBesideWave(path);
  return true;
}

TonekilnSession::MakeRomResult TonekilnSession::MakeRom(TonekilnMessages& messages) {
  // Both paths must be set. After a failed load no sample is loaded: writing nothing (and
  // saying nothing) is safer than writing an empty or stale ROM over a chosen file.
  if (targetRomPath_.empty() || sourceWavePath_.empty() || !loaded_)
    return MakeRomResult::NothingToDo;
  // The WAV file stays the user's: its samples are in memory, but the file is not replaced.
  if (SameFile(targetRomPath_, sourceWavePath_)) {
    messages.ShowWarning(WithPath(kTonekilnRomIsSourceMessage, targetRomPath_));
    return MakeRomResult::Failed;
  }
  std::error_code ignored;
  if (std::filesystem::is_directory(targetRomPath_, ignored)) {
    messages.ShowWarning(WithPath(kTonekilnRomIsFolderMessage, targetRomPath_));
    return MakeRomResult::Failed;
  }
  const std::vector<int16_t>& samples = *loaded_;
  const int32_t count = static_cast<int32_t>(samples.size());
  SampleRun run{0, count};
  if (autoSearch)
    run = TrimToZeroCrossings(samples.data(), count);
  try {
    WriteSampleRom(targetRomPath_, samples.data() + run.start, run.length);
  } catch (const FileError& error) {
    messages.ShowWarning(error.what());
    return MakeRomResult::Failed;
  }
  return MakeRomResult::Written;
}

const std::vector<int16_t>& TonekilnSession::loadedSamples() const {
  static const std::vector<int16_t> kNone;
  return loaded_ ? *loaded_ : kNone;
}

}  // namespace plim
