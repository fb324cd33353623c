#pragma once
#include "platform/controls/control.h"

namespace k32 {

class TextBox : public Control {
public:
    TextBox(Form& form, std::string name, int index = -1)
        : Control(form, ControlKind::TextBox, std::move(name), index) {}

    const std::string& text() const { return text_; }
    // From code or from the user's edit: the change notification comes on
    // every change of the text.
    void setText(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        notify(Prop::Text);
        fire(onChange);
    }
    void userEdit(const std::string& t) { setText(t); }

    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    void setSelection(int start, int length) { selStart_ = start; selLength_ = length; notify(Prop::Appearance); }

    std::function<void()> onChange;

private:
    std::string text_;
    int selStart_ = 0;
    int selLength_ = 0;
};

}  // namespace k32
