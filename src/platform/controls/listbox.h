#pragma once
#include <limits>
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

    // The most rows the list holds; an add beyond them adds nothing and says so.
    int capacity() const { return capacity_; }
    void setCapacity(int rows) { capacity_ = rows; }

    // Appends, or inserts before row `at`; false, and nothing added, when the list is full.
    bool addItem(std::string text, int at = -1);
    // Appends `texts` in their order, as many as there is room for, with one
    // notification for all of them; returns how many were added.
    size_t addItems(std::vector<std::string> texts);
    void removeItem(int i);
    void clear();

    int listIndex() const { return listIndex_; }
    // From code: the click notification comes when the highlighted row changes.
    void setListIndex(int i);
    // The user's click highlights the row and always notifies, also on the
    // row already highlighted.
    void userClick(int i);
    void userDoubleClick(int i) {
        setListIndex(i);
        fire(onDblClick);
    }
    // A mouse button pressed over the list (before the press moves the
    // highlight) and released over it (after).
    void mouseDown() { fire(onMouseDown); }
    void mouseUp() { fire(onMouseUp); }

    // The row that the last ItemInserted / ItemRemoved notification concerns,
    // or the first of the rows an ItemsAppended notification brought.
    int lastItemIndex() const { return lastItem_; }

    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;

private:
    std::vector<std::string> items_;
    int listIndex_ = -1;
    int lastItem_ = -1;
    int capacity_ = std::numeric_limits<int>::max();
};

}  // namespace k32
