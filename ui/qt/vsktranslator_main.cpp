// Vesko Translator: put it into the Vesko folder, start it, choose a language.
#include <cstdio>
#include <cstring>

#include "ui/qt/application.h"
#include "ui/qt/main_form.h"

int main(int argc, char** argv) {
    // Answered before any window system is needed, for a bug report.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vsktranslator (Vesko Translator) %s\n", VSK_VERSION);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    vsk::ui::TApplication application(argc, argv);
    vsk::ui::TMainForm MainForm;
    application.SetMainForm(&MainForm);
    MainForm.show();
    return application.exec();
}
