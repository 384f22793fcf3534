// Vesko Translator: put it into the Vesko folder, start it, choose a language.
// Installed by a package (beside no forms), it works on the folder named as
// its argument, or the current folder where that holds a language file, or
// the one chosen in a folder dialog; the main window's title then names it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/core/work_folder.h"
#include "ui/qt/application.h"
#include "ui/qt/main_form.h"

namespace {

const char kUsage[] =
    "usage: vsktranslator [FOLDER]\n"
    "Translates the form files (*.DFM) below a Vesko folder with the language file chosen in its window.\n"
    "A copy put into the Vesko folder works on its own folder. Otherwise it works on FOLDER, or on the\n"
    "current folder where that holds a language file (VSKLANG.GER, ...), or asks for the folder; the\n"
    "window's title names it. vsktrans does the same from the command line (vsktrans run).\n"
    "  --help     this text\n"
    "  --version  the version\n";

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
bool NoDisplay(int argc, char** argv) {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    (void)argc;
    (void)argv;
    return false;
#endif
}

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window system is needed, for a bug report.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return Print(stdout, std::string("vsktranslator (Vesko Translator) ") + VSK_VERSION + "\nMIT License: see " +
                                 VSK_LICENSE_FILE + ".\n");
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return Print(stdout, kUsage);
    if (NoDisplay(argc, argv)) {
        std::fputs("vsktranslator: no display (DISPLAY and WAYLAND_DISPLAY are not set): the windows need one; "
                   "vsktrans run translates without\n",
                   stderr);
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(DisplayMessages);
    vsk::ui::TApplication application(argc, argv);
    qInstallMessageHandler(previous);
    if (!gFirstWarning.isEmpty()) std::fprintf(stderr, "%s\n", gFirstWarning.constData());

    // Qt has taken its own options out of argv.
    QString given;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        if (arg.startsWith(QLatin1Char('-')) || !given.isEmpty()) {
            std::fprintf(stderr, "vsktranslator: %s %s\n%s", arg.startsWith(QLatin1Char('-')) ? "unknown option" : "one folder only, not also",
                         argv[i], kUsage);
            return 2;
        }
        given = arg;
    }
    if (!given.isEmpty() && !QFileInfo(given).isDir()) {
        std::fprintf(stderr, "vsktranslator: %s is not a folder (it does not exist, or it is a file)\n",
                     QFile::encodeName(given).constData());
        return 2;
    }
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
