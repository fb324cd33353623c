#pragma once
// Folded-name index of host directories, so that many case-insensitive look-ups
// in one large directory read it once. Private to filesys.cpp.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/result.h"

namespace k32::fsdetail {

class DirIndexCache {
public:
    explicit DirIndexCache(size_t maxDirs = 64) : maxDirs_(maxDirs) {}

    // Names in `hostDir` that equal `name` without regard to ASCII case, as on
    // disk. Rebuilds the directory's index when the directory changed since it
    // was read, or when it changed so shortly before that read that a later
    // change could carry the same time stamp.
    // `dirStat`, when given, is a stat of hostDir the caller has just made.
    Result<std::vector<std::string>> lookup(const std::string& hostDir, std::string_view name,
                                            const struct stat* dirStat = nullptr);

    // An O_PATH descriptor of hostDir when its index is cached and still
    // current against `dirStat`, so that exact names can be tried with a
    // one-component fstatat instead of walking the whole path; else -1.
    // Valid until the next call on the cache.
    int dirFd(const std::string& hostDir, const struct stat& dirStat);

    void invalidate(const std::string& hostDir) { dirs_.erase(hostDir); }
    void clear() { dirs_.clear(); }
    size_t size() const { return dirs_.size(); }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t item = 0;  // position in `names` + 1; 0 marks an empty slot
    };
    struct Index {
        Index() = default;
        Index(const Index&) = delete;
        Index& operator=(const Index&) = delete;
        ~Index();
        int fd = -1;
        dev_t dev = 0;
        ino_t ino = 0;
        timespec mtime{}, ctime{};
        bool trusted = false;
        uint64_t lastUse = 0;
        std::vector<std::string> names;
        // Open addressing on the folded name's hash; case twins simply take
        // several slots, so one probe run finds them all.
        std::vector<Slot> slots;
    };

    bool current(const Index& ix, const struct stat& st) const;
    Result<std::unique_ptr<Index>> build(const std::string& hostDir, const struct stat& st) const;
    void evictIfFull();

    size_t maxDirs_;
    uint64_t tick_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Index>> dirs_;
};

}  // namespace k32::fsdetail
