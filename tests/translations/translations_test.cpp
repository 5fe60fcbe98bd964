// Finds the texts the translation would miss. A Japanese string literal in the code of the
// desktop programs and the layers below them must be the text of a marker that lupdate
// collects (tr, QT_TR_NOOP, QT_TRANSLATE_NOOP, PLIM_TRANSLATABLE) or deliberately bilingual
// (PLIM_BILINGUAL); each marked text must be in the program's catalogue (after a new text,
// "cmake --build build/release --target update_translations" adds it), and each entry of a
// catalogue must have its English.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kTop = PLIM_SOURCE_DIR;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80)
      return false;
  }
  return true;
}

// Kana, kanji, Japanese punctuation or full- and half-width forms: what an English text has
// none of (arrows and other symbols it may have).
bool HasJapanese(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t code = c;
    int length = 1;
    if (c >= 0xF0) {
      code = c & 0x07;
      length = 4;
    } else if (c >= 0xE0) {
      code = c & 0x0F;
      length = 3;
    } else if (c >= 0xC0) {
      code = c & 0x1F;
      length = 2;
    }
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if ((code >= 0x3000 && code <= 0x30FF) || (code >= 0x4E00 && code <= 0x9FFF) ||
        (code >= 0xFF00 && code <= 0xFFEF))
      return true;
  }
  return false;
}

// One text of the code: consecutive string literals joined, as the compiler joins them.
struct Literal {
  std::string text;
  int line = 0;
  std::string marker;  // the call it is the text of ("" none)
};

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == ':';
}

// The identifier that ends just before position end (after blanks).
std::string IdentifierBefore(const std::string& code, size_t end) {
  while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1])) != 0)
    --end;
  size_t begin = end;
  while (begin > 0 && IsIdentifierChar(code[begin - 1]))
    --begin;
  return code.substr(begin, end - begin);
}

// The marker a literal starting at begin is the text of: "f(" + literal (one-argument
// markers), or "f(" + context literal + "," + literal (two-argument ones).
std::string MarkerOf(const std::string& code, size_t begin,
                     const std::map<size_t, size_t>& literalEnds) {
  size_t at = begin;
  auto skipBack = [&] {
    while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1])) != 0)
      --at;
  };
  skipBack();
  if (at > 0 && code[at - 1] == '(')
    return IdentifierBefore(code, at - 1);
  if (at > 0 && code[at - 1] == ',') {
    --at;
    skipBack();
    // The context: a literal that ends here.
    const auto it = literalEnds.find(at);
    if (it == literalEnds.end())
      return {};
    at = it->second;
    skipBack();
    if (at > 0 && code[at - 1] == '(') {
      const std::string name = IdentifierBefore(code, at - 1);
      if (name == "QT_TRANSLATE_NOOP" || name == "PLIM_TRANSLATABLE" || name.ends_with("translate"))
        return name;
    }
  }
  return {};
}

std::vector<Literal> LiteralsOf(const std::string& code) {
  std::vector<Literal> literals;
  std::map<size_t, size_t> literalEnds;  // end offset -> begin offset of each joined literal
  int line = 1;
  size_t i = 0;
  size_t lastEnd = std::string::npos;  // end of the previous literal, if only blanks follow
  while (i < code.size()) {
    const char c = code[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
      while (i < code.size() && code[i] != '\n')
        ++i;
    } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
      i += 2;
      while (i + 1 < code.size() && !(code[i] == '*' && code[i + 1] == '/')) {
        if (code[i] == '\n')
          ++line;
        ++i;
      }
      i += 2;
    } else if (c == '\'') {
      ++i;
      while (i < code.size() && code[i] != '\'') {
        if (code[i] == '\\')
          ++i;
        ++i;
      }
      ++i;
      lastEnd = std::string::npos;
    } else if (c == '"') {
      const size_t begin = i;
      std::string text;
      ++i;
      while (i < code.size() && code[i] != '"') {
        if (code[i] == '\\' && i + 1 < code.size()) {
          const char e = code[i + 1];
          text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          i += 2;
          continue;
        }
        text += code[i++];
      }
      ++i;
      // Joined to the literal before it when only blanks lie between.
      bool joined = false;
      if (lastEnd != std::string::npos && !literals.empty()) {
        joined = true;
        for (size_t k = lastEnd; k < begin; ++k) {
          if (std::isspace(static_cast<unsigned char>(code[k])) == 0)
            joined = false;
        }
      }
      if (joined) {
        literals.back().text += text;
        const size_t firstBegin = literalEnds[lastEnd];
        literalEnds.erase(lastEnd);
        literalEnds[i] = firstBegin;
      } else {
        std::string marker = MarkerOf(code, begin, literalEnds);
        // The first argument of a two-argument marker is its context, not a text.
        size_t next = i;
        while (next < code.size() && std::isspace(static_cast<unsigned char>(code[next])) != 0)
          ++next;
        if (next < code.size() && code[next] == ',' &&
            (marker == "QT_TRANSLATE_NOOP" || marker == "PLIM_TRANSLATABLE" ||
             marker.ends_with("translate")))
          marker = "context";
        literals.push_back({text, line, marker});
        literalEnds[i] = begin;
      }
      lastEnd = i;
    } else {
      if (std::isspace(static_cast<unsigned char>(c)) == 0)
        lastEnd = std::string::npos;
      ++i;
    }
  }
  return literals;
}

std::vector<fs::path> SourcesOf(std::initializer_list<const char*> folders) {
  std::vector<fs::path> files;
  for (const char* folder : folders) {
    for (const auto& entry : fs::directory_iterator(kTop / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".cpp" || ext == ".h")
        files.push_back(entry.path());
    }
  }
  return files;
}

std::string XmlText(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + std::string(plain).size()))
      text.replace(at, std::string(entity).size(), plain);
  }
  return text;
}

// Every source text of a catalogue.
std::set<std::string> CatalogueSources(const fs::path& ts) {
  std::set<std::string> sources;
  const std::string text = ReadAll(ts);
  const std::regex source("<source>([^<]*)</source>");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), source);
       it != std::sregex_iterator(); ++it)
    sources.insert(XmlText((*it)[1].str()));
  return sources;
}

const std::set<std::string> kMarkers = {"tr", "QT_TR_NOOP", "QT_TRANSLATE_NOOP",
                                        "PLIM_TRANSLATABLE", "QCoreApplication::translate"};

struct Program {
  const char* catalogue;
  std::initializer_list<const char*> folders;
};
const Program kPrograms[] = {
    {"translations/plimtone_en.ts",
     {"engine", "samples", "document", "ui/model", "ui/desktop", "ui/qt"}},
    {"translations/tonekiln_en.ts", {"tonekiln", "samples", "ui/qt"}},
};

TEST(Translations, EveryJapaneseTextIsMarkedAndInTheCatalogue) {
  for (const Program& program : kPrograms) {
    const std::set<std::string> catalogue = CatalogueSources(kTop / program.catalogue);
    ASSERT_FALSE(catalogue.empty()) << program.catalogue;
    for (const fs::path& file : SourcesOf(program.folders)) {
      for (const Literal& literal : LiteralsOf(ReadAll(file))) {
        const std::string where =
            fs::relative(file, kTop).string() + ":" + std::to_string(literal.line);
        if (literal.marker == "PLIM_BILINGUAL")
          continue;
        if (kMarkers.contains(literal.marker)) {
          EXPECT_TRUE(catalogue.contains(literal.text))
              << where << ": \"" << literal.text << "\" is not in " << program.catalogue
              << " (run the update_translations target and translate it)";
        } else {
          EXPECT_TRUE(IsAscii(literal.text))
              << where << ": \"" << literal.text << "\" is not marked for translation";
        }
      }
    }
  }
}

TEST(Translations, EveryEntryHasItsEnglish) {
  for (const Program& program : kPrograms) {
    const std::string text = ReadAll(kTop / program.catalogue);
    const std::regex message(
        "<source>([^<]*)</source>\\s*<translation([^>]*)>([^<]*)</translation>");
    int entries = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), message);
         it != std::sregex_iterator(); ++it, ++entries) {
      const std::string source = XmlText((*it)[1].str());
      EXPECT_EQ((*it)[2].str(), "") << program.catalogue << ": \"" << source << "\" is unfinished";
      const std::string english = XmlText((*it)[3].str());
      EXPECT_FALSE(english.empty()) << program.catalogue << ": \"" << source << "\"";
      EXPECT_FALSE(HasJapanese(english)) << program.catalogue << ": \"" << english << "\"";
    }
    // An entry lupdate left without a translation element at all is no entry of the pattern.
    int sources = 0;
    for (size_t at = text.find("<source>"); at != std::string::npos;
         at = text.find("<source>", at + 1))
      ++sources;
    EXPECT_EQ(entries, sources) << program.catalogue;
    EXPECT_EQ(text.find("type=\"unfinished\""), std::string::npos) << program.catalogue;
  }
}

// The scanner itself: what counts as marked.
TEST(Translations, TheScannerTellsMarkedTextsFromOthers) {
  const std::vector<Literal> literals = LiteralsOf(
      "a = tr(\"一\");\n"
      "b = QT_TRANSLATE_NOOP(\"Ctx\",\n \"二\" \"三\");  // \"注\"\n"
      "c = PLIM_TRANSLATABLE(\"Messages\", \"四\");\n"
      "d = Q(\"五\"); e = '\"'; f = PLIM_BILINGUAL(\"六\");\n"
      "g = QCoreApplication::translate(\"Form\", \"七\");");
  ASSERT_EQ(literals.size(), 9u);
  EXPECT_EQ(literals[0].marker, "tr");
  EXPECT_EQ(literals[1].marker, "context");
  EXPECT_EQ(literals[2].text, "二三");
  EXPECT_EQ(literals[2].marker, "QT_TRANSLATE_NOOP");
  EXPECT_EQ(literals[2].line, 3);
  EXPECT_EQ(literals[4].marker, "PLIM_TRANSLATABLE");
  EXPECT_EQ(literals[5].text, "五");
  EXPECT_EQ(literals[5].marker, "Q");
  EXPECT_EQ(literals[6].marker, "PLIM_BILINGUAL");
  EXPECT_EQ(literals[8].marker, "QCoreApplication::translate");
}

}  // namespace
