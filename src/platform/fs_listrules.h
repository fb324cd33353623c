#pragma once
// Which entries of a directory its lists show: the subdirectories of a
// directory list and the files of a file list under its pattern and its
// read-only, hidden and system filters. The listings of the file services and
// the search walk, which reads a directory once for both lists, decide by
// these same rules. Private to the file services.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/filesys.h"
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

    // Whether a file list shows entry `name`; its length goes to `size`.
    bool shows(const char* name, size_t len, unsigned char type, uint64_t* size);

private:
    int fd_;
    const std::string& host_;
    const Pattern& pattern_;
    const ListFilters& filters_;
    AlsoList also_;
    // Hidden and system live in an extended attribute; it is read only for a
    // filter that is off, and no longer once the file system says it keeps none.
    bool readAttrs_;
};

}  // namespace k32::fsdetail
