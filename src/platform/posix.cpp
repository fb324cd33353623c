/*
 * Wraps system calls so that a failure comes back as a value carrying its errno, read straight
 * after the failing call. Code that needs a name nobody else holds goes through uniqueName, which
 * keeps calling a creating function until it stops reporting EEXIST; createTemporary passes it an
 * exclusive open. uniqueNameOwner reads the pid back out of such a name, and otherProcessRuns can
 * then tell whether that maker is still alive. The name counter is shared by the whole process.
 */
#include "platform/posix.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>

namespace k32::posix {

namespace {

// The system call stands inside the argument, so nothing runs between it and the reading of errno.
Status fromRc(int rc) { return rc == 0 ? Status::success() : Status(Error::fromErrno(errno)); }

}  // namespace

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Ownership is given up before close(2) runs, so the destructor does not close the number again
// even when an error is reported. An empty Fd passes -1 and gets EBADF.
Status Fd::close() { return fromRc(::close(release())); }

Result<Fd> open(const std::string& path, int flags, mode_t mode) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) return Error::fromErrno(errno);
    return Fd(fd);
}

Result<Fd> openAt(int dir, const char* name, int flags, mode_t mode) {
    const int fd = ::openat(dir, name, flags | O_CLOEXEC, mode);
    if (fd < 0) return Error::fromErrno(errno);
    return Fd(fd);
}

Result<Fd> openDir(const std::string& path) { return open(path, O_RDONLY | O_DIRECTORY); }

Result<std::string> uniqueName(std::string_view prefix, std::string_view suffix,
                               const std::function<Status(const std::string&)>& make) {
    // The counter carries on across calls and prefixes, and being atomic it hands two threads
    // different numbers.
    static std::atomic<unsigned> counter{0};
    char middle[32];
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(middle, sizeof middle, "%d-%u", int(::getpid()), counter++);
        std::string path;
        path.reserve(prefix.size() + suffix.size() + 24);
        path.append(prefix).append(middle).append(suffix);
        const Status made = make(path);
        if (made) return path;
        // Only a taken name is worth another number; a missing directory, say, would fail the same
        // way each time.
        if (made.error().code != EEXIST) return made.error();
    }
    return Error::fromErrno(EEXIST);
}

pid_t uniqueNameOwner(std::string_view name, std::string_view prefix, std::string_view suffix) {
    // The length test keeps prefix and suffix from overlapping and leaves at least one character
    // between them.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) return 0;
    // With prefix "a." and suffix ".tmp", "a.12-3.tmp" leaves "12-3" and gives 12. A second dash,
    // as in "1-2-3", or a sign is refused here; a pid too large for pid_t fails in from_chars and
    // gives 0.
    for (size_t i = 0; i < middle.size(); ++i)
        if (i != dash && (middle[i] < '0' || middle[i] > '9')) return 0;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(middle.data(), middle.data() + dash, pid);
    return ec == std::errc() && end == middle.data() + dash ? pid : 0;
}

// Signal 0 delivers nothing and only asks whether the process exists. An error other than ESRCH,
// such as EPERM for another user's process, still means it does.
bool otherProcessRuns(pid_t pid) { return pid > 0 && pid != ::getpid() && (::kill(pid, 0) == 0 || errno != ESRCH); }

Result<TempFile> createTemporary(std::string_view prefix, std::string_view suffix, mode_t mode) {
    TempFile t;
    Result<std::string> path = uniqueName(prefix, suffix, [&](const std::string& candidate) -> Status {
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) return Error::fromErrno(errno);
        t.fd = Fd(fd);
        return Status::success();
    });
    if (!path) return path.error();
    t.path = std::move(path).value();
    return t;
}

Result<size_t> read(int fd, char* buf, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buf, size);
        if (n >= 0) return size_t(n);
        if (errno != EINTR) return Error::fromErrno(errno);
    }
}

Status writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error::fromErrno(errno);
        }
        // A write may take fewer bytes than asked: if 4 of 10 are written, the loop goes on with
        // the other 6.
        bytes.remove_prefix(size_t(n));
    }
    return Status::success();
}

Status stat(const std::string& path, struct stat& st) { return fromRc(::stat(path.c_str(), &st)); }

Status lstat(const std::string& path, struct stat& st) { return fromRc(::lstat(path.c_str(), &st)); }

Status unlink(const std::string& path) { return fromRc(::unlink(path.c_str())); }

Status rename(const std::string& from, const std::string& to) { return fromRc(::rename(from.c_str(), to.c_str())); }

Status renameAt(int fromDir, const char* from, int toDir, const char* to) {
    return fromRc(::renameat(fromDir, from, toDir, to));
}

Status mkdir(const std::string& path, mode_t mode) { return fromRc(::mkdir(path.c_str(), mode)); }

Status chmod(const std::string& path, mode_t mode) { return fromRc(::chmod(path.c_str(), mode)); }

Status renameNoReplace(int fromDir, const char* from, int toDir, const char* to) {
    if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return Status::success();
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Error::fromErrno(errno);
    // The file system takes no flags: look before leaping instead.
    struct stat st {};
    // The link itself is looked at, so a dangling link at the target counts as taken too.
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return Error::fromErrno(EEXIST);
    return renameAt(fromDir, from, toDir, to);
}

}  // namespace k32::posix
