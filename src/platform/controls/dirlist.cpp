/*
 * Keeps an open directory, the chain of its parents and the names of its subdirectories, all
 * addressed by one signed index. setPath turns a request into a full path, checks it on disk and
 * only then replaces the three together. User clicks go through the same methods as calls from
 * code, with a double click feeding an entry's path back into setPath.
 */
#include "platform/controls/dirlist.h"

#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/filesys.h"

namespace k32 {

DirList::DirList(Form& form, std::string name, FileSystem& fs)
    : Control(form, ControlKind::DirList, std::move(name)), fs_(fs) {}

Status DirList::setPath(std::string_view requested) {
    std::string target;
    // The size test comes first, so the third character is read only where there is one.
    if (dospath::hasDrive(requested) && (requested.size() == 2 || requested[2] != '\\')) {
        // "D:" or a drive list's "d: [label]": the drive's current directory.
        const char letter = dospath::driveLetter(requested);
        if (!fs_.drives().find(letter)) return Error::custom(std::string("Drive ") + letter + ": does not exist", ENODEV);
        target = fs_.drives().currentDir(letter);
    } else if (dospath::hasDrive(requested)) {
        target = dospath::normalize(requested);
    } else {
        // A path without a drive lies on the drive of the open directory.
        const std::string base = path_.empty() ? fs_.drives().curDir() : path_;
        if (base.empty()) return Error::fromErrno(ENOENT);
        // With C:\DOS open, "\TEMP" becomes C:\TEMP, while a name without the leading backslash is
        // joined to C:\DOS.
        target = dospath::normalize(!requested.empty() && requested[0] == '\\' ? base.substr(0, 2) + std::string(requested)
                                                                               : dospath::join(base, requested));
    }
    target[0] = dospath::upperChar(target[0]);
    if (!fs_.drives().find(target[0])) return Error::custom(std::string("Drive ") + target[0] + ": does not exist", ENODEV);

    // The path kept is the one the disk spells.
    auto found = fs_.resolveExisting(target, Detail::Entry);
    if (!found) return found.error();
    if (found.value().kind != EntryKind::Directory) return Error::fromErrno(ENOTDIR);
    std::string disk = std::move(found.value().dosPath);
    // Read before any member changes, so a directory that cannot be listed leaves the old one
    // fully in place.
    auto subdirs = fs_.listDirs(disk);
    if (!subdirs) return subdirs.error();

    const bool changed = disk != path_;
    path_ = std::move(disk);
    subdirs_ = std::move(subdirs.value());
    chain_.clear();
    // For C:\A\B the chain becomes C:\, C:\A, C:\A\B. The root ends the loop, so path_ must be a
    // full path.
    for (std::string p = path_;; p = dospath::parent(p)) {
        chain_.insert(chain_.begin(), p);
        if (dospath::isRoot(p)) break;
    }
    listIndex_ = -1;
    notify(Prop::Path);
    // Fired last, so a handler sees the new path, chain and subdirectories together.
    if (changed) fire(onChange);
    return Status::success();
}

Status DirList::refresh() {
    if (path_.empty()) return Status::success();
    auto subdirs = fs_.listDirs(path_);
    if (!subdirs) {
        // The path and its chain stay, so a later refresh can try the same directory again.
        subdirs_.clear();
        listIndex_ = -1;
        notify(Prop::Path);
        return subdirs.error();
    }
    subdirs_ = std::move(subdirs.value());
    if (listIndex_ >= listCount()) listIndex_ = -1;
    notify(Prop::Path);
    return Status::success();
}

std::string DirList::list(int i) const {
    if (i >= 0) return i < listCount() ? dospath::join(path_, subdirs_[size_t(i)]) : std::string();
    // With a depth of 3, -1 gives chain entry 2, -3 gives the root and -4 gives an empty string.
    const int k = depth() + i;  // -1 -> the open directory, the last of the chain
    return k >= 0 ? chain_[size_t(k)] : std::string();
}

std::string DirList::entryName(int i) const {
    if (i >= 0) return i < listCount() ? subdirs_[size_t(i)] : std::string();
    const std::string p = list(i);
    return dospath::isRoot(p) ? p : dospath::fileName(p);
}

void DirList::setListIndex(int i) {
    if (i < -depth() || i >= listCount() || i == listIndex_) return;
    listIndex_ = i;
    notify(Prop::ListIndex);
}

void DirList::userClick(int i) {
    setListIndex(i);
    fire(onClick);
}

Status DirList::userDoubleClick(int i) {
    const std::string p = list(i);
    if (p.empty()) return Status::success();
    Status opened = setPath(p);
    if (!opened) {
        // The highlight is reset before the handler runs, so the list is already settled when the
        // form reports the error.
        setListIndex(-1);
        fire(onError, p, opened.error());
    }
    return opened;
}

std::string directoryOpenFailure(const std::string& dir, const Error& error) {
    return "The directory " + displayName(dir) + " cannot be opened." + "\r" + displayName(error.reason);
}

}  // namespace k32
