#pragma once
// Copying file data safely: a new target is created exclusively, an existing
// one is only ever replaced by a finished temporary file. Private to the file services.


#include <string>

#include "platform/filesys.h"
#include "platform/fs_resolve.h"
#include "platform/result.h"

namespace k32::fsdetail {

// Copies `src` to the new file `dst` (a host path) in host directory `dir`,
// which `dirFd` names when it is a descriptor (-1 otherwise), with the
// source's permission bits, times and DOS attribute: into an unnamed file
// there (or, where the file system has none, a temporary one), which gets the
// name `dst` only when whole and never over an entry that took the name
// meanwhile (EEXIST). Nothing is left when any step fails. A source that is
// not a regular file is refused before anything is created. `syncData`
// flushes the copy to disk before it gets its name (a move needs that before
// it deletes the source). `progress` (may be null) hears of the data's way
// and may call the copy off, which leaves nothing, as any failure does.
Status copyToNew(const Place& src, const std::string& dir, int dirFd, const std::string& dst, bool syncData,
                 const CopyProgress* progress = nullptr);

// Copies `src` into a temporary file in `dir` and renames it over `existing`;
// called off, the temporary file goes and `existing` is untouched.
Status copyOver(const Place& src, const std::string& dir, const std::string& existing, bool syncData,
                const CopyProgress* progress = nullptr);

}  // namespace k32::fsdetail
