#pragma once
// Folded-name index of host directories, so that many case-insensitive look-ups
// in one large directory read it once. Private to the file services.

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/posix.h"
#include "platform/result.h"

namespace k32::fsdetail {

class DirIndexCache {
public:
    // Time stamps come from a coarse clock: a change within `stampSlackNs`
    // after the one an index saw may leave the directory's times as they were,
    // so an index built that soon after a change is used once and not kept.
    explicit DirIndexCache(int64_t stampSlackNs, size_t maxDirs = 64) : stampSlackNs_(stampSlackNs), maxDirs_(maxDirs) {}

    // How many times a directory has been read to build an index: the measure
    // of whether a run of look-ups or commands keeps to the index it has.
    uint64_t reads() const { return reads_; }

    // Names in `hostDir` that equal `name` without regard to ASCII case, as on
    // disk. Rebuilds the directory's index when the directory changed since it
    // was read (or the index is not trusted, see the constructor). `dirStat`, when
    // given, is a stat of hostDir the caller has just made. `types`, when
    // given, receives each name's entry type (a DT_ value, DT_UNKNOWN when the
    // file system did not tell).
    Result<std::vector<std::string>> lookup(const std::string& hostDir, std::string_view name,
                                            const struct stat* dirStat = nullptr,
                                            std::vector<unsigned char>* types = nullptr);

    // The same from a cached index that is current against `dirStat`, without
    // reading anything; `exact` tells whether `name` itself is among them.
    // False when there is no such index.
    bool peek(const std::string& hostDir, const struct stat& dirStat, std::string_view name,
              std::vector<std::string>& found, bool& exact, std::vector<unsigned char>* types = nullptr);

    // Calls f(name, type) for every name of a cached index that is current
    // against `dirStat`, so that a listing need not read the directory again;
    // `name` is NUL-terminated. False, without a call, when there is no such
    // index. `f` must not change the cache.
    template <class F>
    bool forEachName(const std::string& hostDir, const struct stat& dirStat, F&& f) {
        const auto it = dirs_.find(hostDir);
        if (it == dirs_.end() || !current(*it->second, dirStat)) return false;
        const Index& ix = *it->second;
        for (size_t i = 0; i < ix.names.size(); ++i)
            if (!ix.names[i].empty()) f(ix.names[i], ix.types[i]);
        return true;
    }

    // A descriptor of hostDir when its index is cached and current against
    // `dirStat`, so that a command can name entries relative to it instead of
    // walking the whole path again; -1 otherwise. Valid until the cache changes.
    int dirFd(const std::string& hostDir, const struct stat& dirStat) const;

    // Our own changes. Reading a large directory again after each of a run of
    // commands in it would make the run quadratic, so the index follows what
    // we do instead: `prepare` before the change keeps the index only when it
    // is still current (against `dirStat` when the caller has one), `applied`
    // after it records the names that went and came and the directory's new
    // times. An outside change in the same clock tick as ours could go unseen;
    // kernels with fine-grained time stamps for observed files (Linux 6.13 and
    // later) leave no such tick. `addedType` is the entry type the added name
    // now has (DT_UNKNOWN when not known); a name that was there already
    // takes it too, as after a replace.
    void prepare(const std::string& hostDir, const struct stat* dirStat = nullptr);
    void applied(const std::string& hostDir, std::string_view removed, std::string_view added,
                 unsigned char addedType = DT_UNKNOWN);

    void invalidate(const std::string& hostDir) { dirs_.erase(hostDir); }
    void clear() { dirs_.clear(); }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t item = 0;  // position in `names` + 1; 0 marks an empty slot
    };
    struct Index {
        Index() = default;
        Index(const Index&) = delete;
        Index& operator=(const Index&) = delete;
        // The directory itself, so that its times after our own change are
        // read without walking its path again; empty when it could not be kept.
        posix::Fd fd;
        dev_t dev = 0;
        ino_t ino = 0;
        timespec mtime{}, ctime{};
        bool trusted = false;
        uint64_t lastUse = 0;
        std::vector<std::string> names;  // a removed name is left empty
        std::vector<unsigned char> types;  // DT_ value of each of `names`
        size_t live = 0;
        // Open addressing on the folded name's hash; case twins simply take
        // several slots, so one probe run finds them all.
        std::vector<Slot> slots;

        void rehash();
        void insert(uint32_t item);
        // Appends the names folding to `name` (and their types, when asked);
        // true when `name` itself is one.
        bool collect(std::string_view name, std::vector<std::string>& found,
                     std::vector<unsigned char>* foundTypes) const;
        Slot* findExact(std::string_view name);
    };

    static bool current(const Index& ix, const struct stat& st);
    Result<std::unique_ptr<Index>> build(const std::string& hostDir, const struct stat& st);
    void evictIfFull();

    int64_t stampSlackNs_;
    size_t maxDirs_;
    uint64_t reads_ = 0;
    uint64_t tick_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Index>> dirs_;
};

}  // namespace k32::fsdetail
