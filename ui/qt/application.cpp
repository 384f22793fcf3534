/*
 * Sets up the Qt application around its construction, then guards event delivery.
 * PrepareEnvironment has to run inside the base initialiser, because Qt reads the scaling variable
 * while QApplication is being built. An exception thrown in a handler reaches notify, which
 * reports it through ShowException and returns false.
 */
#include "ui/qt/application.h"

#include <QStyleFactory>
#include <exception>

#include "ui/qt/app_icon.h"
#include "ui/core/message.h"
#include "ui/qt/fonts.h"
#include "ui/qt/main_form.h"
#include "ui/qt/message_box.h"

namespace vsk::ui {

int& TApplication::PrepareEnvironment(int& argc) {
    // A value already set in the environment is kept; unset or empty becomes 0.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    return argc;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(PrepareEnvironment(argc), argv) {
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    // No display name: Qt would append it to every window title.
    setQuitOnLastWindowClosed(false);
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(kWidgetStyle))) setStyle(style);
    setWindowIcon(ApplicationIcon());
    InstallFontSubstitutes();
}

void TApplication::SetMainForm(TMainForm* form) {
    // Queued, so that quit runs after closeEvent has returned.
    connect(form, &TMainForm::Closed, this, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

void TApplication::ShowException(std::exception_ptr exception) { ShowMessage(ExceptionReport(exception)); }

}  // namespace vsk::ui
