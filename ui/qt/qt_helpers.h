// What Plimtone's desktop program and Tonekiln do alike with Qt: lay a dialog-unit template
// out in pixels (their language: language.h). One copy, linked by both (plim_qt).
#pragma once

#include <QApplication>
#include <QRect>

namespace plim {

// A rectangle of a dialog template in dialog units as logical pixels: x * 1.5, y * 1.625. Each
// edge is rounded on its own so that neighbouring controls keep their spacing.
QRect DialogUnitsToPixels(int x, int y, int width, int height);

}  // namespace plim
