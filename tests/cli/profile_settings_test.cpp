// plimtone-render reads the desktop program's settings profile without the toolkit. The
// toolkit's own reader is the reference: every case is read both ways.
#include "cli/profile_settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "fuzz/cli/profile_match_check.h"

namespace plim {
namespace {

class ProfileReaderTest : public ::testing::Test {
 protected:
  // Each file in a folder of its own: the toolkit caches what it has read by file name.
  std::string Install(const std::string& text) {
    const std::string folder = dir_.path().toStdString() + "/" + std::to_string(serial_++);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/plimtone.ini", std::ios::binary) << text;
    return folder;
  }

  QTemporaryDir dir_;
  int serial_ = 0;
};

struct ProfileCase {
  const char* name;
  const char* text;
  const char* readings;  // "MaxSize GeneralPitch ", -1 for the default
};

// The readings in this table were taken from the toolkit's reader and are checked against it
// again on every run.
const ProfileCase kCases[] = {
    {"plain", "[Wave]\nMaxSize=22050\nGeneralPitch=5\n", "22050 5 "},
    {"as_the_desktop_writes_it", "[General]\nx=1\n\n[Wave]\nGeneralPitch=3\nMaxSize=441000\n",
     "441000 3 "},
    {"spaces_and_crlf", "  [ Wave ]  \r\n  MaxSize  =  7  \r\n", "7 -1 "},
    {"comment_ends_value", "[Wave]\nMaxSize=8;note\n;GeneralPitch=2\n", "8 -1 "},
    {"quoted", "[Wave]\nMaxSize=\" 9 \"\nGeneralPitch=\"1\"\"2\"\n", "9 12 "},
    {"list_is_no_number", "[Wave]\nMaxSize=1,2\nGeneralPitch=\"1,2\"\n", "-1 -1 "},
    {"escapes", "[Wave]\nMaxSize=\\x31\\62\\t\nGeneralPitch=4\\\n", "12 4 "},
    {"escaped_names", "[W%61ve]\nMax%53ize=10\nGeneral%U0050itch=11\n", "10 11 "},
    {"last_one_wins", "[Wave]\nMaxSize=1\n[Other]\n[Wave]\nMaxSize=2\n", "2 -1 "},
    {"case_matters", "[wave]\nMaxSize=1\n[Wave]\nmaxsize=2\n", "-1 -1 "},
    {"typed", "[Wave]\nMaxSize=@ByteArray(13)\nGeneralPitch=@Invalid()\n", "13 -1 "},
    {"typed_text", "[Wave]\nMaxSize=@String(14)\nGeneralPitch=@Rect(1 2 3 4)\n", "14 -1 "},
    {"at_escape", "[Wave]\nMaxSize=@@15\nGeneralPitch=@Size(1)\n", "-1 -1 "},
    {"general_section_is_not_wave", "Wave\\MaxSize=16\n[general]\nWave\\GeneralPitch=4\n",
     "-1 -1 "},
    // The key is looked for only in the greatest section name before it.
    {"section_order", "[Wave]\nMaxSize=17\nGeneralPitch=2\n[Wave\\Hold]\nx=1\n", "-1 2 "},
    {"bom_and_unicode_blanks",
     "\xEF\xBB\xBF[Wave]\nMaxSize=\xC2\xA0"
     "18\xE3\x80\x80\n",
     "18 -1 "},
    {"unfinished_utf8_at_the_end", "[Wave]\nMaxSize=19\xE3\x80\n", "19 -1 "},
    {"out_of_range", "[Wave]\nMaxSize=2147483648\nGeneralPitch=-2147483648\n", "-1 -2147483648 "},
    {"nul_ends_the_number", "[Wave]\nMaxSize=9\\0x\nGeneralPitch=\\0 5\n", "9 -1 "},
    {"multi_line_quotes", "[Wave]\nMaxSize=\"2\n0\"\nGeneralPitch=5\n", "-1 5 "},
};

TEST_F(ProfileReaderTest, ReadsWhatTheDesktopProgramReads) {
  for (const ProfileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const fuzz::ProfileReadings readings = fuzz::ReadProfileBothWays(Install(c.text));
    EXPECT_EQ(readings.desktop, c.readings) << "the table is out of date";
    EXPECT_EQ(readings.renderer, readings.desktop);
  }
}

// Random profiles, line by line from the pieces that matter to the format, read both ways.
TEST_F(ProfileReaderTest, RandomProfilesReadTheSameBothWays) {
  static const char* const kSections[] = {
      "[Wave]",   "[Wave]",   "[wave]", "[Wave\\A]", "[Wave\\Z]", "[General]", "[%General]",
      "[W%61ve]", "[ Wave ]", "[Wave",  "[Wave]x",   "[Wa\"ve]",  "[String]",
  };
  static const char* const kKeys[] = {
      "MaxSize",  "MaxSize",   "GeneralPitch",  "GeneralPitch", "Max%53ize", "Max%U0053ize",
      " MaxSize", "Max\"Size", "Wave\\MaxSize", "maxsize",      "MaxSize;",  "%",
  };
  static const char* const kValues[] = {
      "1",           "22",
      "-3",          "+4",
      "0x5",         "2147483647",
      "99999999999", " ",
      "\t",          "\"",
      "\"\"",        "\\",
      "\\x",         "\\x3",
      "\\63",        "\\n",
      "\\\n",        ",",
      ";",           "=",
      "@",           "@@",
      "@ByteArray(", "@String(",
      "@Invalid()",  "@Rect(1 2 3 4)",
      "@Size(",      ")",
      "\xC2\xA0",    "\xE3",
      "\x80",        "\xE3\x80\x80",
      "x",           "a b",
      "\n",          "[",
  };
  static const char* const kNumbers[] = {"7", "-8", "+9", "010", "2147483647", "-2147483648"};
  static const char* const kFrames[] = {"\\0",      " ",    "\t", "\"", "\\t",
                                        "\xC2\xA0", "\xE3", "@@", ";"};
  static const char* const kEnds[] = {"\n", "\n", "\r\n", "\r", ";note\n", "\\\n", ""};
  std::mt19937 random(20261216);
  auto pick = [&](const auto& list) {
    return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
  };
  auto count = [&](int most) { return std::uniform_int_distribution<int>(1, most)(random); };
  int withNumbers = 0;
  for (int n = 0; n < 1000; ++n) {
    std::string text = n % 7 == 0 ? "\xEF\xBB\xBF" : "";
    if (n % 4 != 3)
      text += "[Wave]\n";  // most profiles have the section the program looks into
    for (int line = count(6); line > 0; --line) {
      if (count(3) == 1) {
        text += pick(kSections);
      } else {
        text += std::string(pick(kKeys)) + (count(8) == 1 ? " = " : "=");
        // Half the values are a number with a little around it, the rest anything.
        const bool plain = count(2) == 1;
        for (int piece = plain ? count(2) - 1 : count(5); piece > 0; --piece)
          text += plain ? pick(kFrames) : pick(kValues);
        if (plain)
          text += pick(kNumbers);
        for (int piece = plain ? count(2) - 1 : 0; piece > 0; --piece)
          text += pick(kFrames);
      }
      text += pick(kEnds);
    }
    const fuzz::ProfileReadings readings = fuzz::ReadProfileBothWays(Install(text));
    ASSERT_EQ(readings.renderer, readings.desktop) << "profile: " << ::testing::PrintToString(text);
    withNumbers += readings.desktop != "-1 -1 ";
  }
  EXPECT_GT(withNumbers, 100);  // the cases reach the numbers, not only the defaults
}

// A key missing from the user's profile is taken from the system-wide one; a key the user's
// profile has, even without a value, is not.
TEST_F(ProfileReaderTest, FallsBackToTheSystemProfileForMissingKeys) {
  const std::string user = Install("[Wave]\nGeneralPitch=@Invalid()\n");
  const std::string system = Install("[Wave]\nMaxSize=1234\nGeneralPitch=6\n");
  ProfileStore store({user + "/plimtone.ini", system + "/plimtone.ini"});
  ProfileSettings settings(store);
  EXPECT_EQ(settings.ReadInt("Wave", "MaxSize", -1), 1234);
  EXPECT_EQ(settings.ReadInt("Wave", "GeneralPitch", -1), -1);
  ProfileStore missing(
      {dir_.path().toStdString() + "/none/plimtone.ini", dir_.path().toStdString()});
  ProfileSettings none(missing);  // a missing file and a folder read as empty profiles
  EXPECT_EQ(none.ReadInt("Wave", "MaxSize", 441000), 441000);
  EXPECT_EQ(none.ReadString("String", "FileFolder", "-"), "-");
}

TEST_F(ProfileReaderTest, CommandLineValuesAndWritesStayInTheRun) {
  const std::string folder = Install("[Wave]\nMaxSize=100\n[String]\nFileFolder=/music\n");
  ProfileStore store({folder + "/plimtone.ini"});
  ProfileSettings settings(store);
  EXPECT_EQ(settings.ReadString("String", "FileFolder", ""), "/music");
  settings.Override("Wave", "MaxSize", 200);
  EXPECT_EQ(settings.ReadInt("Wave", "MaxSize", 0), 200);
  settings.WriteString("String", "FileFolder", "/other");
  EXPECT_EQ(settings.ReadString("String", "FileFolder", ""), "/other");
  std::ifstream in(folder + "/plimtone.ini");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[Wave]\nMaxSize=100\n[String]\nFileFolder=/music\n");
}

}  // namespace
}  // namespace plim

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
