#include "platform/fs_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/fs_resolve.h"
#include "platform/fs_temp.h"
#include "platform/posix.h"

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
        Result<size_t> n = posix::read(in, buf.get(), kChunk);
        if (!n) return n.error();
        if (n.value() == 0) return Status::success();
        if (Status w = posix::writeAll(out, std::string_view(buf.get(), n.value())); !w) return w;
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
    posix::Fd fd;
    struct stat st {};
};

Status openSource(const std::string& src, Source& s) {
    // What is opened is only known once it is open: a FIFO put in a listed
    // file's place would wait for a writer forever without O_NONBLOCK (which
    // a regular file ignores), and a terminal would become ours without O_NOCTTY.
    const std::string_view name = std::string_view(src).substr(src.rfind('/') + 1);
    Result<posix::Fd> fd = posix::open(src, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!fd) return fd.error().code == ENXIO ? notRegularError(name) : fd.error();  // a socket
    s.fd = std::move(fd).value();
    if (fstat(s.fd.get(), &s.st) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(s.st.st_mode)) return Error::fromErrno(EISDIR);
    if (!S_ISREG(s.st.st_mode)) return notRegularError(name);
    return Status::success();
}

// Copies into the freshly created `out` (which this closes) and removes
// `outPath` when anything fails.
Status finish(const Source& s, posix::Fd out, const std::string& outPath, bool syncData) {
    Status st = fillCopy(s.fd.get(), s.st, out.get(), syncData);
    Status closed = out.close();
    if (st && !closed) st = closed;
    if (!st) unlink(outPath.c_str());
    return st;
}

// An unnamed file (O_TMPFILE) needs no temporary name, so a program killed
// half-way leaves nothing at all; it is given its name through /proc/self/fd.
// False when this system cannot do that.
bool unnamedFilesWork() {
    static const bool procFds = access("/proc/self/fd", X_OK) == 0;
    return procFds;
}

bool noUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

Status copyToNewUnnamed(const Source& s, posix::Fd out, const std::string& dst, bool syncData) {
    Status st = fillCopy(s.fd.get(), s.st, out.get(), syncData);
    bool linked = false;
    if (st) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", out.get());
        // Fails with EEXIST rather than replace a file that took the name meanwhile.
        linked = linkat(AT_FDCWD, self, AT_FDCWD, dst.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!linked) st = Error::fromErrno(errno);
    }
    Status closed = out.close();
    if (st && !closed) st = closed;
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
        Result<posix::Fd> out = posix::open(dir, O_WRONLY | O_TMPFILE, 0600);
        if (out) return copyToNewUnnamed(s, std::move(out).value(), dst, syncData);
        if (!noUnnamedFiles(out.error().code)) return out.error();
    }
    Result<posix::TempFile> temp = createTemporary(dir);
    if (!temp) return temp.error();
    const std::string path = std::move(temp.value().path);
    Status st = finish(s, std::move(temp.value().fd), path, syncData);
    if (!st) return st;
    // A file that took the name meanwhile stays; the copy goes.
    Status renamed = posix::renameNoReplace(AT_FDCWD, path.c_str(), AT_FDCWD, dst.c_str());
    if (!renamed) unlink(path.c_str());
    return renamed;
}

Status copyOver(const std::string& src, const std::string& dir, const std::string& existing, bool syncData) {
    Source s;
    Status opened = openSource(src, s);
    if (!opened) return opened;
    Result<posix::TempFile> temp = createTemporary(dir);
    if (!temp) return temp.error();
    const std::string path = std::move(temp.value().path);
    Status st = finish(s, std::move(temp.value().fd), path, syncData);
    if (!st) return st;
    Status renamed = posix::rename(path, existing);
    if (!renamed) unlink(path.c_str());
    return renamed;
}

}  // namespace k32::fsdetail
