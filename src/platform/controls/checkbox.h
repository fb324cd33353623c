#pragma once
#include "platform/controls/control.h"

namespace k32 {

// A check box's state is 0 (unticked) or 1 (ticked). Setting it from code runs
// the click handling exactly as a click by the user would, but only when the
// state changes: a set that changes nothing runs nothing.
class CheckBox : public Control {
public:
    CheckBox(Form& form, std::string name, int index = -1)
        : Control(form, ControlKind::CheckBox, std::move(name), index) {}

    int value() const { return value_; }
    void setValue(int v) {
        v = v ? 1 : 0;
        if (v == value_) return;
        value_ = v;
        notify(Prop::Value);
        fire(onClick);
    }
    // The user's click toggles the state.
    void userClick() { setValue(value_ ? 0 : 1); }

    std::function<void()> onClick;

private:
    int value_ = 0;
};

}  // namespace k32
