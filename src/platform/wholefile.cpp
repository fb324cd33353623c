#include "platform/wholefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix.h"

namespace k32::wholefile {

namespace {

using posix::Fd;

std::string directoryOf(const std::string& hostFile) {
    auto slash = hostFile.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return hostFile.substr(0, slash);
}

// The file a path names at the end of its symbolic links: a link is written
// through, so the user's arrangement of files stays as it is. A dangling
// link names the file still to be made.
Result<std::string> finalTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return path;
            return Error::fromErrno(errno);
        }
        if (!S_ISLNK(st.st_mode)) return path;
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n < 0) return Error::fromErrno(errno);
        if (static_cast<std::size_t>(n) >= to.size()) continue;  // changed under us: read it again
        to.resize(static_cast<std::size_t>(n));
        path = to.front() == '/' ? to : directoryOf(path) + "/" + to;
    }
    return Error::fromErrno(ELOOP);
}

// Read-only as the user set it: no write permission for the owner, or none
// for us (or frozen with the immutable flag). Root passes access(), so the
// owner's bit is looked at too.
bool isWritable(const std::string& path, const struct stat& st) {
    if ((st.st_mode & S_IWUSR) == 0) return false;
    return ::access(path.c_str(), W_OK) == 0 || (errno != EACCES && errno != EPERM);
}

// Removes "<file>.tmp-*" files that an interrupted write left behind, except
// those of another writer still running (the pid in their name).
void removeLeftovers(const std::string& hostFile) {
    const std::string dirPath = directoryOf(hostFile);
    const auto slash = hostFile.rfind('/');
    const std::string prefix = (slash == std::string::npos ? hostFile : hostFile.substr(slash + 1)) + ".tmp-";
    Result<Fd> dirFd = posix::openDir(dirPath);
    if (!dirFd) return;
    DIR* dir = ::fdopendir(dirFd.value().get());
    if (!dir) return;
    (void)dirFd.value().release();
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (!name.starts_with(prefix)) continue;
        // A writer that still runs may be in the middle of its write.
        if (posix::otherProcessRuns(posix::uniqueNameOwner(name, prefix, ""))) continue;
        stale.emplace_back(name);
    }
    const int fd = ::dirfd(dir);
    for (const std::string& name : stale) {
        struct stat st{};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            (void)::unlinkat(fd, name.c_str(), 0);
    }
    ::closedir(dir);
}

}  // namespace

Result<Contents> read(const std::string& hostFile, std::size_t maxBytes) {
    // O_NONBLOCK so a pipe put in place of the file cannot hang the program;
    // it changes nothing for a regular file.
    Result<Fd> opened = posix::open(hostFile, O_RDONLY | O_NONBLOCK);
    if (!opened) return opened.error();
    const Fd fd = std::move(opened).value();

    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(st.st_mode)) return Error::fromErrno(EISDIR);
    if (!S_ISREG(st.st_mode)) return Error::custom("Not a regular file", EINVAL);

    Contents out;
    if (st.st_size > 0) out.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes));
    char buf[16384];
    while (out.bytes.size() < maxBytes) {
        std::size_t want = std::min(sizeof buf, maxBytes - out.bytes.size());
        Result<std::size_t> n = posix::read(fd.get(), buf, want);
        if (!n) return n.error();
        if (n.value() == 0) return out;
        out.bytes.append(buf, n.value());
    }
    // At the limit: one more byte tells a file of exactly maxBytes from a longer one.
    char probe;
    Result<std::size_t> n = posix::read(fd.get(), &probe, 1);
    if (!n) return n.error();
    out.truncated = n.value() > 0;
    return out;
}

Status keepCopy(const std::string& hostFile, const std::string& copyFile, std::size_t maxBytes) {
    // A link made under a temporary name and renamed over the older copy, so
    // that a failure leaves the older copy as it was.
    Result<std::string> linked =
        posix::uniqueName(copyFile + ".tmp-", "", [&](const std::string& tmpPath) -> Status {
            if (::linkat(AT_FDCWD, hostFile.c_str(), AT_FDCWD, tmpPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return Status::success();
            return Error::fromErrno(errno);
        });
    if (linked) {
        const Status renamed = posix::rename(linked.value(), copyFile);
        if (!renamed) (void)::unlink(linked.value().c_str());
        return renamed;
    }
    // No links here (another file system, a file system without them, a file
    // not ours under protected links): a copy of what can be read.
    Result<Contents> contents = read(hostFile, maxBytes);
    if (!contents) return contents.error();
    return replace(copyFile, contents.value().bytes).status;
}

ReplaceStatus replace(const std::string& hostFile, std::string_view bytes) {
    Result<std::string> target = finalTarget(hostFile);
    if (!target) return {target.error()};
    const std::string& path = target.value();

    // A user who restricted the file (or opened it up) keeps that after a save;
    // one who made it read-only keeps it as it is, though a rename could replace it.
    struct stat old{};
    const bool haveOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (haveOld && !isWritable(path, old)) return {Error::fromErrno(EACCES), Obstacle::ReadOnlyFile};

    removeLeftovers(path);
    auto created = posix::createTemporary(path + ".tmp-", "", 0666);
    if (!created) {
        const int err = created.error().code;
        const bool directory = err == EACCES || err == EPERM || err == EROFS;
        return {created.error(), directory ? Obstacle::UnwritableDirectory : Obstacle::None};
    }
    Fd fd = std::move(created.value().fd);
    const std::string tmpPath = std::move(created.value().path);

    auto fail = [&](Error e) -> ReplaceStatus {
        ::unlink(tmpPath.c_str());
        return {std::move(e)};
    };

    if (haveOld && ::fchmod(fd.get(), old.st_mode & 07777) != 0) return fail(Error::fromErrno(errno));
    if (Status s = posix::writeAll(fd.get(), bytes); !s) return fail(s.error());
    // Without the fsync a crash after the rename could leave the new name on
    // an empty file on some file systems.
    if (::fsync(fd.get()) != 0) return fail(Error::fromErrno(errno));
    if (Status closed = fd.close(); !closed) return fail(closed.error());
    if (Status renamed = posix::rename(tmpPath, path); !renamed) return fail(renamed.error());

    // Makes the rename itself durable. The file is already replaced by now, so
    // a directory that cannot be synced (some file systems refuse) is not a
    // failed save.
    if (Result<Fd> dir = posix::openDir(directoryOf(path))) (void)::fsync(dir.value().get());
    return {};
}

}  // namespace k32::wholefile
