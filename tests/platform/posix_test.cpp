// The POSIX helpers: temporary files that are always new, descriptors that
// close themselves once, and calls that carry the system's reason.

#include "platform/posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/drivetree.h"

namespace k32 {
namespace {

// F_GETFD only reads the descriptor's flags, so asking changes nothing; it fails once the number
// is closed. Ask before anything else is opened, since the system may hand the same number out
// again.
bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(PosixTest, TemporaryFilesAreNewFilesBesideThePrefix) {
    test::DriveTree tree;
    const std::string dir = tree.host('C');
    std::set<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        Result<posix::TempFile> t = posix::createTemporary(dir + "/.save-", ".tmp", 0600);
        ASSERT_TRUE(t) << t.error().reason;
        const std::string& path = t.value().path;
        EXPECT_EQ(path.rfind(dir + "/.save-", 0), 0u) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
        EXPECT_TRUE(paths.insert(path).second) << "a name handed out twice: " << path;
        struct stat st {};
        ASSERT_EQ(fstat(t.value().fd.get(), &st), 0);
        EXPECT_EQ(st.st_size, 0);
        // The mask drops the file type bits, leaving the permissions to compare with the mode
        // asked for.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(write(t.value().fd.get(), "x", 1), 1) << "open for writing";
    }
    // The directory in the prefix does not exist, so the helper has to fail with ENOENT and pass
    // on the system's own wording.
    Result<posix::TempFile> nowhere = posix::createTemporary(dir + "/missing/.save-", "", 0600);
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error().code, ENOENT);
    EXPECT_EQ(nowhere.error().reason, Error::fromErrno(ENOENT).reason);
}

TEST(PosixTest, AnFdClosesOnceWhereverItEnds) {
    test::DriveTree tree;
    const std::string file = tree.host('C') + "/f";
    int raw = -1;
    {
        Result<posix::Fd> opened = posix::open(file, O_WRONLY | O_CREAT, 0644);
        ASSERT_TRUE(opened) << opened.error().reason;
        // The bare number is kept outside the block so that it can still be probed after its
        // owners are gone.
        raw = opened.value().get();
        posix::Fd moved = std::move(opened).value();
        EXPECT_EQ(moved.get(), raw);
        // Both the source and the target of the move are alive here, so this shows that moving
        // closed nothing.
        EXPECT_TRUE(isOpen(raw));
        EXPECT_TRUE(fcntl(raw, F_GETFD) & FD_CLOEXEC) << "no started program inherits it";
    }
    EXPECT_FALSE(isOpen(raw));

    Result<posix::Fd> again = posix::open(file, O_RDONLY);
    ASSERT_TRUE(again);
    posix::Fd fd = std::move(again).value();
    raw = fd.get();
    // An explicit close reports its result and leaves the object without a descriptor.
    EXPECT_TRUE(fd.close());
    EXPECT_FALSE(fd.ok());
    EXPECT_FALSE(isOpen(raw));

    // The path names a regular file, so opening it as a directory has to fail.
    EXPECT_EQ(posix::openDir(file).error().code, ENOTDIR);
    EXPECT_EQ(posix::unlink(file + ".none").error().reason, Error::fromErrno(ENOENT).reason);
}

}  // namespace
}  // namespace k32
