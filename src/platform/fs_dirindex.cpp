/*
 * Remembers the names in host directories, so that finding a name whatever its case seldom needs
 * the directory read again. An index packs its records into one pool of bytes, lists their offsets
 * in item order and reaches them by a hash table of folded names. It answers look-ups only while
 * the directory's device, inode and both times match a fresh stat; otherwise currentIndex has
 * build read the directory anew. For our own changes, prepare must run before the change and
 * applied after it, which patches the index in place of a new reading. The least recently used
 * index goes when the cache is full.
 */
#include "platform/fs_dirindex.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dospath.h"
#include "platform/fs_dirents.h"

namespace k32::fsdetail {

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// A multiplication carries only upwards, so the shift brings the upper half back down to the low
// bits, which the slot mask looks at.
uint64_t mix(uint64_t h, uint64_t w) {
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

// A hash of the folded name, eight bytes at a time, so that names differing
// only in case meet; every look-up computes one.
uint32_t foldedHash(std::string_view name) {
    const size_t n = name.size();
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, name.data() + i, 8);
        h = mix(h, dospath::upperWord(w));
    }
    // An 11-byte name is hashed as bytes 0-7 and then 3-10, which spares a loop over the odd
    // bytes; a 3-byte name fills just the low three bytes of the word.
    if (i < n) {
        // The last eight bytes again, overlapping the words before, or the
        // few bytes of a short name.
        uint64_t w = 0;
        if (n >= 8)
            std::memcpy(&w, name.data() + n - 8, 8);
        else
            for (size_t k = 0; k < n; ++k) w |= uint64_t(uint8_t(name[k])) << (8 * k);
        h = mix(h, dospath::upperWord(w));
    }
    h *= 0xc4ceb9fe1a85ec53ull;
    return uint32_t(h ^ (h >> 29));
}

}  // namespace

// A program can set the modification time back, but doing so moves the change time, so both must
// match.
bool DirIndexCache::sameDir(const Index& ix, const struct stat& st) {
    return ix.dev == st.st_dev && ix.ino == st.st_ino && sameTime(ix.mtime, st.st_mtim) &&
           sameTime(ix.ctime, st.st_ctim);
}

// An index that is not trusted fails here even when nothing changed, so the next look-up reads the
// directory again.
bool DirIndexCache::current(const Index& ix, const struct stat& st) { return ix.trusted && sameDir(ix, st); }

// Appends a record, the name and a NUL, so that the name's data also serves as a C string. The
// slots are left alone: the caller inserts the item or rehashes. `n` must not point into the pool,
// which the resize may move before the name is copied.
void DirIndexCache::Index::add(std::string_view n, unsigned char type) {
    const uint32_t at = uint32_t(pool.size());
    names.push_back(at);
    pool.resize(pool.size() + sizeof(Record) + n.size() + 1);
    setRecord(at, Record{uint32_t(names.size() - 1), uint16_t(n.size()), type, false});
    std::memcpy(pool.data() + at + sizeof(Record), n.data(), n.size());
    pool[at + sizeof(Record) + n.size()] = '\0';
    // Empty memos mean that none are kept; otherwise they run parallel to names and must grow with
    // it.
    if (!memos.empty()) memos.emplace_back();
    inOrder = false;
    ++live;
}

// Rebuilds pool, names and memos in the order itemAt gives the old item numbers, leaving removed
// records out. Offsets and item numbers both change (with item 1 of three removed, item 2 becomes
// item 1), so the slots are stale afterwards and the caller must clear or refill them.
template <class ItemAt>
void DirIndexCache::Index::keepLive(size_t count, ItemAt itemAt) {
    std::vector<char> keptPool;
    std::vector<uint32_t> kept;
    std::vector<AttrMemo> keptMemos;
    keptPool.reserve(pool.size());
    kept.reserve(live);
    if (!memos.empty()) keptMemos.reserve(live);
    for (size_t k = 0; k < count; ++k) {
        const uint32_t i = itemAt(k);
        Record r = record(names[i]);
        if (r.removed) continue;
        const size_t size = sizeof(Record) + r.length + 1;
        const uint32_t at = uint32_t(keptPool.size());
        keptPool.insert(keptPool.end(), pool.begin() + names[i], pool.begin() + names[i] + ptrdiff_t(size));
        r.item = uint32_t(kept.size());
        std::memcpy(keptPool.data() + at, &r, sizeof r);
        kept.push_back(at);
        if (!memos.empty()) keptMemos.push_back(memos[i]);
    }
    pool = std::move(keptPool);
    names = std::move(kept);
    memos = std::move(keptMemos);
    live = names.size();
}

void DirIndexCache::Index::putInOrder() {
    if (inOrder) return;
    const std::vector<uint32_t> order = orderByName(names.size(), [this](uint32_t i) { return name(i); });
    keepLive(order.size(), [&order](size_t k) { return order[k]; });
    inOrder = true;
    slots.clear();  // every record moved
}

Result<std::unique_ptr<DirIndexCache::Index>> DirIndexCache::build(const std::string& hostDir,
                                                                   const struct stat& given, int fd,
                                                                   const Index* previous) {
    // Taken before the reading, so that a slow reading does not make a recent change look old. A
    // directory changed just now could change again without its time stamp moving, and such an
    // index must not be trusted.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);

    ++reads_;
    auto index = std::make_unique<Index>();
    index->version = ++versions_;
    struct stat st = given;
    if (fd >= 0) {
        // Kept for naming entries relative to it and for the directory's
        // times after our own changes; reading names does not need it again.
        index->fd = posix::Fd(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    } else {
        Result<posix::Fd> opened = posix::openDir(hostDir);
        if (!opened) return opened.error();
        fd = opened.value().get();
        // The index describes the directory that was read, whatever has
        // taken its path since the caller's stat.
        if (fstat(fd, &st) != 0) return Error::fromErrno(errno);
        index->fd = std::move(opened).value();
    }
    index->dev = st.st_dev;
    index->ino = st.st_ino;
    index->mtime = st.st_mtim;
    index->ctime = st.st_ctim;
    const int64_t changed = std::max(toNs(st.st_mtim), toNs(st.st_ctim));
    // A directory whose times are still those our own last change left may
    // miss only what the index following that change would miss too.
    index->trusted = toNs(now) - changed >= stampSlackNs_ ||
                     (previous && previous->ownTimes && sameDir(*previous, st));

    index->pool.reserve(previous ? previous->pool.size() : 16384);
    if (previous) index->names.reserve(previous->names.size());
    // The reading goes on from where `fd` stands, so a descriptor handed in must be at the
    // directory's start; it is left at the end.
    Status read = forEachEntry(fd, [&](const char* n, size_t len, unsigned char type) {
        // A backslash cannot appear in a drive-letter name.
        if (std::memchr(n, '\\', len)) return;
        index->add(std::string_view(n, len), type);
    });
    if (!read) return read.error();
    return index;
}

// Takes the first free slot from the hash's own place onwards, wrapping round at the end. A slot
// holds the offset plus one, since 0 marks it as free and the first record lies at offset 0. The
// search ends only because rehash and applied keep at least half of the slots free.
void DirIndexCache::Index::insert(uint32_t item) {
    const uint32_t at = names[item];
    const uint32_t h = foldedHash(nameAt(at, record(at)));
    const size_t mask = slots.size() - 1;
    size_t pos = h & mask;
    while (slots[pos].at) pos = (pos + 1) & mask;
    slots[pos] = Slot{h, at + 1};
}

void DirIndexCache::Index::rehash() {
    // Removed names leave holes; compacting them here keeps the index from growing.
    if (live != names.size()) keepLive(names.size(), [](size_t k) { return uint32_t(k); });
    // The count stays a power of two, which the masks need, and at least twice the names: 100
    // names get 256 slots.
    size_t count = 16;
    while (count < names.size() * 2) count *= 2;
    slots.assign(count, Slot{});
    for (uint32_t i = 0; i < names.size(); ++i) insert(i);
}

// Gathers every live name that equals `wanted` but for case, as a host directory can hold both
// "Readme" and "README"; hence the walk goes on to a free slot rather than stop at the first
// match. The result tells whether one has the very same spelling. The slots must be filled
// already.
template <class Names>
bool DirIndexCache::Index::collect(std::string_view wanted, Names& found,
                                   std::vector<unsigned char>* foundTypes) const {
    bool exact = false;
    const uint32_t h = foldedHash(wanted);
    const size_t mask = slots.size() - 1;
    for (size_t pos = h & mask; slots[pos].at; pos = (pos + 1) & mask) {
        // Comparing hashes first spares a visit to the pool for most strangers; equal hashes still
        // need the names compared.
        if (slots[pos].hash != h) continue;
        const uint32_t at = slots[pos].at - 1;
        const Record r = record(at);
        const std::string_view candidate = nameAt(at, r);
        if (r.removed || !dospath::iequals(candidate, wanted)) continue;
        exact = exact || candidate == wanted;
        found.emplace_back(candidate);
        if (foundTypes) foundTypes->push_back(r.type);
    }
    return exact;
}

// Gives the record's offset in the pool, not its item number, or -1. Case counts here, and removed
// records are passed over because the same name may have been added again further along.
int64_t DirIndexCache::Index::findExact(std::string_view wanted) const {
    const size_t mask = slots.size() - 1;
    for (size_t pos = foldedHash(wanted) & mask; slots[pos].at; pos = (pos + 1) & mask) {
        const uint32_t at = slots[pos].at - 1;
        const Record r = record(at);
        if (!r.removed && nameAt(at, r) == wanted) return at;
    }
    return -1;
}

// The last directory found is kept as a pointer to the map's own element, so drop has to forget it
// before erasing. Whether the index is still current is left to the caller.
DirIndexCache::Index* DirIndexCache::find(const std::string& hostDir) const {
    if (last_ && last_->first == hostDir) return last_->second.get();
    const auto it = dirs_.find(hostDir);
    if (it == dirs_.end()) return nullptr;
    last_ = &*it;
    return it->second.get();
}

void DirIndexCache::drop(Dirs::iterator it) {
    if (last_ == &*it) last_ = nullptr;
    dirs_.erase(it);
}

void DirIndexCache::drop(const std::string& hostDir) {
    if (const auto it = dirs_.find(hostDir); it != dirs_.end()) drop(it);
}

// Runs before an insertion and leaves room for one more: with a limit of 3 and last uses 5, 9 and
// 7, the index used at 5 goes.
void DirIndexCache::evictIfFull() {
    while (dirs_.size() >= maxDirs_) {
        auto oldest = dirs_.begin();
        for (auto it = dirs_.begin(); it != dirs_.end(); ++it)
            if (it->second->lastUse < oldest->second->lastUse) oldest = it;
        drop(oldest);
    }
}

Result<DirIndexCache::Index*> DirIndexCache::currentIndex(const std::string& hostDir, const struct stat& st, int fd) {
    auto it = dirs_.find(hostDir);
    if (it != dirs_.end() && current(*it->second, st)) {
        it->second->lastUse = ++tick_;
        return it->second.get();
    }
    // The old index must outlive the build, which may take over its trust. It is dropped even when
    // the build fails, and before evictIfFull, so that replacing an index does not push out
    // another directory's.
    Result<std::unique_ptr<Index>> built = build(hostDir, st, fd, it != dirs_.end() ? it->second.get() : nullptr);
    if (it != dirs_.end()) drop(it);
    if (!built) return built.error();
    evictIfFull();
    Index* ix = dirs_.emplace(hostDir, std::move(built).value()).first->second.get();
    ix->lastUse = ++tick_;
    return ix;
}

Result<std::vector<std::string>> DirIndexCache::lookup(const std::string& hostDir, std::string_view name,
                                                       const struct stat* dirStat, std::vector<unsigned char>* types) {
    struct stat st {};
    if (dirStat) {
        st = *dirStat;
    } else if (stat(hostDir.c_str(), &st) != 0) {
        // Dropping an index closes its descriptor, which may change errno.
        const int err = errno;
        drop(hostDir);
        return Error::fromErrno(err);
    }
    Result<Index*> ix = currentIndex(hostDir, st, -1);
    if (!ix) return ix.error();
    // build does not hash the names it reads, so the slots have to be made before the first probe.
    ix.value()->ensureSlots();
    std::vector<std::string> found;
    if (types) types->clear();
    ix.value()->collect(name, found, types);
    return found;
}

// Answers from memory alone: false means that no current index exists and leaves the results
// untouched, while true with nothing found means that the name is absent. The views point into the
// index's pool and hold only until the index is changed, reordered or dropped.
bool DirIndexCache::peek(const std::string& hostDir, const struct stat& dirStat, std::string_view name,
                         std::vector<std::string_view>& found, bool& exact, std::vector<unsigned char>* types) {
    Index* ix = find(hostDir);
    if (!ix || !current(*ix, dirStat)) return false;
    ix->lastUse = ++tick_;
    ix->ensureSlots();
    found.clear();
    if (types) types->clear();
    exact = ix->collect(name, found, types);
    return true;
}

// First of two steps for a caller with several names to look up: this one fetches the slot into
// the processor's cache, and prefetchName, given the hash returned here, then fetches the name's
// record. Both are mere hints, so a stale index does no harm.
uint32_t DirIndexCache::prefetch(const std::string& hostDir, std::string_view name) const {
    const Index* ix = find(hostDir);
    if (!ix || ix->slots.empty()) return 0;
    const std::vector<Slot>& slots = ix->slots;
    const uint32_t h = foldedHash(name);
    __builtin_prefetch(&slots[h & (slots.size() - 1)]);
    return h;
}

void DirIndexCache::prefetchName(const std::string& hostDir, uint32_t hash) const {
    const Index* ix = find(hostDir);
    if (!ix || ix->slots.empty()) return;
    const Slot& slot = ix->slots[hash & (ix->slots.size() - 1)];
    // Only the hash's own slot is tried; a name pushed further along by a collision goes without
    // the hint.
    if (slot.at && slot.hash == hash) __builtin_prefetch(ix->pool.data() + slot.at - 1);
}

// `fdStat` must describe `fd` itself, since build takes it unchecked as the identity and times of
// what it reads.
Result<DirIndexCache::Entries> DirIndexCache::entries(const std::string& hostDir, int fd, const struct stat& fdStat,
                                                      bool withMemos) {
    Result<Index*> ix = currentIndex(hostDir, fdStat, fd);
    if (!ix) return ix.error();
    return Entries(*ix.value(), withMemos);
}

// The descriptor still belongs to the index: the caller must not close it, nor use it once the
// index is dropped.
int DirIndexCache::dirFd(const std::string& hostDir, const struct stat& dirStat) const {
    const Index* ix = find(hostDir);
    return ix && current(*ix, dirStat) ? ix->fd.get() : -1;
}

// Spares the walk along the path, but describes the directory that was opened for the index, even
// if the path leads elsewhere by now.
bool DirIndexCache::statThroughIndex(const std::string& hostDir, struct stat& st) const {
    const Index* ix = find(hostDir);
    return ix && ix->fd.ok() && fstat(ix->fd.get(), &st) == 0;
}

uint64_t DirIndexCache::version(const std::string& hostDir) const {
    const Index* ix = find(hostDir);
    return ix ? ix->version : 0;
}

// Drops an index that has already missed a change by someone else. Left in place, it would get the
// new times from applied, which compares only device and inode, and would then pass for current
// with names missing.
void DirIndexCache::prepare(const std::string& hostDir, const struct stat* dirStat) {
    const auto it = dirs_.find(hostDir);
    if (it == dirs_.end()) return;
    struct stat st {};
    if (dirStat)
        st = *dirStat;
    else if (stat(hostDir.c_str(), &st) != 0) {
        drop(it);
        return;
    }
    // An index not yet trusted stays too: following our change, it lets the
    // next reading of the directory be trusted (see build).
    if (!sameDir(*it->second, st)) drop(it);
}

// An empty name means nothing removed or nothing added; a rename passes both. As findExact heeds
// case, renaming "a.txt" to "A.TXT" retires the old record and adds a new one.
void DirIndexCache::applied(const std::string& hostDir, std::string_view removed, std::string_view added,
                            unsigned char addedType) {
    const auto it = dirs_.find(hostDir);
    if (it == dirs_.end()) return;
    Index& ix = *it->second;
    ix.ensureSlots();
    struct stat st {};
    // Should the path lead elsewhere by now, the next look-up's stat of the
    // path sees another inode and reads the directory afresh.
    const int rc = ix.fd.ok() ? fstat(ix.fd.get(), &st) : stat(hostDir.c_str(), &st);
    if (rc != 0 || st.st_dev != ix.dev || st.st_ino != ix.ino) {
        drop(it);
        return;
    }
    if (!removed.empty()) {
        if (const int64_t at = ix.findExact(removed); at >= 0) {
            // The slot stays as a tombstone that matches nothing, so that
            // probe runs through it still reach the names behind it.
            Record r = ix.record(uint32_t(at));
            r.removed = true;
            ix.setRecord(uint32_t(at), r);
            --ix.live;
        }
    }
    // build skips such names too, so the patched index matches a fresh reading.
    if (!added.empty() && added.find('\\') == std::string_view::npos) {
        if (const int64_t at = ix.findExact(added); at >= 0) {
            // Another file under the old name: what was remembered of it is gone.
            Record r = ix.record(uint32_t(at));
            r.type = addedType;
            ix.setRecord(uint32_t(at), r);
            if (!ix.memos.empty()) ix.memos[r.item] = AttrMemo{};
        } else {
            ix.add(added, addedType);
            // Removed names count here, as their slots are still taken. A ninth name in 16 slots
            // calls for a rehash, which gives 32, or 16 again if one of the nine was removed. The
            // rehash inserts the new name as well.
            if (ix.names.size() * 2 > ix.slots.size())
                ix.rehash();
            else
                ix.insert(uint32_t(ix.names.size() - 1));
        }
    }
    // With the times our change left, the next stat matches and no reading is needed. `trusted`
    // stays as it was: an index that lacked trust is read once more, and ownTimes lets that
    // reading be trusted at once.
    ix.mtime = st.st_mtim;
    ix.ctime = st.st_ctim;
    ix.ownTimes = true;
    ix.version = ++versions_;
}

}  // namespace k32::fsdetail
