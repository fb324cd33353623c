#pragma once
#include "platform/controls/control.h"

namespace k32 {

// A straight line from (x1, y1) to (x2, y2), in twips of its container.
class Line : public Control {
public:
    Line(Form& form, std::string name, int index = -1) : Control(form, ControlKind::Line, std::move(name), index) {}

    void setPoints(int x1, int y1, int x2, int y2);
    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }
    int borderWidth() const { return width_; }
    void setBorderWidth(int w) { width_ = w; notify(Prop::Appearance); }
    unsigned color() const { return color_; }  // 0xRRGGBB
    void setColor(unsigned rgb) { color_ = rgb; notify(Prop::Appearance); }

private:
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    int width_ = 1;
    unsigned color_ = 0x000000;
};

}  // namespace k32
