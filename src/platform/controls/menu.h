#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace k32 {

class Form;

struct MenuItem {
    std::string caption;   // "-" for a separator
    std::string shortcut;  // "F1", "Shift+F1", "Ctrl+F1", "Ctrl+Shift+F1", "Ctrl+X", or ""
    bool enabled = true;
    bool visible = true;
    bool isSeparator() const { return caption == "-"; }
};

class MenuObserver {
public:
    virtual ~MenuObserver() = default;
    virtual void menuChanged(int item) = 0;  // -1: the whole menu
};

// A menu of the menu bar whose items form one indexed array with a single
// choice handler; separators are items too and keep their index. Disabled or
// invisible items cannot be chosen, and their shortcuts do nothing.
//
// A window declares a menu as a table of items with the action each runs, in
// menu order, adds the table's items and lets its choice handler run the
// action of the row at the chosen index with runMenuRow (see frmKorvo32's
// pane menus).
class Menu {
public:
    Menu(Form& form, std::string name, std::string caption, std::string itemName);

    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    const std::string& itemName() const { return itemName_; }

    int add(std::string caption, std::string shortcut = {}, bool enabled = true, bool visible = true);
    int count() const { return int(items_.size()); }
    const MenuItem& item(int i) const { return items_.at(size_t(i)); }
    const std::vector<MenuItem>& items() const { return items_; }
    void setEnabled(int i, bool on);
    void setVisible(int i, bool on);

    // The user chose item i (by click or shortcut).
    void choose(int i);
    std::function<void(int)> onClick;

    void setObserver(MenuObserver* o) { observer_ = o; }

private:
    Form& form_;
    std::string name_, caption_, itemName_;
    std::vector<MenuItem> items_;
    MenuObserver* observer_ = nullptr;
};

// Runs the command of the table row at a chosen item's index, with args.
// The index comes from the user's choice, so one past the table or a row
// without a command (a separator, an item that does nothing) runs nothing.
template <class Row, std::size_t N, class... Args>
void runMenuRow(const Row (&rows)[N], int index, Args&&... args) {
    if (index < 0 || std::size_t(index) >= N) return;
    if (const auto command = rows[std::size_t(index)].command) std::invoke(command, std::forward<Args>(args)...);
}

}  // namespace k32
