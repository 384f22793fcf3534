#include "ui/qt/radio_group.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

#include "ui/core/layout.h"

namespace vsk::ui {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), columns_(std::max(1, columns)) {
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setFocusPolicy(Qt::ClickFocus);
        group_.addButton(button, i);
        buttons_.append(button);
    }
    // Tab reaches the group at its chosen item (the first when none is
    // chosen), not at every item; the arrow keys move between the items.
    setFocusPolicy(Qt::NoFocus);
    connect(&group_, &QButtonGroup::idToggled, this, [this] { UpdateTabStop(); });
    UpdateTabStop();
    ArrangeButtons();
}

int TRadioGroup::ItemIndex() const { return group_.checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < buttons_.size()) {
        buttons_[index]->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go.
    group_.setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_.setExclusive(true);
    UpdateTabStop();
}

void TRadioGroup::UpdateTabStop() {
    const int stop = std::max(0, ItemIndex());
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) ArrangeButtons();
}

// The items share the room below the caption evenly (the core's rule).
void TRadioGroup::ArrangeButtons() {
    if (buttons_.isEmpty()) return;
    const int items = static_cast<int>(buttons_.size());
    const int captionHeight = QFontMetrics(font()).height();
    for (int i = 0; i < items; ++i) {
        const Rect r = RadioItemBounds(i, items, columns_, {width(), height()}, captionHeight);
        buttons_[i]->setGeometry(r.left, r.top, r.width, r.height);
    }
}

}  // namespace vsk::ui
