/*
 * A short timer looks for the active modal message box, records how it looks, then sends it a
 * simulated click or key press. This works because a modal box runs its own event loop, in which
 * the timer goes on firing while the code under test waits for the box to return. Queued answers
 * are used up first, one for each box; after that the default applies.
 */
#include "ui/qt/testing/modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>

namespace vsk::ui::testing {

ModalAnswerer::ModalAnswerer(Answer answer) : default_(answer) {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
    timer_.start();
}

void ModalAnswerer::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || box->property("vskAnswered").toBool()) return;
    // Marked before anything else, because the hook or the answer can run events and bring the
    // timer back here while this box is still up.
    box->setProperty("vskAnswered", true);

    SeenBox seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    // The mnemonic marker is dropped, so "&OK" is recorded as "OK".
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove(QLatin1Char('&'));
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    seen.okIsDefault = ok != nullptr && box->defaultButton() == ok;
    seen.okIsEscape = ok != nullptr && box->escapeButton() == ok;
    seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = box->frameGeometry();
    // One pixel of slack, since halving an odd size rounds.
    seen.centred = std::abs(frame.center().x() - screen.center().x()) <= 1 &&
                   std::abs(frame.center().y() - screen.center().y()) <= 1;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != box && w->isVisible()) seen.visibleWindows << w->objectName();
    seen_.append(seen);
    if (onBox) onBox(box);

    const Answer answer = queued_.isEmpty() ? default_ : queued_.takeFirst();
    switch (answer) {
        case Answer::ClickOk:
            if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
            else box->close();
            break;
        case Answer::PressEnter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::PressEscape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
    }
    // Read before the forced close below, which hides the box whatever the answer did.
    seen_.last().closedByAnswer = !box->isVisible();
    // A box that did not go away on its own is closed, so that no test hangs.
    if (box->isVisible()) box->done(-1);
}

QString Describe(const SeenBox& box) {
    return QStringLiteral("[%1] %2 (icon %3, buttons %4)")
        .arg(box.caption, box.text)
        .arg(static_cast<int>(box.icon))
        .arg(box.buttons.join(QLatin1Char(',')));
}

}  // namespace vsk::ui::testing
