// Replays the committed corpus of the patch decoder fuzz target in every build, with the
// same property check the fuzzer applies. Seeds named ok_, unexpected_, toolarge_ or badsig_
// must also give that status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/document/patch_decoder_check.h"
#include "tests/support/files.h"

namespace plim {
namespace {

// Matches the seed's file name against the four prefixes; rfind(prefix, 0) only looks at position
// 0, so it is a starts-with test. For example "ok_wide_strings.pl2" gives Ok. A name with no known
// prefix sets known to false, and the Ok returned then is ignored by the caller.
PatchDecodeStatus ExpectedStatus(const std::string& name, bool& known) {
  known = true;
  if (name.rfind("ok_", 0) == 0) {
    return PatchDecodeStatus::Ok;
  }
  if (name.rfind("unexpected_", 0) == 0) {
    return PatchDecodeStatus::UnexpectedFormat;
  }
  if (name.rfind("toolarge_", 0) == 0) {
    return PatchDecodeStatus::TooLarge;
  }
  if (name.rfind("badsig_", 0) == 0) {
    return PatchDecodeStatus::BadSignature;
  }
  known = false;
  return PatchDecodeStatus::Ok;
}

// Every regular file in the corpus folder goes through CheckPatchBytes, the same check the fuzz
// target runs. Only files with a known prefix also get their status compared. The final count of
// at least 8 means an empty or wrongly set folder cannot pass with nothing replayed.
TEST(PatchDecoderCorpus, EveryCommittedInputReplays) {
  const std::filesystem::path folder = PLIM_DOCUMENT_CORPUS_DIR;
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Subfolders and other non-regular entries are skipped and are not counted.
    if (!entry.is_regular_file()) {
      continue;
    }
    const std::string name = entry.path().filename().string();
    const std::vector<uint8_t> bytes = testing::ReadAll(entry.path().string());
    const PatchDecodeStatus status = CheckPatchBytes(bytes.data(), bytes.size());
    bool known = false;
    const PatchDecodeStatus expected = ExpectedStatus(name, known);
    if (known) {
      EXPECT_EQ(status, expected) << name;
    }
    ++replayed;
  }
  EXPECT_GE(replayed, 8);
}

// Decodes two seeds completely rather than only checking status. One stores its names in the wide
// form and one in the code page 932 form, and both must come back as the same UTF-8 text.
TEST(PatchDecoderCorpus, SeedsDecodeToTheirValues) {
  const std::string folder = PLIM_DOCUMENT_CORPUS_DIR;
  const PatchDecodeResult wide = DecodePatch(testing::ReadAll(folder + "/ok_wide_strings.pl2"));
  ASSERT_EQ(wide.status, PatchDecodeStatus::Ok);
  EXPECT_EQ(wide.patch.romName[0], "ベル①.rom");
  EXPECT_EQ(wide.patch.params.masterVolume, 42);
  const PatchDecodeResult narrow = DecodePatch(testing::ReadAll(folder + "/ok_cp932_names.pl2"));
  ASSERT_EQ(narrow.status, PatchDecodeStatus::Ok);
  EXPECT_EQ(narrow.patch.romName[0], "D:\\old\\ベル①.rom");
  // RomFileNameOnly drops the drive letter and the folders, leaving only the part after the last
  // separator.
  EXPECT_EQ(RomFileNameOnly(narrow.patch.romName[0]), "ベル①.rom");
  // A 300-character name is longer than the 254 that one length byte can give, so this seed also
  // exercises the longer length prefix.
  EXPECT_EQ(narrow.patch.romName[1], std::string(300, 'x'));
  EXPECT_EQ(narrow.patch.params.masterVolume, 7);
}

}  // namespace
}  // namespace plim
