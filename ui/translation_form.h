#pragma once
// The progress window: which language file a run uses and which form file it
// is working on. The run is an operation of this window and writes its two
// fields through the RunObserver interface.
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "engine/run.h"

namespace vsk::ui {

class TTranslationForm : public QWidget, public engine::RunObserver {
    Q_OBJECT
public:
    // `owner` (the main window) keeps the window until it is freed or until
    // the owner itself goes.
    explicit TTranslationForm(QWidget* owner);

    // Translates every form file below `startFolder` with `languageFile`; the
    // temporary files go to `tempFolder`. Failures leave by exception.
    engine::RunResult RunTranslation(const QString& languageFile, const QString& startFolder,
                                     const QString& tempFolder);

    // RunObserver
    void ShowLanguageFile(const std::string& path) override;
    void ShowFormFile(const std::string& path) override;
    void ProcessPendingEvents() override;
    void LanguageFileNotFound() override;

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLabel* Label4;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vsk::ui
