#pragma once
// The standard modal message box of the utility: one "OK" button that Enter
// and Esc also press, centred on the screen, every other window of the
// utility blocked while it is up.
#include <QMessageBox>
#include <QString>

#include "ui/core/message.h"

class QWidget;

namespace vsk::ui {

// Shows the box and returns when the user has closed it.
void ShowMessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon);
void ShowMessage(const Message& message);

// Moves a top-level window (frame included) to the middle of its screen,
// never beyond the screen's top or left edge.
void CentreOnScreen(QWidget* window);

}  // namespace vsk::ui
