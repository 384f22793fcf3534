#pragma once
// The main window: the language choice and the Start and Exit buttons. What
// its handlers do is the core's MainFormHandlers; this is the Qt face.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/core/layout.h"
#include "ui/core/main_form_handlers.h"
#include "ui/core/texts.h"
#include "ui/qt/radio_group.h"

namespace vsk::ui {

// The folder of the running executable, ending in a separator (which folder
// the program works on: ui/core/work_folder.h).
QString UtilityFolder();

class TMainForm : public QWidget, private MainWindow {
    Q_OBJECT
public:
    // The utility's own window: it works on the folder of the executable.
    TMainForm();
    // For tests: another folder in place of the executable's, and a font
    // resolution in place of the screen's (0: the screen's).
    TMainForm(const QString& utilityFolder, int fontDpi);

    const QString& Folder() const { return folder_; }
    // Names the folder in the title: for a folder other than the utility's
    // own, so that the user sees which forms Start would translate.
    void ShowWorkFolder();
    bool Running() const { return handlers_.Running(); }

    QLabel* Label1;
    TRadioGroup* RadioGroup1;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPlainTextEdit* Memo2;

public slots:
    void Button1Click();
    void Button2Click();

signals:
    // The window has closed; the utility ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // MainWindow
    int ItemIndex() const override;
    void ShowMessage(const Message& message) override;
    ProgressWindow& CreateProgressWindow() override;
    void FreeProgressWindow(ProgressWindow& window) override;
    void CloseMainWindow() override;

    int Scale(int pixels) const;
    QRect Scale(Rect designed) const;
    void FitOuterSize();

    QString folder_;
    int fontDpi_;
    MainFormHandlers handlers_;
    bool shownBefore_ = false;
};

}  // namespace vsk::ui
