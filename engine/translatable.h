// Marks a user-visible text defined below the Qt layer: the text itself, unchanged (the
// command-line tools print it as it is), and an entry under context for lupdate, which the
// desktop programs' builds run with -tr-function-alias QT_TRANSLATE_NOOP+=PLIM_TRANSLATABLE.
// The desktop programs show it translated (ui/qt/message_translation.h).
#pragma once

#define PLIM_TRANSLATABLE(context, text) text

#include <initializer_list>
#include <string>

namespace plim {

// text with %1..%9 replaced by values, in one pass (a value holding "%2" stays as it is). The
// desktop programs recognise such a message by its template and translate it whole.
inline std::string FillText(const char* text, std::initializer_list<std::string> values) {
  std::string result;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' &&
        static_cast<size_t>(p[1] - '1') < values.size()) {
      result += *(values.begin() + (p[1] - '1'));
      ++p;
      continue;
    }
    result += *p;
  }
  return result;
}

}  // namespace plim
