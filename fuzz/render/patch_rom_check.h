// A patch file read from disk by its path, in a run whose rom folder holds real sample ROM
// files: "bell.rom" (a six-sample cycle), "one.rom" (a single sample at the negative limit)
// and "broken.rom" (a ROM with its signature spoilt). The patch is opened like File Open,
// previewed (a generator set to "ROM" reads the named file), shown on the second filter tab,
// previewed again and saved. Shared by the libFuzzer target and the replay test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/render/render_check.h"
#include "samples/rom_folder.h"
#include "samples/sample_rom.h"
#include "samples/sample_sources.h"
#include "tests/support/files.h"

namespace plim::fuzz {

// Messages a patch and these ROM files may bring up; anything else is a fault.
class KnownMessages : public MessageSink {
 public:
  void ShowMessage(const std::string& text, MessageIcon) override {
    ++count;
    const bool known = text == kRomBrokenMessage ||
                       text == PatchDecodeMessage(PatchDecodeStatus::BadSignature) ||
                       text == PatchDecodeMessage(PatchDecodeStatus::UnexpectedFormat) ||
                       text == PatchDecodeMessage(PatchDecodeStatus::TooLarge);
    if (!known)
      __builtin_trap();
  }
  int count = 0;
};

// The run's rom folder with its three files, written once per process.
inline const std::string& RomRunFolder() {
  static const std::string folder = [] {
    const std::string rom = RomFolderPath(RunTempFolder());
    std::filesystem::create_directories(rom);
    const std::vector<int16_t> bell = {0, 12000, 32767, -32768, -12000, 5};
    WriteSampleRom(rom + "/bell.rom", bell.data(), static_cast<int32_t>(bell.size()));
    const std::vector<int16_t> one = {-32768};
    WriteSampleRom(rom + "/one.rom", one.data(), 1);
    WriteSampleRom(rom + "/broken.rom", bell.data(), static_cast<int32_t>(bell.size()));
    std::fstream broken(rom + "/broken.rom", std::ios::in | std::ios::out | std::ios::binary);
    broken.seekp(0);
    broken.put('X');
    return rom;
  }();
  return folder;
}

inline bool PatchWithRom(const uint8_t* data, size_t size) {
  const std::string& romFolder = RomRunFolder();
  const std::string patchPath = RunTempFolder() + "patch.pl2";
  testing::WriteAll(patchPath, data, size);

  SmallSettings settings;
  KnownMessages messages;
  CountingSound sound;
  HeadlessServices services = CheckServices(settings, messages, sound);
  services.romFolders = {{romFolder}};
  services.romList = ScanRomFolder(RunTempFolder());
  HeadlessSession session(services);
  session.Start();
  if (session.romList().size() != 3)
    return false;
  if (!session.OpenPatch(patchPath))
    return messages.count > 0;  // every refusal is reported
  if (!PreviewsWithEitherFilterShown(session, sound))
    return false;
  // What the document saves always reads back, ROM names included.
  const StoredPatch stored = ToStoredPatch(session.document().patch());
  const PatchDecodeResult again = DecodePatch(EncodePatch(stored));
  return again.status == PatchDecodeStatus::Ok && again.patch.romName == stored.romName;
}

}  // namespace plim::fuzz
