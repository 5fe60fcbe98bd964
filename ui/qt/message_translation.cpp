/*
 * Translates a message as a whole by its source text, or failing that by matching it against each
 * template in turn. Each template becomes an anchored regular expression with one lazy capture per
 * placeholder. The captured values are translated recursively with the same templates, placed by
 * their placeholder numbers and filled into the template's translation.
 */
#include "ui/qt/message_translation.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <vector>

namespace plim {

namespace {

// Fills %1..%9 of text in one pass, so that a value holding "%2" stays as it is.
QString Fill(const QString& text, const std::vector<QString>& values) {
  QString result;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A '%' whose digit names no given value is copied as it is.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const size_t index = static_cast<size_t>(text[i + 1].unicode() - '1');
      if (index < values.size()) {
        result += values[index];
        ++i;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

// The template as a pattern: its text literally, each %N one captured value.
QRegularExpression PatternOf(const QString& pattern, std::vector<int>& order) {
  static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
  QString expression = QStringLiteral("^");
  qsizetype at = 0;
  for (auto it = placeholder.globalMatch(pattern); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    expression += QRegularExpression::escape(pattern.mid(at, match.capturedStart() - at));
    expression += QStringLiteral("(.*?)");
    // Records which placeholder each capture group fills; "%2 / %1" gives {2, 1}.
    order.push_back(match.captured(1).toInt());
    at = match.capturedEnd();
  }
  expression += QRegularExpression::escape(pattern.mid(at)) + QStringLiteral("$");
  return QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

QString TranslateMessage(const QString& text, const char* context,
                         std::span<const char* const> templates) {
  const QByteArray source = text.toUtf8();
  const QString whole = QCoreApplication::translate(context, source.constData());
  if (whole != text)
    return whole;
  for (const char* pattern : templates) {
    const QString templateText = QString::fromUtf8(pattern);
    std::vector<int> order;
    const QRegularExpressionMatch match = PatternOf(templateText, order).match(text);
    // A template without placeholders is skipped, so such a text is only ever translated whole.
    if (order.empty() || !match.hasMatch())
      continue;
    std::vector<QString> values(9);
    for (size_t k = 0; k < order.size(); ++k) {
      // A placeholder that appears twice keeps the value of its last capture.
      values[static_cast<size_t>(order[k] - 1)] =
          TranslateMessage(match.captured(static_cast<int>(k + 1)), context, templates);
    }
    return Fill(QCoreApplication::translate(context, pattern), values);
  }
  return text;
}

}  // namespace plim
