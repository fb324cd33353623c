#include "platform/controls/listbox.h"

namespace k32 {

void ListBox::setList(int i, std::string text) {
    items_.at(size_t(i)) = std::move(text);
    notify(Prop::Items);
}

void ListBox::addItem(std::string text, int at) {
    if (at < 0 || at > listCount()) at = listCount();
    items_.insert(items_.begin() + at, std::move(text));
    if (listIndex_ >= at) ++listIndex_;
    lastItem_ = at;
    notify(Prop::ItemInserted);
}

void ListBox::removeItem(int i) {
    if (i < 0 || i >= listCount()) return;
    items_.erase(items_.begin() + i);
    if (listIndex_ == i) listIndex_ = -1;
    else if (listIndex_ > i) --listIndex_;
    lastItem_ = i;
    notify(Prop::ItemRemoved);
}

void ListBox::clear() {
    items_.clear();
    listIndex_ = -1;
    notify(Prop::Items);
}

void ListBox::setListIndex(int i) {
    if (i < -1 || i >= listCount()) return;
    if (i == listIndex_) return;
    listIndex_ = i;
    notify(Prop::ListIndex);
    fire(onClick);
}

}  // namespace k32
