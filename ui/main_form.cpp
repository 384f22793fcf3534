#include "ui/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <exception>

#include "engine/run.h"
#include "platform/files.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/translation_form.h"

namespace vsk::ui {

namespace {

QStringList Memo1Lines() {
    return {
        QStringLiteral("This utility will translate the Vesko files to another language."),
        QStringLiteral("The current Vesko files will be overwritten, so make sure"),
        QStringLiteral("you have a backup before proceeding."),
        QString(),
        QStringLiteral("If you have any problems with this utility, please send an Email"),
        QStringLiteral("to %1. ").arg(QLatin1String(kSupportEmail)),
    };
}

QStringList Memo2Lines() {
    return {
        QStringLiteral("If you need to translate Vesko to another language, a special"),
        QStringLiteral("utility for translating Vesko is available from our web site at "),
        QStringLiteral("%1 that makes translation very easy.").arg(QLatin1String(kWebAddress)),
    };
}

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
    memo->setTabChangesFocus(true);
    memo->document()->setDocumentMargin(1);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    memo->setPalette(palette);
}

}  // namespace

QString UtilityFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

TMainForm::TMainForm() : TMainForm(UtilityFolder(), 0) {}

TMainForm::TMainForm(const QString& utilityFolder, int fontDpi)
    : folder_(utilityFolder), fontDpi_(fontDpi > 0 ? fontDpi : ScreenFontDpi()) {
    setObjectName(QStringLiteral("MainForm"));
    // The window has no caption of its own and shows its name.
    setWindowTitle(objectName());
    setFont(ClassicFont(kSansSerifFont, Scale(11)));
    resize(Scale(434), Scale(416));

    Label1 = new QLabel(QString::fromLatin1(kApplicationTitle), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(ClassicFont(kSansSerifFont, Scale(19), kBold | kItalic));
    // Sized to its text, whatever font stands in.
    Label1->move(Scale(12), Scale(12));
    Label1->adjustSize();

    QStringList items;
    for (const Language& language : kLanguages) items << QString::fromLatin1(language.name);
    RadioGroup1 = new TRadioGroup(QStringLiteral("Select your language"), items, 4, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setFont(ClassicFont(kSansSerifFont, Scale(11), kBold));
    {
        QPalette palette = RadioGroup1->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, Qt::black);
        RadioGroup1->setPalette(palette);
        RadioGroup1->setAutoFillBackground(true);
    }
    RadioGroup1->setGeometry(Scale(QRect(16, 168, 393, 89)));
    RadioGroup1->SetItemIndex(0);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(ClassicFont(kSansSerifFont, Scale(13)));
    MakeLabelLike(Memo1);
    Memo1->setPlainText(Memo1Lines().join(QLatin1Char('\n')));
    Memo1->setGeometry(Scale(QRect(17, 48, 384, 97)));

    // Enter presses a button only while it has the focus (autoDefault outside a
    // dialog); there is no default and no cancel button.
    Button1 = new QPushButton(QStringLiteral("Start translation"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(ClassicFont(kSansSerifFont, Scale(11)));
    Button1->setAutoDefault(true);
    Button1->setGeometry(Scale(QRect(96, 352, 113, 25)));
    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);

    Button2 = new QPushButton(QStringLiteral("Exit"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(true);
    Button2->setGeometry(Scale(QRect(216, 352, 113, 25)));
    connect(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFont(ClassicFont(kArialFont, Scale(12)));
    MakeLabelLike(Memo2);
    Memo2->setPlainText(Memo2Lines().join(QLatin1Char('\n')));
    Memo2->setGeometry(Scale(QRect(17, 280, 384, 57)));

    setTabOrder(RadioGroup1, Memo1);
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Memo2);
}

int TMainForm::Scale(int pixels) const {
    return static_cast<int>((static_cast<long long>(pixels) * fontDpi_ * 2 + kDesignDpi) / (2 * kDesignDpi));
}

QRect TMainForm::Scale(QRect designed) const {
    return {Scale(designed.x()), Scale(designed.y()), Scale(designed.width()), Scale(designed.height())};
}

// The designed size is the outer one, frame included; the frame is known only
// once the window manager has framed the window.
void TMainForm::FitOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(Scale(434) - frame.width(), Scale(416) - frame.height());
    CentreOnScreen(this);
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownBefore_ || event->spontaneous()) return;
    shownBefore_ = true;
    FitOuterSize();
    QTimer::singleShot(0, this, [this] {
        if (frameGeometry().size() != QSize(Scale(434), Scale(416))) FitOuterSize();
    });
}

void TMainForm::Button1Click() {
    // The run lets events through once per form file; a second start from
    // there would run inside the first on the same temporary files.
    if (running_) return;

    // 1, 2: the language file for the chosen item, in the utility's folder.
    QString path;
    const int index = RadioGroup1->ItemIndex();
    if (index >= 0 && index < static_cast<int>(std::size(kLanguages)))
        path = folder_ + QString::fromLatin1(kLanguages[index].file);
    // 3: no item chosen.
    if (path.isEmpty()) return;
    // 4: a folder of that name does not count.
    if (!platform::FileExists(QFile::encodeName(path).toStdString())) {
        ShowError(QStringLiteral("File ") + path + QStringLiteral(" not found!"));
        return;
    }

    running_ = true;
    engine::RunResult result;
    try {
        // 5: shown without being modal, in front of the main window.
        auto* progress = new TTranslationForm(this);
        progress->show();
        progress->raise();
        // 6: the whole run happens in here.
        result = progress->RunTranslation(path, folder_, folder_);
        // 7
        delete progress;
    } catch (...) {
        // The rest of the steps is skipped; the progress window stays with
        // the paths at which the run stopped, and the main window stays open.
        running_ = false;
        TApplication::ShowException(std::current_exception());
        if (closeRequested_) close();
        return;
    }
    running_ = false;

    // The language file went away after the check: the run has said so, and
    // announcing a finished translation would report a failure as success.
    if (result == engine::RunResult::LanguageFileNotFound) {
        if (closeRequested_) close();
        return;
    }
    // 8
    ShowInformation(QStringLiteral("The translation is finished!"));
    // 9: closing the main window ends the utility.
    close();
}

void TMainForm::Button2Click() { close(); }

void TMainForm::closeEvent(QCloseEvent* event) {
    // A close during a run waits for the run: the handler still needs this
    // window and the progress window.
    if (running_) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

}  // namespace vsk::ui
