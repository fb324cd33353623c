/*
 * Keeps rows of text and the highlighted row's index, which is corrected as rows come and go so
 * that it stays on the same text. Each change is stored before its notification, with lastItem_
 * naming the row concerned where single rows or a batch are added or removed.
 */
#include "platform/controls/listbox.h"

#include <algorithm>
#include <iterator>

namespace k32 {

void ListBox::setList(int i, std::string text) {
    items_.at(size_t(i)) = std::move(text);
    notify(Prop::Items);
}

bool ListBox::addItem(std::string text, int at) {
    if (listCount() >= capacity_) return false;
    if (at < 0 || at > listCount()) at = listCount();
    items_.insert(items_.begin() + at, std::move(text));
    // With row 2 highlighted, an insert at 1 moves the highlight to 3, and an insert at 3 leaves
    // it.
    if (listIndex_ >= at) ++listIndex_;
    lastItem_ = at;
    notify(Prop::ItemInserted);
    return true;
}

size_t ListBox::addItems(std::vector<std::string> texts) {
    // A capacity set below the present count gives no room instead of a negative number.
    const size_t room = size_t(std::max(0, capacity_ - listCount()));
    const size_t n = std::min(room, texts.size());
    if (n == 0) return 0;
    lastItem_ = listCount();
    items_.insert(items_.end(), std::make_move_iterator(texts.begin()),
                  std::make_move_iterator(texts.begin() + std::ptrdiff_t(n)));
    notify(Prop::ItemsAppended);
    return n;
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

void ListBox::userClick(int i) {
    if (i < 0 || i >= listCount()) return;
    // setListIndex() fires the click itself, so only an unchanged row needs it fired here.
    if (i != listIndex_) setListIndex(i);
    else fire(onClick);
}

}  // namespace k32
