#pragma once
// Folded-name index of host directories, so that many case-insensitive look-ups
// in one large directory read it once, and a listing of a directory the index
// knows reads no names and, while its files are unchanged, no attributes.
// Private to the file services.

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fs_attr.h"
#include "platform/posix.h"
#include "platform/result.h"

namespace k32::fsdetail {

class DirIndexCache {
    struct Index;

public:
    // Time stamps come from a coarse clock: a change within `stampSlackNs`
    // after the one an index saw may leave the directory's times as they were,
    // so an index built that soon after a change is used once and not kept.
    explicit DirIndexCache(int64_t stampSlackNs, size_t maxDirs = 64) : stampSlackNs_(stampSlackNs), maxDirs_(maxDirs) {}

    int64_t stampSlackNs() const { return stampSlackNs_; }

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
    // False when there is no such index. The names found are valid until the
    // cache changes.
    bool peek(const std::string& hostDir, const struct stat& dirStat, std::string_view name,
              std::vector<std::string_view>& found, bool& exact, std::vector<unsigned char>* types = nullptr);

    // A large directory's index is far from the processor's caches, and a
    // peek for one name reads two places in it, the second found through the
    // first. `prefetch` starts fetching the first (and returns the name's
    // hash for the second call); `prefetchName`, called once the first has
    // had time to arrive, starts fetching the second, so that both are there
    // when the peek comes after the caller's stat of the directory.
    uint32_t prefetch(const std::string& hostDir, std::string_view name) const;
    void prefetchName(const std::string& hostDir, uint32_t hash) const;

    // The entries of one index, for a listing; valid until the cache changes.
    class Entries {
    public:
        size_t size() const;
        // Calls f(name, length, type, memo) for every name; `name` is
        // NUL-terminated, `memo` the entry's attribute memo, or nullptr when
        // the entries were not asked for with memos. True when the calls came
        // in the order of dospath::iless, so that a listing need not sort: the
        // index keeps that order once it has been asked for with `inOrder`
        // (a listing that takes every name), until a name comes.
        template <class F>
        bool forEach(F&& f, bool inOrder) const;

        // The same in parts, for a listing that shares the work out:
        // `arrange` does what forEach does before its calls and returns the
        // same; then `visit` calls f(position, name, length, type, memo) for
        // every live entry at a position in [begin, end), positions running
        // up to `positions()`. Visits of disjoint ranges may run at once.
        bool arrange(bool inOrder) const;
        size_t positions() const;
        template <class F>
        void visit(size_t begin, size_t end, F&& f) const;

    private:
        friend class DirIndexCache;
        Entries(Index& ix, bool withMemos) : ix_(&ix), withMemos_(withMemos) {}
        Index* ix_;
        bool withMemos_;
    };

    // The entries of the open directory `fd` at `hostDir` (`fdStat` its fstat),
    // from its cached index when that is current, else read from `fd`, which
    // must not have been read from yet. `withMemos` keeps an attribute memo
    // per entry for as long as the index lives.
    Result<Entries> entries(const std::string& hostDir, int fd, const struct stat& fdStat, bool withMemos);

    // A descriptor of hostDir when its index is cached and current against
    // `dirStat`, so that a command can name entries relative to it instead of
    // walking the whole path again; -1 otherwise. Valid until the cache changes.
    int dirFd(const std::string& hostDir, const struct stat& dirStat) const;

    // A stat of the directory whose index is cached under `hostDir`, made
    // through the index's own descriptor rather than the path: what a command
    // that has walked to the directory once checks the index against before
    // each use. False when there is no index or no descriptor.
    bool statThroughIndex(const std::string& hostDir, struct stat& st) const;
    // A number that changes whenever hostDir's cached index is read anew or
    // follows a change of ours; 0 when there is none. While it stays the
    // same, a stat of the directory the index was found current against
    // still says all that our own doings could have changed.
    uint64_t version(const std::string& hostDir) const;

    // Our own changes. Reading a large directory again after each of a run of
    // commands in it would make the run quadratic, so the index follows what
    // we do instead: `prepare` before the change keeps the index only when it
    // still shows the directory as it is (against `dirStat` when the caller
    // has one), `applied` after it records the names that went and came and
    // the directory's new times. An outside change in the same clock tick as
    // ours could go unseen; kernels with fine-grained time stamps for observed
    // files (Linux 6.13 and later) leave no such tick. `addedType` is the
    // entry type the added name now has (DT_UNKNOWN when not known); a name
    // that was there already takes it too, as after a replace.
    void prepare(const std::string& hostDir, const struct stat* dirStat = nullptr);
    void applied(const std::string& hostDir, std::string_view removed, std::string_view added,
                 unsigned char addedType = DT_UNKNOWN);

    void invalidate(const std::string& hostDir) { drop(hostDir); }
    void clear() {
        last_ = nullptr;
        dirs_.clear();
    }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t at = 0;  // the name's record in `pool` + 1; 0 marks an empty slot
    };
    // What the pool holds before each name; the name follows, NUL-terminated.
    // A look-up reads the slot and then this record, which holds all it needs.
    struct Record {
        uint32_t item = 0;  // position in `names`
        uint16_t length = 0;
        unsigned char type = DT_UNKNOWN;  // DT_ value
        bool removed = false;  // a tombstone, kept so that probe runs go on through it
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
        // mtime and ctime are the times our own last change left.
        bool ownTimes = false;
        uint64_t lastUse = 0;
        uint64_t version = 0;
        // Every name with its record in one buffer: a directory of 100,000
        // names is then a few allocations instead of one per long name.
        std::vector<char> pool;
        std::vector<uint32_t> names;  // offset in `pool` of each name's record
        std::vector<AttrMemo> memos;  // one per name once a listing asked for them
        // `names` (and the pool) are in listing order: a listing that wants
        // every name puts them so once, and then reads the index front to
        // back rather than all over memory. A name that comes goes at the end.
        bool inOrder = false;
        size_t live = 0;
        // Open addressing on the folded name's hash; case twins simply take
        // several slots, so one probe run finds them all. Built when a look-up
        // first needs it: a listing does not.
        std::vector<Slot> slots;

        Record record(uint32_t at) const;
        void setRecord(uint32_t at, const Record& r);
        std::string_view nameAt(uint32_t at, const Record& r) const { return {pool.data() + at + sizeof(Record), r.length}; }
        std::string_view name(uint32_t item) const { return nameAt(names[item], record(names[item])); }
        void putInOrder();
        // Rewrites the pool with the live names only, in the order of
        // itemAt(0) .. itemAt(count - 1) (positions in `names`), their memos with them.
        template <class ItemAt>
        void keepLive(size_t count, ItemAt itemAt);
        void add(std::string_view name, unsigned char type);
        // Drops the tombstones, keeping the order of the rest, and builds the slots.
        void rehash();
        void ensureSlots() {
            if (slots.empty()) rehash();
        }
        void insert(uint32_t item);
        // Appends the names folding to `name` (and their types, when asked);
        // true when `name` itself is one.
        template <class Names>
        bool collect(std::string_view name, Names& found, std::vector<unsigned char>* foundTypes) const;
        // The record offset of the live entry `name`, or -1.
        int64_t findExact(std::string_view name) const;
    };

    static bool current(const Index& ix, const struct stat& st);
    static bool sameDir(const Index& ix, const struct stat& st);
    // Reads the directory at `hostDir`: from `fd` when given (a fresh
    // descriptor whose fstat is `st`), else through the path. `previous` is
    // the index it replaces, if any.
    Result<std::unique_ptr<Index>> build(const std::string& hostDir, const struct stat& st, int fd,
                                         const Index* previous);
    // The index of hostDir, current against `st`, read anew when the cached
    // one is not (from `fd` when given, as for build).
    Result<Index*> currentIndex(const std::string& hostDir, const struct stat& st, int fd);
    void evictIfFull();

    using Dirs = std::unordered_map<std::string, std::unique_ptr<Index>>;
    // The cached index of hostDir, or nullptr. A run of look-ups asks for
    // one directory again and again, so the last one found is tried first.
    Index* find(const std::string& hostDir) const;
    void drop(Dirs::iterator it);
    void drop(const std::string& hostDir);

    int64_t stampSlackNs_;
    size_t maxDirs_;
    uint64_t reads_ = 0;
    uint64_t tick_ = 0;
    uint64_t versions_ = 0;
    Dirs dirs_;
    mutable const Dirs::value_type* last_ = nullptr;
};

inline size_t DirIndexCache::Entries::size() const { return ix_->live; }

inline DirIndexCache::Record DirIndexCache::Index::record(uint32_t at) const {
    Record r;
    std::memcpy(&r, pool.data() + at, sizeof r);
    return r;
}

inline void DirIndexCache::Index::setRecord(uint32_t at, const Record& r) { std::memcpy(pool.data() + at, &r, sizeof r); }

inline size_t DirIndexCache::Entries::positions() const { return ix_->names.size(); }

inline bool DirIndexCache::Entries::arrange(bool inOrder) const {
    Index& ix = *ix_;
    if (inOrder) ix.putInOrder();
    // Made after the reordering, which then need not carry them along.
    if (withMemos_ && ix.memos.size() != ix.names.size()) ix.memos.resize(ix.names.size());
    return ix.inOrder;
}

template <class F>
void DirIndexCache::Entries::visit(size_t begin, size_t end, F&& f) const {
    const Index& ix = *ix_;
    AttrMemo* memos = withMemos_ ? ix_->memos.data() : nullptr;
    const char* pool = ix.pool.data();
    for (size_t i = begin; i < end; ++i) {
        const uint32_t at = ix.names[i];
        const Record r = ix.record(at);
        if (!r.removed) f(i, pool + at + sizeof(Record), size_t(r.length), r.type, memos ? memos + i : nullptr);
    }
}

template <class F>
bool DirIndexCache::Entries::forEach(F&& f, bool inOrder) const {
    const bool ordered = arrange(inOrder);
    visit(0, positions(), [&f](size_t, const char* name, size_t len, unsigned char type, AttrMemo* memo) {
        f(name, len, type, memo);
    });
    return ordered;
}

}  // namespace k32::fsdetail
