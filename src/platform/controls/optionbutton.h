#pragma once
#include "platform/controls/control.h"

namespace k32 {

// Option buttons of one control array form a group: at most one is selected.
// Selecting one (by the user or from code) clears the others and runs its own
// click handling, only when it was not selected already. Clearing from code
// runs nothing.
class OptionButton : public Control {
public:
    OptionButton(Form& form, std::string name, int index = -1);
    ~OptionButton() override;

    bool value() const { return value_; }
    void setValue(bool v);
    void userClick() { setValue(true); }

    std::function<void()> onClick;

private:
    void setState(bool v) { value_ = v; notify(Prop::Value); }
    bool value_ = false;
};

}  // namespace k32
