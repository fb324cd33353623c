#include "platform/controls/dirlist.h"

#include "platform/dospath.h"
#include "platform/filesys.h"

namespace k32 {

DirList::DirList(Form& form, std::string name, FileSystem& fs)
    : Control(form, ControlKind::DirList, std::move(name)), fs_(fs) {}

// The path as the disk spells it, component by component.
static Result<std::string> onDiskPath(const FileSystem& fs, const std::string& normalized) {
    std::string out = dospath::rootOf(normalized[0]);
    size_t i = 3;
    while (i < normalized.size()) {
        size_t j = normalized.find('\\', i);
        if (j == std::string::npos) j = normalized.size();
        const std::string name = normalized.substr(i, j - i);
        auto found = fs.findName(out, name);
        if (!found) return found.error();
        if (found.value().empty()) return Error::fromErrno(ENOENT);
        out = dospath::join(out, found.value());
        i = j + 1;
    }
    return out;
}

Status DirList::setPath(std::string_view requested) {
    std::string target;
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
        target = dospath::normalize(!requested.empty() && requested[0] == '\\' ? base.substr(0, 2) + std::string(requested)
                                                                               : dospath::join(base, requested));
    }
    target[0] = dospath::upperChar(target[0]);
    if (!fs_.drives().find(target[0])) return Error::custom(std::string("Drive ") + target[0] + ": does not exist", ENODEV);

    auto disk = onDiskPath(fs_, target);
    if (!disk) return disk.error();
    if (!fs_.dirExists(disk.value())) return Error::fromErrno(ENOTDIR);
    auto subdirs = fs_.listDirs(disk.value());
    if (!subdirs) return subdirs.error();

    const bool changed = disk.value() != path_;
    path_ = std::move(disk.value());
    subdirs_ = std::move(subdirs.value());
    chain_.clear();
    for (std::string p = path_;; p = dospath::parent(p)) {
        chain_.insert(chain_.begin(), p);
        if (dospath::isRoot(p)) break;
    }
    listIndex_ = -1;
    notify(Prop::Path);
    if (changed) fire(onChange);
    return Status::success();
}

Status DirList::refresh() {
    if (path_.empty()) return Status::success();
    auto subdirs = fs_.listDirs(path_);
    if (!subdirs) {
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
    if (!opened) fire(onError, opened.error());
    return opened;
}

}  // namespace k32
