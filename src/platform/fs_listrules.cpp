/*
 * Decides which directory entries a list shows, with the cheap tests first: the entry's type and
 * name, then a stat, and last the extended attribute. An entry whose stat fails is left out
 * without an error. A FileRule keeps references to its path, pattern and filters, which must
 * outlive it.
 */
#include "platform/fs_listrules.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "platform/fs_attr.h"
#include "platform/fs_temp.h"

namespace k32::fsdetail {

namespace {

// A backslash cannot appear in a drive-letter name.
bool hasBackslash(const char* name, size_t len) { return std::string_view(name, len).find('\\') != std::string_view::npos; }

}  // namespace

bool isListedDir(int dirFd, const char* name, size_t len, unsigned char type, bool* link) {
    if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) return false;
    if (hasBackslash(name, len)) return false;
    struct stat st {};
    // Only a caller that wants to know looks whether an untyped entry is a link.
    if (type == DT_UNKNOWN && link) {
        if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
        type = S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
    }
    // Follows a link to its target, so a dangling link or one to a file is refused; type DT_DIR
    // needs no stat.
    if (type != DT_DIR && (fstatat(dirFd, name, &st, 0) != 0 || !S_ISDIR(st.st_mode))) return false;
    if (link) *link = type != DT_DIR;
    return true;
}

FileRule::FileRule(int dirFd, const std::string& dirHost, const Pattern& pattern, const ListFilters& filters,
                   AlsoList also)
    : fd_(dirFd),
      host_(dirHost),
      pattern_(pattern),
      filters_(filters),
      also_(also),
      readAttrs_(!filters.hidden || !filters.system) {}

void FileRule::rememberAttributes(dev_t dev, int64_t changedBeforeNs) {
    remember_ = true;
    dev_ = dev;
    changedBeforeNs_ = changedBeforeNs;
}

bool FileRule::shows(const char* name, size_t len, unsigned char type, uint64_t* size, AttrMemo* memo) {
    if (type == DT_DIR || type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK) return false;
    if (hasBackslash(name, len) || isTemporaryName(std::string_view(name, len))) return false;
    const bool named = pattern_.matches(std::string_view(name, len));
    if (!named && also_ != AlsoList::Programs) return false;
    if (!filters_.hidden && name[0] == '.') return false;
    struct stat st {};
    // Follows links, so a link to a regular file is judged and sized by its target.
    if (fstatat(fd_, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
    // A name outside the pattern got here only as a possible program: mode 0755 passes, 0644 does
    // not.
    if (!named && !(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) return false;
    if (!filters_.readOnly && !(st.st_mode & S_IWUSR)) return false;
    if (readAttrs_) {
        const int64_t ctimeNs = toNs(st.st_ctim);
        // Inode numbers are unique only within one file system, and a link may lead to another.
        const bool rememberable = memo && remember_ && st.st_dev == dev_;
        int attrs;
        // Setting an extended attribute moves the change time, so the same inode and ctime mean
        // the remembered bits still hold.
        if (rememberable && memo->bits >= 0 && memo->ino == st.st_ino && memo->ctimeNs == ctimeNs) {
            attrs = memo->bits;
        } else {
            bool unsupported = false, settled = false;
            attrs = readDosAttribAt(fd_, host_, name, &unsupported, &settled);
            ++reads_;
            if (unsupported) readAttrs_ = false;
            // With a limit of 1000, a change time of 999 can be remembered and 1000 cannot; bits
            // of -1 then make the next call read again.
            if (rememberable && settled && ctimeNs < changedBeforeNs_)
                *memo = AttrMemo{st.st_ino, ctimeNs, attrs};
            else if (memo)
                memo->bits = -1;
        }
        if (!filters_.hidden && (attrs & AttrHidden)) return false;
        if (!filters_.system && (attrs & AttrSystem)) return false;
    }
    if (size) *size = uint64_t(st.st_size);
    return true;
}

}  // namespace k32::fsdetail
