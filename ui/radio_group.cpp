#include "ui/radio_group.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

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

// The items share the room below the caption evenly: equal columns across the
// width, equal rows down the height, any spare pixels split above and below.
void TRadioGroup::ArrangeButtons() {
    if (buttons_.isEmpty()) return;
    const int rows = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
    const int captionHeight = QFontMetrics(font()).height();
    const int room = std::max(0, height() - captionHeight - 5);
    const int rowHeight = room / rows;
    const int top = captionHeight + 1 + (room % rows) / 2;
    const int columnWidth = std::max(0, (width() - 10) / columns_);
    for (int i = 0; i < buttons_.size(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        buttons_[i]->setGeometry(8 + column * columnWidth, top + row * rowHeight, columnWidth, rowHeight);
    }
}

}  // namespace vsk::ui
