/*
 * Builds a throwaway directory tree that plays the part of DOS drives. The constructor makes one
 * host directory per letter under a fresh temporary base and feeds the resulting
 * letter-to-directory text to DriveTable::parse. File methods turn a DOS path into a host path
 * through that table and then work on the host file system directly, recording trouble as gtest
 * failures. Mounted letters are remembered so that the destructor can detach them before it
 * unlocks and deletes the tree.
 */
#include "support/drivetree.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dospath.h"
#include "support/unwritable.h"

namespace k32::test {

namespace {

std::string errnoText() { return std::strerror(errno); }

// Clears the flag that stops unlink, whatever the entry; errors just mean
// there was nothing to clear.
void clearImmutable(const char* path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOFOLLOW makes it
    // fail on a symbolic link, so the link's target keeps its flags.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL))) {
        flags &= ~(FS_IMMUTABLE_FL | FS_APPEND_FL);
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
}

// Links are skipped because chmod would follow them. Returning 0 keeps nftw walking.
int unlockEntry(const char* path, const struct stat* st, int type, FTW*) {
    if (type == FTW_SL || type == FTW_SLN) return 0;
    clearImmutable(path);
    // Deleting an entry needs write and search permission on its directory, so directories get
    // owner rwx back: 0555 becomes 0755.
    if (type == FTW_D || type == FTW_DP || type == FTW_DNR) chmod(path, (st->st_mode & 07777) | S_IRWXU);
    return 0;
}

// Errors are ignored, so one stubborn entry does not end the walk. rmdir needs an empty directory,
// which is why the caller passes FTW_DEPTH.
int removeEntry(const char* path, const struct stat*, int type, FTW*) {
    if (type == FTW_DP || type == FTW_D || type == FTW_DNR)
        rmdir(path);
    else
        unlink(path);
    return 0;
}

// Creates each directory above the last component: /t/C/WORK/A.TXT gives /t, /t/C and /t/C/WORK.
// Directories that exist already just make mkdir fail, which is ignored.
void makeParents(const std::string& hostFile) {
    for (size_t pos = hostFile.find('/', 1); pos != std::string::npos; pos = hostFile.find('/', pos + 1))
        ::mkdir(hostFile.substr(0, pos).c_str(), 0777);
}

}  // namespace

DriveTree::DriveTree(std::initializer_list<char> letters) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/k32-test-XXXXXX";
    // mkdtemp fills in the X's in place. On failure base_ stays empty, and the destructor then
    // does nothing.
    if (!mkdtemp(templ.data())) {
        ADD_FAILURE() << "cannot make a temporary directory: " << errnoText();
        return;
    }
    // The table holds resolved roots; so does the fixture, to compare with it.
    if (char* real = realpath(templ.c_str(), nullptr)) {
        base_ = real;
        free(real);
    } else {
        base_ = templ;
    }
    for (char l : letters) {
        const char up = dospath::upperChar(l);
        letters_ += up;
        const std::string dir = base_ + "/" + up;
        if (::mkdir(dir.c_str(), 0777) != 0) ADD_FAILURE() << "mkdir " << dir << ": " << errnoText();
        driveFile_ += std::string(1, up) + ": " + dir + "\n";
    }
    std::vector<std::string> warnings;
    table_ = DriveTable::parse(driveFile_, "drive tree", &warnings);
    for (const std::string& w : warnings) ADD_FAILURE() << w;
}

DriveTree::~DriveTree() {
    if (base_.empty()) return;
    // Mounts go first, since a mount point cannot be removed; MNT_DETACH works even while files on
    // it are open.
    for (char l : mounted_) umount2(host(l).c_str(), MNT_DETACH);
    // Unlocking runs parents first and deletion children first, hence two walks. FTW_PHYS keeps
    // both from following links out of the tree.
    nftw(base_.c_str(), unlockEntry, 16, FTW_PHYS);
    nftw(base_.c_str(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
}

std::string DriveTree::host(char letter) const { return base_ + "/" + dospath::upperChar(letter); }

std::string DriveTree::hostPath(std::string_view dosPath) const {
    std::optional<std::string> h = table_.toHostLexical(dosPath);
    if (!h) {
        ADD_FAILURE() << "not a path on this drive tree: " << dosPath;
        return base_ + "/unknown-drive";
    }
    return *h;
}

void DriveTree::writeFile(std::string_view dosPath, std::string_view content) {
    const std::string h = hostPath(dosPath);
    makeParents(h);
    std::ofstream out(h, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    if (!out) ADD_FAILURE() << "cannot write " << h;
}

std::string DriveTree::readFile(std::string_view dosPath) const {
    const std::string h = hostPath(dosPath);
    std::ifstream in(h, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << h;
        return {};
    }
    std::ostringstream text;
    // An empty file sets failbit on text here, but str() still gives the empty string.
    text << in.rdbuf();
    return text.str();
}

void DriveTree::mkdir(std::string_view dosPath) {
    const std::string h = hostPath(dosPath);
    makeParents(h);
    if (::mkdir(h.c_str(), 0777) != 0 && errno != EEXIST) ADD_FAILURE() << "mkdir " << h << ": " << errnoText();
}

bool DriveTree::exists(std::string_view dosPath) const {
    struct stat st {};
    // lstat does not follow links, so a dangling link counts as existing.
    return lstat(hostPath(dosPath).c_str(), &st) == 0;
}

void DriveTree::setReadOnly(std::string_view dosPath, bool on) {
    const std::string h = hostPath(dosPath);
    struct stat st {};
    if (stat(h.c_str(), &st) != 0) {
        ADD_FAILURE() << "stat " << h << ": " << errnoText();
        return;
    }
    // Off restores only the owner's write bit: 0666 goes to 0444 and comes back as 0644.
    const mode_t mode = on ? (st.st_mode & 07777 & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : ((st.st_mode & 07777) | S_IWUSR);
    if (chmod(h.c_str(), mode) != 0) ADD_FAILURE() << "chmod " << h << ": " << errnoText();
}

bool DriveTree::setImmutable(std::string_view dosPath, bool on) { return test::setImmutable(hostPath(dosPath), on); }

int DriveTree::setUnwritable(std::string_view dosPath, bool on) { return test::setUnwritable(hostPath(dosPath), on); }

bool DriveTree::setDosAttrib(std::string_view dosPath, std::string_view value) {
    const std::string h = hostPath(dosPath);
    struct stat st {};
    if (stat(h.c_str(), &st) != 0) {
        ADD_FAILURE() << "stat " << h << ": " << errnoText();
        return false;
    }
    // Only root may write the attribute of a read-only file as it stands.
    const mode_t mode = st.st_mode & 07777;
    if (chmod(h.c_str(), mode | S_IWUSR) != 0) ADD_FAILURE() << "chmod " << h << ": " << errnoText();
    const int rc = setxattr(h.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0);
    // Saved now because the chmod below may overwrite errno.
    const int err = errno;
    if (chmod(h.c_str(), mode) != 0) ADD_FAILURE() << "chmod " << h << ": " << errnoText();
    if (rc == 0) return true;
    // ENOTSUP returns false without a test failure, so the caller can handle a file system lacking
    // these attributes.
    if (err != ENOTSUP) ADD_FAILURE() << "setxattr " << h << ": " << std::strerror(err);
    return false;
}

bool DriveTree::mountFileSystem(char letter, std::string_view type, std::string_view size) {
    const char up = dospath::upperChar(letter);
    // Accepts only letters given to the constructor, each mounted at most once.
    if (letters_.find(up) == std::string::npos || mounted_.find(up) != std::string::npos) return false;
    const std::string fsType(type);
    // The size matters for tmpfs alone; other types ignore the argument.
    const std::string options = fsType == "tmpfs" ? "size=" + std::string(size) + ",mode=0777" : "mode=0777";
    if (mount("k32-test", host(up).c_str(), fsType.c_str(), MS_NOSUID | MS_NODEV, options.c_str()) != 0) return false;
    mounted_ += up;
    return true;
}

std::vector<std::string> hostNames(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order. The sort is bytewise, so REPORT.TXT precedes notes.txt; an
    // unopenable directory yields an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace k32::test
