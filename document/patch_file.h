// The .pl2 patch file as pure bytes <-> record. The form model decides what the values mean
// (slider positions, list selections, pixel conversions); this codec only keeps the layout:
// signature, 46 integers, the amp envelope, both filters' switches, resonances and
// envelopes, the two sample ROM names and the optional master volume.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/patch_params.h"
#include "engine/translatable.h"

namespace plim {

inline constexpr const char* kPatchSignature = "Plimtone";
inline constexpr const char* kMsgNotPatchFile =
    PLIM_TRANSLATABLE("Messages", "Plimtoneデータファイルではありません！");
inline constexpr const char* kMsgUnexpectedFormat =
    PLIM_TRANSLATABLE("Messages", "予期しないファイル形式です。");
inline constexpr const char* kMsgOpenFailed =
    PLIM_TRANSLATABLE("Messages", "ドキュメントを開くことに失敗しました。");

// A file written by the program is this long plus the byte lengths of the two names.
inline constexpr size_t kPatchFixedBytes = 455;

// The values of a .pl2 file: the 46 integers (kPatchIntegers, in file order), the amp
// envelope, both filters' switches, resonances and envelopes and the master volume, all in
// params; then the two sample ROM names. The file holds pitch and fine as slider positions
// (kPatchIntegers' storedOffset); params holds them as values, converted with 32-bit
// wrap-around so that any stored integer comes back as it was. Nothing is range-checked here.
struct StoredPatch {
  PatchParams params{};
  std::array<std::string, 2> romName{};  // UTF-8, as stored (may carry a folder)
  bool hasMasterVolume = true;           // false: the file ended before the master volume
};

// Bytes of a .pl2 file. Names are written as 8-bit code page 932 text (characters it cannot
// hold become "?") with the length prefix of one byte, 0xFF + 16 bits, or 0xFF 0xFFFF +
// 32 bits. The master volume is written only when hasMasterVolume is set. Doubles are
// written as given, bit for bit (a -0.0 stays -0.0).
std::vector<uint8_t> EncodePatch(const StoredPatch& patch);

enum class PatchDecodeStatus {
  Ok,                // patch holds the file's values
  Empty,             // 0 bytes: nothing is read, nothing changes
  BadSignature,      // not "Plimtone": kMsgNotPatchFile, nothing changes
  UnexpectedFormat,  // the file ends early or a length claims more than is left
  TooLarge,          // a string length that could never be allocated: kMsgOpenFailed
};

struct PatchDecodeResult {
  PatchDecodeStatus status = PatchDecodeStatus::Empty;
  StoredPatch patch{};  // meaningful only for Ok
};

// Reads 8-bit (code page 932, converted to UTF-8) or wide (0xFF 0xFFFE + length, UTF-16LE)
// strings. Every claimed length is checked against the bytes left before anything is
// allocated. The file may end exactly before the master volume (hasMasterVolume false,
// params.masterVolume 100); bytes after the master volume are ignored.
PatchDecodeResult DecodePatch(const uint8_t* data, size_t size);
inline PatchDecodeResult DecodePatch(const std::vector<uint8_t>& bytes) {
  return DecodePatch(bytes.data(), bytes.size());
}

// The message the user sees for a failed decode, or "" for Ok and Empty.
const char* PatchDecodeMessage(PatchDecodeStatus status);

// A stored sample ROM name reduced to its file name with extension, whatever separators it
// carries: "D:\old\bell.rom", "old/bell.rom" and "D:bell.rom" all give "bell.rom".
std::string RomFileNameOnly(const std::string& stored);

// Code page 932 <-> UTF-8 through iconv. Characters the target cannot hold become "?".
std::string Cp932ToUtf8(const std::string& bytes);
std::string Utf8ToCp932(const std::string& text);

// A patch file is tiny; reading stops after this many bytes so that a huge file (or a
// device) is never read blindly. A patch whose values all lie within the first 16 MiB loads
// as usual (later bytes would be ignored anyway); one that needs more is refused with
// kMsgOpenFailed (see DecodePatchFile).
inline constexpr size_t kMaxPatchFileBytes = size_t{16} << 20;

struct FileBytes {
  std::vector<uint8_t> bytes;
  bool truncated = false;  // the file holds more than the bytes read
};

// Reads up to maxBytes of a regular file. Throws FileError naming path when it cannot be
// opened or read, and "access denied" for anything else: a pipe, a device, a folder.
FileBytes ReadFileBytes(const std::string& path, size_t maxBytes = kMaxPatchFileBytes);

// Writes bytes to path, replacing a previous file only once the new one is complete
// (samples/safe_file.h). Throws FileError naming path on failure; the previous file is then
// unchanged.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// DecodePatch over a file's bytes: a decode that ran past a truncated read counts as
// TooLarge (kMsgOpenFailed) rather than as a malformed file.
PatchDecodeResult DecodePatchFile(const FileBytes& file);

}  // namespace plim
