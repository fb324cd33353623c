#include "platform/controls/optionbutton.h"

#include "platform/controls/form.h"

namespace k32 {

OptionButton::OptionButton(Form& form, std::string name, int index)
    : Control(form, ControlKind::OptionButton, std::move(name), index) {}

OptionButton::~OptionButton() = default;

void OptionButton::setValue(bool v) {
    if (v == value_) return;
    if (!v) {
        setState(false);
        return;
    }
    // The group: the other option buttons of the same array in the same container.
    for (Control* c : form().controls()) {
        if (c == this || c->kind() != ControlKind::OptionButton) continue;
        if (c->name() != name() || c->container() != container()) continue;
        auto* other = static_cast<OptionButton*>(c);
        if (other->value_) other->setState(false);
    }
    setState(true);
    fire(onClick);
}

}  // namespace k32
