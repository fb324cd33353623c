#include "platform/fs_copy.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/fs_temp.h"

namespace k32::fsdetail {

namespace {

constexpr const char* kDosAttrib = "user.DOSATTRIB";

bool fallbackNeeded(int err) {
    return err == EXDEV || err == ENOSYS || err == EINVAL || err == EOPNOTSUPP;
}

Status readWriteCopy(int in, int out) {
    constexpr size_t kChunk = 1 << 20;
    std::unique_ptr<char[]> buf(new char[kChunk]);
    for (;;) {
        const ssize_t n = read(in, buf.get(), kChunk);
        if (n == 0) return Status::success();
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error::fromErrno(errno);
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buf.get() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return Error::fromErrno(errno);
            }
            done += w;
        }
    }
}

// Copies `size` bytes, the length the source had when opened; a file that
// shrinks meanwhile ends early, one that grows is copied as it was.
Status copyData(int in, int out, uint64_t size) {
    // Files of /proc and the like report no length yet have data.
    if (size == 0) return readWriteCopy(in, out);
    uint64_t copied = 0;
    while (copied < size) {
        const uint64_t chunk = std::min<uint64_t>(size - copied, uint64_t(1) << 30);
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, size_t(chunk), 0);
        if (n > 0) {
            copied += uint64_t(n);
            continue;
        }
        if (n == 0) return Status::success();
        if (errno == EINTR) continue;
        if (copied == 0 && fallbackNeeded(errno)) return readWriteCopy(in, out);
        return Error::fromErrno(errno);
    }
    return Status::success();
}

// Everything after opening both files: data, attribute, permissions, times.
Status fillCopy(int in, const struct stat& sst, int out, bool syncData) {
    Status s = copyData(in, out, uint64_t(sst.st_size));
    if (!s) return s;
    char attr[256];
    const ssize_t n = fgetxattr(in, kDosAttrib, attr, sizeof attr);
    // A target drive without attributes still gets the data.
    if (n > 0) (void)fsetxattr(out, kDosAttrib, attr, size_t(n), 0);
    if (fchmod(out, sst.st_mode & 0777) != 0) return Error::fromErrno(errno);
    const timespec times[2] = {sst.st_atim, sst.st_mtim};
    if (futimens(out, times) != 0) return Error::fromErrno(errno);
    if (syncData && fsync(out) != 0) return Error::fromErrno(errno);
    return Status::success();
}

struct Source {
    int fd = -1;
    struct stat st {};
    ~Source() {
        if (fd >= 0) close(fd);
    }
};

Status openSource(const std::string& src, Source& s) {
    s.fd = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (s.fd < 0) return Error::fromErrno(errno);
    if (fstat(s.fd, &s.st) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(s.st.st_mode)) return Error::fromErrno(EISDIR);
    return Status::success();
}

// Copies into the freshly created `out` (which this closes) and removes
// `outPath` when anything fails.
Status finish(const Source& s, int out, const std::string& outPath, bool syncData) {
    Status st = fillCopy(s.fd, s.st, out, syncData);
    const int closed = close(out);
    if (st && closed != 0) st = Error::fromErrno(errno);
    if (!st) unlink(outPath.c_str());
    return st;
}

// An unnamed file (O_TMPFILE) in `dir` needs no temporary name, so a program
// killed half-way leaves nothing at all; it is given its name through
// /proc/self/fd. False when this system or file system cannot do that.
bool unnamedFilesWork() {
    static const bool procFds = access("/proc/self/fd", X_OK) == 0;
    return procFds;
}

bool noUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

Status copyToNewUnnamed(const Source& s, int out, const std::string& dst, bool syncData) {
    Status st = fillCopy(s.fd, s.st, out, syncData);
    bool linked = false;
    if (st) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", out);
        // Fails with EEXIST rather than replace a file that took the name meanwhile.
        linked = linkat(AT_FDCWD, self, AT_FDCWD, dst.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!linked) st = Error::fromErrno(errno);
    }
    const int closed = close(out);
    if (st && closed != 0) st = Error::fromErrno(errno);
    if (!st && linked) unlink(dst.c_str());
    return st;
}

}  // namespace

Status copyToNew(const std::string& src, const std::string& dir, const std::string& dst, bool syncData) {
    Source s;
    Status opened = openSource(src, s);
    if (!opened) return opened;
    // The copy gets its name only when whole: a program killed half-way never
    // leaves half a file that looks like the real one.
    if (unnamedFilesWork()) {
        const int out = open(dir.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
        if (out >= 0) return copyToNewUnnamed(s, out, dst, syncData);
        if (!noUnnamedFiles(errno)) return Error::fromErrno(errno);
    }
    std::string temp;
    Result<int> out = createTemporary(dir, temp);
    if (!out) return out.error();
    Status st = finish(s, out.value(), temp, syncData);
    if (!st) return st;
    // A file that took the name meanwhile stays; the copy goes.
    if (const int err = renameNoReplace(temp, dst); err != 0) {
        unlink(temp.c_str());
        return Error::fromErrno(err);
    }
    return Status::success();
}

Status copyOver(const std::string& src, const std::string& dir, const std::string& existing, bool syncData) {
    Source s;
    Status opened = openSource(src, s);
    if (!opened) return opened;
    std::string temp;
    Result<int> out = createTemporary(dir, temp);
    if (!out) return out.error();
    Status st = finish(s, out.value(), temp, syncData);
    if (!st) return st;
    if (rename(temp.c_str(), existing.c_str()) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        return Error::fromErrno(err);
    }
    return Status::success();
}

Status checkReplaceable(const std::string& existing) {
    struct stat st {};
    if (stat(existing.c_str(), &st) != 0) return Status::success();  // a dangling link may go
    if (S_ISDIR(st.st_mode)) return Error::fromErrno(EISDIR);
    if (!(st.st_mode & S_IWUSR)) return Error::fromErrno(EACCES);
    return Status::success();
}

bool sameFile(const struct stat& st, const std::string& host) {
    struct stat other {};
    return stat(host.c_str(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

int renameNoReplace(int fromDir, const char* from, int toDir, const char* to) {
    if (renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // The file system takes no flags: look before leaping instead.
    struct stat st {};
    if (fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    if (renameat(fromDir, from, toDir, to) == 0) return 0;
    return errno;
}

int renameNoReplace(const std::string& from, const std::string& to) {
    return renameNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

}  // namespace k32::fsdetail
