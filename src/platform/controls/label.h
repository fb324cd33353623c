#pragma once
#include "platform/controls/control.h"

namespace k32 {

enum class Alignment { Left, Right, Center };

class Label : public Control {
public:
    Label(Form& form, std::string name, int index = -1) : Control(form, ControlKind::Label, std::move(name), index) {}

    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a) { alignment_ = a; notify(Prop::Appearance); }
    bool bordered() const { return bordered_; }
    void setBordered(bool b) { bordered_ = b; notify(Prop::Appearance); }
    bool transparent() const { return transparent_; }
    void setTransparent(bool t) { transparent_ = t; notify(Prop::Appearance); }
    // The control the label names, for a screen reader (a combo box reads out
    // its entry, and its label only this way).
    Control* buddy() const { return buddy_; }
    void setBuddy(Control& c) { buddy_ = &c; notify(Prop::Appearance); }
    // Whether an '&' in the caption marks the next letter as the mnemonic. A
    // label that shows a name (a file's) shows every '&' as it is.
    bool useMnemonic() const { return useMnemonic_; }
    void setUseMnemonic(bool on) { useMnemonic_ = on; notify(Prop::Caption); }
    // 0xRRGGBB, or -1 for the colour of the surface it stands on.
    long backColor() const { return backColor_; }
    void setBackColor(long rgb) { backColor_ = rgb; notify(Prop::Appearance); }

    std::function<void()> onClick;
    void click() { fire(onClick); }

private:
    Alignment alignment_ = Alignment::Left;
    bool bordered_ = false;
    bool transparent_ = false;
    Control* buddy_ = nullptr;
    bool useMnemonic_ = true;
    long backColor_ = -1;
};

}  // namespace k32
