#include "platform/fs_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// Whether the copy may go on after `copied` bytes; a copy nobody watches always may.
bool goOn(const CopyProgress* progress, uint64_t copied) {
    return !progress || !progress->copied || progress->copied(copied);
}

// At least a byte a step, or a zero chunk would never get anywhere.
uint64_t chunkOf(const CopyProgress* progress, uint64_t unwatched) {
    return progress ? std::max<uint64_t>(progress->chunk, 1) : unwatched;
}

Status readWriteCopy(int in, int out, const CopyProgress* progress) {
    constexpr size_t kBuffer = 1 << 20;
    const size_t step = size_t(std::min<uint64_t>(kBuffer, chunkOf(progress, kBuffer)));
    std::unique_ptr<char[]> buf(new char[step]);
    uint64_t copied = 0;
    uint64_t told = 0;
    for (;;) {
        Result<size_t> n = posix::read(in, buf.get(), step);
        if (!n) return n.error();
        if (n.value() == 0) return Status::success();
        if (Status w = posix::writeAll(out, std::string_view(buf.get(), n.value())); !w) return w;
        copied += n.value();
        // The end of the data is not known in advance here, so the last chunk
        // is told as well.
        if (progress && copied - told >= chunkOf(progress, kBuffer)) {
            told = copied;
            if (!goOn(progress, copied)) return Error::fromErrno(ECANCELED);
        }
    }
}

// Copies `size` bytes, the length the source had when opened; a file that
// shrinks meanwhile ends early, one that grows is copied as it was. Watched,
// it goes a chunk at a time and tells after each one but the last.
Status copyData(int in, int out, uint64_t size, const CopyProgress* progress) {
    // Files of /proc and the like report no length yet have data.
    if (size == 0) return readWriteCopy(in, out, progress);
    const uint64_t most = chunkOf(progress, uint64_t(1) << 30);
    uint64_t copied = 0;
    while (copied < size) {
        const uint64_t chunk = std::min<uint64_t>(size - copied, most);
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, size_t(chunk), 0);
        if (n > 0) {
            copied += uint64_t(n);
            if (copied < size && !goOn(progress, copied)) return Error::fromErrno(ECANCELED);
            continue;
        }
        if (n == 0) return Status::success();
        if (errno == EINTR) continue;
        if (copied == 0 && fallbackNeeded(errno)) return readWriteCopy(in, out, progress);
        return Error::fromErrno(errno);
    }
    return Status::success();
}

// How the new file was created: with our own temporary bits, or with the
// source's bits already (which the creation mask may have narrowed).
enum class Created { Private, WithMode };

// Everything after opening both files: data, attribute, permissions, times.
Status fillCopy(int in, const struct stat& sst, int out, Created created, bool syncData,
                const CopyProgress* progress) {
    Status s = copyData(in, out, uint64_t(sst.st_size), progress);
    if (!s) return s;
    char attr[256];
    const ssize_t n = fgetxattr(in, kDosAttrib, attr, sizeof attr);
    // A target drive without attributes still gets the data.
    if (n > 0) (void)fsetxattr(out, kDosAttrib, attr, size_t(n), 0);
    const mode_t wanted = sst.st_mode & 0777;
    struct stat ost {};
    const bool hasMode = created == Created::WithMode && fstat(out, &ost) == 0 && (ost.st_mode & 07777) == wanted;
    if (!hasMode && fchmod(out, wanted) != 0) return Error::fromErrno(errno);
    const timespec times[2] = {sst.st_atim, sst.st_mtim};
    if (futimens(out, times) != 0) return Error::fromErrno(errno);
    if (syncData && fsync(out) != 0) return Error::fromErrno(errno);
    return Status::success();
}

struct Source {
    posix::Fd fd;
    struct stat st {};
};

// The last component of a host path (all of it when it has no slash); a
// NUL-terminated path gives a NUL-terminated one.
std::string_view lastComponent(std::string_view path) { return path.substr(path.rfind('/') + 1); }

Status openSource(const Place& src, Source& s) {
    // What is opened is only known once it is open: a FIFO put in a listed
    // file's place would wait for a writer forever without O_NONBLOCK (which
    // a regular file ignores), and a terminal would become ours without O_NOCTTY.
    const std::string_view name = lastComponent(src.name);
    Result<posix::Fd> fd = posix::openAt(src.at, src.name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!fd) return fd.error().code == ENXIO ? notRegularError(name) : fd.error();  // a socket
    s.fd = std::move(fd).value();
    if (fstat(s.fd.get(), &s.st) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(s.st.st_mode)) return Error::fromErrno(EISDIR);
    if (!S_ISREG(s.st.st_mode)) return notRegularError(name);
    return Status::success();
}

// Copies into the freshly created `out` (which this closes) and removes
// `outPath` when anything fails.
Status finish(const Source& s, posix::Fd out, const std::string& outPath, bool syncData,
              const CopyProgress* progress) {
    Status st = fillCopy(s.fd.get(), s.st, out.get(), Created::Private, syncData, progress);
    Status closed = out.close();
    if (st && !closed) st = closed;
    if (!st) unlink(outPath.c_str());
    return st;
}

// An unnamed file (O_TMPFILE) needs no temporary name, so a program killed
// half-way leaves nothing at all; it is given its name by its descriptor (or
// through /proc/self/fd, see linkByDescriptor). False without /proc, which
// older kernels need for that.
bool unnamedFilesWork() {
    static const bool procFds = access("/proc/self/fd", X_OK) == 0;
    return procFds;
}

bool noUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// Gives the unnamed file `fd` the name `name` relative to `at`; errno tells
// why not. Linux 6.10 and later let the file's opener link it by its
// descriptor, which spares the walk through /proc; older kernels allow that
// only to a privileged process and refuse it with ENOENT, and then the
// /proc name serves from there on.
bool linkByDescriptor(int fd, int at, const char* name) {
    static std::atomic<bool> byDescriptor{true};
    if (byDescriptor.load(std::memory_order_relaxed)) {
        if (linkat(fd, "", at, name, AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT && errno != EPERM) return false;
    }
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, self, at, name, AT_SYMLINK_FOLLOW) != 0) return false;
    // A name that cannot be linked at all (its directory gone) fails both ways.
    byDescriptor.store(false, std::memory_order_relaxed);
    return true;
}

// Nobody else can open an unnamed file, so it gets the source's bits at its
// creation and rarely needs an fchmod after. We keep write permission until
// the end: without it the kernel would refuse us the attribute.
mode_t unnamedMode(const Source& s) { return (s.st.st_mode & 0777) | S_IWUSR; }

Status copyToNewUnnamed(const Source& s, posix::Fd out, int dirFd, const std::string& dst, bool syncData,
                        const CopyProgress* progress) {
    Status st = fillCopy(s.fd.get(), s.st, out.get(), Created::WithMode, syncData, progress);
    bool linked = false;
    if (st) {
        const int at = dirFd >= 0 ? dirFd : AT_FDCWD;
        const char* name = dirFd >= 0 ? lastComponent(dst).data() : dst.c_str();
        // Fails with EEXIST rather than replace a file that took the name meanwhile.
        linked = linkByDescriptor(out.get(), at, name);
        if (!linked) st = Error::fromErrno(errno);
    }
    Status closed = out.close();
    if (st && !closed) st = closed;
    if (!st && linked) unlink(dst.c_str());
    return st;
}

// Copies into a temporary file of ours in `dir` and renames it to `target`
// when whole, over an existing entry only when `replace` allows; the
// temporary goes whenever anything fails.
Status viaTemporary(const Source& s, const std::string& dir, const std::string& target, Replace replace,
                    bool syncData, const CopyProgress* progress) {
    Result<posix::TempFile> temp = createTemporary(dir);
    if (!temp) return temp.error();
    const std::string path = std::move(temp.value().path);
    Status st = finish(s, std::move(temp.value().fd), path, syncData, progress);
    if (!st) return st;
    Status renamed = replace == Replace::Never
                         ? posix::renameNoReplace(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str())
                         : posix::rename(path, target);
    if (!renamed) unlink(path.c_str());
    return renamed;
}

}  // namespace

Status copyToNew(const Place& src, const std::string& dir, int dirFd, const std::string& dst, bool syncData,
                 const CopyProgress* progress) {
    Source s;
    Status opened = openSource(src, s);
    if (!opened) return opened;
    // The copy gets its name only when whole: a program killed half-way never
    // leaves half a file that looks like the real one.
    if (unnamedFilesWork()) {
        Result<posix::Fd> out = dirFd >= 0 ? posix::openAt(dirFd, ".", O_WRONLY | O_TMPFILE, unnamedMode(s))
                                           : posix::open(dir, O_WRONLY | O_TMPFILE, unnamedMode(s));
        if (out) return copyToNewUnnamed(s, std::move(out).value(), dirFd, dst, syncData, progress);
        if (!noUnnamedFiles(out.error().code)) return out.error();
    }
    // A file that took the name meanwhile stays; the copy goes.
    return viaTemporary(s, dir, dst, Replace::Never, syncData, progress);
}

Status copyOver(const Place& src, const std::string& dir, const std::string& existing, bool syncData,
                const CopyProgress* progress) {
    Source s;
    Status opened = openSource(src, s);
    if (!opened) return opened;
    return viaTemporary(s, dir, existing, Replace::Allowed, syncData, progress);
}

}  // namespace k32::fsdetail
