#pragma once
#include "platform/controls/control.h"

namespace k32 {

class CommandButton : public Control {
public:
    CommandButton(Form& form, std::string name, int index = -1)
        : Control(form, ControlKind::CommandButton, std::move(name), index) {}

    // The default button is pressed by Enter anywhere in its window.
    bool isDefault() const { return default_; }
    void setDefault(bool d) { default_ = d; notify(Prop::Appearance); }

    std::function<void()> onClick;
    // A press by the user or by the program.
    void click() { fire(onClick); }

private:
    bool default_ = false;
};

}  // namespace k32
