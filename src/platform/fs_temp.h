#pragma once
// Temporary files of the file services: a copy over an existing file (and a
// new one where the file system has no unnamed files) is written under such a
// name and renamed into place only when whole, so a killed program leaves at
// most one of these beside the target, never half a file under a real name.
// The listings hide them, and the first change we make in a directory removes
// those that no running program of ours is writing. Private to filesys.cpp.

#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/posix.h"
#include "platform/result.h"

namespace k32::fsdetail {

// ".k32-copy-<pid>-<n>.tmp": a dot name, so other programs hide it too.
bool isTemporaryName(std::string_view name);

// Creates a new temporary file of ours in host directory `dir` (O_EXCL).
Result<posix::TempFile> createTemporary(const std::string& dir);

// Removes, once per directory, the temporaries of programs that have ended.
class TemporarySweeper {
public:
    // True when something was removed, so that an index of the directory
    // built before is out of date.
    bool sweep(const std::string& hostDir);
    void clear() { swept_.clear(); }

private:
    std::unordered_set<std::string> swept_;
};

}  // namespace k32::fsdetail
