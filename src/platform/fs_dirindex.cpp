#include "platform/fs_dirindex.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/dospath.h"

namespace k32::fsdetail {

namespace {

int64_t toNs(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// FNV-1a over the folded bytes, so that names differing only in case meet.
uint32_t foldedHash(std::string_view name) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : name) {
        h ^= uint8_t(dospath::upperChar(c));
        h *= 0x100000001b3ull;
    }
    return uint32_t(h ^ (h >> 32));
}

}  // namespace

bool DirIndexCache::current(const Index& ix, const struct stat& st) {
    return ix.trusted && ix.dev == st.st_dev && ix.ino == st.st_ino && sameTime(ix.mtime, st.st_mtim) &&
           sameTime(ix.ctime, st.st_ctim);
}

Result<std::unique_ptr<DirIndexCache::Index>> DirIndexCache::build(const std::string& hostDir,
                                                                   const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);

    ++reads_;
    Result<posix::Fd> fd = posix::openDir(hostDir);
    if (!fd) return fd.error();
    DIR* dir = fdopendir(fd.value().get());
    if (!dir) return Error::fromErrno(errno);
    fd.value().release();  // the stream owns it now
    auto index = std::make_unique<Index>();
    index->dev = st.st_dev;
    index->ino = st.st_ino;
    index->mtime = st.st_mtim;
    index->ctime = st.st_ctim;
    const int64_t changed = std::max(toNs(st.st_mtim), toNs(st.st_ctim));
    index->trusted = toNs(now) - changed >= stampSlackNs_;

    errno = 0;
    while (const dirent* e = readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        // A backslash cannot appear in a drive-letter name.
        if (std::strchr(n, '\\')) continue;
        index->names.emplace_back(n);
        index->types.push_back(e->d_type);
    }
    const int err = errno;
    closedir(dir);
    if (err) return Error::fromErrno(err);
    index->live = index->names.size();
    index->rehash();
    // Kept only when it is the directory that was read, not one that has
    // taken its path meanwhile.
    if (Result<posix::Fd> kept = posix::open(hostDir, O_PATH | O_DIRECTORY)) {
        struct stat fdSt {};
        if (fstat(kept.value().get(), &fdSt) == 0 && fdSt.st_dev == st.st_dev && fdSt.st_ino == st.st_ino)
            index->fd = std::move(kept).value();
    }
    return index;
}

void DirIndexCache::Index::insert(uint32_t item) {
    const uint32_t h = foldedHash(names[item]);
    const size_t mask = slots.size() - 1;
    size_t pos = h & mask;
    while (slots[pos].item) pos = (pos + 1) & mask;
    slots[pos] = Slot{h, item + 1};
}

void DirIndexCache::Index::rehash() {
    // Removed names leave holes; compacting them here keeps `names` from growing.
    std::vector<std::string> kept;
    std::vector<unsigned char> keptTypes;
    kept.reserve(live);
    keptTypes.reserve(live);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) continue;
        kept.push_back(std::move(names[i]));
        keptTypes.push_back(types[i]);
    }
    names = std::move(kept);
    types = std::move(keptTypes);
    live = names.size();
    size_t count = 16;
    while (count < names.size() * 2) count *= 2;
    slots.assign(count, Slot{});
    for (uint32_t i = 0; i < names.size(); ++i) insert(i);
}

bool DirIndexCache::Index::collect(std::string_view name, std::vector<std::string>& found,
                                   std::vector<unsigned char>* foundTypes) const {
    bool exact = false;
    const uint32_t h = foldedHash(name);
    const size_t mask = slots.size() - 1;
    for (size_t pos = h & mask; slots[pos].item; pos = (pos + 1) & mask) {
        const std::string& candidate = names[slots[pos].item - 1];
        if (slots[pos].hash != h || candidate.empty() || !dospath::iequals(candidate, name)) continue;
        exact = exact || candidate == name;
        found.push_back(candidate);
        if (foundTypes) foundTypes->push_back(types[slots[pos].item - 1]);
    }
    return exact;
}

DirIndexCache::Slot* DirIndexCache::Index::findExact(std::string_view name) {
    const size_t mask = slots.size() - 1;
    for (size_t pos = foldedHash(name) & mask; slots[pos].item; pos = (pos + 1) & mask)
        if (names[slots[pos].item - 1] == name) return &slots[pos];
    return nullptr;
}

void DirIndexCache::evictIfFull() {
    while (dirs_.size() >= maxDirs_) {
        auto oldest = dirs_.begin();
        for (auto it = dirs_.begin(); it != dirs_.end(); ++it)
            if (it->second->lastUse < oldest->second->lastUse) oldest = it;
        dirs_.erase(oldest);
    }
}

Result<std::vector<std::string>> DirIndexCache::lookup(const std::string& hostDir, std::string_view name,
                                                       const struct stat* dirStat, std::vector<unsigned char>* types) {
    struct stat st {};
    if (dirStat) {
        st = *dirStat;
    } else if (stat(hostDir.c_str(), &st) != 0) {
        const int err = errno;
        dirs_.erase(hostDir);
        return Error::fromErrno(err);
    }
    auto it = dirs_.find(hostDir);
    if (it != dirs_.end() && !current(*it->second, st)) {
        dirs_.erase(it);
        it = dirs_.end();
    }
    if (it == dirs_.end()) {
        Result<std::unique_ptr<Index>> built = build(hostDir, st);
        if (!built) return built.error();
        evictIfFull();
        it = dirs_.emplace(hostDir, std::move(built).value()).first;
    }
    Index& ix = *it->second;
    ix.lastUse = ++tick_;
    std::vector<std::string> found;
    if (types) types->clear();
    ix.collect(name, found, types);
    return found;
}

bool DirIndexCache::peek(const std::string& hostDir, const struct stat& dirStat, std::string_view name,
                         std::vector<std::string>& found, bool& exact, std::vector<unsigned char>* types) {
    const auto it = dirs_.find(hostDir);
    if (it == dirs_.end() || !current(*it->second, dirStat)) return false;
    it->second->lastUse = ++tick_;
    found.clear();
    if (types) types->clear();
    exact = it->second->collect(name, found, types);
    return true;
}

int DirIndexCache::dirFd(const std::string& hostDir, const struct stat& dirStat) const {
    const auto it = dirs_.find(hostDir);
    return it != dirs_.end() && current(*it->second, dirStat) ? it->second->fd.get() : -1;
}

void DirIndexCache::prepare(const std::string& hostDir, const struct stat* dirStat) {
    const auto it = dirs_.find(hostDir);
    if (it == dirs_.end()) return;
    struct stat st {};
    if (dirStat)
        st = *dirStat;
    else if (stat(hostDir.c_str(), &st) != 0) {
        dirs_.erase(it);
        return;
    }
    if (!current(*it->second, st)) dirs_.erase(it);
}

void DirIndexCache::applied(const std::string& hostDir, std::string_view removed, std::string_view added,
                            unsigned char addedType) {
    const auto it = dirs_.find(hostDir);
    if (it == dirs_.end()) return;
    Index& ix = *it->second;
    struct stat st {};
    // Should the path lead elsewhere by now, the next look-up's stat of the
    // path sees another inode and reads the directory afresh.
    const int rc = ix.fd.ok() ? fstat(ix.fd.get(), &st) : stat(hostDir.c_str(), &st);
    if (rc != 0 || st.st_dev != ix.dev || st.st_ino != ix.ino) {
        dirs_.erase(it);
        return;
    }
    if (!removed.empty()) {
        if (Slot* slot = ix.findExact(removed)) {
            // The slot stays as a tombstone that matches nothing, so that
            // probe runs through it still reach the names behind it.
            ix.names[slot->item - 1].clear();
            --ix.live;
        }
    }
    if (!added.empty() && added.find('\\') == std::string_view::npos) {
        if (Slot* slot = ix.findExact(added)) {
            ix.types[slot->item - 1] = addedType;
        } else {
            ix.names.emplace_back(added);
            ix.types.push_back(addedType);
            ++ix.live;
            if (ix.names.size() * 2 > ix.slots.size())
                ix.rehash();
            else
                ix.insert(uint32_t(ix.names.size() - 1));
        }
    }
    ix.mtime = st.st_mtim;
    ix.ctime = st.st_ctim;
}

}  // namespace k32::fsdetail
