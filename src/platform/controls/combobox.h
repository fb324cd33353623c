#pragma once
#include <string>
#include <vector>

#include "platform/controls/control.h"

namespace k32 {

// An editable combo box, or a drop-down list that takes no typing. Click comes
// when an entry is chosen from the list or the program sets ListIndex; change
// comes with every edit of the text.
class ComboBox : public Control {
public:
    ComboBox(Form& form, std::string name, int index = -1)
        : Control(form, ControlKind::ComboBox, std::move(name), index) {}

    int listCount() const { return int(items_.size()); }
    const std::string& list(int i) const { return items_.at(size_t(i)); }
    const std::vector<std::string>& items() const { return items_; }
    void addItem(std::string text);
    void clear();

    const std::string& text() const { return text_; }
    // An edit of the text (by the user's typing or from code).
    void setText(std::string t);
    void userEdit(std::string t) { setText(std::move(t)); }

    // A drop-down list: the text is always the chosen entry's, never typed.
    bool dropdownList() const { return dropdownList_; }
    void setDropdownList(bool on) { dropdownList_ = on; notify(Prop::Appearance); }

    int listIndex() const { return listIndex_; }
    // Chooses entry i: the text becomes the entry, then click.
    void setListIndex(int i);
    void userChoose(int i) { setListIndex(i); }

    std::function<void()> onClick;
    std::function<void()> onChange;

private:
    std::vector<std::string> items_;
    std::string text_;
    int listIndex_ = -1;
    bool dropdownList_ = false;
};

}  // namespace k32
