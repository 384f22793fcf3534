#include "ui/qt/fonts.h"

#include <QFont>

namespace vsk::ui {

namespace {

struct Substitute {
    const char* family;
    QStringList standIns;
};

// Liberation Sans (Debian's fonts-liberation) has Arial's metrics; it is also
// the closest match we have to the bitmap "MS Sans Serif" at these sizes.
const QList<Substitute>& Substitutes() {
    static const QList<Substitute> table = {
        {kSansSerifFont, {"Liberation Sans", "Arimo", "Arial", "DejaVu Sans"}},
        {kArialFont, {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    };
    return table;
}

}  // namespace

QStringList FontSubstitutes(const QString& family) {
    for (const Substitute& s : Substitutes())
        if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0) return s.standIns;
    return {};
}

void InstallFontSubstitutes() {
    for (const Substitute& s : Substitutes()) QFont::insertSubstitutions(s.family, s.standIns);
}

QFont ClassicFont(const char* family, int pixelHeight, int style) {
    QFont font{QString::fromLatin1(family)};
    font.setPixelSize(pixelHeight);
    font.setBold((style & kBold) != 0);
    font.setItalic((style & kItalic) != 0);
    return font;
}

QFont ClassicFont(const FontSpec& font, int dpi) {
    return ClassicFont(font.family, Scale(font.pixelHeight, dpi), font.style);
}

}  // namespace vsk::ui
