#include "tonekiln/tonekiln_core.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "samples/file_error.h"
#include "samples/file_read.h"
#include "samples/rom_folder.h"
#include "samples/safe_file.h"
#include "samples/sample_rom.h"
#include "samples/wave_format.h"

namespace plim {
namespace {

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
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(path);
  } catch (const FileError& error) {
    return fail(error.what());
  }

  // The data chunk must follow the format chunk at once: no other chunk is skipped. A file of
  // 8-bit, 24-bit or float samples is told that it is not 16-bit, whatever its rates say.
  const WaveHeader header =
      ReadWaveHeader(*file, DataChunkPlacement::Adjacent, SampleFormatCheck::NamesTheFormat);
  switch (header.status) {
    case WaveHeaderStatus::Ok:
      break;
    case WaveHeaderStatus::Broken:
      return fail(kTonekilnGeneralMessage);
    case WaveHeaderStatus::NotMono:
      return fail(kTonekilnNotMonoMessage);
    case WaveHeaderStatus::Not44k:
      return fail(kTonekilnNot44kMessage);
    case WaveHeaderStatus::Not16Bit:
      return fail(kTonekilnNot16BitMessage);
  }
  const uint32_t claimedCount = header.dataSize / 2;
  if (claimedCount > static_cast<uint32_t>(kTonekilnMaxSamples))
    return fail(kTonekilnTooLargeMessage);

  const std::vector<uint8_t> bytes = file->ReadUpTo(static_cast<uint64_t>(claimedCount) * 2);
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

std::string ConvertedRomPath(const std::string& wavePath) {
  constexpr size_t kEnding = 4;  // ".wav"
  const std::string name = FileNameOf(wavePath);
  if (name.size() > kEnding) {
    std::string ending = name.substr(name.size() - kEnding);
    for (char& c : ending)
      c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ending == ".wav")
      return wavePath.substr(0, wavePath.size() - kEnding) + ".rom";
  }
  return wavePath + ".rom";
}

std::string RomNameFromStem(const std::string& path) {
  return std::filesystem::path(path).stem().string() + ".rom";
}

std::string RomPathBesideWave(const std::string& wavePath) {
  const std::string proposed = ReplaceLastFourWithRom(wavePath);
  return SameFile(proposed, wavePath) ? wavePath + ".rom" : proposed;
}

std::string AutoRomPath(const std::string& wavePath, const std::string& folder) {
  if (folder.empty())
    return RomPathBesideWave(wavePath);
  const std::string waveName = FileNameOf(wavePath);
  const std::string proposed =
      (std::filesystem::path(folder) / ReplaceLastFourWithRom(waveName)).string();
  return SameFile(proposed, wavePath)
             ? (std::filesystem::path(folder) / (waveName + ".rom")).string()
             : proposed;
}

std::string TonekilnAutoPathFolder(const std::string& programFolder,
                                   const std::string& userRomFolder) {
  if (programFolder.empty() || FolderIsWritable(RomFolderPath(programFolder)))
    return {};
  return userRomFolder;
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

void TonekilnSession::TargetAutoPath(const std::string& wavePath) {
  targetRomPath_ = AutoRomPath(wavePath, autoPathFolder);
  targetFolderToMake_ = autoPathFolder;
}

bool TonekilnSession::LoadWave(const std::string& path, TonekilnMessages& messages) {
  loaded_.reset();
  try {
    std::optional<std::vector<int16_t>> samples = ReadTonekilnWave(path, messages);
    if (!samples)
      return false;
    NormalizePeak(*samples);
    loaded_ = std::move(samples);
  } catch (const std::bad_alloc&) {
    messages.ShowWarning(kTonekilnOutOfMemoryMessage);
    return false;
  }
  return true;
}

bool TonekilnSession::OpenWave(const std::string& path, TonekilnMessages& messages) {
  if (!LoadWave(path, messages))
    return false;
  sourceWavePath_ = path;
  defaultRomName_ = ProposedRomName(RomNameFromStem(path), path);
  if (autoPath)
    TargetAutoPath(path);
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
    TargetAutoPath(path);
  return true;
}

std::string RomWrittenMessage(const std::string& romPath) {
  return WithPath(kTonekilnRomWrittenMessage, romPath);
}

TonekilnSession::MakeRomResult TonekilnSession::MakeRom(TonekilnMessages& messages) {
  // Nothing loaded (or the last load failed), or no ROM file named: nothing is written, and
  // the user is told which of the two is missing. After a failed load writing nothing is
  // safer than writing an empty or stale ROM over a chosen file.
  if (sourceWavePath_.empty() || !loaded_) {
    messages.ShowWarning(kTonekilnNoSampleMessage);
    return MakeRomResult::NothingToDo;
  }
  if (targetRomPath_.empty()) {
    messages.ShowWarning(kTonekilnNoRomPathMessage);
    return MakeRomResult::NothingToDo;
  }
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
  // The user's rom folder may not be there yet: it is made for the first ROM put into it.
  if (!targetFolderToMake_.empty())
    std::filesystem::create_directories(targetFolderToMake_, ignored);
  try {
    WriteSampleRom(targetRomPath_, samples.data() + run.start, run.length);
  } catch (const FileError& error) {
    messages.ShowWarning(error.what());
    return MakeRomResult::Failed;
  } catch (const std::bad_alloc&) {
    messages.ShowWarning(kTonekilnOutOfMemoryMessage);
    return MakeRomResult::Failed;
  }
  return MakeRomResult::Written;
}

const std::vector<int16_t>& TonekilnSession::loadedSamples() const {
  static const std::vector<int16_t> kNone;
  return loaded_ ? *loaded_ : kNone;
}

}  // namespace plim
