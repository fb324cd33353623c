#pragma once
// Twips to pixels: 15 twips are one pixel on a 96-dpi screen, times the
// screen's scale (logical dpi / 96).

#include <QRect>
#include <cmath>

#include "platform/controls/control.h"

namespace k32::qt {

struct Scale {
    double factor = 1.0;

    int px(int twips) const { return int(std::lround(twips * factor / 15.0)); }
    int twips(int px) const { return int(std::lround(px * 15.0 / factor)); }
    // Edges are rounded, not sizes, so neighbours that touch in twips touch on screen.
    QRect rect(const Rect& r) const {
        const int x = px(r.left), y = px(r.top);
        return QRect(x, y, px(r.left + r.width) - x, px(r.top + r.height) - y);
    }
};

// The primary screen's scale.
Scale screenScale();

}  // namespace k32::qt
