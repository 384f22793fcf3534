#pragma once
// The utility's icon: a form and the globe, 32 x 32 in the 16 standard colours.
#include <QIcon>
#include <QImage>

namespace vsk::ui {

QImage ApplicationIconImage();
QIcon ApplicationIcon();

}  // namespace vsk::ui
