#pragma once
// Copying file data safely: a new target is created exclusively, an existing
// one is only ever replaced by a finished temporary file. Private to the file services.


#include <string>

#include "platform/result.h"

namespace k32::fsdetail {

// Copies `src` to the new file `dst` in host directory `dir`, with the
// source's permission bits, times and DOS attribute: into an unnamed file
// there (or, where the file system has none, a temporary one), which gets the
// name `dst` only when whole and never over an entry that took the name
// meanwhile (EEXIST). Nothing is left when any step fails. A source that is
// not a regular file is refused before anything is created. `syncData`
// flushes the copy to disk before it gets its name (a move needs that before
// it deletes the source).
Status copyToNew(const std::string& src, const std::string& dir, const std::string& dst, bool syncData);

// Copies `src` into a temporary file in `dir` and renames it over `existing`.
Status copyOver(const std::string& src, const std::string& dir, const std::string& existing, bool syncData);

}  // namespace k32::fsdetail
