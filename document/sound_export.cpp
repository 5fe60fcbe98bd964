/*
 * Turns a render's int32 samples into the bytes of an export file and writes them. Default options
 * take the program's own 16-bit WAV path (MakeWaveHeader or WriteWaveFile). Any other options go
 * through ConvertForExport, which may resample through libsoxr, set the level and trim the silent
 * end, and then through libsndfile, which writes into a MemoryFile by its virtual I/O. Both
 * libraries are opened with dlopen on the first call to Libraries(), and that result is kept for
 * the whole run, so a failed load makes every later export throw the same ExportError.
 */
#include "document/sound_export.h"

#include <dlfcn.h>
#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "document/wav_writer.h"

namespace plim {

namespace {

// The functions of libsndfile and libsoxr the export uses, loaded once (see the header). The
// pointers take their types from the libraries' own headers.
struct AudioLibraries {
  // Each pointer stays null until Resolve fills it, and none is called unless problem is empty.
  decltype(&::sf_open_virtual) sfOpenVirtual = nullptr;
  decltype(&::sf_write_int) sfWriteInt = nullptr;
  decltype(&::sf_write_float) sfWriteFloat = nullptr;
  decltype(&::sf_close) sfClose = nullptr;
  decltype(&::sf_strerror) sfStrerror = nullptr;
  decltype(&::sf_format_check) sfFormatCheck = nullptr;
  decltype(&::soxr_oneshot) soxrOneshot = nullptr;
  decltype(&::soxr_io_spec) soxrIoSpec = nullptr;
  decltype(&::soxr_quality_spec) soxrQualitySpec = nullptr;
  // Empty only when both libraries opened and all nine functions resolved.
  std::string problem;  // why they could not be loaded
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& into) {
  // dlsym returns void*, cast here to the exact function-pointer type; a missing symbol leaves
  // into null.
  into = reinterpret_cast<Function>(dlsym(library, name));
  return into != nullptr;
}

AudioLibraries LoadAudioLibraries() {
  AudioLibraries a;
  constexpr const char* kSndfile = "libsndfile.so.1";
  constexpr const char* kSoxr = "libsoxr.so.0";
  // Kept loaded for the rest of the run.
  void* sndfile = dlopen(kSndfile, RTLD_NOW | RTLD_LOCAL);
  // libsoxr is only tried once libsndfile opened, so dlerror below describes the library named in
  // the message.
  void* soxr = sndfile != nullptr ? dlopen(kSoxr, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (sndfile == nullptr || soxr == nullptr) {
    const char* why = dlerror();
    a.problem = std::string("exporting formats other than 16-bit 44100 Hz WAV needs ") +
                (sndfile == nullptr ? kSndfile : kSoxr) + (why ? std::string(": ") + why : "");
    return a;
  }
  // The || chain stops at the first missing symbol; the pointers after it stay null, but problem
  // makes Libraries() throw before any could be called.
  if (!Resolve(sndfile, "sf_open_virtual", a.sfOpenVirtual) ||
      !Resolve(sndfile, "sf_write_int", a.sfWriteInt) ||
      !Resolve(sndfile, "sf_write_float", a.sfWriteFloat) ||
      !Resolve(sndfile, "sf_close", a.sfClose) || !Resolve(sndfile, "sf_strerror", a.sfStrerror) ||
      !Resolve(sndfile, "sf_format_check", a.sfFormatCheck) ||
      !Resolve(soxr, "soxr_oneshot", a.soxrOneshot) ||
      !Resolve(soxr, "soxr_io_spec", a.soxrIoSpec) ||
      !Resolve(soxr, "soxr_quality_spec", a.soxrQualitySpec)) {
    a.problem = "libsndfile.so.1 or libsoxr.so.0 lacks a function the export needs";
  }
  return a;
}

const AudioLibraries& Libraries() {
  // A function-local static: the load runs once, with thread-safe initialization, and a failure is
  // never retried.
  static const AudioLibraries libraries = LoadAudioLibraries();
  if (!libraries.problem.empty())
    throw ExportError(libraries.problem);
  return libraries;
}

constexpr double kFullScale = 2147483648.0;  // 2^31: a sample of 1.0 in the libraries' terms

// Full scale as an int32, rounded to nearest; the scaling keeps every value within [-1, 1], so
// the limits only catch +1.0 itself, one step above the largest sample.
int32_t ToSample(double value) {
  // Rounds with the current rounding mode (to nearest by default); 1.0 gives 2147483648.0, which
  // the first test turns into INT32_MAX.
  const double scaled = std::nearbyint(value * kFullScale);
  if (scaled >= 2147483647.0)
    return std::numeric_limits<int32_t>::max();
  if (scaled <= -2147483648.0)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(scaled);
}

// Largest magnitude; an empty signal gives 0, which the gain code treats as silence.
double PeakOf(const std::vector<double>& signal) {
  double peak = 0.0;
  for (double x : signal)
    peak = std::max(peak, std::fabs(x));
  return peak;
}

// The sound at its new rate through libsoxr, all of it at once (a sound is a few seconds).
std::vector<double> Resample(const std::vector<double>& in, int32_t rate) {
  const AudioLibraries& lib = Libraries();
  const double ratio = static_cast<double>(rate) / kOwnRate;
  // ceil(n × ratio) plus one sample of room; libsoxr reports in done how many it actually wrote.
  std::vector<double> out(static_cast<size_t>(std::ceil(static_cast<double>(in.size()) * ratio)) +
                          1);
  // Doubles in and out, one channel, so the interleaved layout is just the plain array.
  const soxr_io_spec_t io = lib.soxrIoSpec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  const soxr_quality_spec_t quality = lib.soxrQualitySpec(SOXR_VHQ, 0);
  size_t done = 0;
  const soxr_error_t error = lib.soxrOneshot(kOwnRate, rate, 1, in.data(), in.size(), nullptr,
                                             out.data(), out.size(), &done, &io, &quality, nullptr);
  // soxr_error_t is a message pointer, null on success.
  if (error != nullptr)
    throw ExportError(std::string("the sound could not be resampled: ") + error);
  out.resize(done);
  return out;
}

// The length the sound keeps when its silent end is trimmed.
size_t TrimmedLength(const std::vector<int32_t>& samples, int32_t rate) {
  // |sample| at or above -60 dBFS counts as sound.
  const double threshold = std::pow(10.0, kTrimSilenceDb / 20.0) * kFullScale;
  // Stays 0 when no sample reaches the threshold, so an all-silent sound keeps only the tail.
  size_t end = 0;  // one past the last sample of sound
  for (size_t i = samples.size(); i > 0; --i) {
    if (std::fabs(static_cast<double>(samples[i - 1])) >= threshold) {
      end = i;
      break;
    }
  }
  // At 48000 Hz, each millisecond of tail is 48 samples.
  const size_t tail = static_cast<size_t>(rate) * kTrimTailMs / 1000;
  // The min keeps the tail from reaching past the real end of the sound.
  return std::min(samples.size(), end + tail);
}

// A file in memory for libsndfile to write into, through its virtual I/O.
struct MemoryFile {
  // The whole file; after a seek past the end, a write grows the vector and the gap is filled with
  // zeros by resize.
  std::vector<uint8_t> bytes;
  sf_count_t position = 0;

  static sf_count_t Length(void* self) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size());
  }
  static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
    auto* f = static_cast<MemoryFile*>(self);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
      base = f->position;
    else if (whence == SEEK_END)
      base = static_cast<sf_count_t>(f->bytes.size());
    // A seek before the start is refused with -1 and leaves position unchanged.
    if (base + offset < 0)
      return -1;
    f->position = base + offset;
    return f->position;
  }
  static sf_count_t Read(void* out, sf_count_t count, void* self) {
    auto* f = static_cast<MemoryFile*>(self);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    // Reading at or past the end gives 0 bytes, which libsndfile takes as end of file.
    if (count <= 0 || f->position >= size)
      return 0;
    const sf_count_t n = std::min(count, size - f->position);
    std::memcpy(out, f->bytes.data() + f->position, static_cast<size_t>(n));
    f->position += n;
    return n;
  }
  static sf_count_t Write(const void* data, sf_count_t count, void* self) {
    auto* f = static_cast<MemoryFile*>(self);
    if (count <= 0)
      return 0;
    // The file grows to position + count; it is never shrunk.
    const size_t end = static_cast<size_t>(f->position + count);
    if (end > f->bytes.size())
      f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->position, data, static_cast<size_t>(count));
    f->position += count;
    return count;
  }
  static sf_count_t Tell(void* self) { return static_cast<MemoryFile*>(self)->position; }
};

// libsndfile format code: container | subtype. Ogg Vorbis and Opus ignore the depth; an unknown
// depth stays 16-bit.
int SndfileFormat(const ExportOptions& options) {
  int subtype = SF_FORMAT_PCM_16;
  switch (options.depth) {
    case ExportDepth::U8:
      subtype = SF_FORMAT_PCM_U8;
      break;
    case ExportDepth::S16:
      subtype = SF_FORMAT_PCM_16;
      break;
    case ExportDepth::S24:
      subtype = SF_FORMAT_PCM_24;
      break;
    case ExportDepth::F32:
      subtype = SF_FORMAT_FLOAT;
      break;
  }
  switch (options.format) {
    case ExportFormat::Wav:
      return SF_FORMAT_WAV | subtype;
    case ExportFormat::Flac:
      return SF_FORMAT_FLAC | subtype;
    case ExportFormat::OggVorbis:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case ExportFormat::Opus:
      return SF_FORMAT_OGG | SF_FORMAT_OPUS;
  }
  return SF_FORMAT_WAV | subtype;
}

}  // namespace

// Forces the one-time load; gives "" when the libraries are usable, else the reason.
std::string ExportLibrariesProblem() {
  try {
    Libraries();
  } catch (const ExportError& error) {
    return error.what();
  }
  return "";
}

std::vector<int32_t> ConvertForExport(const int32_t* samples, int32_t count,
                                      const ExportOptions& options) {
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  std::vector<int32_t> out;
  // The same rate and no chosen peak leave nothing to compute, not even a level check.
  if (options.rate == kOwnRate && !options.peakDb) {
    // Nothing to compute: the render's own samples.
    out.assign(samples, samples + n);
  } else {
    std::vector<double> signal(n);
    for (size_t i = 0; i < n; ++i)
      signal[i] = static_cast<double>(samples[i]) / kFullScale;
    if (options.rate != kOwnRate)
      signal = Resample(signal, options.rate);
    // The level, after resampling: the chosen peak, or the rendered level held to full scale.
    const double peak = PeakOf(signal);
    double gain = 1.0;
    // With peakDb = −1 and a peak of 0.5, the gain is 10^(−0.05) / 0.5 ≈ 1.78; a silent signal
    // keeps a gain of 1.
    if (options.peakDb && peak > 0.0)
      gain = std::pow(10.0, *options.peakDb / 20.0) / peak;
    else if (peak > 1.0)
      gain = 1.0 / peak;
    out.resize(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
      out[i] = ToSample(signal[i] * gain);
  }
  // Trimmed after the level and at the export rate, so the threshold and tail apply to the final
  // samples.
  if (options.trim)
    out.resize(TrimmedLength(out, options.rate));
  return out;
}

std::vector<uint8_t> EncodeSound(const int32_t* samples, int32_t count,
                                 const ExportOptions& options) {
  if (options.IsDefault()) {
    // The program's own file, as WriteWaveFile writes it.
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0u;
    // Each sample keeps its top 16 bits, low byte first: 0x12345678 becomes 0x1234, written as
    // 0x34 then 0x12.
    const auto header = MakeWaveHeader(n);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.reserve(header.size() + size_t{2} * n);
    for (uint32_t i = 0; i < n; ++i) {
      const auto bits = static_cast<uint16_t>(samples[i] >> 16);
      bytes.push_back(static_cast<uint8_t>(bits & 0xFFu));
      bytes.push_back(static_cast<uint8_t>(bits >> 8));
    }
    return bytes;
  }

  const std::vector<int32_t> sound = ConvertForExport(samples, count, options);
  const AudioLibraries& lib = Libraries();
  SF_INFO info{};
  info.samplerate = options.rate;
  info.channels = 1;
  info.format = SndfileFormat(options);
  // sf_format_check returns nonzero when libsndfile can write this combination of rate, channels
  // and format.
  if (!lib.sfFormatCheck(&info))
    throw ExportError(std::string("libsndfile cannot write ") + DescribeExport(options));

  MemoryFile file;
  SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write,
                   &MemoryFile::Tell};
  // file must outlive sf; it does, because sfClose runs before the bytes are moved out.
  SNDFILE* sf = lib.sfOpenVirtual(&io, SFM_WRITE, &info, &file);
  if (sf == nullptr)
    throw ExportError(std::string("libsndfile refused the file: ") + lib.sfStrerror(nullptr));
  // libsndfile takes int samples at full scale as the program's own and keeps the upper bits
  // for each depth (the lossy encoders take sample / 2^31). A floating-point file is given
  // sample / 2^31 itself: libsndfile would store int samples unscaled.
  sf_count_t written = 0;
  // Only lossless formats at F32 get floats; lossy encoders take the int path.
  if (options.depth == ExportDepth::F32 && IsLossless(options.format)) {
    std::vector<float> floats(sound.size());
    for (size_t i = 0; i < sound.size(); ++i)
      floats[i] = static_cast<float>(static_cast<double>(sound[i]) / kFullScale);
    written = lib.sfWriteFloat(sf, floats.data(), static_cast<sf_count_t>(floats.size()));
  } else {
    written = lib.sfWriteInt(sf, sound.data(), static_cast<sf_count_t>(sound.size()));
  }
  // The error text is read before sfClose, which frees sf.
  const std::string writeError = written == static_cast<sf_count_t>(sound.size())
                                     ? std::string()
                                     : std::string(lib.sfStrerror(sf));
  // A close failure is reported only when the write succeeded; otherwise the write error, which is
  // more specific, is thrown below.
  if (lib.sfClose(sf) != 0 && writeError.empty())
    throw ExportError("libsndfile could not finish the file");
  if (!writeError.empty())
    throw ExportError("libsndfile could not encode the sound: " + writeError);
  return std::move(file.bytes);
}

void WriteExportFile(const std::string& path, const int32_t* samples, int32_t count,
                     int16_t* outputBuffer, const ExportOptions& options,
                     FileDurability durability) {
  // outputBuffer is only used by the default WAV path.
  if (options.IsDefault()) {
    WriteWaveFile(path, samples, count, outputBuffer, durability);
    return;
  }
  // The encoded bytes go to disk in one call, with the durability the caller asked for.
  WriteFileSafely(path, EncodeSound(samples, count, options), durability);
}

}  // namespace plim
