#include "ui/translation_form.h"

#include <QCoreApplication>
#include <QFile>
#include <QShowEvent>

#include "ui/fonts.h"
#include "ui/message_box.h"

namespace vsk::ui {

namespace {

// Labels are sized to their text: the stand-in fonts are not as narrow as
// the original, and a label kept at its designed width would cut its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint position, QFont font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->move(position);
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setGeometry(geometry);
    return edit;
}

// A long path shows its beginning; the rest can be scrolled into view.
void ShowPath(QLineEdit* edit, const std::string& path) {
    edit->setText(QFile::decodeName(QByteArray::fromStdString(path)));
    edit->setCursorPosition(0);
}

}  // namespace

// Pixel layout as designed: this window does not scale with the font resolution.
TTranslationForm::TTranslationForm(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TranslationForm"));
    setWindowTitle(QStringLiteral("Information"));
    setFont(ClassicFont(kSansSerifFont, 11));
    setFixedSize(461, 187);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Translating Vesko ... "), {16, 16},
                       ClassicFont(kSansSerifFont, 13, kBold));
    Edit1 = MakeEdit(this, "Edit1", {100, 61, 341, 21});
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Current file:"), {16, 104},
                       ClassicFont(kSansSerifFont, 13));
    Edit2 = MakeEdit(this, "Edit2", {100, 101, 341, 21});
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Please wait ...."), {163, 144},
                       ClassicFont(kSansSerifFont, 19, kBold));
    Label4 = MakeLabel(this, "Label4", QStringLiteral("INI-file:"), {18, 64},
                       ClassicFont(kSansSerifFont, 13));
    setTabOrder(Edit1, Edit2);
}

void TTranslationForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every run makes a new window, so every run's window is centred.
    if (!event->spontaneous()) CentreOnScreen(this);
}

engine::RunResult TTranslationForm::RunTranslation(const QString& languageFile, const QString& startFolder,
                                                   const QString& tempFolder) {
    engine::RunSettings settings;
    settings.tempFolder = QFile::encodeName(tempFolder).toStdString();
    return engine::RunTranslation(QFile::encodeName(languageFile).toStdString(),
                                  QFile::encodeName(startFolder).toStdString(), settings, *this);
}

void TTranslationForm::ShowLanguageFile(const std::string& path) { ShowPath(Edit1, path); }

void TTranslationForm::ShowFormFile(const std::string& path) { ShowPath(Edit2, path); }

// Once per form file, right after Edit2 got its path: the windows repaint and
// the user's input is handled here, and nowhere else during a run.
void TTranslationForm::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TTranslationForm::LanguageFileNotFound() { ShowError(QStringLiteral("Language file not found!")); }

}  // namespace vsk::ui
