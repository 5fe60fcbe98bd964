// plimtone-render reads the desktop program's settings profile without the toolkit. The
// toolkit's own reader is the reference: what the renderer reads is read both ways; what it
// leaves alone reads as the default.
#include "cli/profile_settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/cli/profile_match_check.h"
#include "tests/support/files.h"

namespace plim {
namespace {

class ProfileReaderTest : public ::testing::Test {
 protected:
  // Each file in a folder of its own: the toolkit caches what it has read by file name.
  std::string Install(const std::string& text) {
    const std::string folder = dir_.path().toStdString() + "/" + std::to_string(serial_++);
    std::filesystem::create_directories(folder);
    testing::WriteAll(folder + "/plimtone.ini", text);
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
    {"tabs_and_cr", "\t[Wave]\rMaxSize\t=\t23\t\rGeneralPitch=4\r", "23 4 "},
    {"comment_ends_value", "[Wave]\nMaxSize=8;note\n;GeneralPitch=2\n", "8 -1 "},
    {"hash_comment_lines", "[Wave]\nMaxSize=24\n#MaxSize=5\n  # GeneralPitch=6\n", "24 -1 "},
    {"quoted", "[Wave]\nMaxSize=\" 9 \"\nGeneralPitch=\"1\"\"2\"\n", "9 12 "},
    {"semicolon_in_quotes", "[Wave]\nMaxSize=\"2;3\"\nGeneralPitch=\"4\";5\n", "-1 4 "},
    {"list_is_no_number", "[Wave]\nMaxSize=1,2\nGeneralPitch=\"1,2\"\n", "-1 -1 "},
    {"letter_escapes", "[Wave]\nMaxSize=\\t21\\n\nGeneralPitch=2\\q2\n", "21 22 "},
    {"escaped_names", "[W%61ve]\nMax%53ize=10\n", "10 -1 "},
    {"last_one_wins", "[Wave]\nMaxSize=1\n[Other]\n[Wave]\nMaxSize=2\n", "2 -1 "},
    {"case_matters", "[wave]\nMaxSize=1\n[Wave]\nmaxsize=2\n", "-1 -1 "},
    {"at_escape", "[Wave]\nMaxSize=@@15\nGeneralPitch=@Size(1)\n", "-1 -1 "},
    {"general_section_is_not_wave", "Wave\\MaxSize=16\n[general]\nWave\\GeneralPitch=4\n",
     "-1 -1 "},
    {"bom_and_unicode_blanks",
     "\xEF\xBB\xBF[Wave]\nMaxSize=\xC2\xA0"
     "18\xE3\x80\x80\n",
     "18 -1 "},
    {"out_of_range", "[Wave]\nMaxSize=2147483648\nGeneralPitch=-2147483648\n", "-1 -2147483648 "},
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

// Random profiles, line by line from the pieces that matter to the format, read both ways
// where they keep to what the renderer reads.
TEST_F(ProfileReaderTest, RandomProfilesReadTheSameBothWays) {
  static const char* const kSections[] = {
      "[Wave]",   "[Wave]", "[wave]",  "[Wave0]",  "[General]", "[%General]", "[W%61ve]",
      "[ Wave ]", "[Wave",  "[Wave]x", "[Wave];x", "#[Wave]",   "[String]",
  };
  static const char* const kKeys[] = {
      "MaxSize",   "MaxSize",  "GeneralPitch",  "GeneralPitch",
      "Max%53ize", " MaxSize", "Wave\\MaxSize", "maxsize",
      "MaxSize;",  "%",        "#GeneralPitch", "\tMaxSize",
  };
  static const char* const kValues[] = {
      "1",        "22",           "-3",   "+4",   "0x5",     "2147483647", "99999999999",
      " ",        "\t",           "\"",   "\"\"", "\"a;b\"", "\\",         "\\n",
      "\\q",      "\\\"",         ",",    ";",    "=",       "#",          ")",
      "\xC2\xA0", "\xE3\x80\x80", "\x80", "x",    "a b",     "\n",         "[",
  };
  static const char* const kNumbers[] = {"7", "-8", "+9", "010", "2147483647", "-2147483648"};
  static const char* const kFrames[] = {" ",   "\t",       "\"",           "\\t",
                                        "\\n", "\xC2\xA0", "\xE3\x80\x80", ";"};
  static const char* const kEnds[] = {"\n", "\n", "\r\n", "\r", ";note\n", ""};
  std::mt19937 random(20261216);
  auto pick = [&](const auto& list) {
    return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
  };
  auto count = [&](int most) { return std::uniform_int_distribution<int>(1, most)(random); };
  int compared = 0;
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
    if (!fuzz::WithinTheRenderersReading(text))
      continue;  // a quote left open, a backslash at a line's end
    const fuzz::ProfileReadings readings = fuzz::ReadProfileBothWays(Install(text));
    ASSERT_EQ(readings.renderer, readings.desktop) << "profile: " << ::testing::PrintToString(text);
    ++compared;
    withNumbers += readings.desktop != "-1 -1 ";
  }
  EXPECT_GT(compared, 500);
  EXPECT_GT(withNumbers, 100);  // the cases reach the numbers, not only the defaults
}

// What the renderer leaves alone reads as no value, so the default applies, where the desktop
// program may read a value.
TEST_F(ProfileReaderTest, CornersLeftAloneReadAsTheDefault) {
  struct Corner {
    const char* name;
    std::string_view text;
    const char* readings;  // "MaxSize GeneralPitch FileFolder", -1 and "-" for the defaults
  };
  using namespace std::string_view_literals;
  const Corner kCorners[] = {
      {"character_codes",
       "[Wave]\nMaxSize=\\x31\nGeneralPitch=\\62\n[String]\nFileFolder=/a\\x41\n", "-1 -1 -"},
      {"continuation_line", "[Wave]\nMaxSize=4\\\nGeneralPitch=5\n", "-1 5 -"},
      {"quote_open_at_the_line_end",
       "[String]\nFileFolder=\"/a\n[Wave]\nMaxSize=\"6\nGeneralPitch=7\n", "-1 7 -"},
      {"escaped_wide_character",
       "[Wave]\nMaxSize=\\\xE3\x80\x80"
       "21\n[String]\nFileFolder=/\\\xE9\x9F\xB3\n",
       "-1 -1 -"},
      {"typed",
       "[Wave]\nMaxSize=@ByteArray(13)\nGeneralPitch=@String(14)\n"
       "[String]\nFileFolder=@ByteArray(/x)\n",
       "-1 -1 -"},
      {"list", "[String]\nFileFolder=/a,b\n", "-1 -1 -"},
      {"wide_escape_in_a_name", "[Wave]\nGeneral%U0050itch=11\n[String]\nFile%U0046older=/x\n",
       "-1 -1 -"},
      {"no_sub_sections", "[Wave]\nMaxSize=17\nGeneralPitch=2\n[Wave\\Hold]\nx=1\n", "17 2 -"},
      {"unfinished_character", "[Wave]\nMaxSize=19\xE3\x80\n", "-1 -1 -"},
      {"byte_order_mark_in_a_value",
       "[Wave]\nMaxSize=\xEF\xBB\xBF"
       "20\n",
       "-1 -1 -"},
      {"nul_byte", "[Wave]\nMaxSize=9\0x\nGeneralPitch=\0 5\n"sv, "-1 -1 -"},
  };
  for (const Corner& c : kCorners) {
    SCOPED_TRACE(c.name);
    ProfileStore store({Install(std::string(c.text)) + "/plimtone.ini"});
    ProfileSettings renderer(store);
    std::string readings;
    for (const char* key : {"MaxSize", "GeneralPitch"})
      readings += std::to_string(renderer.ReadInt("Wave", key, -1)) + " ";
    readings += renderer.ReadString("String", "FileFolder", "-");
    EXPECT_EQ(readings, c.readings);
  }
}

// Texts written by hand read as the desktop program reads them.
TEST_F(ProfileReaderTest, HandWrittenTextsReadAsTheDesktopReadsThem) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"[String]\nFileFolder = /my music  \n", "/my music"},
      {"[String]\r\nFileFolder=\"/my music\" ; the last one\r\n", "/my music"},
      {"[String]\nFileFolder=\" /a;b \"\n", " /a;b "},
      {"[String]\nFileFolder=/tab\\t \n", "/tab\t"},
      {"[String]\nFileFolder=/a\\qb\\\\c\n", "/ab\\c"},
      {"\xEF\xBB\xBF[String]\nFileFolder=/音\n[String]\nFileFolder=/効果音\n", "/効果音"},
  };
  for (const auto& [text, folder] : kTexts) {
    SCOPED_TRACE(text);
    const std::string path = Install(text);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(path));
    QSettings desktop(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("plimtone"));
    EXPECT_EQ(desktop.value(QStringLiteral("String/FileFolder")).toString().toStdString(), folder)
        << "the table is out of date";
    ProfileStore store({path + "/plimtone.ini"});
    ProfileSettings renderer(store);
    EXPECT_EQ(renderer.ReadString("String", "FileFolder", "-"), folder);
  }
}

// The desktop program writes the folder of the last WaveOut file and the recent-file list; the
// renderer reads back what it wrote.
TEST_F(ProfileReaderTest, ReadsBackTheTextsTheDesktopWrites) {
  static const char* const kPaths[] = {
      "/home/user/sounds",
      "/home/user/効果音/爆発 1.pl2",
      " /blanks around ",
      "/a,b;c=d",
      "/say \"hi\"",
      "/back\\slash",
      "/tab\there",
      "@home",
      "",
  };
  for (const char* path : kPaths) {
    SCOPED_TRACE(path);
    const std::string folder = Install("");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
    {
      QSettings desktop(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("plimtone"));
      desktop.setValue(QStringLiteral("String/FileFolder"), QString::fromUtf8(path));
      desktop.setValue(QStringLiteral("Recent File List/File1"), QString::fromUtf8(path));
      desktop.sync();
      ASSERT_EQ(desktop.status(), QSettings::NoError);
    }
    ProfileStore store({folder + "/plimtone.ini"});
    ProfileSettings renderer(store);
    EXPECT_EQ(renderer.ReadString("String", "FileFolder", "-"), path);
    EXPECT_EQ(renderer.ReadString("Recent File List", "File1", "-"), path);
  }
}

// A profile holds a few short lines: a file beyond 1 MiB is no profile at all.
TEST_F(ProfileReaderTest, AFileBeyondOneMebibyteIsNoProfile) {
  const std::string head = "[Wave]\nMaxSize=5\n";
  for (const auto& [size, readings] :
       {std::pair{size_t{1} << 20, 5}, {(size_t{1} << 20) + 1, -1}}) {
    SCOPED_TRACE(size);
    std::string text = head + ";" + std::string(size - head.size() - 2, 'x') + "\n";
    ASSERT_EQ(text.size(), size);
    ProfileStore store({Install(text) + "/plimtone.ini"});
    ProfileSettings renderer(store);
    EXPECT_EQ(renderer.ReadInt("Wave", "MaxSize", -1), readings);
  }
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
  EXPECT_EQ(testing::ReadAllText(folder + "/plimtone.ini"),
            "[Wave]\nMaxSize=100\n[String]\nFileFolder=/music\n");
}

}  // namespace
}  // namespace plim

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
