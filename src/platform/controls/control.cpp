/*
 * Holds the properties that the control models share and reports changes to the observer. Each
 * setter stores the new value before it notifies, so the observer can read it back.
 */
#include "platform/controls/control.h"

#include "platform/controls/form.h"

namespace k32 {

// The form gets the pointer while the derived part is not yet built, and the destructor takes it
// back, so the form must outlive the control.
Control::Control(Form& form, ControlKind kind, std::string name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index) {
    form_.addControl(this);
}

Control::~Control() { form_.removeControl(this); }

void Control::place(int left, int top, int width, int height) {
    rect_ = {left, top, width, height};
    notify(Prop::Geometry);
}

void Control::setContainer(Control& container, int tab) {
    container_ = &container;
    tab_ = tab;
    notify(Prop::Geometry);
}

void Control::setCaption(std::string caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    notify(Prop::Caption);
}

void Control::setFont(Font font) {
    font_ = std::move(font);
    notify(Prop::Font);
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    notify(Prop::Enabled);
}

void Control::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    notify(Prop::Visible);
}

bool Control::effectivelyEnabled() const {
    // A button in a hidden frame counts as disabled. The containers must form no loop, or this
    // never ends.
    for (const Control* c = this; c; c = c->container_)
        if (!c->enabled_ || !c->visible_) return false;
    return true;
}

}  // namespace k32
