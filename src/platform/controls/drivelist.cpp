/*
 * Offers the table's drives as texts and keeps the chosen one as text too. Rows are filled once,
 * at construction, while setDrive asks the table each time. A user's choice passes through
 * setDrive, and only that route reports a refusal to onError.
 */
#include "platform/controls/drivelist.h"

#include "platform/dospath.h"
#include "platform/filesys.h"

namespace k32 {

DriveList::DriveList(Form& form, std::string name, FileSystem& fs) : DriveList(form, std::move(name), -1, fs) {}

DriveList::DriveList(Form& form, std::string name, int index, FileSystem& fs)
    : Control(form, ControlKind::DriveList, std::move(name), index), fs_(fs) {
    const DriveTable& table = fs_.drives();
    for (const Drive& d : table.drives()) items_.push_back(table.driveText(d.letter));
    // A new drive list shows the drive of the process's working directory.
    const std::string cwd = table.curDir();
    // Without a working directory the first drive is taken; with an empty table the letter is 0
    // and drive_ stays empty.
    const char letter = cwd.empty() ? (table.empty() ? 0 : table.drives().front().letter) : dospath::driveLetter(cwd);
    if (letter) drive_ = table.driveText(letter);
}

int DriveList::listIndex() const {
    for (int i = 0; i < listCount(); ++i)
        if (items_[size_t(i)] == drive_) return i;
    return -1;
}

Status DriveList::userChoose(int i) {
    // A row out of range throws from list rather than returning an error.
    Status chosen = setDrive(list(i));
    if (!chosen) fire(onError, chosen.error());
    return chosen;
}

Status DriveList::setDrive(std::string_view text) {
    if (text.empty()) return Error::custom("No drive given", EINVAL);
    // Only the first character counts, so "c: [root]" and "C" choose the same drive.
    const char letter = dospath::upperChar(text.front());
    if (!fs_.drives().find(letter))
        return Error::custom(std::string("Drive ") + letter + ": does not exist", ENODEV);
    std::string t = fs_.drives().driveText(letter);
    if (t == drive_) return Status::success();
    drive_ = std::move(t);
    notify(Prop::Path);
    fire(onChange);
    return Status::success();
}

}  // namespace k32
