#pragma once
// The layouts' fonts on this machine. "MS Sans Serif" becomes DejaVu Sans at
// the same point size; a caption that does not fit its control in that face
// is set in DejaVu Sans Condensed, then a little smaller, until it fits.

#include <QFont>
#include <QString>

#include "platform/controls/control.h"

namespace k32::qt {

// The declared font, mapped to a face this machine has.
QFont mapFont(const Font& font);
// The same font in the condensed face.
QFont condensedFont(const Font& font);

// Room a caption has inside its control, in pixels.
struct TextSpace {
    int width = 0;
    int height = 0;      // 0: no limit
    bool wrap = false;   // words wrap onto further lines
};

// Whether `text` (with '&' mnemonics) fits `space` in `font`.
bool textFits(const QFont& font, const QString& text, const TextSpace& space);
// The declared font if the text fits in it, else the first of the condensed
// face and then smaller sizes of it in which it fits (the smallest tried when
// none does).
QFont fitFont(const Font& font, const QString& text, const TextSpace& space);

// "&Open" -> "Open", "&&" -> "&".
QString withoutMnemonics(const QString& text);

// What Qt's own widgets use (message boxes, menus, dialogs).
QFont applicationFont();

}  // namespace k32::qt
