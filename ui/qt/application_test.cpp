// The application object: title, look, icon and the default exception report.
#include <QApplication>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <set>

#include "platform/errors.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/testing/modal_answerer.h"
#include "ui/qt/testing/test_main.h"

using namespace vsk::ui;
using namespace vsk::ui::testing;

namespace {

// Throws from its event handler, as a handler whose failure nothing catches.
class ThrowingObject : public QObject {
public:
    // The throw unwinds through QApplication::notify into TApplication::notify, which is the path
    // under test. Other event types take the normal route.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw vsk::EReadError("Stream read error");
        return QObject::event(e);
    }
};

}  // namespace

// The checks hold only when the running application object is a TApplication, because its
// constructor sets the title, the style, the icon and the quit rule they look for. The class has
// Q_OBJECT inside a .cpp file, so its moc output is included at the end.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void title();
    void groupBoxCaptionSitsOnTheFrameLine();
    void icon();
    void exceptionReport_data();
    void exceptionReport();
    void lastNetCatchesWhatLeavesAHandler();
};

void ApplicationTest::title() {
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Vesko Translator"));
    // Setting a display name would make Qt append it to every window title.
    QWidget w;
    w.setWindowTitle(QStringLiteral("MainForm"));
    w.show();
    // The native window behind windowHandle() exists only after the widget has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowHandle()->title(), QStringLiteral("MainForm"));
    // Qt's default is true; the constructor turns it off, so that closing the last window does not
    // end the loop by itself.
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
}

void ApplicationTest::groupBoxCaptionSitsOnTheFrameLine() {
    // The rectangles come from the style, not from painting, so the box need not be shown.
    QGroupBox box(QStringLiteral("Select your language"));
    box.resize(393, 89);
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QStyle* style = QApplication::style();
    const QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &box);
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The frame's top edge must cut through the caption. With a caption from 0 to 13, a frame top
    // of 6 passes, while a style that puts the caption above the frame gives 13 or more and fails.
    QVERIFY2(frame.top() > label.top() && frame.top() < label.bottom(),
             qPrintable(QStringLiteral("frame top %1, caption %2..%3 in style %4")
                            .arg(frame.top())
                            .arg(label.top())
                            .arg(label.bottom())
                            .arg(style->name())));
}

// 32 x 32 in the 16 standard colours, transparency aside; the windows carry it.
void ApplicationTest::icon() {
    // ARGB32 keeps alpha unmultiplied, so the colours compare directly with the 0xAARRGGBB values
    // below.
    const QImage image = ApplicationIconImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    const std::set<QRgb> standard = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                     0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                     0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    std::set<QRgb> used;
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Transparent pixels are skipped, as their colour is not in the table. The rest must
            // be fully opaque, because the table's entries all have alpha FF.
            if (qAlpha(pixel) == 0) continue;
            QCOMPARE(qAlpha(pixel), 255);
            used.insert(pixel);
            ++opaque;
        }
    for (QRgb c : used) QVERIFY2(standard.count(c) == 1, qPrintable(QString::number(c, 16)));
    // These two bounds stop a blank or nearly empty image from passing the colour check: at least
    // four colours, and more than 512 of the 1024 pixels opaque.
    QVERIFY(used.size() >= 4);
    QVERIFY(opaque > 32 * 32 / 2);
    QVERIFY(!QApplication::windowIcon().isNull());
    // value(0) gives an invalid size for an empty list instead of failing on the index.
    QCOMPARE(QApplication::windowIcon().availableSizes().value(0), QSize(32, 32));
}

void ApplicationTest::exceptionReport_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("full stop added") << "EReadError" << "Invalid stream format" << "Invalid stream format.";
    QTest::newRow("after a path") << "EFOpenError" << "Cannot open file /vesko/MAIN.DFM"
                                  << "Cannot open file /vesko/MAIN.DFM.";
    // The line number 12 is passed to the exception in exceptionReport, not written in this row's
    // message.
    QTest::newRow("parser line number") << "EParserError" << "Identifier expected"
                                        << "Identifier expected on line 12.";
    QTest::newRow("exclamation mark stays") << "EInOutError" << "Language file not found!"
                                            << "Language file not found!";
    QTest::newRow("full stop stays") << "EInOutError" << "Disk full." << "Disk full.";
    // A kind without a branch of its own is built as std::runtime_error.
    QTest::newRow("other exception") << "std" << "bad thing" << "bad thing.";
}

void ApplicationTest::exceptionReport() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    const std::string m = message.toStdString();
    std::exception_ptr e;
    // make_exception_ptr stores the static type of its argument, so each kind needs its own branch
    // to keep its class.
    if (kind == "EReadError") e = std::make_exception_ptr(vsk::EReadError(m));
    else if (kind == "EFOpenError") e = std::make_exception_ptr(vsk::EFOpenError(m));
    else if (kind == "EParserError") e = std::make_exception_ptr(vsk::EParserError(m, 12));
    else if (kind == "EInOutError") e = std::make_exception_ptr(vsk::EInOutError(m));
    else e = std::make_exception_ptr(std::runtime_error(m));

    // The answerer must exist before the report, because a modal box holds the call until it is
    // closed.
    ModalAnswerer answerer;
    TApplication::ShowException(e);
    // A failing QCOMPARE returns from the test, so the index below is reached only when a box was
    // seen.
    QCOMPARE(answerer.Seen().size(), 1);
    const SeenBox& box = answerer.Seen()[0];
    QCOMPARE(box.text, shown);
    QCOMPARE(box.caption, QStringLiteral("Vesko Translator"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY(box.applicationModal && box.centred && box.okIsDefault && box.okIsEscape);
}

void ApplicationTest::lastNetCatchesWhatLeavesAHandler() {
    ThrowingObject thrower;
    ModalAnswerer answerer;
    QEvent event(QEvent::User);
    // sendEvent passes on what notify returns, so false shows that the exception was caught there.
    // It does not take ownership, so the event may live on the stack.
    QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
    QCOMPARE(answerer.Seen().size(), 1);
    QCOMPARE(answerer.Seen()[0].text, QStringLiteral("Stream read error."));
    QCOMPARE(answerer.Seen()[0].caption, QStringLiteral("Vesko Translator"));
    // The loop goes on.
    bool ran = false;
    // A zero timer fires only from a running event loop; QTRY_VERIFY spins that loop until the
    // flag is set or the time runs out.
    QTimer::singleShot(0, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
}

VSK_UI_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
