#pragma once
// The program's pictures, drawn in code: the icon "korvo32", the main window's
// logo "logo-small" and the About box's logo "logo-large", plus the small
// folder and drive symbols of the list controls.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <string>

namespace k32::qt {

// The picture called `name` at `size` pixels, drawn for a screen with
// `ratio` device pixels to each of them (a scaled screen shows it sharp);
// a null pixmap for a name we do not draw.
QPixmap namedImage(const std::string& name, QSize size, qreal ratio = 1);
// The program's icon, drawn afresh at whatever size and scale it is shown.
QIcon programIcon();
// A window icon by image name ("" gives none), drawn the same way.
QIcon windowIcon(const std::string& name);

QPixmap folderSymbol(bool open, int size, qreal ratio = 1);
QPixmap driveSymbol(int size, qreal ratio = 1);

}  // namespace k32::qt
