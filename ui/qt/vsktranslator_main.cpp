// Vesko Translator: put it into the Vesko folder, start it, choose a language.
// It works on the folder named as its argument; without one, on its own
// folder where that holds a language or form file (a copy put into the Vesko
// folder), or on the current folder where that holds a language file, or on
// the one chosen in a folder dialog. Installed by a package it lies beside no
// forms, so it never guesses; the main window's title then names the folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/core/work_folder.h"
#include "ui/qt/application.h"
#include "ui/qt/command_line.h"
#include "ui/qt/main_form.h"

namespace {

const char kUsage[] =
    "usage: vsktranslator [FOLDER]\n"
    "Translates the form files (*.DFM) below a Vesko folder with the language file chosen in its window.\n"
    "It works on FOLDER. Without one, it works on its own folder where that holds a language file\n"
    "(VSKLANG.GER, ...) or a form file (a copy put into the Vesko folder), else on the current folder\n"
    "where that holds a language file, else it asks for the folder; the window's title names it (but\n"
    "for its own folder, not given). vsktrans does the same from the command line (vsktrans run).\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Qt's own options (-platform, -style, ...) are taken as Qt documents them.\n";

int Print(std::FILE* to, const std::string& text) {
    std::fputs(text.c_str(), to);
    return std::fflush(to) == 0 && !std::ferror(to) ? 0 : 1;
}

// What Qt says while it looks for a display is kept: where it finds none, it
// would end with a paragraph about reinstalling; one line says what is wrong.
QByteArray gFirstWarning;
void DisplayMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "vsktranslator: cannot open a display: %s\n",
                     gFirstWarning.isEmpty() ? "no window system could be started" : gFirstWarning.constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (gFirstWarning.isEmpty()) gFirstWarning = message.toLocal8Bit();
}

// No window system at all: said before Qt is asked.
bool NoDisplay(const vsk::ui::CommandLine& line) {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (line.platformNamed || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    (void)line;
    return false;
#endif
}

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

int main(int argc, char** argv) {
    // All of it answered before any window system is needed: --version for a
    // bug report, a mistake the same with a display or without.
    const vsk::ui::CommandLine line = vsk::ui::ReadCommandLine(argc, argv);
    switch (line.ask) {
        case vsk::ui::CommandLine::Ask::Version:
            return Print(stdout, std::string("vsktranslator (Vesko Translator) ") + VSK_VERSION +
                                     "\nMIT License: see " + VSK_LICENSE_FILE + ".\n");
        case vsk::ui::CommandLine::Ask::Help: return Print(stdout, kUsage);
        case vsk::ui::CommandLine::Ask::Wrong:
            std::fprintf(stderr, "vsktranslator: %s\n%s", line.problem.c_str(), line.showUsage ? kUsage : "");
            return 2;
        case vsk::ui::CommandLine::Ask::Run: break;
    }
    if (NoDisplay(line)) {
        std::fputs("vsktranslator: no display (DISPLAY and WAYLAND_DISPLAY are not set): the windows need one; "
                   "vsktrans run translates without\n",
                   stderr);
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(DisplayMessages);
    vsk::ui::TApplication application(argc, argv);
    qInstallMessageHandler(previous);
    if (!gFirstWarning.isEmpty()) std::fprintf(stderr, "%s\n", gFirstWarning.constData());

    const QString given = QFile::decodeName(line.folder.c_str());
    const auto separated = [](const QString& folder) {
        return vsk::ui::WithSeparator(Native(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())));
    };
    vsk::ui::WorkFolder work = vsk::ui::WorkFolderOf(
        Native(QCoreApplication::applicationFilePath()), given.isEmpty() ? std::string() : separated(given),
        separated(QDir::currentPath()), vsk::ui::HoldsLanguageFile, vsk::ui::HoldsFormFile);
    if (work.folder.empty()) {
        const QString chosen = QFileDialog::getExistingDirectory(
            nullptr, QStringLiteral("Choose the Vesko folder to translate"), QDir::homePath());
        if (chosen.isEmpty()) return 0;  // cancelled: nothing to do
        work.folder = separated(chosen);
    }
    vsk::ui::TMainForm MainForm(QFile::decodeName(work.folder.c_str()), 0);
    if (!work.own) MainForm.ShowWorkFolder();
    application.SetMainForm(&MainForm);
    MainForm.show();
    return application.exec();
}
