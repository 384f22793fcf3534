// Writes the application icon as a PNG picture for the desktop's menus (the
// package's hicolor icon), from the same XPM picture the windows show:
//   vsk_make_png OUT.png
#include <QImage>
#include <cstdio>

#include "ui/core/vesko_icon.xpm"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vsk_make_png OUT.png\n");
        return 2;
    }
    const QImage icon(vesko_icon_xpm);
    if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "vsk_make_png: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
