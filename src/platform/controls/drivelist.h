#pragma once
#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/result.h"

namespace k32 {

class FileSystem;

// The drives of the drive table, one chosen. Drive() reads like "c: [root]":
// its first two characters are the drive letter and the colon, and it is the
// same text for both panes when they show the same drive.
class DriveList : public Control {
public:
    DriveList(Form& form, std::string name, FileSystem& fs);
    DriveList(Form& form, std::string name, int index, FileSystem& fs);

    const std::string& drive() const { return drive_; }
    // Chooses the drive named by the first letter of `text`. Choosing another
    // drive than the one shown fires change; the same drive does nothing.
    // A letter that names no drive is refused.
    Status setDrive(std::string_view text);

    int listCount() const { return int(items_.size()); }
    const std::string& list(int i) const { return items_.at(size_t(i)); }
    // The row of the chosen drive.
    int listIndex() const;
    // The user chose row i. A drive that cannot be chosen also goes to
    // onError, for the form to tell the user.
    Status userChoose(int i);

    std::function<void()> onChange;
    std::function<void(const Error&)> onError;

private:
    FileSystem& fs_;
    std::vector<std::string> items_;
    std::string drive_;
};

}  // namespace k32
