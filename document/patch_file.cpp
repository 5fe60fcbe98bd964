#include "document/patch_file.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "engine/sample_math.h"
#include "samples/file_error.h"
#include "samples/file_read.h"
#include "samples/safe_file.h"

namespace plim {
namespace {

// A string never holds more than 2^31 - 1 characters; a length prefix claiming more could
// never be allocated, which the user hears about as a failed open rather than a bad format.
constexpr uint64_t kMaxStringLength = std::numeric_limits<int32_t>::max();

// ---- writing ----

void PutU8(std::vector<uint8_t>& out, uint8_t value) {
  out.push_back(value);
}

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFFu));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFFu));
  }
}

void PutI32(std::vector<uint8_t>& out, int32_t value) {
  PutU32(out, static_cast<uint32_t>(value));
}

void PutDouble(std::vector<uint8_t>& out, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) {
    out.push_back(static_cast<uint8_t>((bits >> (8 * i)) & 0xFFu));
  }
}

void PutEnvelope(std::vector<uint8_t>& out, const Envelope& envelope) {
  for (const EnvelopePoint& point : envelope.points) {
    PutDouble(out, point.x);
    PutDouble(out, point.y);
  }
}

// 8-bit text with its length prefix. 0xFFFE and 0xFFFF as 16-bit lengths are taken by the
// wide-string marker and the 32-bit escape, hence the switch at 65534.
void PutString8(std::vector<uint8_t>& out, const std::string& bytes) {
  const size_t n = bytes.size();
  if (n <= 254) {
    PutU8(out, static_cast<uint8_t>(n));
  } else if (n <= 65533) {
    PutU8(out, 0xFF);
    PutU16(out, static_cast<uint16_t>(n));
  } else {
    PutU8(out, 0xFF);
    PutU16(out, 0xFFFF);
    PutU32(out, static_cast<uint32_t>(n));
  }
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// ---- reading ----

enum class ReadStatus { Ok, Short, TooLarge };

struct DecodedString {
  bool wide = false;
  std::string bytes;     // 8-bit form: the raw code page 932 bytes
  std::u16string units;  // wide form
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t left() const { return size_ - pos_; }

  bool U8(uint8_t& value) {
    if (left() < 1) {
      return false;
    }
    value = data_[pos_++];
    return true;
  }
  bool U16(uint16_t& value) {
    if (left() < 2) {
      return false;
    }
    value = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t& value) {
    if (left() < 4) {
      return false;
    }
    value = 0;
    for (int i = 3; i >= 0; --i) {
      value = (value << 8) | data_[pos_ + static_cast<size_t>(i)];
    }
    pos_ += 4;
    return true;
  }
  bool I32(int32_t& value) {
    uint32_t bits = 0;
    if (!U32(bits)) {
      return false;
    }
    value = static_cast<int32_t>(bits);
    return true;
  }
  bool Double(double& value) {
    if (left() < 8) {
      return false;
    }
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
      bits = (bits << 8) | data_[pos_ + static_cast<size_t>(i)];
    }
    pos_ += 8;
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  bool Envelope5(Envelope& envelope) {
    for (EnvelopePoint& point : envelope.points) {
      if (!Double(point.x) || !Double(point.y)) {
        return false;
      }
    }
    return true;
  }

  // The extension block, when one starts here: each entry of a known tag and length sets its
  // value; anything else (unknown tags, a block of another version, a cut-off end, bytes
  // that are no block at all) is skipped, as trailing bytes always were.
  void Extensions(PatchParams& p) {
    if (left() < 10 || std::memcmp(data_ + pos_, kExtensionMagic, 4) != 0)
      return;
    pos_ += 4;
    uint16_t version = 0;
    uint32_t length = 0;
    U16(version);
    U32(length);
    // Later versions only add tags; the entries keep their shape.
    size_t end = pos_ + std::min<size_t>(length, left());
    while (end - pos_ >= 4) {
      uint16_t tag = 0;
      uint16_t size = 0;
      U16(tag);
      U16(size);
      if (size > end - pos_)
        break;
      const size_t next = pos_ + size;
      for (const PatchValue& value : kPatchValues) {
        int32_t stored = 0;
        if (tag != 0 && value.extensionTag == tag && IsInteger(value) && size == 4 && I32(stored))
          ValueOf(p, value) = WrapSub(stored, value.storedOffset);
      }
      pos_ = next;
    }
    (void)version;
  }

  // A length prefix, then 8-bit bytes or (after 0xFF 0xFFFE) UTF-16LE units. The claimed
  // length is checked against the bytes left before anything is allocated.
  ReadStatus String(DecodedString& out) {
    out = DecodedString{};
    uint8_t byteLength = 0;
    if (!U8(byteLength)) {
      return ReadStatus::Short;
    }
    uint64_t length = byteLength;
    if (byteLength == 0xFF) {
      uint16_t wordLength = 0;
      if (!U16(wordLength)) {
        return ReadStatus::Short;
      }
      bool haveLength = false;
      if (wordLength == 0xFFFE) {
        out.wide = true;
        if (!U8(byteLength)) {
          return ReadStatus::Short;
        }
        if (byteLength < 0xFF) {
          length = byteLength;
          haveLength = true;
        } else if (!U16(wordLength)) {
          return ReadStatus::Short;
        }
      }
      if (!haveLength) {
        if (wordLength < 0xFFFF) {
          length = wordLength;
        } else {
          uint32_t longLength = 0;
          if (!U32(longLength)) {
            return ReadStatus::Short;
          }
          length = longLength;
        }
      }
    }
    if (length > kMaxStringLength) {
      return ReadStatus::TooLarge;
    }
    const uint64_t byteCount = out.wide ? length * 2 : length;
    if (byteCount > left()) {
      return ReadStatus::Short;
    }
    const uint8_t* begin = data_ + pos_;
    if (out.wide) {
      out.units.resize(static_cast<size_t>(length));
      for (size_t i = 0; i < out.units.size(); ++i) {
        out.units[i] = static_cast<char16_t>(begin[2 * i] | (begin[2 * i + 1] << 8));
      }
    } else {
      out.bytes.assign(reinterpret_cast<const char*>(begin), static_cast<size_t>(length));
    }
    pos_ += static_cast<size_t>(byteCount);
    return ReadStatus::Ok;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::string DecodedText(const DecodedString& s) {
  return s.wide ? Utf16ToUtf8(s.units) : Cp932ToUtf8(s.bytes);
}

// Number of bytes of the UTF-8 sequence starting with lead (1 for a stray byte).
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  if (lead >= 0xE0) {
    return lead <= 0xEF ? 3 : 1;
  }
  if (lead >= 0xC2) {
    return 2;
  }
  return 1;
}

// Converts with iconv; an input byte sequence the conversion refuses is replaced by "?" and
// skipped by skipLength(first byte).
template <typename SkipLength>
std::string Convert(const char* to, const char* from, const std::string& input,
                    SkipLength skipLength) {
  if (input.empty()) {
    return {};
  }
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // The conversion module is missing: keep the ASCII characters, replace the rest.
    std::string out;
    for (char c : input) {
      out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    }
    return out;
  }
  std::string out;
  std::vector<char> buffer(input.size() * 4 + 16);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    const size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    if (rc != static_cast<size_t>(-1)) {
      break;
    }
    if (errno == E2BIG) {
      continue;
    }
    // EILSEQ (not convertible) or EINVAL (cut off at the end): one "?" for the sequence.
    out.push_back('?');
    const size_t skip = std::min(inLeft, skipLength(static_cast<unsigned char>(*in)));
    in += skip;
    inLeft -= skip;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  ::iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(const std::string& bytes) {
  return Convert("UTF-8", "CP932", bytes, [](unsigned char) { return size_t{1}; });
}

std::string Utf8ToCp932(const std::string& text) {
  return Convert("CP932", "UTF-8", text, Utf8SequenceLength);
}

namespace {

void PutFileRow(std::vector<uint8_t>& out, const PatchParams& p, const PatchValue& value) {
  if (IsInteger(value))
    PutI32(out, WrapAdd(ValueOf(p, value), value.storedOffset));
  else
    PutEnvelope(out, EnvelopeOfValue(p, value));
}

// The extension entries of the values that differ from their defaults, in table order.
std::vector<uint8_t> ExtensionEntries(const PatchParams& p) {
  std::vector<uint8_t> entries;
  for (const PatchValue& value : kPatchValues) {
    if (value.extensionTag == 0 || !IsInteger(value) || ValueOf(p, value) == value.defaultValue)
      continue;
    PutU16(entries, value.extensionTag);
    PutU16(entries, 4);
    PutI32(entries, WrapAdd(ValueOf(p, value), value.storedOffset));
  }
  return entries;
}

}  // namespace

std::vector<uint8_t> EncodePatch(const StoredPatch& stored) {
  const PatchParams& p = stored.params;
  std::vector<uint8_t> out;
  out.reserve(kPatchFixedBytes + stored.romName[0].size() + stored.romName[1].size());
  PutString8(out, kPatchSignature);
  for (size_t row : kFileRows)
    PutFileRow(out, p, kPatchValues[row]);
  PutString8(out, Utf8ToCp932(stored.romName[0]));
  PutString8(out, Utf8ToCp932(stored.romName[1]));
  const std::vector<uint8_t> entries = ExtensionEntries(p);
  if (stored.hasMasterVolume || !entries.empty())
    PutI32(out, p.masterVolume);
  if (!entries.empty()) {
    out.insert(out.end(), std::begin(kExtensionMagic), std::end(kExtensionMagic));
    PutU16(out, kExtensionVersion);
    PutU32(out, static_cast<uint32_t>(entries.size()));
    out.insert(out.end(), entries.begin(), entries.end());
  }
  return out;
}

PatchDecodeResult DecodePatch(const uint8_t* data, size_t size) {
  PatchDecodeResult result;
  if (size == 0 || data == nullptr) {
    result.status = PatchDecodeStatus::Empty;
    return result;
  }
  auto fail = [&result](ReadStatus status) {
    result.status = status == ReadStatus::TooLarge ? PatchDecodeStatus::TooLarge
                                                   : PatchDecodeStatus::UnexpectedFormat;
    result.patch = StoredPatch{};
    return result;
  };
  Reader in(data, size);

  DecodedString signature;
  if (const ReadStatus status = in.String(signature); status != ReadStatus::Ok) {
    return fail(status);
  }
  const bool signatureMatches =
      signature.wide ? signature.units == u"Plimtone" : signature.bytes == kPatchSignature;
  if (!signatureMatches) {
    result.status = PatchDecodeStatus::BadSignature;
    return result;
  }

  PatchParams& p = result.patch.params;
  for (size_t row : kFileRows) {
    const PatchValue& value = kPatchValues[row];
    if (IsInteger(value)) {
      int32_t stored = 0;
      if (!in.I32(stored)) {
        return fail(ReadStatus::Short);
      }
      ValueOf(p, value) = WrapSub(stored, value.storedOffset);
    } else if (!in.Envelope5(EnvelopeOfValue(p, value))) {
      return fail(ReadStatus::Short);
    }
  }
  for (std::string& name : result.patch.romName) {
    DecodedString stored;
    if (const ReadStatus status = in.String(stored); status != ReadStatus::Ok) {
      return fail(status);
    }
    name = DecodedText(stored);
  }
  // The master volume came later than the rest of the format: a file may end right before
  // it. Ending inside it is a broken file; anything after it is ignored.
  if (in.left() == 0) {
    result.patch.hasMasterVolume = false;
    p.masterVolume = 100;
  } else if (!in.I32(p.masterVolume)) {
    return fail(ReadStatus::Short);
  } else {
    result.patch.hasMasterVolume = true;
    in.Extensions(p);
  }
  result.status = PatchDecodeStatus::Ok;
  return result;
}

const char* PatchDecodeMessage(PatchDecodeStatus status) {
  switch (status) {
    case PatchDecodeStatus::BadSignature:
      return kMsgNotPatchFile;
    case PatchDecodeStatus::UnexpectedFormat:
      return kMsgUnexpectedFormat;
    case PatchDecodeStatus::TooLarge:
      return kMsgOpenFailed;
    case PatchDecodeStatus::Ok:
    case PatchDecodeStatus::Empty:
      break;
  }
  return "";
}

std::string RomFileNameOnly(const std::string& stored) {
  // Names saved on other systems may carry "\" folders and a drive ("D:"); UTF-8 never
  // uses these bytes inside a multi-byte character.
  const size_t cut = stored.find_last_of("/\\:");
  return cut == std::string::npos ? stored : stored.substr(cut + 1);
}

FileBytes ReadFileBytes(const std::string& path, size_t maxBytes) {
  // The open never waits for a pipe's writer. Only a regular file can hold a patch: a pipe,
  // a device (/dev/zero would read as endless zeros) or a folder is refused as access denied,
  // the message a folder gets when it is read; checked on the open file, so nothing can swap
  // it in between.
  ReadOnlyFile file(path);
  if (!file.IsRegularFile()) {
    throw FileError(FileErrorKind::AccessDenied, path);
  }
  FileBytes result;
  // One byte beyond the limit tells whether the file holds more.
  result.bytes = file.ReadUpTo(static_cast<uint64_t>(maxBytes) + 1);
  if (file.readError() != 0) {
    throw FileError::FromErrno(file.readError(), path);
  }
  if (result.bytes.size() > maxBytes) {
    result.bytes.resize(maxBytes);
    result.truncated = true;
  }
  return result;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFileSafely(path, bytes);
}

PatchDecodeResult DecodePatchFile(const FileBytes& file) {
  PatchDecodeResult result = DecodePatch(file.bytes);
  if (file.truncated && result.status == PatchDecodeStatus::UnexpectedFormat) {
    result.status = PatchDecodeStatus::TooLarge;
  }
  return result;
}

}  // namespace plim
