#include "ui/qt/translation_form.h"

#include <QCoreApplication>
#include <QFile>
#include <QShowEvent>

#include "ui/core/layout.h"
#include "ui/qt/fonts.h"
#include "ui/qt/message_box.h"

namespace vsk::ui {

namespace {

QRect ToQRect(Rect r) { return {r.left, r.top, r.width, r.height}; }

// Labels are sized to their text: the stand-in fonts are not as narrow as
// the original, and a label kept at its designed width would cut its text.
QLabel* MakeLabel(QWidget* parent, const ControlLayout& layout) {
    auto* label = new QLabel(QString::fromLatin1(layout.text), parent);
    label->setObjectName(QString::fromLatin1(layout.name));
    label->setFont(ClassicFont(layout.font));
    label->move(layout.bounds.left, layout.bounds.top);
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const ControlLayout& layout) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(layout.name));
    edit->setReadOnly(true);
    edit->setGeometry(ToQRect(layout.bounds));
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
    const FormLayout& form = TranslationFormLayout();
    setObjectName(QString::fromLatin1(form.name));
    setWindowTitle(QString::fromLatin1(form.caption));
    setFont(ClassicFont(form.font));
    setFixedSize(form.size.width, form.size.height);

    // In the order of the description; the edits take the window's font.
    Label1 = MakeLabel(this, ControlOf(form, "Label1"));
    Edit1 = MakeEdit(this, ControlOf(form, "Edit1"));
    Label2 = MakeLabel(this, ControlOf(form, "Label2"));
    Edit2 = MakeEdit(this, ControlOf(form, "Edit2"));
    Label3 = MakeLabel(this, ControlOf(form, "Label3"));
    Label4 = MakeLabel(this, ControlOf(form, "Label4"));
    setTabOrder(Edit1, Edit2);
}

void TTranslationForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every run makes a new window, so every run's window is centred.
    if (!event->spontaneous()) CentreOnScreen(this);
}

engine::RunResult TTranslationForm::RunTranslation(const QString& languageFile, const QString& startFolder,
                                                   const QString& tempFolder) {
    return RunTranslation(QFile::encodeName(languageFile).toStdString(),
                          QFile::encodeName(startFolder).toStdString(), QFile::encodeName(tempFolder).toStdString());
}

void TTranslationForm::SetEdit1Text(const std::string& text) { ShowPath(Edit1, text); }

void TTranslationForm::SetEdit2Text(const std::string& text) { ShowPath(Edit2, text); }

// Once per form file, right after Edit2 got its path: the windows repaint and
// the user's input is handled here, and nowhere else during a run.
void TTranslationForm::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TTranslationForm::ShowMessage(const Message& message) { vsk::ui::ShowMessage(message); }

}  // namespace vsk::ui
