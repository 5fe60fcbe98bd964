// What Plimtone's desktop program and Tonekiln do alike with Qt: lay a dialog-unit template
// out in pixels and show Qt's own texts in Japanese. One copy, linked by both (plim_qt).
#pragma once

#include <QApplication>
#include <QRect>

namespace plim {

// A rectangle of a dialog template in dialog units as logical pixels: x * 1.5, y * 1.625. Each
// edge is rounded on its own so that neighbouring controls keep their spacing.
QRect DialogUnitsToPixels(int x, int y, int width, int height);

// Qt's own texts (file dialogs, standard buttons, edit menus) in Japanese, like the rest of the
// program, from the Qt translations installed on the system. False when none are installed.
bool InstallJapaneseQtTranslations(QApplication& app);

}  // namespace plim
