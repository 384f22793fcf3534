#pragma once
// Answers the modal message boxes that a handler under test puts up, the way
// a user would, and records what each box showed before it was answered.
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace vsk::ui::testing {

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;       // texts of the buttons
    bool okIsDefault = false;  // Enter presses OK
    bool okIsEscape = false;   // Esc presses OK
    bool applicationModal = false;
    bool centred = false;      // in the middle of the screen
    QStringList visibleWindows;  // object names of the other visible top-level windows
    bool closedByAnswer = false;  // the answer itself closed the box
};

class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    enum class Answer { ClickOk, PressEnter, PressEscape };

    // Answers every box with `answer` unless a queued answer says otherwise.
    explicit ModalAnswerer(Answer answer = Answer::ClickOk);

    void Queue(Answer answer) { queued_.append(answer); }
    // Called with each box before it is answered.
    std::function<void(QMessageBox*)> onBox;

    const QList<SeenBox>& Seen() const { return seen_; }

private:
    void Poll();

    QTimer timer_;
    Answer default_;
    QList<Answer> queued_;
    QList<SeenBox> seen_;
};

QString Describe(const SeenBox& box);

}  // namespace vsk::ui::testing
