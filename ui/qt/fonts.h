#pragma once
// The windows were laid out with two Windows fonts, "MS Sans Serif" and
// "Arial". Where they are missing, the font names below stand in for them;
// this is the one place that names the stand-ins.
#include <QFont>
#include <QString>
#include <QStringList>

#include "ui/core/layout.h"

namespace vsk::ui {

// Registers the stand-ins with Qt's font matching (once per process).
void InstallFontSubstitutes();

// The stand-ins for `family`, best first (empty for a family we do not replace).
QStringList FontSubstitutes(const QString& family);

// A font of `pixelHeight` pixels character height, as the windows' tables give them.
QFont ClassicFont(const char* family, int pixelHeight, int style = kRegular);
// A font of the layout tables at the font resolution `dpi`.
QFont ClassicFont(const FontSpec& font, int dpi = kDesignDpi);

}  // namespace vsk::ui
