/*
 * Converts dialog units to pixel rectangles, and installs Qt's Japanese catalogue in an
 * application with the application as the translator's parent.
 */
#include "ui/qt/qt_helpers.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cmath>

namespace plim {

QRect DialogUnitsToPixels(int x, int y, int width, int height) {
  // The edges are rounded separately and the size is taken as their difference, so neighbouring
  // rectangles meet. For x = 1 and width = 1: left 2, right 3, width 1.
  const int left = static_cast<int>(std::lround(x * 1.5));
  const int top = static_cast<int>(std::lround(y * 1.625));
  const int right = static_cast<int>(std::lround((x + width) * 1.5));
  const int bottom = static_cast<int>(std::lround((y + height) * 1.625));
  return QRect(left, top, right - left, bottom - top);
}

bool InstallJapaneseQtTranslations(QApplication& app) {
  auto* translator = new QTranslator(&app);
  // "qt_ja" gathers the catalogues of every Qt module.
  if (!translator->load(QStringLiteral("qt_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Only a translator that failed to load is deleted here.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace plim
