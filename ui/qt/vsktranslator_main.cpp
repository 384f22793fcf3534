// Vesko Translator: put it into the Vesko folder, start it, choose a language.
#include "ui/qt/application.h"
#include "ui/qt/main_form.h"

int main(int argc, char** argv) {
    vsk::ui::TApplication application(argc, argv);
    vsk::ui::TMainForm MainForm;
    application.SetMainForm(&MainForm);
    MainForm.show();
    return application.exec();
}
