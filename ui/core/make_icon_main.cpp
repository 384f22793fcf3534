// Writes the application icon for the Windows resources from the XPM picture:
//   vsk_make_icon OUT.ico
#include <cstdio>
#include <fstream>

#include "ui/core/icon_file.h"
#include "ui/core/vesko_icon.xpm"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vsk_make_icon OUT.ico\n");
        return 2;
    }
    const std::string icon = vsk::ui::IconFileFromXpm(vesko_icon_xpm);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(icon.data(), static_cast<std::streamsize>(icon.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "vsk_make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
