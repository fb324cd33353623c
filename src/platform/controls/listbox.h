#pragma once
#include <string>
#include <vector>

#include "platform/controls/control.h"

namespace k32 {

// A plain, unsorted list of texts with one highlighted row (-1 for none).
class ListBox : public Control {
public:
    ListBox(Form& form, std::string name, int index = -1)
        : Control(form, ControlKind::ListBox, std::move(name), index) {}

    int listCount() const { return int(items_.size()); }
    const std::string& list(int i) const { return items_.at(size_t(i)); }
    const std::vector<std::string>& items() const { return items_; }
    void setList(int i, std::string text);

    // Appends, or inserts before row `at`.
    void addItem(std::string text, int at = -1);
    void removeItem(int i);
    void clear();

    int listIndex() const { return listIndex_; }
    // From code or by the user's click: the click notification comes when the
    // highlighted row changes.
    void setListIndex(int i);
    void userClick(int i) { setListIndex(i); }
    void userDoubleClick(int i) {
        setListIndex(i);
        fire(onDblClick);
    }
    // A mouse button pressed over the list (before the press moves the
    // highlight) and released over it (after).
    void mouseDown() { fire(onMouseDown); }
    void mouseUp() { fire(onMouseUp); }

    // The row that the last ItemInserted / ItemRemoved notification concerns.
    int lastItemIndex() const { return lastItem_; }

    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;

private:
    std::vector<std::string> items_;
    int listIndex_ = -1;
    int lastItem_ = -1;
};

}  // namespace k32
