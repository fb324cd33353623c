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

// What stood in the way of a failed replace, where the caller can tell the
// user more than the system's reason.
enum class Obstacle { None, ReadOnlyFile, UnwritableDirectory };

struct [[nodiscard]] ReplaceStatus {
    Status status;
    Obstacle obstacle = Obstacle::None;

    bool ok() const { return status.ok(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return status.error(); }
};

// Replaces the file with `bytes`: a temporary file beside it, fsync, rename.
// Whatever fails on the way, the old file stays as it was and no temporary
// file is left behind; those an interrupted write left ("<file>.tmp-*", but
// for a writer still running) are removed. An existing file's permission bits
// are kept; a read-only one (no write permission for its owner or for us) is
// refused (EACCES, ReadOnlyFile) rather than replaced. A symbolic link is
// written through: the file it finally names is replaced in its own directory.
ReplaceStatus replace(const std::string& hostFile, std::string_view bytes);

}  // namespace k32::wholefile
