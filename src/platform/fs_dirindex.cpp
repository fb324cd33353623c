#include "platform/fs_dirindex.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/dospath.h"

namespace k32::fsdetail {

namespace {

// Time stamps come from a coarse clock; a change within this window after the
// one we saw may leave the directory's times as they were.
constexpr int64_t kStampSlackNs = 50'000'000;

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

DirIndexCache::Index::~Index() {
    if (fd >= 0) close(fd);
}

bool DirIndexCache::current(const Index& ix, const struct stat& st) const {
    return ix.trusted && ix.dev == st.st_dev && ix.ino == st.st_ino && sameTime(ix.mtime, st.st_mtim) &&
           sameTime(ix.ctime, st.st_ctim);
}

int DirIndexCache::dirFd(const std::string& hostDir, const struct stat& dirStat) {
    const auto it = dirs_.find(hostDir);
    if (it == dirs_.end() || !current(*it->second, dirStat)) return -1;
    it->second->lastUse = ++tick_;
    return it->second->fd;
}

Result<std::unique_ptr<DirIndexCache::Index>> DirIndexCache::build(const std::string& hostDir,
                                                                   const struct stat& st) const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);

    const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Error::fromErrno(errno);
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int err = errno;
        close(fd);
        return Error::fromErrno(err);
    }
    auto index = std::make_unique<Index>();
    index->dev = st.st_dev;
    index->ino = st.st_ino;
    index->mtime = st.st_mtim;
    index->ctime = st.st_ctim;
    const int64_t changed = std::max(toNs(st.st_mtim), toNs(st.st_ctim));
    index->trusted = toNs(now) - changed >= kStampSlackNs;

    errno = 0;
    while (const dirent* e = readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        // A backslash cannot appear in a drive-letter name.
        if (std::strchr(n, '\\')) continue;
        index->names.emplace_back(n);
    }
    const int err = errno;
    closedir(dir);
    if (err) return Error::fromErrno(err);

    // Kept only when it is the directory that was read, not one that took its
    // path meanwhile.
    index->fd = open(hostDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat fdSt {};
    if (index->fd >= 0 && (fstat(index->fd, &fdSt) != 0 || fdSt.st_dev != st.st_dev || fdSt.st_ino != st.st_ino)) {
        close(index->fd);
        index->fd = -1;
    }

    size_t slots = 16;
    while (slots < index->names.size() * 2) slots *= 2;
    index->slots.resize(slots);
    const size_t mask = slots - 1;
    for (uint32_t i = 0; i < index->names.size(); ++i) {
        const uint32_t h = foldedHash(index->names[i]);
        size_t pos = h & mask;
        while (index->slots[pos].item) pos = (pos + 1) & mask;
        index->slots[pos] = Slot{h, i + 1};
    }
    return index;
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
                                                       const struct stat* dirStat) {
    struct stat st {};
    if (dirStat) {
        st = *dirStat;
    } else if (stat(hostDir.c_str(), &st) != 0) {
        const int err = errno;
        dirs_.erase(hostDir);
        return Error::fromErrno(err);
    }
    auto it = dirs_.find(hostDir);
    if (it != dirs_.end()) {
        if (!current(*it->second, st)) {
            dirs_.erase(it);
            it = dirs_.end();
        }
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
    const uint32_t h = foldedHash(name);
    const size_t mask = ix.slots.size() - 1;
    for (size_t pos = h & mask; ix.slots[pos].item; pos = (pos + 1) & mask) {
        const Slot& slot = ix.slots[pos];
        if (slot.hash == h && dospath::iequals(ix.names[slot.item - 1], name)) found.push_back(ix.names[slot.item - 1]);
    }
    return found;
}

}  // namespace k32::fsdetail
