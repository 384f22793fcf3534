#pragma once
// The main window: the language choice and the Start and Exit buttons.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/radio_group.h"

namespace vsk::ui {

// The ten languages, in the order of the radio group; the file lies in the
// utility's own folder.
struct Language {
    const char* name;
    const char* file;
};
inline constexpr Language kLanguages[] = {
    {"Danish", "VSKLANG.DK"},      {"Dutch", "VSKLANG.NED"},    {"Finnish", "VSKLANG.FIN"},
    {"French", "VSKLANG.FR"},      {"German", "VSKLANG.GER"},   {"Hungarian", "VSKLANG.HUN"},
    {"Italian", "VSKLANG.ITA"},    {"Portuguese", "VSKLANG.POR"}, {"Russian", "VSKLANG.RUS"},
    {"Spanish", "VSKLANG.SPA"},
};

// Where users write to and where the translation tool is offered.
inline constexpr const char* kSupportEmail = "support@vesko.example";
inline constexpr const char* kWebAddress = "www.vesko.example";

// The folder of the running executable, ending in a separator.
QString UtilityFolder();

// The font resolution the window was designed at.
inline constexpr int kDesignDpi = 96;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // The utility's own window: it works on the folder of the executable.
    TMainForm();
    // For tests: another folder in place of the executable's, and a font
    // resolution in place of the screen's (0: the screen's).
    TMainForm(const QString& utilityFolder, int fontDpi);

    const QString& Folder() const { return folder_; }
    bool Running() const { return running_; }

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
    int Scale(int pixels) const;
    QRect Scale(QRect designed) const;
    void FitOuterSize();

    QString folder_;
    int fontDpi_;
    bool running_ = false;
    bool closeRequested_ = false;
    bool shownBefore_ = false;
};

}  // namespace vsk::ui
