// The .pl2 patch file as pure bytes <-> record. The form model decides what the values mean
// (slider positions, list selections, pixel conversions); this codec only keeps the layout:
// signature, the fixed rows (46 integers, the amp envelope, both filters' switches,
// resonances and envelopes), the two sample ROM names, the optional master volume, and the
// extension block of the values added later. docs/PATCH_FILE.md describes the bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// The fixed layout after the signature, before the two names: these values of kPatchValues
// in this order, an integer as 4 bytes (value + storedOffset), an envelope as five (x, y)
// pairs of doubles. This is the file format of every version: rows never move, none is added.
// A value added to the patch later gets an extension tag instead (PatchValue::extensionTag).
inline constexpr std::array<std::string_view, 53> kFileRowNames = {
    "optOneBit",
    "optInsertEdit",
    "distOn",
    "distAmount",
    "distHardness",
    "gen1Fine",
    "gen2Fine",
    "editFirSweepOn",
    "editFirSweep",
    "highPass",
    "highPassOn",
    "editIirOn",
    "editIir",
    "filter[0].insert",
    "filter[1].insert",
    "optChange",
    "gen2Lfo",
    "mixMode",
    "editModOn",
    "editMod",
    "editNazoOn",
    "editNazo",
    "editTimesOn",
    "editTimes",
    "gen1Pitch",
    "gen2Pitch",
    "editPhaseOn",
    "editPhase",
    "gen1Reverse",
    "optSawFm",
    "editShiftOn",
    "editShift",
    "optSineFm",
    "optSmooth",
    "editSqrtPulseOn",
    "editSqrtPulse",
    "gen2Sync",
    "optTurn",
    "gen1Volume",
    "gen2Volume",
    "gen1Waveform",
    "gen2Waveform",
    "lengthPermille",
    "optTimesZ1",
    "optPlusZ2",
    "optMinusZ8",
    "ampEnvelope",
    "filter[0].lowPassOn",
    "filter[1].lowPassOn",
    "filter[0].resonance",
    "filter[1].resonance",
    "filter[0].envelope",
    "filter[1].envelope",
};

// The rows of kPatchValues the fixed layout holds, in file order.
inline constexpr std::array<size_t, kFileRowNames.size()> kFileRows = [] {
  std::array<size_t, kFileRowNames.size()> rows{};
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = RowNamed(kFileRowNames[i]);
  return rows;
}();

// Every value is stored exactly once: a row of the fixed layout, the master volume, or an
// extension tag.
constexpr bool FileLayoutHoldsEveryValueOnce() {
  const size_t master = RowNamed("masterVolume");
  for (size_t row = 0; row < kPatchValues.size(); ++row) {
    size_t places = (row == master ? 1 : 0) + (kPatchValues[row].extensionTag != 0 ? 1 : 0);
    for (size_t fileRow : kFileRows)
      places += fileRow == row ? 1 : 0;
    if (places != 1)
      return false;
  }
  return true;
}
static_assert(FileLayoutHoldsEveryValueOnce(),
              "each value needs exactly one place in the patch file: a fixed row or a tag");

// A file written by the program is this long plus the byte lengths of the two names (and
// the extension block when one is written).
inline constexpr size_t kPatchFixedBytes = 455;

// The extension block: after the master volume, "PlEx", the block's version (16 bits), the
// byte length of its entries (32 bits), then entries of tag (16 bits), byte length (16 bits)
// and the value (an integer: 4 bytes, value + storedOffset). A reader skips tags it does not
// know and entries of a length it does not expect; a file without the block holds every
// extension value at its default.
inline constexpr char kExtensionMagic[4] = {'P', 'l', 'E', 'x'};
inline constexpr uint16_t kExtensionVersion = 1;

// The values of a .pl2 file: the fixed rows (kFileRows), the master volume and the
// extension values, all in params; then the two sample ROM names. The file holds pitch and fine as
// slider positions (kPatchValues' storedOffset); params holds them as values, converted with 32-bit
// wrap-around so that any stored integer comes back as it was. Nothing is range-checked here.
struct StoredPatch {
  PatchParams params{};
  std::array<std::string, 2> romName{};  // UTF-8, as stored (may carry a folder)
  bool hasMasterVolume = true;           // false: the file ended before the master volume
};

// Bytes of a .pl2 file. Names are written as 8-bit code page 932 text (characters it cannot
// hold become "?") with the length prefix of one byte, 0xFF + 16 bits, or 0xFF 0xFFFF +
// 32 bits. The master volume is written only when hasMasterVolume is set, the extension
// block only when an extension value differs from its default (it needs the master volume
// before it: such a patch is written with it). Doubles are written as given, bit for bit (a
// -0.0 stays -0.0).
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
// params.masterVolume 100). After the master volume an extension block is read when one
// starts there; its unknown tags, a broken end of it and any other bytes are ignored.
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
