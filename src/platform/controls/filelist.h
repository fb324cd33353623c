#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/filesys.h"
#include "platform/pattern.h"
#include "platform/result.h"

namespace k32 {

// A file list: the files of `Path` matching `Pattern` and passing the three
// filters; several files can be selected. Every change of path, pattern or a
// filter lists the directory again at once, which clears the selection.
class FileList : public Control {
public:
    FileList(Form& form, std::string name, FileSystem& fs);

    const std::string& path() const { return path_; }
    Status setPath(std::string_view dosDir);
    const std::string& pattern() const { return patternText_; }
    void setPattern(std::string pattern);

    bool showReadOnly() const { return filters_.readOnly; }
    bool showHidden() const { return filters_.hidden; }
    bool showSystem() const { return filters_.system; }
    void setShowReadOnly(bool on);
    void setShowHidden(bool on);
    void setShowSystem(bool on);
    // Also every file with an execute bit, whatever the pattern: on this
    // platform programs carry no extension that a pattern could ask for.
    void setShowPrograms(bool on);

    // Several files can be selected (a pane), or only one (a file-open dialog).
    bool multiSelect() const { return multiSelect_; }
    void setMultiSelect(bool on) { multiSelect_ = on; notify(Prop::Appearance); }

    // Lists the directory again from the disk.
    Status refresh();
    // The error of the last listing (the list is then empty).
    const Status& lastListing() const { return lastListing_; }

    int listCount() const { return int(entries_.size()); }
    const std::string& list(int i) const { return entries_.at(size_t(i)).name; }
    // The length the listing found (the size walks stat afresh).
    uint64_t listedSize(int i) const { return entries_.at(size_t(i)).size; }
    const std::vector<FileEntry>& entries() const { return entries_; }

    bool selected(int i) const { return selected_.at(size_t(i)) != 0; }
    // Selecting from code also makes the entry the current one; deselecting
    // leaves the current entry alone.
    void setSelected(int i, bool on);
    // One notification for a whole new selection (Tag All: the last entry
    // becomes the current one).
    void setAllSelected(bool on);
    // The user's selection, written by the renderer: marks only.
    void setSelection(std::vector<char> marks);
    int selectedCount() const;

    // The current entry, -1 when there is none.
    int listIndex() const { return listIndex_; }
    void setListIndex(int i);

    // User input, forwarded by the renderer.
    void mouseDown() { fire(onMouseDown); }
    void mouseUp() { fire(onMouseUp); }
    void doubleClick() { fire(onDblClick); }
    // The user made another entry the current one, with the mouse or the keys.
    void click() { fire(onClick); }

    int lastItemIndex() const { return lastItem_; }

    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;
    std::function<void()> onDblClick;
    std::function<void()> onClick;

private:
    Status relist();

    FileSystem& fs_;
    std::string path_;
    std::string patternText_ = "*.*";
    Pattern pattern_{"*.*"};
    ListFilters filters_;  // read-only shown, hidden and system not
    AlsoList also_ = AlsoList::Nothing;
    std::vector<FileEntry> entries_;
    std::vector<char> selected_;
    int listIndex_ = -1;
    int lastItem_ = -1;
    bool multiSelect_ = true;
    Status lastListing_;
};

}  // namespace k32
