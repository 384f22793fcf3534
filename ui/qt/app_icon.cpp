/*
 * Builds the icon from compiled-in XPM data, so no file is read at runtime.
 */
#include "ui/qt/app_icon.h"

#include <QPixmap>

#include "ui/core/vesko_icon.xpm"

namespace vsk::ui {

QImage ApplicationIconImage() { return QImage(vesko_icon_xpm); }

QIcon ApplicationIcon() { return QIcon(QPixmap::fromImage(ApplicationIconImage())); }

}  // namespace vsk::ui
