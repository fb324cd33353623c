#pragma once
// The program's pictures, drawn in code: the icon "korvo32", the main window's
// logo "logo-small" and the About box's logo "logo-large", plus the small
// folder and drive symbols of the list controls.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <string>

namespace k32::qt {

// The picture called `name` at `size` pixels; a null pixmap for a name we do
// not draw.
QPixmap namedImage(const std::string& name, QSize size);
// The program's icon at 16, 32 and 48 pixels.
QIcon programIcon();
// A window icon by image name ("" gives none).
QIcon windowIcon(const std::string& name);

QPixmap folderSymbol(bool open, int size);
QPixmap driveSymbol(int size);

}  // namespace k32::qt
