/*
 * Builds the main window from the core's layout table and passes its presses and close requests to
 * handlers_. The handlers answer through the private MainWindow side of the class: they ask for
 * the chosen item, show messages, make and free progress windows, and close the window. Every size
 * from the table goes through Scale with fontDpi_, so that is settled before a control is made.
 * The table gives the outer size, which can only be met after the first show, when the frame is
 * known.
 */
#include "ui/qt/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <string>
#include <vector>

#include "ui/qt/fonts.h"
#include "ui/qt/message_box.h"
#include "ui/qt/translation_form.h"

namespace vsk::ui {

namespace {

// The core's lines are read as UTF-8; the names and captions of the layout table are read as
// Latin-1.
QStringList Lines(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << QString::fromStdString(line);
    return list;
}

// Without a screen the design resolution serves, so that layout sizes stay as designed.
int ScreenFontDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : kDesignDpi;
}

// The memos serve as multi-line labels: no border, the button face behind
// them, lines wrapped at their width; the user may still click and type.
void MakeLabelLike(QPlainTextEdit* memo) {
    memo->setFrameShape(QFrame::NoFrame);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WordWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Otherwise Tab would type a tab into the memo and the keyboard could not leave it.
    memo->setTabChangesFocus(true);
    // Qt's wider default margin would take room from the text, and without scroll bars a line
    // pushed out has no bar to reach it by.
    memo->document()->setDocumentMargin(1);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    memo->setPalette(palette);
}

}  // namespace

QString UtilityFolder() {
    // The path goes to the core and back as bytes in the file system's encoding, so that letters
    // beyond ASCII survive both ways.
    const std::string executable = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    return QDir::toNativeSeparators(QFile::decodeName(UtilityFolderOf(executable).c_str()));
}

TMainForm::TMainForm() : TMainForm(UtilityFolder(), 0) {}

// handlers_ receives this window before any control exists, so its constructor must not call back:
// ItemIndex would read an unset RadioGroup1.
TMainForm::TMainForm(const QString& utilityFolder, int fontDpi)
    : folder_(utilityFolder),
      fontDpi_(fontDpi > 0 ? fontDpi : ScreenFontDpi()),
      handlers_(*this, QFile::encodeName(utilityFolder).toStdString()) {
    const FormLayout& layout = MainFormLayout();
    setObjectName(QString::fromLatin1(layout.name));
    // The window has no caption of its own and shows its name.
    setWindowTitle(QString::fromLatin1(layout.caption));
    setFont(ClassicFont(layout.font, fontDpi_));
    // Provisional: this sets the inside of the window, and FitOuterSize takes the frame off once
    // there is one.
    resize(Scale(layout.size.width), Scale(layout.size.height));

    const ControlLayout& label1 = ControlOf(layout, "Label1");
    Label1 = new QLabel(QString::fromLatin1(label1.text), this);
    Label1->setObjectName(QString::fromLatin1(label1.name));
    Label1->setFont(ClassicFont(label1.font, fontDpi_));
    // Sized to its text, whatever font stands in.
    Label1->move(Scale(label1.bounds.left), Scale(label1.bounds.top));
    // Has to follow setFont, as it measures the text in the label's current font.
    Label1->adjustSize();

    const ControlLayout& group = ControlOf(layout, "RadioGroup1");
    QStringList items;
    // Items keep the order of kLanguages, so ItemIndex is also the index into that table.
    for (const Language& language : kLanguages) items << QString::fromLatin1(language.name);
    RadioGroup1 = new TRadioGroup(QString::fromLatin1(group.text), items, kRadioGroupColumns, this);
    RadioGroup1->setObjectName(QString::fromLatin1(group.name));
    RadioGroup1->setFont(ClassicFont(group.font, fontDpi_));
    {
        QPalette palette = RadioGroup1->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, Qt::black);
        RadioGroup1->setPalette(palette);
        // Without this the group would not paint the Window colour chosen above.
        RadioGroup1->setAutoFillBackground(true);
    }
    RadioGroup1->setGeometry(Scale(group.bounds));
    RadioGroup1->SetItemIndex(0);

    const ControlLayout& memo1 = ControlOf(layout, "Memo1");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QString::fromLatin1(memo1.name));
    Memo1->setFont(ClassicFont(memo1.font, fontDpi_));
    MakeLabelLike(Memo1);
    Memo1->setPlainText(Lines(Memo1Lines()).join(QLatin1Char('\n')));
    Memo1->setGeometry(Scale(memo1.bounds));

    // Enter presses a button only while it has the focus (autoDefault outside a
    // dialog); there is no default and no cancel button.
    const ControlLayout& button1 = ControlOf(layout, "Button1");
    Button1 = new QPushButton(QString::fromLatin1(button1.text), this);
    Button1->setObjectName(QString::fromLatin1(button1.name));
    Button1->setFont(ClassicFont(button1.font, fontDpi_));
    Button1->setAutoDefault(true);
    Button1->setGeometry(Scale(button1.bounds));
    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);

    // The window's font.
    const ControlLayout& button2 = ControlOf(layout, "Button2");
    Button2 = new QPushButton(QString::fromLatin1(button2.text), this);
    Button2->setObjectName(QString::fromLatin1(button2.name));
    Button2->setAutoDefault(true);
    Button2->setGeometry(Scale(button2.bounds));
    connect(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);

    const ControlLayout& memo2 = ControlOf(layout, "Memo2");
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QString::fromLatin1(memo2.name));
    Memo2->setFont(ClassicFont(memo2.font, fontDpi_));
    MakeLabelLike(Memo2);
    Memo2->setPlainText(Lines(Memo2Lines()).join(QLatin1Char('\n')));
    Memo2->setGeometry(Scale(memo2.bounds));

    // The tab order of the layout table.
    setTabOrder(RadioGroup1, Memo1);
    // Each call puts its second widget right after its first, so the chain is built from front to
    // back.
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Memo2);
}

// Starts from the table's caption, not the current title, so a second call does not add the folder
// twice.
void TMainForm::ShowWorkFolder() {
    setWindowTitle(QString::fromLatin1(MainFormLayout().caption) + QStringLiteral(" - ") + folder_);
}

// The member hides the free function of the same name; without the qualifier it would call itself.
int TMainForm::Scale(int pixels) const { return vsk::ui::Scale(pixels, fontDpi_); }

QRect TMainForm::Scale(Rect designed) const {
    const Rect r = vsk::ui::Scale(designed, fontDpi_);
    return {r.left, r.top, r.width, r.height};
}

// The designed size is the outer one, frame included; the frame is known only
// once the window manager has framed the window.
void TMainForm::FitOuterSize() {
    // Outer minus inner size: for an outer width of 400 and a frame adding 2, the inside becomes
    // 398.
    const QSize frame = frameGeometry().size() - geometry().size();
    const Size outer = MainFormLayout().size;
    resize(Scale(outer.width) - frame.width(), Scale(outer.height) - frame.height());
    CentreOnScreen(this);
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; refitting
    // then would undo the user's own size and place.
    if (shownBefore_ || event->spontaneous()) return;
    shownBefore_ = true;
    FitOuterSize();
    // The frame may be reported only after this event, so the size is checked once more from the
    // event loop and refitted only if it is off.
    QTimer::singleShot(0, this, [this] {
        const Size outer = MainFormLayout().size;
        if (frameGeometry().size() != QSize(Scale(outer.width), Scale(outer.height))) FitOuterSize();
    });
}

void TMainForm::Button1Click() { handlers_.Button1Click(); }

void TMainForm::Button2Click() { handlers_.Button2Click(); }

// A refused close leaves the window open, as during a run. Closed is emitted inside the event,
// while the window is still visible.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (!handlers_.CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

int TMainForm::ItemIndex() const { return RadioGroup1->ItemIndex(); }

void TMainForm::ShowMessage(const Message& message) { vsk::ui::ShowMessage(message); }

ProgressWindow& TMainForm::CreateProgressWindow() {
    // As a child of this window, a progress window that is never freed, as after a failed run,
    // goes with it.
    auto* progress = new TTranslationForm(this);
    progress->show();
    progress->raise();
    return *progress;
}

// Deletes at once, so the window is gone before the handler's next step, such as the closing
// message.
void TMainForm::FreeProgressWindow(ProgressWindow& window) { delete dynamic_cast<TTranslationForm*>(&window); }

// Passes through closeEvent, so CloseQuery must agree by then or the window stays.
void TMainForm::CloseMainWindow() { close(); }

}  // namespace vsk::ui
