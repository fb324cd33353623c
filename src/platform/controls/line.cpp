#include "platform/controls/line.h"

#include <algorithm>
#include <cstdlib>

namespace k32 {

void Line::setPoints(int x1, int y1, int x2, int y2) {
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
    // The bounding box, so containers and renderers can treat a line like any control.
    place(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}

}  // namespace k32
