#include "ui/qt/message_box.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <algorithm>

namespace vsk::ui {

namespace {

// QMessageBox centres itself on its parent or wherever the cursor is; ours
// belong to no window and always sit in the middle of the screen.
class ScreenCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        CentreOnScreen(this);
    }
};

}  // namespace

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    const int left = std::max(0, (area.width() - outer.width()) / 2);
    const int top = std::max(0, (area.height() - outer.height()) / 2);
    window->move(area.left() + left, area.top() + top);
}

void ShowMessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon) {
    ScreenCentredMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);  // paths may hold '<' and '&'
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

void ShowMessage(const Message& message) {
    ShowMessageBox(QString::fromUtf8(message.text), QString::fromUtf8(message.caption),
                   message.icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information);
}

}  // namespace vsk::ui
