/*
 * Makes a host directory refuse new entries or take them again, by the immutable flag for
 * effective user 0 and by the write bits otherwise, and reports the errno a write should then
 * meet.
 */
#include "support/unwritable.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace k32::test {

bool setImmutable(const std::string& host, bool on) {
    const int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // FS_IOC_SETFLAGS replaces the whole set, so the flags just read are written back with
        // this one bit changed.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

int setUnwritable(const std::string& dir, bool on) {
    if (geteuid() == 0) return setImmutable(dir, on) ? EPERM : 0;
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) return 0;
    // Undoing gives write back to the owner alone: 0775 becomes 0555 and then 0755.
    const mode_t mode = on ? (st.st_mode & 07777 & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : ((st.st_mode & 07777) | S_IWUSR);
    return chmod(dir.c_str(), mode) == 0 ? EACCES : 0;
}

}  // namespace k32::test
