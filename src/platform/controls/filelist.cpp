/*
 * Keeps the file entries of one directory with one selection mark per entry, and reads them again
 * when the path, the pattern or a filter changes. The setters store their value and end in
 * relist(), which replaces the entries, drops marks and current entry, and then notifies. The
 * filter setters skip this when nothing changes, while setPath and refresh always list again.
 */
#include "platform/controls/filelist.h"

#include <algorithm>

namespace k32 {

FileList::FileList(Form& form, std::string name, FileSystem& fs)
    : Control(form, ControlKind::FileList, std::move(name)), fs_(fs) {}

Status FileList::relist() {
    entries_.clear();
    if (!path_.empty()) {
        auto listed = fs_.listFiles(path_, pattern_, filters_, also_);
        if (listed) {
            entries_ = std::move(listed.value());
            lastListing_ = Status::success();
        } else {
            lastListing_ = listed.error();
        }
    } else {
        lastListing_ = Status::success();
    }
    // Follows the listing on every branch, a failed one or an empty path too, so the marks match
    // the entries in number before observers are told.
    selected_.assign(entries_.size(), 0);
    listIndex_ = -1;
    notify(Prop::Items);
    return lastListing_;
}

Status FileList::setPath(std::string_view dosDir) {
    path_ = std::string(dosDir);
    return relist();
}

void FileList::setPattern(std::string pattern) {
    patternText_ = std::move(pattern);
    pattern_ = Pattern(patternText_);
    (void)relist();
}

void FileList::setShowReadOnly(bool on) {
    if (filters_.readOnly == on) return;
    filters_.readOnly = on;
    (void)relist();
}

void FileList::setShowHidden(bool on) {
    if (filters_.hidden == on) return;
    filters_.hidden = on;
    (void)relist();
}

void FileList::setShowSystem(bool on) {
    if (filters_.system == on) return;
    filters_.system = on;
    (void)relist();
}

void FileList::setShowPrograms(bool on) {
    const AlsoList also = on ? AlsoList::Programs : AlsoList::Nothing;
    if (also_ == also) return;
    also_ = also;
    (void)relist();
}

Status FileList::refresh() { return relist(); }

void FileList::setSelected(int i, bool on) {
    if (i < 0 || i >= listCount()) return;
    if ((selected_[size_t(i)] != 0) == on) return;
    selected_[size_t(i)] = on ? 1 : 0;
    // The notification carries no index, so the entry is stored first for lastItemIndex().
    lastItem_ = i;
    notify(Prop::SelectionItem);
    // Selecting an entry from code makes it the current one, as a click would,
    // so the commands find a current entry after Tag All or a fetch.
    if (on) setListIndex(i);
}

void FileList::setAllSelected(bool on) {
    std::fill(selected_.begin(), selected_.end(), on ? 1 : 0);
    notify(Prop::Selection);
    // With 5 entries, entry 4 becomes current.
    if (on && !entries_.empty()) setListIndex(listCount() - 1);
}

void FileList::setSelection(std::vector<char> marks) {
    // Keeps one mark per entry: 3 marks for 5 entries leave the last two unselected, and surplus
    // marks are cut off.
    marks.resize(entries_.size(), 0);
    selected_ = std::move(marks);
    notify(Prop::Selection);
}

int FileList::selectedCount() const { return int(std::count(selected_.begin(), selected_.end(), 1)); }

void FileList::setListIndex(int i) {
    // -1 is accepted and means no current entry.
    if (i < -1 || i >= listCount()) return;
    listIndex_ = i;
    notify(Prop::ListIndex);
}

}  // namespace k32
