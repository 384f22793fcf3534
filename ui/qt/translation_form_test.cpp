// The progress window: its layout and settings, and what the run sees of it.
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "ui/qt/fonts.h"
#include "ui/qt/testing/fixture.h"
#include "ui/qt/testing/modal_answerer.h"
#include "ui/qt/testing/test_main.h"
#include "ui/qt/translation_form.h"

using namespace vsk::ui;
using namespace vsk::ui::testing;

// Each test builds its own owner and window. The owner is declared first, so that a window on the
// stack is destroyed before it; in the other order the owner would try to delete a child that is
// not on the heap.
class TranslationFormTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs this with components() by the _data suffix and runs that test once for each
    // row.
    void components_data();
    void components();
    void window();
    void labelsShowTheirWholeText();
    void fieldsShowWhatTheRunWrites();
    void longPathShowsItsBeginning();
    void pendingEventsAreHandled();
    void closingOnlyHides();
    void languageFileNotFound();
};

// A row's name doubles as the object name that components() looks up. Of a label's geometry only
// the position is compared, so the 174 by 16 given for Label1 is not checked.
void TranslationFormTest::components_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Label1") << "QLabel" << QRect(16, 16, 174, 16) << "Translating Vesko ... " << 13 << true;
    QTest::newRow("Edit1") << "QLineEdit" << QRect(100, 61, 341, 21) << "" << 11 << false;
    QTest::newRow("Label2") << "QLabel" << QRect(16, 104, 65, 16) << "Current file:" << 13 << false;
    QTest::newRow("Edit2") << "QLineEdit" << QRect(100, 101, 341, 21) << "" << 11 << false;
    QTest::newRow("Label3") << "QLabel" << QRect(163, 144, 136, 24) << "Please wait ...." << 19 << true;
    QTest::newRow("Label4") << "QLabel" << QRect(18, 64, 40, 16) << "INI-file:" << 13 << false;
}

void TranslationFormTest::components() {
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    QWidget owner;
    TTranslationForm form(&owner);
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w != nullptr);
    // An exact match: a subclass with its own meta-object would fail here, while the casts below
    // would accept it.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    if (qobject_cast<QLabel*>(w) != nullptr) {
        // Sized to its text (the designed size was the text's size in the original font).
        QCOMPARE(w->pos(), geometry.topLeft());
        QCOMPARE(w->size(), w->sizeHint());
    } else {
        QCOMPARE(w->geometry(), geometry);
    }
    // QFont::family() gives the family that was asked for, so this holds even where another font
    // is substituted on screen.
    QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(w->font().bold(), bold);
    QVERIFY(!w->font().italic());
    if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), text);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QVERIFY(edit->text().isEmpty());
        QVERIFY(edit->isReadOnly());
        QVERIFY(edit->hasFrame());
        // Read-only fields remain Tab stops, so a long path can be scrolled from the keyboard.
        QVERIFY(edit->focusPolicy() & Qt::TabFocus);
    }
}

void TranslationFormTest::window() {
    QWidget owner;
    auto* form = new TTranslationForm(&owner);
    QCOMPARE(form->objectName(), QStringLiteral("TranslationForm"));
    QCOMPARE(form->parent(), &owner);
    QVERIFY(form->isWindow());
    QCOMPARE(form->windowTitle(), QStringLiteral("Information"));
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(form->font().family(), QStringLiteral("MS Sans Serif"));

    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form->minimumSize(), QSize(461, 187));
    QCOMPARE(form->maximumSize(), QSize(461, 187));

    // Shown without being modal, centred, the owner left enabled.
    form->show();
    // The frame's size may be known only once the window system has shown the window, and the
    // centring check below depends on it.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!form->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(owner.isEnabled());
    QCOMPARE(form->size(), QSize(461, 187));
    const QRect screen = form->screen()->geometry();
    const QSize outer = form->frameGeometry().size();
    // Offsets start at the screen's own corner, which need not be 0,0 when there are several
    // screens, and are never negative. On a 1920 by 1080 screen, with no frame around it, the 461
    // by 187 window would stand at 729,446.
    QCOMPARE(form->frameGeometry().topLeft(),
             QPoint(screen.left() + std::max(0, (screen.width() - outer.width()) / 2),
                    screen.top() + std::max(0, (screen.height() - outer.height()) / 2)));

    // Children are listed in creation order, so this pins the order in which the constructor makes
    // the controls.
    QStringList names;
    for (QObject* child : form->children())
        if (child->isWidgetType()) names << child->objectName();
    QCOMPARE(names, (QStringList{"Label1", "Edit1", "Label2", "Edit2", "Label3", "Label4"}));
    // The focus chain is a ring that also holds widgets Tab does not stop at. The walk skips those
    // and ends back at Edit1 if there is no other stop, so a missing one fails the comparison
    // instead of looping forever.
    QWidget* next = form->Edit1->nextInFocusChain();
    while (next != form->Edit1 && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    QCOMPARE(next, form->Edit2);

    // Freeing the owner frees the window.
    QPointer<TTranslationForm> guard(form);
    delete form;
    QVERIFY(guard.isNull());
}

// Whole texts, clear of the fields beside and below them, inside the window.
void TranslationFormTest::labelsShowTheirWholeText() {
    QWidget owner;
    TTranslationForm form(&owner);
    for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.Label4}) {
        // Measured with the font in use on this machine, so a wider substitute is put to the test
        // as well.
        const QFontMetrics metrics(label->font());
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName()));
        QVERIFY2(metrics.height() <= label->height(), qPrintable(label->objectName()));
        QVERIFY2(form.rect().contains(label->geometry()), qPrintable(label->objectName()));
    }
    // right() and bottom() name the last pixel inside a rectangle, so a label may touch its field
    // but not overlap it. Label4 starts at 18 and could be up to 82 wide: it would then end at 99,
    // just before Edit1 at 100.
    QVERIFY(form.Label4->geometry().right() < form.Edit1->x());
    QVERIFY(form.Label2->geometry().right() < form.Edit2->x());
    QVERIFY(form.Label1->geometry().bottom() < form.Edit1->y());
    QVERIFY(form.Edit2->geometry().bottom() < form.Label3->y());
}

void TranslationFormTest::fieldsShowWhatTheRunWrites() {
    QWidget owner;
    TTranslationForm form(&owner);
    // Called through the observer interface, so the test covers the route by which a run reaches
    // the two fields.
    vsk::engine::RunObserver& observer = form;
    observer.ShowLanguageFile("/vesko/VSKLANG.DK");
    QCOMPARE(form.Edit1->text(), QStringLiteral("/vesko/VSKLANG.DK"));
    QVERIFY(form.Edit2->text().isEmpty());
    observer.ShowFormFile("/vesko/MAIN.DFM");
    // A later form file replaces the earlier one and leaves the language file's field alone.
    observer.ShowFormFile("/vesko/Sub/ORDERS.DFM");
    QCOMPARE(form.Edit2->text(), QStringLiteral("/vesko/Sub/ORDERS.DFM"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("/vesko/VSKLANG.DK"));
    // Non-ASCII names arrive as the file system's bytes.
    observer.ShowFormFile("/vesko/Kunde\xc3\xa6ndring.DFM");
    // C3 A6 is a single letter in UTF-8, so the match needs file names to be decoded as UTF-8. The
    // hex escape ends at the n; a following letter from a to f would be read as part of it.
    QCOMPARE(form.Edit2->text(), QString::fromUtf8("/vesko/Kunde\xc3\xa6ndring.DFM"));
}

void TranslationFormTest::longPathShowsItsBeginning() {
    QWidget owner;
    TTranslationForm form(&owner);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::string path = "/start/of/the/path";
    while (path.size() < 400) path += "/a-long-folder-name";
    // The 18 characters at the start grow by 19 at a time to 417, and this ending makes 425.
    path += "/END.DFM";
    form.ShowFormFile(path);
    form.ShowLanguageFile(path);
    for (QLineEdit* edit : {form.Edit1, form.Edit2}) {
        QCOMPARE(edit->text().toStdString(), path);
        // Without this the test would prove nothing: a path that fits shows its beginning wherever
        // the cursor is.
        QVERIFY(QFontMetrics(edit->font()).horizontalAdvance(edit->text()) > edit->width());
        QCOMPARE(edit->cursorPosition(), 0);
        // What the field shows on its left matches a field holding only the
        // path's beginning.
        QLineEdit beginning(&form);
        // Same state, geometry and parent as the field under test, so that frame, colours and font
        // are drawn alike and only the text can differ.
        beginning.setReadOnly(true);
        beginning.setGeometry(edit->geometry());
        beginning.setText(QString::fromStdString(path.substr(0, 12)));
        beginning.show();
        const int shown = QFontMetrics(edit->font()).horizontalAdvance(beginning.text());
        // The strip is as wide as the short text "/start/of/th" but begins at the field's edge.
        // Frame and margin push the text to the right, so the strip ends before the point where
        // the longer path goes on.
        const QRect left(0, 0, shown, edit->height());
        QCOMPARE(edit->grab(left).toImage(), beginning.grab(left).toImage());
    }
}

void TranslationFormTest::pendingEventsAreHandled() {
    QWidget owner;
    TTranslationForm form(&owner);
    bool timerRan = false;
    bool postedRan = false;
    // A timer and a posted call reach the event loop by different ways, and one
    // ProcessPendingEvents() must serve both. With the form as context, a call still pending is
    // dropped when the form goes.
    QTimer::singleShot(0, &form, [&timerRan] { timerRan = true; });
    QMetaObject::invokeMethod(&form, [&postedRan] { postedRan = true; }, Qt::QueuedConnection);
    form.ProcessPendingEvents();
    QVERIFY(timerRan);
    QVERIFY(postedRan);
}

void TranslationFormTest::closingOnlyHides() {
    QWidget owner;
    // On the heap and freed by its owner. The QPointer turns null if closing deletes the window,
    // which tells a freed window from a hidden one.
    QPointer<TTranslationForm> form = new TTranslationForm(&owner);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->close());
    QCoreApplication::processEvents();
    QVERIFY(!form.isNull());
    QVERIFY(!form->isVisible());
    // The run goes on writing into it.
    form->ShowFormFile("/vesko/NEXT.DFM");
    QCOMPARE(form->Edit2->text(), QStringLiteral("/vesko/NEXT.DFM"));
}

void TranslationFormTest::languageFileNotFound() {
    VeskoFolder vesko;
    QVERIFY(vesko.IsValid());
    QWidget owner;
    TTranslationForm form(&owner);
    form.show();
    // Has to exist before the run starts: the box holds up RunTranslation until it is closed, and
    // only the answerer's timer does that here.
    ModalAnswerer answerer;
    const auto result = form.RunTranslation(vesko.File("VSKLANG.GER"), vesko.Path(), vesko.Path());
    QCOMPARE(result, vsk::engine::RunResult::LanguageFileNotFound);
    // A failed comparison leaves the test at once, so the first entry is read only when there is
    // one.
    QCOMPARE(answerer.Seen().size(), 1);
    const SeenBox& box = answerer.Seen()[0];
    QCOMPARE(box.text, QStringLiteral("Language file not found!"));
    QCOMPARE(box.caption, QStringLiteral("Error"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY(box.okIsDefault && box.okIsEscape && box.centred);
    // The missing file is reported before either field is written.
    QVERIFY(form.Edit1->text().isEmpty());
    QVERIFY(form.Edit2->text().isEmpty());
    // Compared byte for byte: the form file on disk is as it was before the run.
    QCOMPARE(ReadFile(vesko.FormFiles()[0]), CustomerForm());
}

// Q_OBJECT in a source file needs the moc output included below, or the test's slots have no
// meta-object to be found through.
VSK_UI_TEST_MAIN(TranslationFormTest)
#include "translation_form_test.moc"
