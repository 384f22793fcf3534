// The main window as the user meets it: its layout, its settings and the
// Start handler's answers that need no run.
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ui/qt/fonts.h"
#include "ui/qt/main_form.h"
#include "ui/qt/testing/fixture.h"
#include "ui/qt/testing/modal_answerer.h"
#include "ui/qt/testing/test_main.h"

using namespace vsk::ui;
using namespace vsk::ui::testing;

namespace {

// QTemporaryDir's path has no trailing separator, but the form's folder needs one, because the
// file name is put straight after it in the expected messages.
QString Folder(const QTemporaryDir& dir) { return QDir::toNativeSeparators(dir.path()) + QDir::separator(); }

// Reads the visible text by widget kind. QAbstractButton covers the push buttons, and TRadioGroup
// is read through QGroupBox as its title. Any other widget gives an empty string.
QString TextOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
    return {};
}

}  // namespace

// Most tests build their own form with a resolution of 96, where design pixels equal screen
// pixels, so the expected numbers do not depend on the machine's screen. A function ending in
// _data supplies the rows for the test of the same name. The message boxes are modal, so a
// ModalAnswerer has to exist before any step that may open one.
class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void components_data();
    void components();
    void window();
    void controlsKeepPlaceOnResize();
    void scalesWithFontResolution();
    void languageChoice_data();
    void languageChoice();
    void memoLines_data();
    void memoLines();
    void memosLookLikeLabels();
    void substituteFontsAreUsed();
    void textsFitTheirLabels();
    void tabOrder();
    void enterAndEscape();
    void missingLanguageFile_data();
    void missingLanguageFile();
    void missingBoxAnsweredByKeys_data();
    void missingBoxAnsweredByKeys();
    void onlyTheExactNameInTheOwnFolderCounts_data();
    void onlyTheExactNameInTheOwnFolderCounts();
    void noItemChosenDoesNothing();
    void exitEndsWithoutRun();
    void ownFolderIsTheExecutables();
};

// Each row is named after a control's object name, and components() uses that name to find the
// control.
void MainFormTest::components_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // Only the position of this rectangle is compared; the label's size follows its font.
    QTest::newRow("Label1") << "QLabel" << QRect(12, 12, 206, 24) << "Vesko Translator" << "MS Sans Serif" << 19
                            << true << true;
    QTest::newRow("RadioGroup1") << "vsk::ui::TRadioGroup" << QRect(16, 168, 393, 89) << "Select your language"
                                 << "MS Sans Serif" << 11 << true << false;
    // An empty text means the text is not compared here; memoLines() checks the memos line by
    // line.
    QTest::newRow("Memo1") << "QPlainTextEdit" << QRect(17, 48, 384, 97) << QString() << "MS Sans Serif" << 13
                           << false << false;
    QTest::newRow("Button1") << "QPushButton" << QRect(96, 352, 113, 25) << "Start translation" << "MS Sans Serif"
                             << 11 << false << false;
    QTest::newRow("Button2") << "QPushButton" << QRect(216, 352, 113, 25) << "Exit" << "MS Sans Serif" << 11
                             << false << false;
    QTest::newRow("Memo2") << "QPlainTextEdit" << QRect(17, 280, 384, 57) << QString() << "Arial" << 12 << false
                           << false;
}

void MainFormTest::components() {
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    TMainForm form(QDir::tempPath() + QDir::separator(), 96);
    // findChild also searches deeper levels, so the parent is checked separately below.
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w != nullptr);
    QCOMPARE(w->parentWidget(), &form);
    // The meta-object gives the class name with its namespace, and it names the base class if
    // Q_OBJECT is left out of a derived one.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    if (qobject_cast<QLabel*>(w) != nullptr) {
        // Sized to its text (the designed size was the text's size in the original font).
        QCOMPARE(w->pos(), geometry.topLeft());
        QCOMPARE(w->size(), w->sizeHint());
    } else {
        QCOMPARE(w->geometry(), geometry);
    }
    if (!text.isEmpty()) QCOMPARE(TextOf(w), text);
    QCOMPARE(w->font().family(), family);
    QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->font().italic(), italic);
}

void MainFormTest::window() {
    TMainForm form(QDir::tempPath() + QDir::separator(), 96);
    QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(QString::fromLatin1(form.metaObject()->className()), QStringLiteral("vsk::ui::TMainForm"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Vesko Translator"));
    QCOMPARE(form.windowTitle(), QStringLiteral("MainForm"));
    // The window's font: "MS Sans Serif", 11 pixels, regular, window-text colour.
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.font().pixelSize(), 11);
    QVERIFY(!form.font().bold() && !form.font().italic());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // This is the outer size, frame included. The form may correct it from a timer once the frame
    // is known, so the comparison is retried.
    QTRY_COMPARE(form.frameGeometry().size(), QSize(434, 416));
    const QRect screen = form.screen()->geometry();
    // On a 1024 x 768 screen the corner is at (1024 - 434) / 2 = 295 and (768 - 416) / 2 = 176. On
    // a smaller screen max() holds the window at the screen's top left corner.
    QCOMPARE(form.frameGeometry().topLeft(),
             QPoint(screen.left() + std::max(0, (screen.width() - 434) / 2),
                    screen.top() + std::max(0, (screen.height() - 416) / 2)));

    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // A window of fixed size would have equal minimum and maximum sizes.
    QVERIFY(form.minimumSize() != form.maximumSize());  // sizeable
    QVERIFY(!QGuiApplication::windowIcon().isNull());

    // No default and no cancel button.
    QVERIFY(!form.Button1->isDefault());
    // Both buttons are autoDefault, which outside a dialog does not make either of them the
    // default.
    QVERIFY(!form.Button2->isDefault());
    // Six components, declared in this order.
    QStringList names;
    // children() lists objects in the order they were created and may hold objects that are not
    // widgets, hence the filter. Creating the controls in another order in the constructor breaks
    // this check.
    for (QObject* child : form.children())
        if (child->isWidgetType()) names << child->objectName();
    QCOMPARE(names, (QStringList{"Label1", "RadioGroup1", "Memo1", "Button1", "Button2", "Memo2"}));
}

// The controls have fixed geometry and no layout manager, so a larger window only adds empty
// space.
void MainFormTest::controlsKeepPlaceOnResize() {
    TMainForm form(QDir::tempPath() + QDir::separator(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect before = form.Button2->geometry();
    form.resize(700, 600);
    // The window system may apply the new size later, so the check waits for it.
    QTRY_COMPARE(form.size(), QSize(700, 600));
    QCOMPARE(form.Button2->geometry(), before);
    QCOMPARE(form.RadioGroup1->geometry(), QRect(16, 168, 393, 89));
}

// Laid out at 96 pixels per inch, the window grows with the font resolution.
void MainFormTest::scalesWithFontResolution() {
    TMainForm form(QDir::tempPath() + QDir::separator(), 120);
    // Each length is multiplied by 120 / 96 = 1.25 and rounded: 113 gives 141.25, so 141, and 25
    // gives 31.25, so 31.
    QCOMPARE(form.Button1->geometry(), QRect(120, 440, 141, 31));
    QCOMPARE(form.RadioGroup1->geometry(), QRect(20, 210, 491, 111));
    // Font heights round the same way: 19 gives 23.75, so 24, and the window's 11 gives 13.75, so
    // 14.
    QCOMPARE(form.Label1->font().pixelSize(), 24);
    QCOMPARE(form.Memo2->font().pixelSize(), 15);
    QCOMPARE(form.font().pixelSize(), 14);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The width shows that a half rounds up: 434 * 1.25 = 542.5 becomes 543.
    QTRY_COMPARE(form.frameGeometry().size(), QSize(543, 520));
}

// The rows follow the order of the group's items. Counting from 0, the column is index / 3 + 1 and
// the row index % 3 + 1: German has index 4, so column 2 and row 2; Spanish has index 9, so column
// 4 and row 1.
void MainFormTest::languageChoice_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("file");
    const struct {
        const char* item;
        int column, row;
        const char* file;
    } rows[] = {
        {"Danish", 1, 1, "VSKLANG.DK"},      {"Dutch", 1, 2, "VSKLANG.NED"},     {"Finnish", 1, 3, "VSKLANG.FIN"},
        {"French", 2, 1, "VSKLANG.FR"},      {"German", 2, 2, "VSKLANG.GER"},    {"Hungarian", 2, 3, "VSKLANG.HUN"},
        {"Italian", 3, 1, "VSKLANG.ITA"},    {"Portuguese", 3, 2, "VSKLANG.POR"}, {"Russian", 3, 3, "VSKLANG.RUS"},
        {"Spanish", 4, 1, "VSKLANG.SPA"},
    };
    // The counter becomes the item index, so inserting a language in the middle moves the index of
    // each later row.
    int index = 0;
    for (const auto& r : rows) {
        QTest::newRow(r.item) << index << r.item << r.column << r.row << r.file;
        ++index;
    }
}

// Four columns filled top to bottom, three a column; the item picks the file.
void MainFormTest::languageChoice() {
    QFETCH(int, index);
    QFETCH(QString, item);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, file);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TMainForm form(Folder(dir), 96);
    QCOMPARE(form.RadioGroup1->ItemIndex(), 0);  // Danish at start
    QCOMPARE(form.RadioGroup1->Columns(), 4);
    const QList<QRadioButton*>& buttons = form.RadioGroup1->Buttons();
    // Checked before the lookup, so that buttons[index] stays in range for indexes 0 to 9.
    QCOMPARE(buttons.size(), 10);
    QRadioButton* button = buttons[index];
    QCOMPARE(button->text(), item);
    QVERIFY(form.RadioGroup1->rect().contains(button->geometry()));
    // The column and row from the positions of all items.
    QList<int> lefts, tops;
    // Collects the distinct left and top edges. After sorting, a button's place in each list gives
    // its column and row without repeating the group's own arithmetic.
    for (QRadioButton* b : buttons) {
        if (!lefts.contains(b->x())) lefts << b->x();
        if (!tops.contains(b->y())) tops << b->y();
    }
    std::sort(lefts.begin(), lefts.end());
    std::sort(tops.begin(), tops.end());
    // Ten items must share exactly four left edges and three top edges; a button one pixel out of
    // line would add another and fail.
    QCOMPARE(lefts.size(), 4);
    QCOMPARE(tops.size(), 3);
    QCOMPARE(lefts.indexOf(button->x()) + 1, column);
    QCOMPARE(tops.indexOf(button->y()) + 1, row);
    // The caption stays clear of the first row.
    QVERIFY(button->y() >= QFontMetrics(form.RadioGroup1->font()).height());

    form.RadioGroup1->SetItemIndex(index);
    QVERIFY(button->isChecked());
    ModalAnswerer answerer;
    // The folder is empty, so the handler stops at the missing file and names it. The message
    // therefore shows which file the item chose: index 4 must ask for VSKLANG.GER.
    form.Button1Click();
    QCOMPARE(answerer.Seen().size(), 1);
    QCOMPARE(answerer.Seen()[0].text, "File " + Folder(dir) + file + " not found!");
}

void MainFormTest::memoLines_data() {
    QTest::addColumn<QStringList>("lines");
    // The lines are compared exactly, including the empty line and the space at the end of the
    // last one.
    QTest::newRow("Memo1") << QStringList{
        "This utility will translate the Vesko files to another language.",
        "The current Vesko files will be overwritten, so make sure",
        "you have a backup before proceeding.",
        "",
        "If you have any problems with this utility, please send an Email",
        QStringLiteral("to %1. ").arg(QLatin1String(kSupportEmail)),
    };
    QTest::newRow("Memo2") << QStringList{
        "If you need to translate Vesko to another language, a special",
        "utility for translating Vesko is available from our web site at ",
        QStringLiteral("%1 that makes translation very easy.").arg(QLatin1String(kWebAddress)),
    };
}

void MainFormTest::memoLines() {
    QFETCH(QStringList, lines);
    TMainForm form(QDir::tempPath() + QDir::separator(), 96);
    auto* memo = form.findChild<QPlainTextEdit*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(memo != nullptr);
    // split() keeps empty parts by default, so the blank line in Memo1 stays an entry of the list.
    QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')), lines);
}

void MainFormTest::memosLookLikeLabels() {
    TMainForm form(QDir::tempPath() + QDir::separator(), 96);
    for (QPlainTextEdit* memo : {form.Memo1, form.Memo2}) {
        QCOMPARE(memo->frameShape(), QFrame::NoFrame);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Compared with the form's own palette instead of a fixed colour, so the test does not
        // depend on the system's colours.
        QCOMPARE(memo->palette().color(QPalette::Base), form.palette().color(QPalette::Button));
        // The memos look like labels, yet the user may still type in them.
        QVERIFY(!memo->isReadOnly());
        QVERIFY(memo->tabChangesFocus());
    }
    QCOMPARE(form.RadioGroup1->palette().color(QPalette::Window), form.palette().color(QPalette::Button));
    QCOMPARE(form.RadioGroup1->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void MainFormTest::substituteFontsAreUsed() {
    TMainForm form(QDir::tempPath() + QDir::separator(), 96);
    const QString liberation = QStringLiteral("Liberation Sans");
    // QFontInfo reports the font really used. If asking for Liberation Sans by name gives another
    // family, it is not installed and the test has nothing to measure.
    if (QFontInfo(QFont(liberation)).family() != liberation)
        QSKIP("Liberation Sans is not installed (Debian package fonts-liberation)");
    QCOMPARE(FontSubstitutes(kSansSerifFont).first(), liberation);
    QCOMPARE(FontSubstitutes(kArialFont).first(), liberation);
    // Covers both replaced families: Label1 and Button1 ask for "MS Sans Serif", Memo2 for
    // "Arial".
    for (QWidget* w : {static_cast<QWidget*>(form.Label1), static_cast<QWidget*>(form.Memo2),
                       static_cast<QWidget*>(form.Button1)}) {
        const QFontInfo info(w->font());
        QCOMPARE(info.family(), liberation);
        QCOMPARE(info.pixelSize(), w->font().pixelSize());
    }
}

// Whole texts, clear of what lies below.
void MainFormTest::textsFitTheirLabels() {
    TMainForm form(QDir::tempPath() + QDir::separator(), 96);
    const QFontMetrics metrics(form.Label1->font());
    QVERIFY(metrics.horizontalAdvance(form.Label1->text()) <= form.Label1->width());
    QVERIFY(metrics.height() <= form.Label1->height());
    QVERIFY(form.Label1->geometry().bottom() < form.Memo1->y());
    for (QPushButton* b : {form.Button1, form.Button2})
        QVERIFY(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width());
}

void MainFormTest::tabOrder() {
    TMainForm form(QDir::tempPath() + QDir::separator(), 96);
    form.show();
    // Keyboard focus belongs to the active window; without activation focusWidget() could be null
    // and the key clicks would have no target.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // No control is named to take the focus first: the first of the tab order gets it.
    QTRY_COMPARE(QApplication::focusWidget(), form.RadioGroup1->Buttons()[0]);

    // Starts from the group's chosen button and ends there again, so the last step also checks
    // that Tab wraps around. Memo1 comes first, which shows that one Tab leaves the whole group
    // instead of visiting its other items.
    const QList<QWidget*> order = {form.Memo1, form.Button1, form.Button2, form.Memo2,
                                   form.RadioGroup1->Buttons()[0]};
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // The group is entered at its chosen item.
    form.RadioGroup1->SetItemIndex(4);
    // Memo2 is last in the order, so the next Tab wraps into the group.
    form.Memo2->setFocus();
    QTest::keyClick(form.Memo2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.RadioGroup1->Buttons()[4]);
    // Inside the group the arrow keys choose.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The arrow key moves the choice and the focus together, from item 4 to item 5, the next one
    // down in the same column.
    QCOMPARE(form.RadioGroup1->ItemIndex(), 5);
    QCOMPARE(QApplication::focusWidget(), form.RadioGroup1->Buttons()[5]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Memo1);
}

// Enter presses only the focused button; Esc closes nothing.
void MainFormTest::enterAndEscape() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TMainForm form(Folder(dir), 96);
    QSignalSpy closed(&form, &TMainForm::Closed);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ModalAnswerer answerer;

    form.RadioGroup1->Buttons()[0]->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Sent to the window itself as well, because a QDialog would close on Esc and this plain
    // QWidget must not.
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QCOMPARE(answerer.Seen().size(), 0);
    QCOMPARE(closed.count(), 0);

    form.Button1->setFocus();
    QTest::keyClick(form.Button1, Qt::Key_Return);
    QCOMPARE(answerer.Seen().size(), 1);  // the language file is missing
    QVERIFY(form.isVisible());

    form.Button2->setFocus();
    // Key_Enter is the keypad key and Key_Return the main one, so both are covered between the two
    // buttons.
    QTest::keyClick(form.Button2, Qt::Key_Enter);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form.isVisible());
    // Still one box, the one from Start: leaving with Exit asks nothing.
    QCOMPARE(answerer.Seen().size(), 1);
}

void MainFormTest::missingLanguageFile_data() {
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::newRow("no file") << false;
    // A folder with the right name must count as missing, so a plain test for existence would not
    // be enough.
    QTest::newRow("a folder of that name") << true;
}

void MainFormTest::missingLanguageFile() {
    QFETCH(bool, folderInItsPlace);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (folderInItsPlace) QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("VSKLANG.DK")));
    TMainForm form(Folder(dir), 96);
    QSignalSpy closed(&form, &TMainForm::Closed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Taken after the window is exposed and compared after the box has closed, to show that the
    // failed start leaves the window where it was.
    const QRect geometryBefore = form.geometry();

    ModalAnswerer answerer;
    answerer.onBox = [](QMessageBox*) {
        // No progress window is made for a missing file.
        QVERIFY(qApp->findChild<QWidget*>(QStringLiteral("TranslationForm")) == nullptr);
    };
    // A real click also tests the connection from the button to the handler, which a direct call
    // of Button1Click() would pass by.
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    QCOMPARE(answerer.Seen().size(), 1);
    const SeenBox& box = answerer.Seen()[0];
    QCOMPARE(box.text, "File " + Folder(dir) + "VSKLANG.DK not found!");
    QCOMPARE(box.caption, QStringLiteral("Error"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY(box.okIsDefault);
    QVERIFY(box.okIsEscape);
    QVERIFY(box.applicationModal);
    QVERIFY(box.centred);
    // While the box is open, the main window is the one other window on show.
    QCOMPARE(box.visibleWindows, QStringList{"MainForm"});
    // The window stays open and unchanged; nothing was written.
    QVERIFY(form.isVisible());
    QCOMPARE(form.geometry(), geometryBefore);
    QCOMPARE(closed.count(), 0);
    QVERIFY(form.findChild<QWidget*>(QStringLiteral("TranslationForm")) == nullptr);
    // NoDotAndDotDot leaves out the two standard entries, so an untouched folder lists as empty,
    // or as the one subfolder made above.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             folderInItsPlace ? QStringList{"VSKLANG.DK"} : QStringList{});
}

void MainFormTest::missingBoxAnsweredByKeys_data() {
    QTest::addColumn<int>("answer");
    // The enum travels through the table as an int, which QTest can store without a registered
    // type, and is cast back in the test.
    QTest::newRow("Enter") << static_cast<int>(ModalAnswerer::Answer::PressEnter);
    QTest::newRow("Esc") << static_cast<int>(ModalAnswerer::Answer::PressEscape);
}

// Both keys must close the box through its single OK button; otherwise the call below would not
// come back through the chosen answer.
void MainFormTest::missingBoxAnsweredByKeys() {
    QFETCH(int, answer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TMainForm form(Folder(dir), 96);
    ModalAnswerer answerer(static_cast<ModalAnswerer::Answer>(answer));
    form.Button1Click();
    QCOMPARE(answerer.Seen().size(), 1);
    QVERIFY(answerer.Seen()[0].closedByAnswer);
}

void MainFormTest::onlyTheExactNameInTheOwnFolderCounts_data() {
    QTest::addColumn<QString>("placed");
    QTest::newRow("another extension") << "VSKLANG.DAN";
    // The path is appended to the own folder, so own/../current/VSKLANG.DK lands in the sibling
    // folder that the test makes its current one.
    QTest::newRow("in the current folder only") << "../current/VSKLANG.DK";
}

void MainFormTest::onlyTheExactNameInTheOwnFolderCounts() {
    QFETCH(QString, placed);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The path ends in a separator, as the form's folder must, and WriteFile's target is made by
    // joining the strings directly.
    const QString own = root.path() + QStringLiteral("/own/");
    QVERIFY(QDir().mkpath(own));
    QVERIFY(QDir().mkpath(root.path() + QStringLiteral("/current")));
    WriteFile(own + placed, CustomerFormDanish());
    const QString before = QDir::currentPath();
    // The current folder is shared by the whole process. It is put back before the first check
    // that could fail, because a failing check returns at once and would leave later tests in a
    // folder that is then deleted.
    QDir::setCurrent(root.path() + QStringLiteral("/current"));

    TMainForm form(QDir::toNativeSeparators(own), 96);
    ModalAnswerer answerer;
    form.Button1Click();
    QDir::setCurrent(before);
    QCOMPARE(answerer.Seen().size(), 1);
    // The message must name the own folder even though a matching file lies in the current one.
    QCOMPARE(answerer.Seen()[0].text, "File " + QDir::toNativeSeparators(own) + "VSKLANG.DK not found!");
}

void MainFormTest::noItemChosenDoesNothing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TMainForm form(Folder(dir), 96);
    // -1 means that no item is chosen; the loop below confirms that no button stays checked.
    form.RadioGroup1->SetItemIndex(-1);
    QCOMPARE(form.RadioGroup1->ItemIndex(), -1);
    for (QRadioButton* b : form.RadioGroup1->Buttons()) QVERIFY(!b->isChecked());
    ModalAnswerer answerer;
    form.Button1Click();
    // Lets queued work run before counting, so that a box opened late would be noticed too.
    QCoreApplication::processEvents();
    QCOMPARE(answerer.Seen().size(), 0);
    QVERIFY(form.findChild<QWidget*>(QStringLiteral("TranslationForm")) == nullptr);
}

void MainFormTest::exitEndsWithoutRun() {
    VeskoFolder vesko;
    QVERIFY(vesko.IsValid());
    // Kept as bytes and compared at the end, to show that leaving with Exit does not rewrite this
    // form file.
    const std::string formBefore = ReadFile(vesko.FormFiles()[0]);
    TMainForm form(vesko.Path(), 96);
    QSignalSpy closed(&form, &TMainForm::Closed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalAnswerer answerer;
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    // The click runs through closeEvent without a detour over the event loop, so the signal has
    // already been counted here.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(answerer.Seen().size(), 0);
    QVERIFY(form.findChild<QWidget*>(QStringLiteral("TranslationForm")) == nullptr);
    QCOMPARE(ReadFile(vesko.FormFiles()[0]), formBefore);
}

// The program's own window works on the executable's folder, whatever the
// current directory.
void MainFormTest::ownFolderIsTheExecutables() {
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    // Uses the default constructor, which asks UtilityFolder() for the folder while another
    // directory is current.
    TMainForm form;
    QDir::setCurrent(before);
    const QString expected = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
    // This second call runs after the directory has been restored, while the form took its folder
    // before that. Both must give the same path, so the current directory plays no part in the
    // result.
    QCOMPARE(UtilityFolder(), expected);
    QCOMPARE(form.Folder(), expected);
}

VSK_UI_TEST_MAIN(MainFormTest)
#include "main_form_test.moc"
