/*
 * Keeps the items of one menu, reports changes to an optional observer and passes a permitted
 * choice to onClick. The constructor registers the menu with its form by address, and choices run
 * through that form's handle(), which deals with exceptions.
 */
#include "platform/controls/menu.h"

#include "platform/controls/form.h"

namespace k32 {

Menu::Menu(Form& form, std::string name, std::string caption, std::string itemName)
    : form_(form), name_(std::move(name)), caption_(std::move(caption)), itemName_(std::move(itemName)) {
    form.addMenu(this);
}

int Menu::add(std::string caption, std::string shortcut, bool enabled, bool visible) {
    items_.push_back({std::move(caption), std::move(shortcut), enabled, visible});
    if (observer_) observer_->menuChanged(-1);
    return count() - 1;
}

void Menu::setEnabled(int i, bool on) {
    items_.at(size_t(i)).enabled = on;
    if (observer_) observer_->menuChanged(i);
}

void Menu::setVisible(int i, bool on) {
    items_.at(size_t(i)).visible = on;
    if (observer_) observer_->menuChanged(i);
}

void Menu::choose(int i) {
    if (i < 0 || i >= count()) return;
    const MenuItem& it = items_[size_t(i)];
    // Checked at the moment of choice, so a shortcut obeys the same state as a click.
    if (it.isSeparator() || !it.enabled || !it.visible) return;
    if (onClick) form_.handle([&] { onClick(i); });
}

}  // namespace k32
