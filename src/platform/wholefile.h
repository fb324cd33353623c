#pragma once
// Whole-file reading and replacing for the program's own small data files
// (the settings file, the associations file, the drive table). Host paths,
// POSIX calls.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace k32::wholefile {

struct Contents {
    std::string bytes;
    bool truncated = false;  // the file held more than the reader was allowed to take
};

// Reads at most `maxBytes` of a regular file. A directory, a device or a pipe
// in place of the file is an error rather than something to block on.
Result<Contents> read(const std::string& hostFile, std::size_t maxBytes);

// Makes `copyFile` hold what `hostFile` holds now, replacing an older copy
// at once: a hard link to it where the file system allows one (the whole
// file however large, nothing copied; a later replace of `hostFile` leaves
// the link on the old contents), else a copy of at most `maxBytes` of it.
Status keepCopy(const std::string& hostFile, const std::string& copyFile, std::size_t maxBytes);

// Replaces the file with `bytes`: a temporary file beside it, fsync, rename.
// Whatever fails on the way, the old file stays as it was and no temporary
// file is left behind. An existing file's permission bits are kept.
Status replace(const std::string& hostFile, std::string_view bytes);

}  // namespace k32::wholefile
