#pragma once
// The windows were laid out with two Windows fonts, "MS Sans Serif" and
// "Arial". Where they are missing, the font names below stand in for them;
// this is the one place that names the stand-ins.
#include <QFont>
#include <QString>
#include <QStringList>

namespace vsk::ui {

inline constexpr const char* kSansSerifFont = "MS Sans Serif";
inline constexpr const char* kArialFont = "Arial";

enum FontStyle { kRegular = 0, kBold = 1, kItalic = 2 };

// Registers the stand-ins with Qt's font matching (once per process).
void InstallFontSubstitutes();

// The stand-ins for `family`, best first (empty for a family we do not replace).
QStringList FontSubstitutes(const QString& family);

// A font of `pixelHeight` pixels character height, as the windows' tables give them.
QFont ClassicFont(const char* family, int pixelHeight, int style = kRegular);

}  // namespace vsk::ui
