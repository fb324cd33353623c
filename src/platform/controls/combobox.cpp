#include "platform/controls/combobox.h"

namespace k32 {

void ComboBox::addItem(std::string text) {
    items_.push_back(std::move(text));
    notify(Prop::Items);
}

void ComboBox::clear() {
    items_.clear();
    listIndex_ = -1;
    notify(Prop::Items);
}

void ComboBox::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    // An edit that does not spell an entry leaves no entry chosen.
    if (listIndex_ >= 0 && items_[size_t(listIndex_)] != text_) listIndex_ = -1;
    notify(Prop::Text);
    fire(onChange);
}

void ComboBox::setListIndex(int i) {
    if (i < -1 || i >= listCount()) return;
    listIndex_ = i;
    if (i >= 0) text_ = items_[size_t(i)];
    notify(Prop::Text);
    notify(Prop::ListIndex);
    fire(onClick);
}

}  // namespace k32
