#pragma once
#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/result.h"

namespace k32 {

class FileSystem;

// A directory list: the drive's root down to the open directory, then the open
// directory's subdirectories.
//   List(i), 0 .. ListCount-1: the subdirectories (full paths)
//   List(-1): the open directory itself, List(-2), List(-3) ...: its parents up to the root
// ListIndex is the highlighted entry; -1 highlights the open directory.
class DirList : public Control {
public:
    DirList(Form& form, std::string name, FileSystem& fs);

    const std::string& path() const { return path_; }
    // Opens a directory (names found without regard to case; the path kept is
    // the one on disk). "D:" or a drive list's text opens that drive's current
    // directory. Fires change when the open directory changes. On failure
    // nothing changes and the error comes back.
    Status setPath(std::string_view path);
    // Reads the subdirectories again.
    Status refresh();

    int listCount() const { return int(subdirs_.size()); }
    // The number of entries above the subdirectories: the root .. the open directory.
    int depth() const { return int(chain_.size()); }
    std::string list(int i) const;
    // The subdirectory's own name (i >= 0) or the directory's last component.
    std::string entryName(int i) const;

    int listIndex() const { return listIndex_; }
    // Highlights an entry (from code: no notification beyond the repaint).
    void setListIndex(int i);
    // A single click highlights and fires click; a double click opens. A
    // directory that cannot be opened also goes to onError with its path, for
    // the form to tell the user, and the highlight goes back to the open
    // directory, which the list still shows.
    void userClick(int i);
    Status userDoubleClick(int i);

    std::function<void()> onChange;
    std::function<void()> onClick;
    std::function<void(const std::string& dir, const Error&)> onError;

private:
    FileSystem& fs_;
    std::string path_;
    std::vector<std::string> chain_;    // root .. open directory, full paths
    std::vector<std::string> subdirs_;  // names
    int listIndex_ = -1;
};

// The box text for a directory a directory list could not open: the system's
// reason alone ("Permission denied") does not say what it is about.
std::string directoryOpenFailure(const std::string& dir, const Error& error);

}  // namespace k32
