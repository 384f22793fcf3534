// Runs started from the main window, in a temporary installation folder, with
// the engine doing the work: what the user sees from the click to the end.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/qt/main_form.h"
#include "ui/qt/testing/fixture.h"
#include "ui/qt/testing/modal_answerer.h"
#include "ui/qt/testing/test_main.h"
#include "ui/qt/translation_form.h"

using namespace vsk::ui;
using namespace vsk::ui::testing;

namespace {

// True only if no original caption is left and every Danish one is there, so a half-translated
// form fails. The tests never choose a language, so they all run with item 0, which the window
// selects at the start.
bool Translated(const QString& formFile) {
    const std::string content = ReadFile(formFile);
    for (const char* text : kCustomerCaptions)
        if (content.find(text) != std::string::npos) return false;
    for (const char* text : kCustomerCaptionsDanish)
        if (content.find(text) == std::string::npos) return false;
    return true;
}

// The names are appended as they are, so `folder` has to end in a separator. Either file alone
// counts as left over.
bool TempFilesLeft(const QString& folder) {
    return QFile::exists(folder + "$TEMP.$$$") || QFile::exists(folder + "$TEMP2.$$$");
}

// What the progress windows show at each moment the run lets events through,
// and how each progress window came onto the screen.
class RunRecorder : public QObject {
public:
    // The filter sits on the application, so it also sees windows made later. The timer of 0 ms
    // fires whenever events are handled, which during a run means each time the run lets them
    // through.
    explicit RunRecorder(TMainForm& form) : form_(form) {
        qApp->installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const auto windows = form_.findChildren<TTranslationForm*>();
            // Before the first progress window and after its release there is nothing to sample.
            if (windows.isEmpty()) return;
            // Children are listed in order of creation, so a window left by an earlier failed run
            // comes before the current one.
            TTranslationForm* newest = windows.last();
            // Position is judged once for each window, when it is first sampled. lastSeen_ is only
            // compared, never followed, as its window may be gone.
            if (newest != lastSeen_) {
                lastSeen_ = newest;
                const QRect screen = newest->screen()->geometry();
                const QRect frame = newest->frameGeometry();
                // One pixel is allowed for halving in whole numbers: a screen 1025 wide has its
                // centre at 512, while a frame 300 wide is placed at 362 and has its centre at
                // 511. A single miss keeps the flag false for good.
                allCentred = allCentred && newest->isVisible() &&
                             std::abs(frame.center().x() - screen.center().x()) <= 1 &&
                             std::abs(frame.center().y() - screen.center().y()) <= 1;
            }
            // Taken at every sample, repeats included; the tests look only at the first.
            languageFiles << newest->Edit1->text();
            // Only changes are kept, so the list can be compared with the folder's form files in
            // order. This needs the run to let events through at least once for each file.
            if (formFiles.isEmpty() || formFiles.last() != newest->Edit2->text())
                formFiles << newest->Edit2->text();
        });
        timer_.start(0);
    }
    ~RunRecorder() override { qApp->removeEventFilter(this); }

    QStringList languageFiles;
    QStringList formFiles;
    int progressShows = 0;
    // Also stays true when no window was sampled, so it says something only together with
    // progressShows.
    bool allCentred = true;
    // Called from within the window's show(), before CreateProgressWindow has returned: a test can
    // change the folder here before the run begins.
    std::function<void()> onProgressShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("TranslationForm")) {
            ++progressShows;
            if (onProgressShown) onProgressShown();
        }
        // The recorder only watches; true would keep the event from its receiver.
        return false;
    }

private:
    TMainForm& form_;
    QTimer timer_;
    TTranslationForm* lastSeen_ = nullptr;
};

// Shows the window, runs the message loop as the program does and calls
// `start` from it; true when the utility ended (the loop was left because the
// main window closed) and not by the time limit.
bool RunUtility(TMainForm& form, const std::function<void()>& start) {
    // The cast is unchecked: the test program's application object has to be a TApplication.
    static_cast<TApplication*>(qApp)->SetMainForm(&form);
    form.show();
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The limit works only while events are handled; a run that never lets them through would not
    // be stopped by it.
    QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(30000);
    // From a timer, as a click comes from an input event: the events the run
    // lets through are handled in there.
    QTimer::singleShot(1, &form, start);
    const int code = QCoreApplication::exec();
    return !timedOut && code == 0;
}

// Counts hidden windows too, and those left by earlier failed runs.
int ProgressWindows(const TMainForm& form) { return static_cast<int>(form.findChildren<TTranslationForm*>().size()); }

}  // namespace

// Each test makes its own folder and window, so none depends on another's result. The fixed 96 dpi
// keeps the layout independent of the screen.
class RunTest : public QObject {
    Q_OBJECT

private slots:
    void completeRun_data();
    void completeRun();
    void treeWithoutFormFiles();
    void failingRunLeavesWindowsAndAllowsANewStart();
    void languageFileGoneBeforeTheRun();
    void closingMainWindowDuringRunEndsAfterIt_data();
    void closingMainWindowDuringRunEndsAfterIt();
    void secondPressDuringRunIsIgnored();
    void closingProgressWindowOnlyHidesIt();
};

// The answer travels as an int, which QtTest can store without a registration of the enum.
void RunTest::completeRun_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("OK clicked") << static_cast<int>(ModalAnswerer::Answer::ClickOk);
    QTest::newRow("Enter") << static_cast<int>(ModalAnswerer::Answer::PressEnter);
    QTest::newRow("Esc") << static_cast<int>(ModalAnswerer::Answer::PressEscape);
}

// One whole run for each way of answering the closing message, checked at three moments: while the
// run goes on (recorder), while the box is up (onBox), and after the loop has ended.
void RunTest::completeRun() {
    QFETCH(int, answer);
    VeskoFolder vesko;
    QVERIFY(vesko.IsValid());
    TMainForm form(vesko.Path(), 96);
    QSignalSpy closed(&form, &TMainForm::Closed);
    RunRecorder recorder(form);
    ModalAnswerer answerer(static_cast<ModalAnswerer::Answer>(answer));
    // -1 tells "no box came" from "no progress window left".
    int progressWindowsAtBox = -1;
    answerer.onBox = [&](QMessageBox*) { progressWindowsAtBox = ProgressWindows(form); };

    QVERIFY(RunUtility(form, [&] { QTest::mouseClick(form.Button1, Qt::LeftButton); }));

    QCOMPARE(answerer.Seen().size(), 1);
    const SeenBox& box = answerer.Seen()[0];
    QCOMPARE(box.text, QStringLiteral("The translation is finished!"));
    QCOMPARE(box.caption, QStringLiteral("Information"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY(box.okIsDefault && box.okIsEscape && box.centred && box.closedByAnswer);
    // The progress window is gone before the box, the main window still there.
    QCOMPARE(progressWindowsAtBox, 0);
    QCOMPARE(box.visibleWindows, QStringList{"MainForm"});
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form.isVisible());

    QCOMPARE(recorder.progressShows, 1);
    QVERIFY(recorder.allCentred);
    // value(0) gives an empty string if nothing was recorded, so the comparison fails instead of
    // the program stopping.
    QCOMPARE(recorder.languageFiles.value(0), vesko.LanguageFile());
    QCOMPARE(recorder.formFiles, vesko.FormFiles());
    for (const QString& file : vesko.FormFiles()) QVERIFY2(Translated(file), qPrintable(file));
    QVERIFY(!TempFilesLeft(vesko.Path()));
}

// Finding nothing to translate is no error: the progress window still appears and the run ends
// with the usual message.
void RunTest::treeWithoutFormFiles() {
    VeskoFolder vesko;
    QVERIFY(vesko.IsValid());
    for (const QString& file : vesko.FormFiles()) QVERIFY(QFile::remove(file));
    TMainForm form(vesko.Path(), 96);
    RunRecorder recorder(form);
    ModalAnswerer answerer;
    QVERIFY(RunUtility(form, [&] { form.Button1->click(); }));
    QCOMPARE(recorder.progressShows, 1);
    QCOMPARE(ProgressWindows(form), 0);
    QCOMPARE(answerer.Seen().size(), 1);
    QCOMPARE(answerer.Seen()[0].text, QStringLiteral("The translation is finished!"));
    QVERIFY(!TempFilesLeft(vesko.Path()));
}

void RunTest::failingRunLeavesWindowsAndAllowsANewStart() {
    VeskoFolder vesko;
    QVERIFY(vesko.IsValid());
    // A form kept in text form, met after the two good ones (subfolders come last).
    QVERIFY(QDir().mkpath(vesko.File("Sub/Deeper")));
    const QString broken = vesko.File("Sub/Deeper/BROKEN.DFM");
    const std::string brokenContent = "object BrokenForm: TBrokenForm\r\n  Caption = 'Broken'\r\nend\r\n";
    WriteFile(broken, brokenContent);

    TMainForm form(vesko.Path(), 96);
    QSignalSpy closed(&form, &TMainForm::Closed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Held by pointer so that it can be let go before `finish` takes over for the second run.
    auto answerer = std::make_unique<ModalAnswerer>();
    QStringList windowsAtReport;
    answerer->onBox = [&](QMessageBox*) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMessageBox*>(w) == nullptr) windowsAtReport << w->objectName();
    };
    // Called directly and not through RunUtility: a failed run does not close the main window, so
    // that loop would only end at the time limit.
    form.Button1Click();

    QCOMPARE(answerer->Seen().size(), 1);
    // A copy, because the reset on the next line destroys the answerer and its list.
    const SeenBox report = answerer->Seen()[0];
    answerer.reset();
    QCOMPARE(report.text, QStringLiteral("Invalid stream format. Not a binary form file: it begins with \"object "
                                         "BrokenForm: TBrok...\" (a form's text form).\n\nFile: ") +
                              QDir::toNativeSeparators(broken));
    QCOMPARE(report.caption, QStringLiteral("Vesko Translator"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QCOMPARE(report.buttons, QStringList{"OK"});
    // Qt gives top-level windows in no fixed order, so the names are sorted before they are
    // compared.
    windowsAtReport.sort();
    QCOMPARE(windowsAtReport, (QStringList{"MainForm", "TranslationForm"}));
    // The progress window stays, showing where the run stopped; the main window stays open.
    QCOMPARE(ProgressWindows(form), 1);
    TTranslationForm* left = form.findChild<TTranslationForm*>();
    QVERIFY(left->isVisible());
    QCOMPARE(left->Edit1->text(), vesko.LanguageFile());
    QCOMPARE(left->Edit2->text(), QDir::toNativeSeparators(broken));
    QVERIFY(form.isVisible());
    QCOMPARE(closed.count(), 0);
    // Were this still true, the second start below would be ignored as a press during a run.
    QVERIFY(!form.Running());
    // Done before the failure stays done; the failing file keeps its content.
    for (const QString& file : vesko.FormFiles()) QVERIFY(Translated(file));
    QCOMPARE(ReadFile(broken), brokenContent);

    // A new start after mending the file: a window of its own, then the end.
    WriteFile(broken, CustomerForm());
    // Made while the first run's window still stands, so early samples may show that one; only the
    // show hook is used here.
    RunRecorder recorder(form);
    ModalAnswerer finish;
    int windowsDuringRun = 0;
    recorder.onProgressShown = [&] { windowsDuringRun = ProgressWindows(form); };
    QVERIFY(RunUtility(form, [&] { form.Button1->click(); }));
    // The window left by the failed run and the new one.
    QCOMPARE(windowsDuringRun, 2);
    QCOMPARE(ProgressWindows(form), 1);  // the first run's window, until the utility ends
    QCOMPARE(finish.Seen().size(), 1);
    QCOMPARE(finish.Seen()[0].text, QStringLiteral("The translation is finished!"));
    QVERIFY(Translated(broken));
    QCOMPARE(closed.count(), 1);
}

// Mended: the run reports the missing file itself; the handler then frees the
// progress window and goes back to waiting, announcing nothing.
void RunTest::languageFileGoneBeforeTheRun() {
    VeskoFolder vesko;
    QVERIFY(vesko.IsValid());
    // Kept so that the file can be written back for the second start.
    const std::string language = ReadFile(vesko.LanguageFile());
    TMainForm form(vesko.Path(), 96);
    QSignalSpy closed(&form, &TMainForm::Closed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    RunRecorder recorder(form);
    // Between the handler's check and the run: when the progress window appears.
    recorder.onProgressShown = [&] { QVERIFY(QFile::remove(vesko.LanguageFile())); };
    auto answerer = std::make_unique<ModalAnswerer>();
    form.Button1Click();

    QCOMPARE(recorder.progressShows, 1);
    QCOMPARE(answerer->Seen().size(), 1);
    const SeenBox box = answerer->Seen()[0];
    answerer.reset();
    QCOMPARE(box.text, QStringLiteral("Language file not found!"));
    QCOMPARE(box.caption, QStringLiteral("Error"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(ProgressWindows(form), 0);
    QVERIFY(form.isVisible());
    QCOMPARE(closed.count(), 0);
    QVERIFY(!form.Running());
    // Compared with the whole original content, which is stricter than "not translated": no form
    // may have been touched.
    for (const QString& file : vesko.FormFiles()) QCOMPARE(ReadFile(file), CustomerForm());
    QVERIFY(!TempFilesLeft(vesko.Path()));

    // Waiting again: with the file back, a press starts the run.
    recorder.onProgressShown = nullptr;
    // The hook had to be cleared first, or the second run's progress window would delete the file
    // again.
    WriteFile(vesko.LanguageFile(), language);
    ModalAnswerer finish;
    QVERIFY(RunUtility(form, [&] { form.Button1->click(); }));
    QCOMPARE(finish.Seen().size(), 1);
    QCOMPARE(finish.Seen()[0].text, QStringLiteral("The translation is finished!"));
    for (const QString& file : vesko.FormFiles()) QVERIFY(Translated(file));
}

void RunTest::closingMainWindowDuringRunEndsAfterIt_data() {
    QTest::addColumn<bool>("byExit");
    QTest::newRow("close box") << false;
    QTest::newRow("Exit") << true;
}

// A close request during the run is refused at that moment, yet the utility ends after the run
// without a second request.
void RunTest::closingMainWindowDuringRunEndsAfterIt() {
    QFETCH(bool, byExit);
    VeskoFolder vesko;
    QVERIFY(vesko.IsValid());
    TMainForm form(vesko.Path(), 96);
    QSignalSpy closed(&form, &TMainForm::Closed);
    ModalAnswerer answerer;
    bool openAfterRequest = false;
    // -1 means the request was never made; 0 is the expected count at that moment.
    int closedAtRequest = -1;
    // The request is queued before the click because click() returns only when the run is over. It
    // is then handled at the first chance the run gives to events.
    QVERIFY(RunUtility(form, [&] {
        // Handled where the run lets events through.
        QTimer::singleShot(0, &form, [&] {
            if (byExit) QTest::mouseClick(form.Button2, Qt::LeftButton);
            else form.close();
            openAfterRequest = form.isVisible() && form.Running();
            closedAtRequest = static_cast<int>(closed.count());
        });
        form.Button1->click();
    }));
    QVERIFY(openAfterRequest);
    QCOMPARE(closedAtRequest, 0);
    // The run went to its end, the handler finished its steps, then the utility ended.
    for (const QString& file : vesko.FormFiles()) QVERIFY(Translated(file));
    QCOMPARE(answerer.Seen().size(), 1);
    QCOMPARE(answerer.Seen()[0].text, QStringLiteral("The translation is finished!"));
    // Exactly one: the refused request must not have emitted Closed as well.
    QCOMPARE(closed.count(), 1);
}

void RunTest::secondPressDuringRunIsIgnored() {
    VeskoFolder vesko;
    QVERIFY(vesko.IsValid());
    TMainForm form(vesko.Path(), 96);
    RunRecorder recorder(form);
    ModalAnswerer answerer;
    bool enabledDuringRun = false;
    QVERIFY(RunUtility(form, [&] {
        QTimer::singleShot(0, &form, [&] {
            // Shows that the window and button take input during the run, so the second press
            // really arrives and is dropped by the handler, not by a disabled button.
            enabledDuringRun = form.isEnabled() && form.Button1->isEnabled();
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        });
        form.Button1->click();
    }));
    QVERIFY(enabledDuringRun);
    QCOMPARE(recorder.progressShows, 1);
    QCOMPARE(answerer.Seen().size(), 1);
    QCOMPARE(answerer.Seen()[0].text, QStringLiteral("The translation is finished!"));
    // A second pass would list the files again, so equal lists also show that they were gone
    // through once.
    QCOMPARE(recorder.formFiles, vesko.FormFiles());
    for (const QString& file : vesko.FormFiles()) QVERIFY(Translated(file));
}

void RunTest::closingProgressWindowOnlyHidesIt() {
    VeskoFolder vesko;
    QVERIFY(vesko.IsValid());
    TMainForm form(vesko.Path(), 96);
    RunRecorder recorder(form);
    ModalAnswerer answerer;
    bool hiddenButAlive = false;
    QVERIFY(RunUtility(form, [&] {
        QTimer::singleShot(0, &form, [&] {
            // QPointer turns null when the window is deleted, so "hidden" and "freed" can be told
            // apart without touching a dead object.
            QPointer<TTranslationForm> progress = form.findChild<TTranslationForm*>();
            // Leaves hiddenButAlive false, so a missing window fails the test below.
            if (progress.isNull()) return;
            progress->close();
            QCoreApplication::processEvents();
            hiddenButAlive = !progress.isNull() && !progress->isVisible();
        });
        form.Button1->click();
    }));
    QVERIFY(hiddenButAlive);
    // The recorder reads the fields of the hidden window, so this shows that the run went on
    // updating it to the last file.
    QCOMPARE(recorder.formFiles, vesko.FormFiles());
    QCOMPARE(answerer.Seen().size(), 1);
    QCOMPARE(answerer.Seen()[0].text, QStringLiteral("The translation is finished!"));
    // The handler still frees the window at the end, though the user had closed it.
    QCOMPARE(ProgressWindows(form), 0);
}

// RunTest is declared in a .cpp file, so its moc output has to be included after it, or its
// meta-object would be undefined at link time.
VSK_UI_TEST_MAIN(RunTest)
#include "run_test.moc"
