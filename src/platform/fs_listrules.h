#pragma once
// Which entries of a directory its lists show: the subdirectories of a
// directory list and the files of a file list under its pattern and its
// read-only, hidden and system filters. The listings of the file services and
// the search walk, which reads a directory once for both lists, decide by
// these same rules. Private to the file services.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/filesys.h"
#include "platform/fs_attr.h"
#include "platform/pattern.h"

namespace k32::fsdetail {

// Whether entry `name` (of getdents type `type`) of the open directory
// `dirFd` is a subdirectory a directory list shows: a directory, or a link to
// one. When `link` is given it tells which of the two it is.
bool isListedDir(int dirFd, const char* name, size_t len, unsigned char type, bool* link = nullptr);

// The file list's rule for the entries of one open directory, read one by one.
class FileRule {
public:
    // `dirHost` is the host path of `dirFd`, for the calls that need a path.
    FileRule(int dirFd, const std::string& dirHost, const Pattern& pattern, const ListFilters& filters,
             AlsoList also = AlsoList::Nothing);

    // Lets `shows` keep what it reads of the attributes in the entries' memos
    // and take them from there while they hold. Only files on `dev` (the
    // directory's own file system) are remembered, and only those whose last
    // change lies before `changedBeforeNs`: one changed later may change again
    // within the same tick of the file system's clock, under the same change time.
    void rememberAttributes(dev_t dev, int64_t changedBeforeNs);

    // Whether a file list shows entry `name`; its length goes to `size`.
    // `memo`, with rememberAttributes, is the entry's attribute as last read.
    bool shows(const char* name, size_t len, unsigned char type, uint64_t* size, AttrMemo* memo = nullptr);

    // How many attributes `shows` has read from the disk.
    uint64_t attributeReads() const { return reads_; }

private:
    int fd_;
    const std::string& host_;
    const Pattern& pattern_;
    const ListFilters& filters_;
    AlsoList also_;
    // Hidden and system live in an extended attribute; it is read only for a
    // filter that is off, and no longer once the file system says it keeps none.
    bool readAttrs_;
    bool remember_ = false;
    dev_t dev_ = 0;
    int64_t changedBeforeNs_ = 0;
    uint64_t reads_ = 0;
};

}  // namespace k32::fsdetail
