#include "prefs/wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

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

Status replace(const std::string& hostFile, std::string_view bytes) {
    // Beside the target, so that the rename stays on its file system.
    auto created = posix::createTemporary(hostFile + ".tmp-", "", 0666);
    if (!created) return created.error();
    Fd fd = std::move(created.value().fd);
    const std::string tmpPath = std::move(created.value().path);

    auto fail = [&](Error e) -> Status {
        ::unlink(tmpPath.c_str());
        return e;
    };

    // A user who restricted the file (or opened it up) keeps that after a save.
    struct stat old{};
    if (::stat(hostFile.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return fail(Error::fromErrno(errno));
    }

    if (Status s = posix::writeAll(fd.get(), bytes); !s) return fail(s.error());
    // Without the fsync a crash after the rename could leave the new name on
    // an empty file on some file systems.
    if (::fsync(fd.get()) != 0) return fail(Error::fromErrno(errno));
    if (Status closed = fd.close(); !closed) return fail(closed.error());
    if (Status renamed = posix::rename(tmpPath, hostFile); !renamed) return fail(renamed.error());

    // Makes the rename itself durable. The file is already replaced by now, so
    // a directory that cannot be synced (some file systems refuse) is not a
    // failed save.
    if (Result<Fd> dir = posix::openDir(directoryOf(hostFile))) (void)::fsync(dir.value().get());
    return Status::success();
}

}  // namespace k32::wholefile
