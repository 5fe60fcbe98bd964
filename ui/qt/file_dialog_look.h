// How Qt's own file dialogs look in both programs, Plimtone and Tonekiln: the same Gothic face
// at the same size, and a window wide enough that every column shows its entries whole.
// Header-only, so that Tonekiln takes it without Plimtone's desktop library.
#pragma once

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QStringList>
#include <QStyle>
#include <QTime>
#include <QTreeView>
#include <algorithm>

namespace plim {

// The Gothic face of the programs' windows: the first of these that is installed, by the name
// the font database gives it, empty when none is. A face has a name in each language it
// carries, and the database lists the one of the user's locale ("IPA Pゴシック" under ja_JP):
// each candidate is asked for by its Latin name, which the database resolves whatever the
// locale, and the face it found is returned under the name it lists.
inline QString InstalledGothicFamily() {
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"}) {
    const QString name = QString::fromLatin1(family);
    if (!QFontDatabase::hasFamily(name))
      continue;
    QFont font(name);
    font.setStyleHint(QFont::SansSerif, QFont::NoFontMerging);
    const QString found = QFontInfo(font).family();
    if (families.contains(found))
      return found;
  }
  return {};
}

// Plimtone's application font, which its file dialogs take: the Gothic face at 11 pixels.
inline QFont FileDialogFont() {
  QFont font = QApplication::font();
  const QString family = InstalledGothicFamily();
  if (!family.isEmpty())
    font.setFamily(family);
  font.setPixelSize(11);
  return font;
}

// Gives a file dialog the programs' font and, when it is Qt's own dialog (not the desktop's),
// columns wide enough for what they show in this locale (a long file name, "1023.99 KiB", a
// file type, a date and time) and a window wide enough for all of them beside the side bar.
inline void PrepareFileDialog(QFileDialog& dialog) {
  dialog.setFont(FileDialogFont());
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  if (tree == nullptr || sidebar == nullptr)
    return;  // the desktop's own dialog
  const QFontMetrics fm(tree->font());
  constexpr int kPadding = 24;  // the cell's margins and the header's sort arrow
  const QString date = QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)),
                                                  QLocale::ShortFormat);
  const int widths[4] = {
      fm.horizontalAdvance(QString(28, QLatin1Char('w'))),
      fm.horizontalAdvance(QStringLiteral("1023.99 KiB")) + kPadding,
      fm.horizontalAdvance(QStringLiteral("Markdown document")) + kPadding,
      fm.horizontalAdvance(date) + kPadding,
  };
  int columns = 0;
  for (int i = 0; i < 4; ++i) {
    tree->header()->resizeSection(i, widths[i]);
    columns += widths[i];
  }
  // The side bar shows its places ("コンピュータ", the home folder) beside their icons.
  int side = 0;
  for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
    const QString text = sidebar->model()->index(row, 0).data().toString();
    side = std::max(side, QFontMetrics(sidebar->font()).horizontalAdvance(text));
  }
  // Beside the text: the place's icon, the item's margins and the list's frame.
  side += sidebar->style()->pixelMetric(QStyle::PM_SmallIconSize) + 2 * kPadding;
  sidebar->setMinimumWidth(side);  // kept when the dialog restores its splitter
  // Beside the two panes: the dialog's margins, the splitter's handle and the list's scroll bar.
  const int width = side + columns + 4 * kPadding;
  const QSize hint = dialog.sizeHint();
  dialog.resize(std::max(width, hint.width()), hint.height());
}

}  // namespace plim
