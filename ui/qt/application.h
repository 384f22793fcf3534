#pragma once
// The application object: the utility's title, look and icon, the default
// report of an exception that leaves a handler, and the rule that closing the
// main window ends the utility.
#include <QApplication>
#include <exception>

#include "ui/core/texts.h"

namespace vsk::ui {

class TMainForm;

// The widget style: it draws a group box's caption on the frame line.
inline constexpr const char* kWidgetStyle = "Windows";

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // Closing `form` ends the message loop.
    void SetMainForm(TMainForm* form);

    // The last net: an exception that leaves an event handler is reported
    // and the loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    // The default exception report: a modal box captioned with the
    // application's title, the error icon, one "OK" and the message.
    static void ShowException(std::exception_ptr exception);

private:
    // Runs before QApplication's constructor: the main window scales with
    // the font resolution by itself and the progress window must not scale
    // at all, so Qt's own scaling of every window is switched off.
    static int& PrepareEnvironment(int& argc);
};

}  // namespace vsk::ui
