// Messages made below the Qt layer, in Japanese (the command-line tools print them as they
// are), shown in the program's language. A whole text is looked up by its source text; a text
// made from a template ("%1 が見つかりません。" with a path) is recognised by its template, which
// is translated and filled with the same values, each value itself translated when it is a
// known text. The templates and texts are marked where they are defined with
// PLIM_TRANSLATABLE (engine/translatable.h), so that lupdate collects them.
#pragma once

#include <QString>
#include <span>

namespace plim {

QString TranslateMessage(const QString& text, const char* context,
                         std::span<const char* const> templates);

}  // namespace plim
