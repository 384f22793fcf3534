#pragma once
// The progress window: which language file a run uses and which form file it
// is working on. The run is an operation of this window; what it shows and
// when is the core's ProgressWindow, this is the Qt face of it.
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "ui/core/progress_window.h"

namespace vsk::ui {

class TTranslationForm : public QWidget, public ProgressWindow {
    Q_OBJECT
public:
    // `owner` (the main window) keeps the window until it is freed or until
    // the owner itself goes.
    explicit TTranslationForm(QWidget* owner);

    // Translates every form file below `startFolder` with `languageFile`; the
    // temporary files go to `tempFolder`. Failures leave by exception.
    using ProgressWindow::RunTranslation;
    engine::RunResult RunTranslation(const QString& languageFile, const QString& startFolder,
                                     const QString& tempFolder);

    void ProcessPendingEvents() override;

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLabel* Label4;

protected:
    void showEvent(QShowEvent* event) override;
    void SetEdit1Text(const std::string& text) override;
    void SetEdit2Text(const std::string& text) override;
    void ShowMessage(const Message& message) override;
};

}  // namespace vsk::ui
