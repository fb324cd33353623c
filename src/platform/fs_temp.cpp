#include "platform/fs_temp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/fs_dirents.h"

namespace k32::fsdetail {

namespace {

constexpr std::string_view kPrefix = ".k32-copy-";
constexpr std::string_view kSuffix = ".tmp";

// The pid in a temporary's name; 0 when the name is not one of ours.
pid_t ownerOf(std::string_view name) { return posix::uniqueNameOwner(name, kPrefix, kSuffix); }

}  // namespace

bool isTemporaryName(std::string_view name) { return ownerOf(name) > 0; }

Result<posix::TempFile> createTemporary(const std::string& dir) {
    const std::string prefix = (dir == "/" ? std::string("/") : dir + "/") + std::string(kPrefix);
    return posix::createTemporary(prefix, kSuffix, 0600);
}

bool TemporarySweeper::sweep(const std::string& hostDir) {
    // Each directory is read once a run: a run of copies into a large one
    // must not read it again, nor even open it, for every file.
    if (hostDir.empty() || swept_.count(hostDir)) return false;
    if (swept_.size() >= 4096) swept_.clear();
    swept_.insert(hostDir);
    Result<posix::Fd> dir = posix::openDir(hostDir);
    if (!dir) return false;
    const int fd = dir.value().get();
    std::vector<std::string> stale;
    (void)forEachEntry(fd, [&](const char* name, size_t len, unsigned char type) {
        if (type != DT_REG && type != DT_UNKNOWN) return;
        const pid_t pid = ownerOf(std::string_view(name, len));
        if (pid > 0 && !posix::otherProcessRuns(pid)) stale.emplace_back(name, len);
    });
    bool removed = false;
    for (const std::string& name : stale) removed = ::unlinkat(fd, name.c_str(), 0) == 0 || removed;
    return removed;
}

}  // namespace k32::fsdetail
