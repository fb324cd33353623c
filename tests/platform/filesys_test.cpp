/*
 * Drives FileSystem, which maps drive-letter paths onto host directories, against temporary drive
 * trees and checks both what its calls report and what is really on disk afterwards. The tests
 * cover case-insensitive lookup, listings, attributes, copying, moving, deleting, renaming and
 * free space. A typical test prepares entries through DriveTree or plain system calls, runs
 * FileSystem with names typed in another case, then compares host names, contents, inodes or
 * modes. Counters such as indexReads and attributeReads show whether an answer came from a fresh
 * reading or from a remembered index. The index slack given to the constructor decides when an
 * index is trusted by its age, so fixtures and tests choose it on purpose: zero to trust at once,
 * an hour to never do so.
 */
#include "platform/filesys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dospath.h"
#include "platform/fs_dirindex.h"
#include "support/drivetree.h"
#include "support/specialfiles.h"
#include "support/unprivileged.h"

namespace k32 {
namespace {

using test::DriveTree;
using test::hostNames;
using test::FifoReleaser;
using test::Special;
using test::replaceBySpecial;
using test::specialName;

// The order of the entries is kept, so comparing the result with a literal list checks the sorting
// of a listing as well as its members.
std::vector<std::string> names(const std::vector<FileEntry>& entries) {
    std::vector<std::string> out;
    for (const FileEntry& e : entries) out.push_back(e.name);
    return out;
}

// Follows symbolic links, so a link gives the mode, size and inode of its target. A failed stat is
// only recorded by EXPECT, because ASSERT cannot be used in a function that returns a value. The
// caller then goes on with a zeroed struct, and later comparisons may fail as a consequence of
// that first failure.
struct stat statOf(const std::string& host) {
    struct stat st {};
    EXPECT_EQ(stat(host.c_str(), &st), 0) << host;
    return st;
}

// Gives each test fresh drives C and D and a FileSystem over them. The first constructor leaves
// the index slack at the default of FileSystem; the second lets a derived fixture set it for the
// whole test.
class FileSystemTest : public testing::Test {
protected:
    FileSystemTest() : fs(tree.table()) {}
    explicit FileSystemTest(std::chrono::nanoseconds indexSlack) : fs(tree.table(), indexSlack) {}

    // `count` empty files file0.txt, file1.txt ... in a new directory.
    void makeFiles(std::string_view dosDir, int count) {
        // The files are made with plain open calls, behind the back of fs, so they count as
        // changes from outside. The ASSERT leaves only this helper on failure, not the calling
        // test, which would carry on with fewer files.
        tree.mkdir(dosDir);
        const std::string dir = tree.hostPath(dosDir);
        for (int i = 0; i < count; ++i) {
            const int fd =
                open((dir + "/file" + std::to_string(i) + ".txt").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            close(fd);
        }
    }
    std::string dosAttrib(std::string_view dosPath) {
        char buf[64];
        const ssize_t n = getxattr(tree.hostPath(dosPath).c_str(), "user.DOSATTRIB", buf, sizeof buf);
        return n < 0 ? std::string("<none>") : std::string(buf, size_t(n));
    }

    // Must stay declared before fs: members are constructed in declaration order, and both
    // constructors hand tree.table() to fs. They are destroyed in reverse, so the FileSystem also
    // goes before the tree does.
    DriveTree tree{'C', 'D'};
    FileSystem fs;
};

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body, where
// it ends the whole test even from within a loop. In a helper or a lambda it would leave only that
// function.
#define SKIP_WITHOUT_XATTRS(ok) \
    if (!(ok)) GTEST_SKIP() << "the temporary file system does not keep user extended attributes"

// ---------------------------------------------------------------- resolve

TEST_F(FileSystemTest, ResolveFindsExactNamesFirstThenFoldedCase) {
    tree.writeFile("C:\\Work\\notes.txt", "n");
    auto r = fs.resolve("C:\\WORK\\NOTES.TXT");
    ASSERT_TRUE(r) << r.error().reason;
    EXPECT_TRUE(r.value().exists);
    EXPECT_FALSE(r.value().ambiguous);
    EXPECT_EQ(r.value().diskName, "notes.txt");
    EXPECT_EQ(r.value().host, tree.hostPath("C:\\Work\\notes.txt"));

    // A missing last name is still a successful result, because callers need the host path to
    // create the file. The directory part takes its disk spelling and the last part keeps the
    // typed one: c:\work\NEW.TXT becomes Work/NEW.TXT. The empty diskName tells that no entry was
    // found.
    auto missing = fs.resolve("c:\\work\\NEW.TXT");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.value().exists);
    EXPECT_EQ(missing.value().diskName, "");
    EXPECT_EQ(missing.value().host, tree.hostPath("C:\\Work\\NEW.TXT"));

    auto root = fs.resolve("d:\\");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root.value().exists);
    EXPECT_EQ(root.value().host, tree.host('D'));
    // A ".." at the drive's root stays at the root and cannot climb out of the drive. Here the two
    // leading ones do nothing, WORK is entered and left again, one more ".." is absorbed by the
    // root, and the final "work" is found as Work.
    EXPECT_EQ(fs.hostPath("C:\\..\\..\\WORK\\..\\..\\work").valueOr("?"), tree.hostPath("C:\\Work"));
}

TEST_F(FileSystemTest, ResolveErrors) {
    tree.writeFile("C:\\file.txt", "x");
    const struct {
        const char* path;
        int code;
    } cases[] = {
        {"C:\\NOPE\\a.txt", ENOENT},
        {"C:\\FILE.TXT\\a.txt", ENOTDIR},
        {"Q:\\a.txt", ENODEV},
        {"\\a.txt", EINVAL},
    };
    // Unlike a missing last name, a bad directory part is an error. The cases differ by cause: a
    // directory that is not there, a file used as a directory, a letter with no drive in the
    // table, and a path without a drive letter.
    for (const auto& c : cases) {
        auto r = fs.resolve(c.path);
        ASSERT_FALSE(r) << c.path;
        EXPECT_EQ(r.error().code, c.code) << c.path;
        EXPECT_FALSE(r.error().reason.empty()) << c.path;
    }
    // An embedded NUL must not cut the path short onto another file.
    const std::string withNul("C:\\file.txt\0.bak", 16);
    // The length 16 is given explicitly, 11 characters for C:\file.txt, one NUL and four for .bak.
    // Built from the literal alone, the string would end at the NUL and name the existing file,
    // and the delete below would then remove it.
    EXPECT_FALSE(fs.resolve(withNul));
    EXPECT_FALSE(fs.deleteFile(withNul));
    EXPECT_TRUE(tree.exists("C:\\file.txt"));
}

TEST_F(FileSystemTest, ResolveGivesTheDiskSpellingKindAndMode) {
    tree.writeFile("C:\\Work\\notes.txt", "n");
    tree.writeFile("C:\\Work\\tool", "#!/bin/sh\n");
    tree.mkdir("C:\\Work\\Sub\\Deeper");
    tree.writeFile("C:\\Work\\a.txt");
    tree.writeFile("C:\\Work\\A.TXT");
    ASSERT_EQ(chmod(tree.hostPath("C:\\Work\\notes.txt").c_str(), 0640), 0);
    ASSERT_EQ(chmod(tree.hostPath("C:\\Work\\tool").c_str(), 0750), 0);
    ASSERT_EQ(chmod(tree.hostPath("C:\\Work\\Sub").c_str(), 0751), 0);
    // The links are relative, so they resolve inside Work whatever host directory holds the tree.
    // The one to "gone" has no target on purpose: its name exists in the directory while there is
    // nothing behind it to take a kind or mode from.
    ASSERT_EQ(symlink("tool", tree.hostPath("C:\\Work\\toollink").c_str()), 0);
    ASSERT_EQ(symlink("Sub", tree.hostPath("C:\\Work\\sublink").c_str()), 0);
    ASSERT_EQ(symlink("gone", tree.hostPath("C:\\Work\\dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(tree.hostPath("C:\\Work\\fifo").c_str(), 0600), 0);
    // The drive-letter root "/" of a drive over the whole host.
    DriveTable whole({Drive{'Z', "/", "", "Z:\\"}});
    FileSystem host(whole);
    // Each row carries its own FileSystem, since the last one runs on the drive over the host's
    // root. Kind and mode come from a link's target while dosPath keeps the link's own name. A
    // dangling link and a pair of case twins exist but have kind None and mode 0. A directory is
    // not executable even with its x bits set, as 0751 on Sub shows.
    const struct {
        const FileSystem* fs;
        const char* typed;
        const char* dosPath;
        bool exists;
        EntryKind kind;
        unsigned mode;
        bool executable;
    } cases[] = {
        {&fs, "c:\\WORK\\NOTES.TXT", "C:\\Work\\notes.txt", true, EntryKind::File, 0640, false},
        {&fs, "C:\\work\\sub\\DEEPER\\..\\.", "C:\\Work\\Sub", true, EntryKind::Directory, 0751, false},
        {&fs, "C:\\WORK\\TOOL", "C:\\Work\\tool", true, EntryKind::File, 0750, true},
        {&fs, "C:\\WORK\\TOOLLINK", "C:\\Work\\toollink", true, EntryKind::File, 0750, true},
        {&fs, "C:\\Work\\sublink", "C:\\Work\\sublink", true, EntryKind::Directory, 0751, false},
        {&fs, "C:\\WORK\\DANGLING", "C:\\Work\\dangling", true, EntryKind::None, 0, false},
        {&fs, "C:\\WORK\\FIFO", "C:\\Work\\fifo", true, EntryKind::Other, 0600, false},
        {&fs, "C:\\WORK\\New.Txt", "C:\\Work\\New.Txt", false, EntryKind::None, 0, false},
        {&fs, "C:\\WORK\\A.txt", "C:\\Work\\A.txt", true, EntryKind::None, 0, false},  // twins: no entry in particular
        {&fs, "c:\\", "C:\\", true, EntryKind::Directory, statOf(tree.host('C')).st_mode & 07777, false},
        {&host, "z:\\TMP", "Z:\\tmp", true, EntryKind::Directory, statOf("/tmp").st_mode & 07777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Result<Resolved> r = c.fs->resolve(c.typed, Detail::Entry);
        ASSERT_TRUE(r) << r.error().reason;
        EXPECT_EQ(r.value().dosPath, c.dosPath);
        EXPECT_EQ(r.value().exists, c.exists);
        EXPECT_EQ(r.value().kind, c.kind);
        EXPECT_EQ(r.value().mode, c.mode);
        // The same path is resolved again without Detail::Entry. The host path must not depend on
        // the detail asked for, and kind must stay None, so a caller that reads kind or mode has
        // to request the entry first.
        const Resolved hostOnly = c.fs->resolve(c.typed).valueOr({});
        EXPECT_EQ(hostOnly.host, r.value().host);
        EXPECT_EQ(hostOnly.kind, EntryKind::None) << "the entry is looked at only when asked for";
        EXPECT_EQ(c.fs->isExecutable(c.typed), c.executable);
    }
    // Only an existing entry that names one entry in particular is resolved as existing.
    EXPECT_EQ(fs.resolveExisting("C:\\WORK\\NEW.TXT").error().code, ENOENT);
    // Plain resolve reports twins as existing and ambiguous, but resolveExisting turns that into
    // ENOTUNIQ. This keeps a caller that needs one particular entry from acting on an arbitrary
    // one.
    EXPECT_EQ(fs.resolveExisting("C:\\WORK\\A.txt").error().code, ENOTUNIQ);
    EXPECT_EQ(fs.resolveExisting("c:\\work\\sub", Detail::Entry).valueOr({}).kind, EntryKind::Directory);
}

TEST_F(FileSystemTest, CaseTwinsExactWinsFoldedIsAmbiguous) {
    tree.writeFile("C:\\a.txt", "lower");
    tree.writeFile("C:\\A.TXT", "upper");
    tree.mkdir("C:\\dir");
    tree.mkdir("C:\\DIR");

    // With twins on disk the exact spelling settles which one is meant, so neither lookup is
    // ambiguous. Only a third spelling such as A.txt, which matches both names when folded and
    // neither exactly, leaves the choice open.
    EXPECT_EQ(fs.resolve("C:\\a.txt").value().diskName, "a.txt");
    EXPECT_EQ(fs.resolve("C:\\A.TXT").value().diskName, "A.TXT");
    EXPECT_EQ(fs.findName("C:\\", "A.TXT").valueOr("?"), "A.TXT");
    EXPECT_FALSE(fs.isAmbiguous("C:\\", "a.txt"));

    auto r = fs.resolve("C:\\A.txt");
    ASSERT_TRUE(r);
    // Ambiguous and existing are reported together: the name is taken, so nothing new may be
    // created under it, yet it stands for no single file. That is why fileExists agrees while
    // findName and hostPath fail.
    EXPECT_TRUE(r.value().ambiguous);
    EXPECT_TRUE(r.value().exists);
    EXPECT_TRUE(fs.isAmbiguous("C:\\", "A.txt"));
    EXPECT_TRUE(fs.fileExists("C:\\A.txt"));

    // No operation may pick one of the twins for a folded name.
    EXPECT_EQ(fs.hostPath("C:\\A.txt").error().code, ENOTUNIQ);
    EXPECT_FALSE(fs.findName("C:\\", "A.txt"));
    EXPECT_FALSE(fs.fileLen("C:\\A.txt"));
    EXPECT_FALSE(fs.deleteFile("C:\\A.txt"));
    EXPECT_FALSE(fs.renameFile("C:\\A.txt", "C:\\b.txt"));
    EXPECT_FALSE(fs.setAttr("C:\\A.txt", AttrReadOnly));
    EXPECT_FALSE(fs.copyFile("C:\\A.txt", "D:\\b.txt"));
    EXPECT_FALSE(fs.copyFile("D:\\..\\..\\nothing", "C:\\A.txt"));
    tree.writeFile("D:\\src.txt", "src");
    // The two errors tell different things. Without permission to replace, it is enough that some
    // entry holds the name, so the answer is EEXIST. With permission, the copy would have to
    // choose a target, and ENOTUNIQ says that it cannot.
    EXPECT_EQ(fs.copyFile("D:\\src.txt", "C:\\A.txt").error().code, EEXIST);
    EXPECT_EQ(fs.copyFile("D:\\src.txt", "C:\\A.txt", Replace::Allowed).error().code, ENOTUNIQ);
    EXPECT_FALSE(fs.moveFile("D:\\src.txt", "C:\\A.txt", Replace::Allowed));
    EXPECT_FALSE(fs.listFiles("C:\\Dir", Pattern(), {}));
    // The ambiguity here lies in a directory on the way, dir against DIR, not in the last name.
    // Resolution has to stop there, because "x" could be looked for in either of them.
    EXPECT_EQ(fs.resolve("C:\\Dir\\x").error().code, ENOTUNIQ);

    // Both twins must still have their own contents, and the drive must hold exactly the four
    // original names. This catches a refused operation that had already changed, removed or
    // created something before it failed.
    EXPECT_EQ(tree.readFile("C:\\a.txt"), "lower");
    EXPECT_EQ(tree.readFile("C:\\A.TXT"), "upper");
    EXPECT_EQ(hostNames(tree.host('C')), (std::vector<std::string>{"A.TXT", "DIR", "a.txt", "dir"}));
}

TEST_F(FileSystemTest, LookupsSeeChangesMadeRightAfterTheIndexWasBuilt) {
    tree.mkdir("C:\\D");
    // Time stamps may not move between two quick changes; the index must not
    // be trusted then. Each round builds the index, changes the directory
    // behind our back at once, and looks again.
    for (int i = 0; i < 50; ++i) {
        // The file is made in mixed case and looked up in upper case, so the exact name never
        // matches and the answer has to come from the folded index. findName reports an absent
        // name as a successful empty string; the "?" given to valueOr stands only for an error, so
        // the two outcomes cannot be confused.
        const std::string name = "File" + std::to_string(i) + ".Txt";
        EXPECT_EQ(fs.findName("C:\\D", dospath::upper(name)).valueOr("?"), "") << name;
        tree.writeFile("C:\\D\\" + name, "");
        EXPECT_EQ(fs.findName("C:\\D", dospath::upper(name)).valueOr("?"), name);
        ASSERT_EQ(unlink(tree.hostPath("C:\\D\\" + name).c_str()), 0);
        EXPECT_EQ(fs.findName("C:\\D", dospath::upper(name)).valueOr("?"), "") << name;
    }
}

// Runs with the default slack, so it checks only that results are right after each command and
// makes no claim about how often the directory was read. OwnChangesTest adds those counts.
TEST_F(FileSystemTest, OurOwnChangesAreSeenAtOnce) {
    tree.writeFile("C:\\old.txt", "x");
    EXPECT_TRUE(fs.fileExists("C:\\OLD.TXT"));
    ASSERT_TRUE(fs.renameFile("C:\\OLD.TXT", "C:\\new.txt"));
    EXPECT_FALSE(fs.fileExists("C:\\OLD.TXT"));
    EXPECT_TRUE(fs.fileExists("C:\\NEW.TXT"));
    ASSERT_TRUE(fs.copyFile("C:\\NEW.TXT", "C:\\copy.txt"));
    EXPECT_EQ(fs.findName("C:\\", "COPY.TXT").valueOr("?"), "copy.txt");
    ASSERT_TRUE(fs.deleteFile("C:\\COPY.TXT"));
    EXPECT_EQ(fs.findName("C:\\", "COPY.TXT").valueOr("?"), "");
    ASSERT_TRUE(fs.makeDir("C:\\Sub"));
    EXPECT_TRUE(fs.dirExists("C:\\SUB"));
    // Existence is asked by kind: a directory answers dirExists and not fileExists, even though
    // its name is taken.
    EXPECT_FALSE(fs.fileExists("C:\\SUB"));
}

TEST_F(FileSystemTest, ManyFoldedLookupsInOneLargeDirectoryReadItOnce) {
    makeFiles("C:\\Big", 10000);
    // Only an index older than the clock's slack is kept; the count must not
    // depend on how fast the files above were made.
    FileSystem trusting(tree.table(), std::chrono::nanoseconds(0));
    // Takes each fifth file, from file0.txt up to file9995.txt, so the lookups spread over the
    // whole index rather than over its first names. Both the directory and the file are typed in
    // upper case, which rules out an exact match for either.
    for (int i = 0; i < 2000; ++i) {
        const std::string upper = "FILE" + std::to_string(i * 5) + ".TXT";
        ASSERT_EQ(trusting.findName("C:\\BIG", upper).valueOr("?"), "file" + std::to_string(i * 5) + ".txt");
    }
    // The drive's root once, to find BIG as Big, and Big once for all the names.
    EXPECT_EQ(trusting.indexReads(), 2u);
}

// The index follows our own changes instead of reading the directory again.
// That only happens to an index trusted by its age, which would take 50 ms to
// come; these tests trust every index at once.
class OwnChangesTest : public FileSystemTest {
protected:
    // A slack of zero makes an index trusted as soon as it is built. Without it a reading made so
    // soon after the files were created would be distrusted, and the counts in these tests would
    // depend on timing.
    OwnChangesTest() : FileSystemTest(std::chrono::nanoseconds(0)) {}

    // Gives the disk spelling, an empty string when the name is absent, or "?" when the lookup
    // itself failed. A test that expects "" therefore also checks that the directory could be
    // searched.
    std::string found(std::string_view dir, std::string_view name) { return fs.findName(dir, name).valueOr("?"); }
};

TEST_F(OwnChangesTest, FoldedLookupsAfterEachCommandSeeItsResult) {
    tree.writeFile("C:\\D\\Alpha.txt", "a");
    tree.writeFile("C:\\D\\beta.TXT", "b");
    tree.mkdir("C:\\E");
    ASSERT_EQ(found("C:\\D", "ALPHA.TXT"), "Alpha.txt");  // builds the indexes
    ASSERT_EQ(found("C:\\E", "ANY"), "");
    // Taken after the indexes of D and E exist. From here to the check against this count, no
    // command or lookup may read a directory again, so each expected name must come from an index
    // that the command itself updated.
    const uint64_t built = fs.indexReads();

    ASSERT_TRUE(fs.copyFile("C:\\D\\ALPHA.TXT", "C:\\D\\gamma.txt"));
    EXPECT_EQ(found("C:\\D", "GAMMA.TXT"), "gamma.txt");
    ASSERT_TRUE(fs.renameFile("C:\\D\\GAMMA.TXT", "C:\\D\\Delta.txt"));
    EXPECT_EQ(found("C:\\D", "GAMMA.TXT"), "");
    EXPECT_EQ(found("C:\\D", "DELTA.TXT"), "Delta.txt");
    // Only the case changes, so the old and the new name fold to the same key. The index has to
    // replace the entry; adding the new spelling beside the old would make the next folded lookup
    // see twins.
    ASSERT_TRUE(fs.renameFile("C:\\D\\DELTA.TXT", "C:\\D\\DELTA.txt"));
    EXPECT_EQ(found("C:\\D", "delta.TXT"), "DELTA.txt");  // one name, not twins
    ASSERT_TRUE(fs.deleteFile("C:\\D\\delta.TXT"));
    EXPECT_EQ(found("C:\\D", "DELTA.TXT"), "");
    ASSERT_TRUE(fs.makeDir("C:\\D\\Sub"));
    EXPECT_TRUE(fs.dirExists("C:\\D\\SUB"));
    ASSERT_TRUE(fs.moveFile("C:\\D\\BETA.TXT", "C:\\E\\Beta.txt"));
    EXPECT_EQ(found("C:\\D", "BETA.TXT"), "");
    EXPECT_EQ(found("C:\\E", "BETA.TXT"), "Beta.txt");
    // Replacing keeps the spelling on disk, not the typed one: the target stays Beta.txt although
    // BETA.TXT was given. Only the contents change, to the "a" of Alpha.txt.
    ASSERT_TRUE(fs.copyFile("C:\\D\\ALPHA.TXT", "C:\\E\\BETA.TXT", Replace::Allowed));
    EXPECT_EQ(found("C:\\E", "beta.txt"), "Beta.txt");
    EXPECT_EQ(tree.readFile("C:\\E\\Beta.txt"), "a");
    // Moves by copy and delete, to a new name and over an existing one, and by rename over one.
    ASSERT_TRUE(fs.moveFile("C:\\E\\BETA.TXT", "C:\\D\\Moved.txt", Replace::Never, MoveBy::Copy));
    EXPECT_EQ(found("C:\\E", "BETA.TXT"), "");
    EXPECT_EQ(found("C:\\D", "MOVED.TXT"), "Moved.txt");
    ASSERT_TRUE(fs.copyFile("C:\\D\\ALPHA.TXT", "C:\\E\\Old.txt"));
    ASSERT_TRUE(fs.moveFile("C:\\D\\MOVED.TXT", "C:\\E\\OLD.TXT", Replace::Allowed, MoveBy::Copy));
    EXPECT_EQ(found("C:\\D", "MOVED.TXT"), "");
    EXPECT_EQ(found("C:\\E", "old.txt"), "Old.txt");
    ASSERT_TRUE(fs.copyFile("C:\\D\\ALPHA.TXT", "C:\\D\\New.txt"));
    ASSERT_TRUE(fs.moveFile("C:\\D\\NEW.TXT", "C:\\E\\OLD.TXT", Replace::Allowed));
    EXPECT_EQ(found("C:\\D", "NEW.TXT"), "");
    EXPECT_EQ(found("C:\\E", "OLD.TXT"), "Old.txt");

    // Enough new names to outgrow the index's table, and a removed one between them.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(fs.copyFile("C:\\D\\ALPHA.TXT", "C:\\D\\n" + std::to_string(i)));
    ASSERT_TRUE(fs.deleteFile("C:\\D\\N50"));
    // Looks up all hundred names, not just the last, since an entry lost while the table grew
    // could be any of them. The removed n50 must stay absent, and it must not hide the names that
    // were stored around it.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(found("C:\\D", "N" + std::to_string(i)), i == 50 ? "" : "n" + std::to_string(i));
    EXPECT_EQ(found("C:\\D", "ALPHA.TXT"), "Alpha.txt");
    EXPECT_EQ(fs.indexReads(), built) << "every command brought the indexes up to date itself";

    // A change from outside is still seen, through the directory's times.
    tree.writeFile("C:\\D\\Outside.txt");
    EXPECT_EQ(found("C:\\D", "OUTSIDE.TXT"), "Outside.txt");
    // Exactly one more reading: the outside change makes the index of D stale and nothing else. A
    // count still equal to built would mean that the new file could not have been seen.
    EXPECT_EQ(fs.indexReads(), built + 1);
}

TEST_F(OwnChangesTest, ARunOfCommandsInALargeDirectoryDoesNotReadItEachTime) {
    makeFiles("C:\\Big", 10000);
    // Builds the indexes that the loop needs, so the count taken next leaves out the first
    // reading. Otherwise the comparison at the end would have to allow for it.
    ASSERT_EQ(found("C:\\BIG", "FILE0.TXT"), "file0.txt");
    const uint64_t before = fs.indexReads();
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        // Upper-cased sources and new names both need the folded index.
        ASSERT_TRUE(fs.renameFile("C:\\BIG\\FILE" + n + ".TXT", "C:\\BIG\\Renamed" + n + ".txt"));
    }
    // The last rename is checked from both sides, the new name present and the old one gone. An
    // index that only added names would pass the first check and fail the second.
    EXPECT_EQ(found("C:\\BIG", "RENAMED999.TXT"), "Renamed999.txt");
    EXPECT_EQ(found("C:\\BIG", "FILE999.TXT"), "");
    EXPECT_EQ(fs.indexReads(), before);
}

TEST_F(OwnChangesTest, ListingsOfAnIndexedDirectoryFollowOurChangesAndOutsideOnes) {
    tree.writeFile("C:\\S\\a.txt", "a");
    tree.mkdir("C:\\S\\Sub");
    tree.mkdir("C:\\T");
    // The flags are, in order, read-only, hidden and system; true lets files carrying that
    // attribute into the listing. With the three set, nothing is left out for its attributes, so a
    // difference can only come from the index.
    const ListFilters all{true, true, true};
    auto files = [&](std::string_view dir) { return names(fs.listFiles(dir, Pattern(), all).valueOr({})); };
    auto dirs = [&](std::string_view dir) { return fs.listDirs(dir).valueOr({}); };
    using V = std::vector<std::string>;
    ASSERT_EQ(files("C:\\S"), V{"a.txt"});
    ASSERT_EQ(dirs("C:\\S"), V{"Sub"});
    ASSERT_EQ(files("C:\\T"), V{});

    // A move changes two directories, and both have been listed already. The source must lose the
    // name and the target must gain it, or one of the two listings would be out of date.
    ASSERT_TRUE(fs.moveFile("C:\\S\\A.TXT", "C:\\T\\a.txt"));
    EXPECT_EQ(files("C:\\S"), V{});
    EXPECT_EQ(files("C:\\T"), V{"a.txt"});
    ASSERT_TRUE(fs.copyFile("C:\\T\\A.TXT", "C:\\S\\b.txt"));
    EXPECT_EQ(files("C:\\S"), V{"b.txt"});
    ASSERT_TRUE(fs.makeDir("C:\\S\\New"));
    EXPECT_EQ(dirs("C:\\S"), (V{"New", "Sub"}));

    // From outside: the file becomes a directory of the same name.
    const std::string b = tree.hostPath("C:\\S\\b.txt");
    // The name stays the same and only its kind changes, so an index that compared names alone
    // would keep listing b.txt as a file. It has to leave the file list and appear among the
    // directories.
    ASSERT_EQ(unlink(b.c_str()), 0);
    ASSERT_EQ(::mkdir(b.c_str(), 0755), 0);
    EXPECT_EQ(files("C:\\S"), V{});
    // The order is by folded name, so "b.txt" comes before "New". A plain byte comparison would
    // put the capital N first.
    EXPECT_EQ(dirs("C:\\S"), (V{"b.txt", "New", "Sub"}));
}

TEST_F(OwnChangesTest, MoveRefusesDirectoriesAndLinksToThemAndMovesFileLinksAsLinks) {
    tree.mkdir("C:\\S\\Dir");
    tree.writeFile("C:\\S\\f.txt", "f");
    tree.mkdir("C:\\T");
    ASSERT_EQ(symlink("Dir", tree.hostPath("C:\\S\\dl").c_str()), 0);
    ASSERT_EQ(symlink("f.txt", tree.hostPath("C:\\S\\fl").c_str()), 0);
    ASSERT_EQ(found("C:\\S", "F.TXT"), "f.txt");  // the index knows every entry's kind now
    // A link to a directory is refused just like the directory itself. The index already knows
    // both kinds at this point, so the refusal must hold when the answer comes from what was
    // remembered.
    for (const char* name : {"DIR", "DL"}) {
        SCOPED_TRACE(name);
        const Status s = fs.moveFile(std::string("C:\\S\\") + name, std::string("C:\\T\\") + name);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().code, EISDIR);
    }
    ASSERT_TRUE(fs.moveFile("C:\\S\\FL", "C:\\T\\fl"));
    // lstat is needed to look at the link itself. The link says just "f.txt", and there is no such
    // file in T, so after the move stat would fail instead of describing it.
    struct stat st {};
    ASSERT_EQ(lstat(tree.hostPath("C:\\T\\fl").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "a link is moved, not what it points to";
    EXPECT_EQ(hostNames(tree.hostPath("C:\\S")), (std::vector<std::string>{"Dir", "dl", "f.txt"}));
}

// Listings read a directory through its index, which keeps each file's hidden
// and system attribute while the file shows the inode and change time it was
// read under. Whoever changes a file, it is read again at the next listing.
TEST_F(OwnChangesTest, ListingsTakeRememberedAttributesOnlyFromUnchangedFiles) {
    if (test::rerunUnprivileged()) return;
    for (const char* name : {"plain.txt", "ours.txt", "theirs.txt", "replaced.txt", "grown.txt"})
        tree.writeFile(std::string("C:\\A\\") + name, "1234");
    tree.writeFile("C:\\A\\hidden.tmp", "h");  // renamed over replaced.txt below
    SKIP_WITHOUT_XATTRS(tree.setDosAttrib("C:\\A\\hidden.tmp", "0x2"));
    const ListFilters shown{true, false, false};  // hidden and system files not listed
    auto listed = [&] {
        Result<std::vector<FileEntry>> r = fs.listFiles("C:\\A", Pattern("*.txt"), shown);
        EXPECT_TRUE(r) << r.error().reason;
        return r.valueOr({});
    };
    auto namesListed = [&] { return names(listed()); };
    using V = std::vector<std::string>;
    const V all{"grown.txt", "ours.txt", "plain.txt", "replaced.txt", "theirs.txt"};
    ASSERT_EQ(namesListed(), all);
    // Counted after the first listing, which had to read the attributes. The second listing must
    // add nothing; only then do the differences measured in the cases below show the effect of
    // each change.
    const uint64_t first = fs.attributeReads();
    ASSERT_EQ(namesListed(), all);
    EXPECT_EQ(fs.attributeReads(), first) << "nothing changed, so nothing was read again";

    // The cases run in order on the same files and build on each other: ours.txt is hidden and
    // then shown, theirs.txt is marked and then cleared. Each pair leaves its file listed again,
    // so a later case starts from the full list apart from its own change.
    const struct {
        const char* what;
        std::function<void()> change;
        const char* file;
        bool listedAfter;
        uint64_t readAgain;  // attributes read by the listing after the change
    } cases[] = {
        {"our own setAttr hides it", [&] { ASSERT_TRUE(fs.setAttr("C:\\A\\OURS.TXT", AttrHidden)); }, "ours.txt",
         false, 1},
        {"our own setAttr shows it again", [&] { ASSERT_TRUE(fs.setAttr("C:\\A\\ours.txt", 0)); }, "ours.txt", true,
         1},
        {"another program marks it system", [&] { ASSERT_TRUE(tree.setDosAttrib("C:\\A\\theirs.txt", "0x4")); },
         "theirs.txt", false, 1},
        {"another program clears the mark", [&] { ASSERT_TRUE(tree.setDosAttrib("C:\\A\\theirs.txt", "0x0")); },
         "theirs.txt", true, 1},
        {"grown in place, its attribute as it was", [&] { tree.writeFile("C:\\A\\grown.txt", "123456789"); },
         "grown.txt", true, 1},
        // The directory changed too: its index is read anew, every file with it.
        {"a hidden file put in its place by another program",
         [&] {
             // The rename removes hidden.tmp and puts its inode, with the hidden attribute, under
             // the name replaced.txt. That changes the directory itself, so its index is rebuilt
             // and the attributes of the five .txt files are read again, against one file in each
             // of the other cases.
             ASSERT_EQ(::rename(tree.hostPath("C:\\A\\hidden.tmp").c_str(),
                                tree.hostPath("C:\\A\\replaced.txt").c_str()),
                       0);
         },
         "replaced.txt", false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The count is taken after the change and before the listing, so reads done by setAttr
        // itself do not enter the difference.
        const uint64_t before = fs.attributeReads();
        const std::vector<FileEntry> after = listed();
        const auto at = std::find_if(after.begin(), after.end(), [&](const FileEntry& e) { return e.name == c.file; });
        EXPECT_EQ(at != after.end(), c.listedAfter);
        EXPECT_EQ(fs.attributeReads() - before, c.readAgain);
        if (at != after.end() && std::string_view(c.file) == "grown.txt") {
            // The size must be the nine bytes just written, not the four the file was made with.
            // The attribute is unchanged in this case, so the new size is what shows that the
            // listing looked at the file again.
            EXPECT_EQ(at->size, 9u);
        }
        // And what was read is remembered again.
        const uint64_t again = fs.attributeReads();
        // A second listing must give the same names without any further read. This shows that the
        // fresh values replaced the remembered ones rather than being used once and dropped.
        EXPECT_EQ(names(listed()), names(after));
        EXPECT_EQ(fs.attributeReads(), again);
    }
}

// A directory of thousands of files is listed by several threads at once.
// The listing is the one a single reading gives: every file once, in order,
// each filter and size as in a small directory, and what it read of the
// attributes remembered for the next listing.
TEST_F(OwnChangesTest, ALargeDirectoryListsAsASmallOneWould) {
    constexpr int kCount = 9000;
    tree.mkdir("C:\\Many");
    const std::string dir = tree.hostPath("C:\\Many");
    // What was put on disk for each file, kept as the reference for the listings. The expected
    // results are computed from these records and not from a second listing, so a mistake common
    // to two listings would still show.
    struct Made {
        std::string name;
        uint64_t size;
        bool readOnly, hidden, system, txt;
    };
    std::vector<Made> made;
    // A hundred bytes are enough to cut each file from, since sizes are i % 97 and reach at most
    // 96.
    const std::string bytes(100, 'x');
    for (int i = 0; i < kCount; ++i) {
        char name[32];
        // Mixed case; the number alone orders the folded names.
        std::snprintf(name, sizeof name, "%c%05d.%s", i % 2 ? 'F' : 'f', i, i % 3 ? "txt" : "DOC");
        // The divisors share no factor, so the attributes fall together in different combinations.
        // For i = 91 the file is F00091.txt with 91 bytes, read-only (91 = 7 * 13) and hidden, but
        // not system. For i = 77 it is hidden and system and can be written.
        const Made m{name, uint64_t(i % 97), i % 13 == 0, i % 7 == 0, i % 11 == 0, i % 3 != 0};
        const std::string host = dir + "/" + name;
        const int fd = open(host.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << host;
        ASSERT_EQ(write(fd, bytes.data(), m.size), ssize_t(m.size));
        close(fd);
        if (m.hidden || m.system) {
            // Bit 0x2 is hidden and 0x4 is system, so a file with both gets 0x6. The attribute is
            // written before the chmod to 0444 below, because an owner other than root needs write
            // permission to store it.
            const std::string value = m.system ? (m.hidden ? "0x6" : "0x4") : "0x2";
            SKIP_WITHOUT_XATTRS(tree.setDosAttrib(std::string("C:\\Many\\") + name, value));
        }
        if (m.readOnly) {
            ASSERT_EQ(chmod(host.c_str(), 0444), 0);
        }
        made.push_back(m);
    }
    // Entries no file list shows, among the files.
    ASSERT_EQ(mkdir((dir + "/f04500.txt.d").c_str(), 0755), 0);
    // These names fall among the numbered ones and contain dots, so "*.*" matches them. Only their
    // kind, a directory and a FIFO, keeps them out of the file lists.
    ASSERT_EQ(mkfifo((dir + "/f04501.txt.p").c_str(), 0644), 0);

    const struct {
        const char* pattern;
        ListFilters filters;
    } cases[] = {
        {"*.*", ListFilters{true, true, true}},
        {"*.*", ListFilters{true, false, false}},
        {"*.TXT", ListFilters{false, true, true}},
        {"*.txt", ListFilters{true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " read-only " + std::to_string(c.filters.readOnly) + " hidden " +
                     std::to_string(c.filters.hidden) + " system " + std::to_string(c.filters.system));
        // Built in the order the files were made, which is already listing order, because the
        // folded names differ first in their number. The comparison therefore covers names, sizes
        // and order together, and a file listed twice or lost between threads makes it fail.
        std::vector<std::pair<std::string, uint64_t>> expected;
        for (const Made& m : made) {
            // Two of the patterns differ only in case, *.TXT and *.txt, and must select the same
            // files. The reference therefore needs just the txt flag and ignores the spelling of
            // the pattern.
            if (std::string_view(c.pattern) != "*.*" && !m.txt) continue;
            if ((m.readOnly && !c.filters.readOnly) || (m.hidden && !c.filters.hidden) ||
                (m.system && !c.filters.system))
                continue;
            expected.emplace_back(m.name, m.size);
        }
        auto listOnce = [&] {
            std::vector<std::pair<std::string, uint64_t>> got;
            Result<std::vector<FileEntry>> r = fs.listFiles("C:\\MANY", Pattern(c.pattern), c.filters);
            EXPECT_TRUE(r) << r.error().reason;
            for (const FileEntry& e : r.valueOr({})) got.emplace_back(e.name, e.size);
            return got;
        };
        EXPECT_EQ(listOnce(), expected);
        // Taken after the first listing of this case, so the second has to manage on remembered
        // attributes alone, whatever an earlier case had already read.
        const uint64_t reads = fs.attributeReads();
        EXPECT_EQ(listOnce(), expected);
        EXPECT_EQ(fs.attributeReads(), reads) << "the attributes read first are remembered";
    }
}

// A file changed shortly before a listing may change again within the same
// tick of the file system's clock, under the same change time: its attribute
// is not remembered. Here every change is that recent.
TEST_F(FileSystemTest, AttributesOfFilesChangedWithinTheClockSlackAreReadAtEveryListing) {
    // With a slack of an hour the files made next count as recent for the whole test. Each of the
    // two listings therefore reads both attributes anew, giving 2 reads and then 4.
    FileSystem slow(tree.table(), std::chrono::hours(1));
    tree.writeFile("C:\\A\\one.txt", "1");
    tree.writeFile("C:\\A\\two.txt", "2");
    ASSERT_TRUE(slow.listFiles("C:\\A", Pattern(), ListFilters{}));
    const uint64_t first = slow.attributeReads();
    EXPECT_EQ(first, 2u);
    ASSERT_TRUE(slow.listFiles("C:\\A", Pattern(), ListFilters{}));
    EXPECT_EQ(slow.attributeReads(), 2 * first);
}

TEST_F(OwnChangesTest, BothListsOfADirectoryComeFromOneReadingAndFollowOurChanges) {
    makeFiles("C:\\P", 300);
    tree.mkdir("C:\\P\\Sub");
    tree.mkdir("C:\\Q");
    const uint64_t before = fs.indexReads();
    ASSERT_TRUE(fs.listDirs("C:\\P"));
    ASSERT_TRUE(fs.listFiles("C:\\P", Pattern("*.*"), ListFilters{}));
    ASSERT_TRUE(fs.listFiles("C:\\P", Pattern("FILE1*"), ListFilters{}));
    // Three listings cost one reading: directories and files come from the same index, and a
    // pattern is applied to it rather than to the directory.
    EXPECT_EQ(fs.indexReads(), before + 1);
    // Lists Q once so that its index exists before the commands. The move into Q then has an index
    // to update, and the later listing of Q can do without a reading.
    ASSERT_TRUE(fs.listDirs("C:\\Q"));
    ASSERT_TRUE(fs.moveFile("C:\\P\\FILE7.TXT", "C:\\Q\\file7.txt"));
    ASSERT_TRUE(fs.copyFile("C:\\Q\\FILE7.TXT", "C:\\P\\Copy.txt"));
    const uint64_t afterCommands = fs.indexReads();
    EXPECT_EQ(names(fs.listFiles("C:\\Q", Pattern(), ListFilters{}).valueOr({})), std::vector<std::string>{"file7.txt"});
    Result<std::vector<FileEntry>> p = fs.listFiles("C:\\P", Pattern("*.*"), ListFilters{});
    ASSERT_TRUE(p);
    // Still 300: the move took file7.txt away and the copy brought Copy.txt. The count alone would
    // not show which files these are, so the listing of Q above checks where file7.txt went.
    EXPECT_EQ(p.value().size(), 300u);
    EXPECT_EQ(fs.listDirs("C:\\P").valueOr({}), std::vector<std::string>{"Sub"});
    EXPECT_EQ(fs.indexReads(), afterCommands);
}

// The index puts its names in listing order once a listing wants them all;
// names that come later go at its end and must still be listed in order.
TEST_F(OwnChangesTest, AListingAfterOurChangesIsTheListingOfAFreshReading) {
    makeFiles("C:\\O", 200);
    tree.mkdir("C:\\In");
    // The names are chosen to land between existing ones or at the ends: file15.TXTa directly
    // follows file15.txt, "a" comes before the rest and "zz" after. Each file holds its own name
    // as contents, so its size differs from the empty files already in O and a size attached to
    // the wrong name shows up.
    for (const char* n : {"file15.TXTa", "File1000.txt", "a", "FILE7.TXT~", "zz", "file150.txt.bak"})
        tree.writeFile(std::string("C:\\In\\") + n, n);
    const ListFilters all{true, true, true};
    // This listing comes before the changes on purpose. It makes the index put its names in order,
    // so the names copied in below are added to an index that is already sorted.
    ASSERT_TRUE(fs.listFiles("C:\\O", Pattern(), all));
    for (const char* n : {"file15.TXTa", "File1000.txt", "a", "FILE7.TXT~", "zz", "file150.txt.bak"})
        ASSERT_TRUE(fs.copyFile(std::string("C:\\In\\") + n, std::string("C:\\O\\") + n));
    // Takes names out of the sorted index as well, among them file15.txt, the direct neighbour of
    // the file15.TXTa just added.
    for (const char* n : {"FILE0.TXT", "FILE199.TXT", "FILE15.TXT"}) ASSERT_TRUE(fs.deleteFile(std::string("C:\\O\\") + n));
    ASSERT_TRUE(fs.moveFile("C:\\O\\FILE16.TXT", "C:\\O\\file16.txt.old"));
    // A second FileSystem has no index yet and must read the directory as it is now. Its listing
    // serves as the reference for the one that fs derives from its updated index.
    FileSystem fresh(tree.table(), std::chrono::nanoseconds(0));
    for (const char* pattern : {"*.*", "FILE1*"}) {
        SCOPED_TRACE(pattern);
        Result<std::vector<FileEntry>> ours = fs.listFiles("C:\\O", Pattern(pattern), all);
        Result<std::vector<FileEntry>> theirs = fresh.listFiles("C:\\O", Pattern(pattern), all);
        ASSERT_TRUE(ours);
        ASSERT_TRUE(theirs);
        EXPECT_EQ(names(ours.value()), names(theirs.value()));
        // The bound checks both lists because the name comparison above only records a failure. If
        // the lists had different lengths, going by one alone would read past the end of the
        // other.
        for (size_t i = 0; i < ours.value().size() && i < theirs.value().size(); ++i)
            EXPECT_EQ(ours.value()[i].size, theirs.value()[i].size) << ours.value()[i].name;
    }
}

// An index read within the clock's slack after a change is not trusted; one
// read again when the directory's times are those our own last change left
// is, so a run of commands right after a change from outside does not read
// the directory again for every command.
TEST_F(FileSystemTest, ARunOfCommandsRightAfterAnOutsideChangeReadsTheDirectoryTwiceAtMost) {
    FileSystem slow(tree.table(), std::chrono::hours(1));  // no index is trusted by its age
    makeFiles("C:\\R", 500);
    // Counted before slow has looked anything up, so its first readings are part of the allowance
    // checked at the end. If each rename distrusted the index, 200 of them would need far more
    // than three.
    const uint64_t before = slow.indexReads();
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_TRUE(slow.renameFile("C:\\R\\FILE" + n + ".TXT", "C:\\R\\Renamed" + n + ".txt"));
    }
    EXPECT_EQ(slow.findName("C:\\R", "RENAMED199.TXT").valueOr("?"), "Renamed199.txt");
    EXPECT_LE(slow.indexReads(), before + 3);  // the drive's root, then R twice
}

// A batch walks to each directory once; what another program does to the
// files there meanwhile still counts, and a directory renamed through the
// file services is followed at once.
TEST_F(OwnChangesTest, ABatchTakesEachDirectoryAsFoundButNotTheFilesInIt) {
    tree.writeFile("C:\\S\\a.txt", "a");
    tree.writeFile("C:\\S\\b.txt", "b");
    tree.writeFile("C:\\S\\c.txt", "c");
    tree.mkdir("C:\\T");
    {
        // The batch lasts until the closing brace. Within it the place of a directory is
        // remembered after the first walk, while the entries inside must still be checked for each
        // command, which is what the outside changes below put to the test.
        const FileSystem::Batch batch(fs);
        ASSERT_TRUE(fs.copyFile("C:\\S\\A.TXT", "C:\\T\\a.txt"));
        // T has already been found by the first copy when this file appears. The next copy must
        // still notice B.TXT, or it would create b.txt beside it and leave a pair of case twins.
        tree.writeFile("C:\\T\\B.TXT", "theirs");
        EXPECT_EQ(fs.copyFile("C:\\S\\B.TXT", "C:\\T\\b.txt").error().code, EEXIST) << "no case twin";
        ASSERT_EQ(::unlink(tree.hostPath("C:\\S\\c.txt").c_str()), 0);
        EXPECT_EQ(fs.moveFile("C:\\S\\C.TXT", "C:\\T\\c.txt").error().code, ENOENT);
        EXPECT_EQ(tree.readFile("C:\\T\\B.TXT"), "theirs");
        // S was walked to earlier in this batch, so its remembered place is now wrong. The old
        // path must stop working and the new one must work at once, without waiting for the batch
        // to end.
        ASSERT_TRUE(fs.renameDir("C:\\S", "C:\\S2"));
        EXPECT_TRUE(fs.fileExists("C:\\S2\\A.TXT"));
        EXPECT_FALSE(fs.fileExists("C:\\S\\A.TXT"));
        ASSERT_TRUE(fs.moveFile("C:\\S2\\A.TXT", "C:\\T\\moved.txt"));
    }
    EXPECT_EQ(hostNames(tree.hostPath("C:\\T")), (std::vector<std::string>{"B.TXT", "a.txt", "moved.txt"}));
    // Another program replaces a directory between two batches: the next one finds the new one.
    ASSERT_EQ(::rename(tree.hostPath("C:\\T").c_str(), tree.hostPath("C:\\T.old").c_str()), 0);
    // The old T lives on under the name T.old with its files. If the second batch reused the place
    // found by the first, it would see moved.txt there instead of new.txt here.
    tree.writeFile("C:\\T\\new.txt", "n");
    const FileSystem::Batch batch(fs);
    EXPECT_TRUE(fs.fileExists("C:\\T\\NEW.TXT"));
    EXPECT_FALSE(fs.fileExists("C:\\T\\MOVED.TXT"));
}

// ---------------------------------------------------------------- listing

class ListingTest : public FileSystemTest {
protected:
    // Sets up one entry of each sort a listing has to judge: files in mixed case, a dot name, a
    // read-only file, a directory and a FIFO whose names match *.txt, links to a file, to a
    // directory and to nothing, and names with a backslash. Counting what a file list may show
    // gives seven: plain, Notes, beta, other, .hidden, ro and link.
    void SetUp() override {
        tree.writeFile("C:\\L\\plain.txt", "12345");
        tree.writeFile("C:\\L\\Notes.TXT", "1");
        tree.writeFile("C:\\L\\beta.Txt", "");
        tree.writeFile("C:\\L\\other.doc", "doc");
        tree.writeFile("C:\\L\\.hidden.txt", "h");
        tree.writeFile("C:\\L\\ro.txt", "ro");
        tree.setReadOnly("C:\\L\\ro.txt", true);
        tree.mkdir("C:\\L\\sub.txt");
        tree.mkdir("C:\\L\\Alpha");
        ASSERT_EQ(symlink("plain.txt", tree.hostPath("C:\\L\\link.txt").c_str()), 0);
        ASSERT_EQ(symlink("Alpha", tree.hostPath("C:\\L\\dirlink").c_str()), 0);
        ASSERT_EQ(symlink("gone", tree.hostPath("C:\\L\\dangling.txt").c_str()), 0);
        ASSERT_EQ(mkfifo(tree.hostPath("C:\\L\\fifo.txt").c_str(), 0644), 0);
        // A backslash cannot be part of a drive-letter name.
        const int fd = open((tree.hostPath("C:\\L") + "/back\\slash.txt").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
        ASSERT_EQ(mkdir((tree.hostPath("C:\\L") + "/dir\\name").c_str(), 0755), 0);
    }
};

TEST_F(ListingTest, FilesOnlySortedWithoutRegardToCaseWithSizes) {
    auto listed = fs.listFiles("C:\\l", Pattern("*.TXT"), ListFilters{true, true, true});
    ASSERT_TRUE(listed) << listed.error().reason;
    EXPECT_EQ(names(listed.value()),
              (std::vector<std::string>{".hidden.txt", "beta.Txt", "link.txt", "Notes.TXT", "plain.txt", "ro.txt"}));
    // A link to a file is listed with the size of its target, the 5 bytes of plain.txt, and not
    // with the length of the link text.
    for (const FileEntry& e : listed.value()) {
        if (e.name == "plain.txt" || e.name == "link.txt") {
            EXPECT_EQ(e.size, 5u) << e.name;
        }
    }

    auto all = fs.listFiles("C:\\L", Pattern("*.*"), ListFilters{true, true, true});
    ASSERT_TRUE(all);
    EXPECT_EQ(all.value().size(), 7u);  // other.doc too

    auto dirs = fs.listDirs("C:\\L");
    ASSERT_TRUE(dirs);
    // The link to a directory counts as a directory here, just as the link to a file counts as a
    // file above. The directory with a backslash in its name is left out, since no drive-letter
    // path could reach it.
    EXPECT_EQ(dirs.value(), (std::vector<std::string>{"Alpha", "dirlink", "sub.txt"}));

    EXPECT_EQ(fs.listFiles("C:\\NOPE", Pattern(), {}).error().code, ENOENT);
    EXPECT_EQ(fs.listDirs("C:\\L\\plain.txt").error().code, ENOTDIR);
}

TEST_F(ListingTest, FiltersHideFilesCarryingAnAttributeWhoseFilterIsOff) {
    // Only root may write the attribute of a file without write permission.
    tree.setReadOnly("C:\\L\\ro.txt", false);
    // The bits are 0x2 for hidden, 0x4 for system and 0x20 for archive. The calls are chained, so
    // the first that cannot be stored ends the chain and the test is skipped rather than run on
    // half of the attributes.
    const bool xattrs = tree.setDosAttrib("C:\\L\\Notes.TXT", "0x2") && tree.setDosAttrib("C:\\L\\beta.Txt", "0x4") &&
                        tree.setDosAttrib("C:\\L\\ro.txt", "0x6") && tree.setDosAttrib("C:\\L\\plain.txt", "0x20");
    tree.setReadOnly("C:\\L\\ro.txt", true);
    SKIP_WITHOUT_XATTRS(xattrs);
    // ro.txt is read-only, hidden and system: it needs all three filters.
    const struct {
        ListFilters filters;
        std::vector<std::string> expected;
    } cases[] = {
        {{false, false, false}, {"link.txt", "plain.txt"}},
        {{true, false, false}, {"link.txt", "plain.txt"}},
        {{false, true, false}, {".hidden.txt", "link.txt", "Notes.TXT", "plain.txt"}},
        {{false, false, true}, {"beta.Txt", "link.txt", "plain.txt"}},
        {{true, true, false}, {".hidden.txt", "link.txt", "Notes.TXT", "plain.txt"}},
        {{false, true, true}, {".hidden.txt", "beta.Txt", "link.txt", "Notes.TXT", "plain.txt"}},
        {{true, true, true}, {".hidden.txt", "beta.Txt", "link.txt", "Notes.TXT", "plain.txt", "ro.txt"}},
    };
    // A file is listed only if each attribute it carries has its filter on. Turning on read-only
    // alone changes nothing, because ro.txt is still held back by its hidden and system bits.
    // .hidden.txt follows the hidden filter through its name alone, and plain.txt is always
    // listed, as no filter exists for the archive bit.
    for (const auto& c : cases) {
        auto listed = fs.listFiles("C:\\L", Pattern("*.txt"), c.filters);
        ASSERT_TRUE(listed);
        EXPECT_EQ(names(listed.value()), c.expected)
            << "readOnly " << c.filters.readOnly << " hidden " << c.filters.hidden << " system " << c.filters.system;
    }
}

TEST_F(ListingTest, AttributeTextIsReadLeniently) {
    // The number is read after a 0x or 0X prefix and ends at the first character that is not a hex
    // digit: "0x24zz" gives 0x24, which includes the system bit 0x4. The text "22" shows that the
    // prefix is required, since read as hex or as decimal it would contain the hidden bit 0x2 and
    // the file would vanish from the list.
    const struct {
        const char* name;
        std::string value;
        bool shownWithoutHiddenAndSystem;
    } cases[] = {
        {"C:\\L\\v1.txt", std::string("0x2\0\x01\x02", 6), false},  // Samba's text then its binary tail
        {"C:\\L\\v2.txt", "0X4", false},
        {"C:\\L\\v3.txt", "0x24zz", false},
        {"C:\\L\\v4.txt", "0x20", true},
        {"C:\\L\\v5.txt", "22", true},  // no 0x: not ours
        {"C:\\L\\v6.txt", "", true},
        {"C:\\L\\v7.txt", "0x", true},
    };
    for (const auto& c : cases) {
        tree.writeFile(c.name);
        SKIP_WITHOUT_XATTRS(tree.setDosAttrib(c.name, c.value));
    }
    auto listed = fs.listFiles("C:\\L", Pattern("v*.txt"), ListFilters{true, false, false});
    ASSERT_TRUE(listed);
    std::vector<std::string> expected;
    for (const auto& c : cases)
        if (c.shownWithoutHiddenAndSystem) expected.push_back(dospath::fileName(c.name));
    EXPECT_EQ(names(listed.value()), expected);
}

TEST_F(FileSystemTest, LargeListingsSortLikeIless) {
    // Enough names for the bulk sort, with shared long prefixes, case twins
    // and names that are prefixes of others.
    std::vector<std::string> made;
    // A fixed start value makes the same names on each run, so a failure can be repeated. The
    // arithmetic is unsigned and wraps at 32 bits by definition.
    uint32_t x = 12345;
    for (int i = 0; i < 400; ++i) {
        x = x * 1103515245 + 12345;
        std::string name = (x >> 8) % 3 ? "Quarterly Report Of The Year " : "";
        // Adds one to six characters. The underscore lies between the upper-case and the
        // lower-case letters in ASCII, so its place depends on which way the case is folded, and a
        // bulk sort that folded differently from iless would be caught here.
        for (int j = 0, n = int((x >> 12) % 6); j <= n; ++j) name += "aBz_~."[(x >> (j + 3)) % 6];
        // The alphabet contains the dot, so these two can come up. They name the directory itself
        // and its parent and cannot be created as files.
        if (name == "." || name == "..") continue;
        made.push_back(name);
        made.push_back(dospath::upper(name));
        made.push_back(name + "x");
    }
    // The generator may give the same name twice, and upper-casing may give a name back unchanged.
    // Duplicates have to go, because the directory holds each name once and the sizes are compared
    // below.
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    tree.mkdir("C:\\S");
    for (const std::string& n : made) {
        const int fd = open((tree.hostPath("C:\\S") + "/" + n).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << n;
        close(fd);
    }
    auto listed = fs.listFiles("C:\\S", Pattern(), ListFilters{true, true, true});
    ASSERT_TRUE(listed);
    std::vector<std::string> expected = made;
    // The reference order is made with iless itself, so the listing must agree with the comparison
    // the rest of the program can use, however it sorts internally.
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return dospath::iless(a, b); });
    const std::vector<std::string> got = names(listed.value());
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "at " << i;
}

// ---------------------------------------------------------------- attributes

TEST_F(FileSystemTest, GetAttrReadsModeNameAndAttribute) {
    tree.writeFile("C:\\plain.txt");
    tree.writeFile("C:\\ro.txt");
    tree.setReadOnly("C:\\ro.txt", true);
    tree.writeFile("C:\\.dot");
    tree.mkdir("C:\\Dir");
    // The fallback -1 cannot be mistaken for an attribute value, whereas 0 is the proper answer
    // for a plain file.
    EXPECT_EQ(fs.getAttr("C:\\PLAIN.TXT").valueOr(-1), 0);
    EXPECT_EQ(fs.getAttr("C:\\ro.txt").valueOr(-1), AttrReadOnly);
    EXPECT_EQ(fs.getAttr("C:\\.DOT").valueOr(-1), AttrHidden);
    EXPECT_EQ(fs.getAttr("C:\\dir").valueOr(-1), 16);
    EXPECT_EQ(fs.getAttr("C:\\none").error().code, ENOENT);
    // The attribute's own read-only bit does not count; the permission bits do.
    SKIP_WITHOUT_XATTRS(tree.setDosAttrib("C:\\plain.txt", "0x27"));
    // The stored 0x27 is archive, system, hidden and read-only together. The file can be written,
    // so the read-only bit is dropped and 0x26 is left.
    EXPECT_EQ(fs.getAttr("C:\\plain.txt").valueOr(-1), AttrHidden | AttrSystem | AttrArchive);
}

TEST_F(FileSystemTest, SetAttrWritesPermissionsAndAttribute) {
    // Root may write the attribute of any file; the owner of a read-only one may not.
    if (test::rerunUnprivileged()) return;
    tree.writeFile("C:\\f.txt");
    const std::string host = tree.hostPath("C:\\f.txt");
    ASSERT_EQ(chmod(host.c_str(), 0666), 0);

    ASSERT_TRUE(fs.setAttr("C:\\F.TXT", AttrReadOnly));
    // Read-only takes the write bits from owner, group and others alike, 0666 to 0444. Clearing it
    // gives back only the owner's, so the file ends at 0644 and not at its first mode.
    EXPECT_EQ(statOf(host).st_mode & 0777, 0444u);
    EXPECT_EQ(fs.getAttr("C:\\F.TXT").valueOr(-1), AttrReadOnly);
    ASSERT_TRUE(fs.setAttr("C:\\F.TXT", 0));
    EXPECT_EQ(statOf(host).st_mode & 0777, 0644u);  // owner write only comes back
    EXPECT_EQ(dosAttrib("C:\\f.txt"), "<none>");     // nothing to store, nothing written

    Status s = fs.setAttr("C:\\F.TXT", AttrReadOnly | AttrHidden | AttrSystem | AttrArchive);
    // The earlier steps needed only permission bits or had nothing to store. This is the first
    // call that must write the extended attribute, so it is where a file system without them shows
    // itself.
    if (!s && s.error().code == ENOTSUP) GTEST_SKIP() << "no user extended attributes here";
    ASSERT_TRUE(s) << s.error().reason;
    // The read-only bit is kept in the mode and never in the stored text. The request is 0x27, or
    // 39; the text holds 0x26, and getAttr adds the missing bit back from the permissions.
    EXPECT_EQ(dosAttrib("C:\\f.txt"), "0x26");
    EXPECT_EQ(fs.getAttr("C:\\F.TXT").valueOr(-1), 39);
    ASSERT_TRUE(fs.setAttr("C:\\F.TXT", AttrArchive));
    EXPECT_EQ(dosAttrib("C:\\f.txt"), "0x20");
    EXPECT_EQ(fs.getAttr("C:\\F.TXT").valueOr(-1), AttrArchive);
    EXPECT_EQ(statOf(host).st_mode & 0200, 0200u);

    // A file that stays read-only still takes another attribute, and keeps its mode.
    ASSERT_EQ(chmod(host.c_str(), 0440), 0);
    ASSERT_TRUE(fs.setAttr("C:\\F.TXT", AttrReadOnly | AttrHidden)) << "needs write permission for the attribute";
    EXPECT_EQ(dosAttrib("C:\\f.txt"), "0x2");
    EXPECT_EQ(statOf(host).st_mode & 0777, 0440u);
    ASSERT_TRUE(fs.setAttr("C:\\F.TXT", AttrHidden));
    EXPECT_EQ(statOf(host).st_mode & 0777, 0640u);

    // Another program's bits stay whatever changes, read-only included.
    ASSERT_TRUE(tree.setDosAttrib("C:\\f.txt", "0x2020"));
    // 0x2000 is a bit that none of the four attributes used above accounts for. It has to survive:
    // setting read-only and hidden stores 0x2022 and is read back as 0x2023, the extra 1 coming
    // from the mode.
    ASSERT_EQ(chmod(host.c_str(), 0644), 0);
    EXPECT_EQ(fs.getAttr("C:\\F.TXT").valueOr(-1), 0x2020);
    ASSERT_TRUE(fs.setAttr("C:\\F.TXT", 0x2020 | AttrReadOnly | AttrHidden));
    EXPECT_EQ(dosAttrib("C:\\f.txt"), "0x2022");
    EXPECT_EQ(fs.getAttr("C:\\F.TXT").valueOr(-1), 0x2023);
    ASSERT_TRUE(fs.setAttr("C:\\F.TXT", 0x2020));
    EXPECT_EQ(dosAttrib("C:\\f.txt"), "0x2020");
    EXPECT_EQ(statOf(host).st_mode & 0777, 0644u);

    // A dot name is hidden by its name; clearing that is refused.
    tree.writeFile("C:\\.profile");
    EXPECT_TRUE(fs.setAttr("C:\\.profile", AttrHidden | AttrSystem));
    EXPECT_EQ(fs.getAttr("C:\\.profile").valueOr(-1), AttrHidden | AttrSystem);
    // The name starts with a dot, so the file would stay hidden whatever was stored. The call
    // fails instead of reporting a success that getAttr would contradict, and the check after it
    // shows that the system bit was left as it was.
    Status cleared = fs.setAttr("C:\\.profile", AttrSystem);
    ASSERT_FALSE(cleared);
    EXPECT_NE(cleared.error().reason.find("dot"), std::string::npos) << cleared.error().reason;
    EXPECT_EQ(fs.getAttr("C:\\.profile").valueOr(-1), AttrHidden | AttrSystem);
}

// The owner of a read-only file may change its other attributes; writing
// them needs write permission, which only root has without asking. The file
// keeps its exact mode whenever it stays read-only.
TEST_F(FileSystemTest, AttributesOfAReadOnlyFileChangeWhileItStaysReadOnly) {
    tree.writeFile("C:\\ro.txt");
    const std::string host = tree.hostPath("C:\\ro.txt");
    ASSERT_EQ(chmod(host.c_str(), 0440), 0);
    // Each step starts from the state the one before it left, so bits are added, exchanged and
    // removed in turn. When read-only is the only attribute left there is nothing to store, and
    // the extended attribute is removed altogether rather than written as zero.
    const struct {
        int attrs;
        const char* stored;
        mode_t mode;
    } steps[] = {
        {AttrReadOnly | AttrHidden, "0x2", 0440},
        {AttrReadOnly | AttrHidden | AttrSystem, "0x6", 0440},
        {AttrReadOnly | AttrSystem | AttrArchive, "0x24", 0440},
        {AttrReadOnly, "<none>", 0440},
        {AttrReadOnly | AttrHidden, "0x2", 0440},
        {AttrHidden, "0x2", 0640},  // only read-only goes: the owner may write again
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.attrs);
        Status s = fs.setAttr("C:\\RO.TXT", step.attrs);
        if (!s && s.error().code == ENOTSUP) GTEST_SKIP() << "no user extended attributes here";
        ASSERT_TRUE(s) << s.error().reason;
        EXPECT_EQ(dosAttrib("C:\\ro.txt"), step.stored);
        // The mode must be exact, not merely without write bits. If write permission is granted
        // for a moment to store the attribute, 0440 has to come back as 0440 and not as a general
        // read-only mode such as 0444.
        EXPECT_EQ(statOf(host).st_mode & 07777, step.mode);
        EXPECT_EQ(fs.getAttr("C:\\RO.TXT").valueOr(-1), step.attrs);
    }
}

TEST_F(FileSystemTest, WithoutExtendedAttributesOnlyNamesAndPermissionsCount) {
    if (!tree.mountFileSystem('D', "ramfs")) GTEST_SKIP() << "cannot mount a ramfs here (needs root)";
    tree.writeFile("D:\\f.txt");
    tree.writeFile("D:\\.dot");
    EXPECT_EQ(fs.getAttr("D:\\f.txt").valueOr(-1), 0);
    EXPECT_EQ(fs.getAttr("D:\\.dot").valueOr(-1), AttrHidden);
    // These two succeed because neither needs storage: read-only lives in the permission bits, and
    // the dot name is hidden already.
    EXPECT_TRUE(fs.setAttr("D:\\f.txt", AttrReadOnly));
    EXPECT_TRUE(fs.setAttr("D:\\.dot", AttrHidden));
    EXPECT_EQ(fs.getAttr("D:\\f.txt").valueOr(-1), AttrReadOnly);
    Status s = fs.setAttr("D:\\f.txt", AttrHidden);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().code, ENOTSUP);
    EXPECT_NE(s.error().reason.find("cannot store"), std::string::npos) << s.error().reason;
    // The failed call asked for hidden without read-only. The file must still be read-only, so a
    // failure to store the attribute may not leave the permission change behind.
    EXPECT_EQ(fs.getAttr("D:\\f.txt").valueOr(-1), AttrReadOnly);  // nothing changed
    auto listed = fs.listFiles("D:\\", Pattern(), ListFilters{true, false, false});
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(listed.value()), std::vector<std::string>{"f.txt"});
}

// ---------------------------------------------------------------- copy

TEST_F(FileSystemTest, CopyToANewFileKeepsDataModeTimeAndAttribute) {
    std::string data(3 << 20, '\0');
    // Neighbouring blocks of 4096 bytes differ by one in each byte, through the i / 4096 term.
    // Without it the pattern would repeat each 256 bytes, and a block copied to the wrong place
    // could go unnoticed.
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7 + i / 4096);
    tree.writeFile("C:\\src.bin", data);
    const std::string src = tree.hostPath("C:\\src.bin");
    ASSERT_EQ(chmod(src.c_str(), 0640), 0);
    const timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    // The second element is the modification time. It is set after the contents are written, since
    // writing would move it to the present; the attribute stored next changes only the change
    // time.
    ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), times, 0), 0);
    // Kept as a flag instead of a skip, so that contents, mode and time are still checked where
    // attributes cannot be stored.
    const bool xattrs = tree.setDosAttrib("C:\\src.bin", "0x4");

    ASSERT_TRUE(fs.copyFile("C:\\SRC.BIN", "D:\\Copy.Bin"));
    EXPECT_EQ(tree.readFile("D:\\Copy.Bin"), data);
    const struct stat st = statOf(tree.hostPath("D:\\Copy.Bin"));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtime, 1234567890);
    if (xattrs) {
        EXPECT_EQ(fs.getAttr("D:\\copy.bin").valueOr(-1), AttrSystem);
    }
    EXPECT_EQ(fs.fileDateTime("D:\\copy.bin").valueOr(0), 1234567890);

    tree.writeFile("C:\\empty");
    ASSERT_TRUE(fs.copyFile("C:\\empty", "D:\\empty"));
    EXPECT_EQ(tree.readFile("D:\\empty"), "");
    EXPECT_EQ(fs.copyFile("C:\\none", "D:\\x").error().code, ENOENT);
    EXPECT_EQ(fs.copyFile("C:\\empty", "D:\\NODIR\\x").error().code, ENOENT);
}

// A copy is created with the source's bits where it can be: they must come
// out exact whatever the creation mask takes away, and a read-only source
// must still hand on its attribute (which needs write permission as its
// owner). The first copy into a directory names it by its whole path, the
// next ones, with the directory indexed, relative to it; the second
// directory takes the cases in reverse, so that each case meets both.
TEST_F(FileSystemTest, ACopyHasTheSourcesBitsAndAttributeWhateverTheCreationMask) {
    struct MaskGuard {
        mode_t before;
        // The creation mask belongs to the whole process, so it has to be restored even when an
        // ASSERT leaves the test early. The destructor does that; without it later tests would
        // create files under 027.
        ~MaskGuard() { umask(before); }
    } guard{umask(027)};
    struct Case {
        const char* name;
        mode_t mode;
    };
    // Under the mask 027 a plain creation would give ALL 0640 instead of 0666, RO 0440 instead of
    // 0444 and EXEC 0750 instead of 0751. OWN and GRP lose nothing, so they show that the
    // correction does not add bits either.
    std::vector<Case> cases = {{"RO", 0444}, {"ALL", 0666}, {"OWN", 0600}, {"EXEC", 0751}, {"GRP", 0640}};
    for (const char* dir : {"D:\\FORWARD", "D:\\BACKWARD"}) {
        tree.mkdir(dir);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(dir) + " " + c.name);
            const std::string src = std::string("C:\\") + c.name;
            tree.writeFile(src, c.name);
            const bool xattrs = tree.setDosAttrib(src, "0x2");
            ASSERT_EQ(chmod(tree.hostPath(src).c_str(), c.mode), 0);
            const std::string dst = std::string(dir) + "\\" + c.name;
            ASSERT_TRUE(fs.copyFile(src, dst));
            EXPECT_EQ(statOf(tree.hostPath(dst)).st_mode & 07777, c.mode);
            EXPECT_EQ(tree.readFile(dst), c.name);
            if (xattrs) {
                // The expected read-only bit follows from the mode: only RO, at 0444, lacks the
                // owner's write bit. The other copies must come out as hidden alone.
                EXPECT_EQ(fs.getAttr(dst).valueOr(-1), AttrHidden | ((c.mode & S_IWUSR) ? 0 : AttrReadOnly));
            }
            // Makes the source writable again, because the second directory goes through the same
            // cases and writes the same source files once more. RO would otherwise refuse that for
            // a user other than root.
            ASSERT_EQ(chmod(tree.hostPath(src).c_str(), 0644), 0);
        }
        std::reverse(cases.begin(), cases.end());
    }
}

TEST_F(FileSystemTest, CopyOntoAnExistingNameInAnyCase) {
    tree.writeFile("C:\\notes.txt", "new");
    tree.writeFile("D:\\NOTES.TXT", "old");
    const std::vector<std::string> before = hostNames(tree.host('D'));

    Status refused = fs.copyFile("C:\\notes.txt", "D:\\notes.txt", Replace::Never);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EEXIST);
    EXPECT_EQ(tree.readFile("D:\\NOTES.TXT"), "old");

    ASSERT_TRUE(fs.copyFile("C:\\notes.txt", "D:\\notes.txt", Replace::Allowed));
    EXPECT_EQ(tree.readFile("D:\\NOTES.TXT"), "new");
    // The names on the drive must be those from before the copy. This shows that the typed
    // notes.txt did not become a second file beside NOTES.TXT and that nothing made during the
    // replacement stayed behind.
    EXPECT_EQ(hostNames(tree.host('D')), before);  // no twin, no temporary left

    tree.setReadOnly("D:\\NOTES.TXT", true);
    EXPECT_EQ(fs.copyFile("C:\\notes.txt", "D:\\notes.txt", Replace::Allowed).error().code, EACCES);
    tree.mkdir("D:\\Folder");
    EXPECT_EQ(fs.copyFile("C:\\notes.txt", "D:\\FOLDER", Replace::Allowed).error().code, EISDIR);
}

TEST_F(FileSystemTest, CopyOntoItselfIsRefused) {
    tree.writeFile("C:\\self.txt", "keep me");
    // A hard link gives the same inode under an unrelated name on another drive. No comparison of
    // paths can reveal that, so the check has to go by the identity of the file. The test needs
    // both drives on one file system, as link cannot cross from one to another.
    ASSERT_EQ(link(tree.hostPath("C:\\self.txt").c_str(), tree.hostPath("D:\\hard.txt").c_str()), 0);
    for (const char* target : {"C:\\self.txt", "C:\\SELF.TXT", "D:\\HARD.TXT"}) {
        // The reason must be the same for both modes: being the same file is reported ahead of the
        // target merely existing. Copying onto itself could otherwise empty the file before it is
        // read.
        for (Replace replace : {Replace::Never, Replace::Allowed}) {
            Status s = fs.copyFile("C:\\self.txt", target, replace);
            ASSERT_FALSE(s) << target;
            EXPECT_NE(s.error().reason.find("same file"), std::string::npos) << s.error().reason;
        }
    }
    EXPECT_EQ(tree.readFile("C:\\self.txt"), "keep me");
    EXPECT_EQ(hostNames(tree.host('C')), std::vector<std::string>{"self.txt"});
}

TEST_F(FileSystemTest, CopyAndMoveRefuseAnExistingTargetAsTheReplaceQuerySays) {
    tree.writeFile("C:\\src.txt", "new");
    tree.mkdir("D:\\free");
    tree.writeFile("D:\\plain\\SRC.TXT", "old");
    tree.writeFile("D:\\ro\\Src.Txt", "old");
    tree.setReadOnly("D:\\ro\\Src.Txt", true);
    tree.mkdir("D:\\dir\\src.txt");
    tree.writeFile("D:\\twins\\SRC.TXT", "one");
    tree.writeFile("D:\\twins\\Src.txt", "two");
    tree.mkdir("D:\\hard");
    ASSERT_EQ(link(tree.hostPath("C:\\src.txt").c_str(), tree.hostPath("D:\\hard\\SRC.TXT").c_str()), 0);
    const struct {
        const char* dst;
        int never;     // what copy and move say under Replace::Never
        int allowed;   // ... under Replace::Allowed, and what the query says (0: may go ahead)
        const char* reason;
    } cases[] = {
        {"D:\\free\\src.txt", 0, 0, ""},
        {"D:\\plain\\src.txt", EEXIST, 0, ""},
        {"D:\\ro\\src.txt", EEXIST, EACCES, "The target \"Src.Txt\" is read-only"},
        {"D:\\dir\\src.txt", EEXIST, EISDIR, ""},
        {"D:\\twins\\src.txt", EEXIST, ENOTUNIQ, "ambiguous"},
        {"D:\\hard\\src.txt", EINVAL, EINVAL, "same file"},
        {"C:\\src.txt", EINVAL, EINVAL, "same file"},
        {"D:\\", EISDIR, EISDIR, ""},
        {"D:\\gone\\src.txt", ENOENT, ENOENT, "The directory D:\\gone does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dst);
        // The query has to predict what a replacing copy would say without touching anything, so
        // its code is compared with the allowed column. The typed source is upper-cased while the
        // disk holds src.txt, which makes the same-file rows depend on resolving the name first.
        const Status asked = fs.replaceable("C:\\SRC.TXT", c.dst);
        EXPECT_EQ(asked ? 0 : asked.error().code, c.allowed) << (asked ? "" : asked.error().reason);
        if (!asked) {
            EXPECT_NE(asked.error().reason.find(c.reason), std::string::npos) << asked.error().reason;
        }
        for (Replace replace : {Replace::Never, Replace::Allowed}) {
            const int want = replace == Replace::Never ? c.never : c.allowed;
            // A case that would succeed is not run, because the move would take away the source
            // that the following rows still need.
            if (want == 0) continue;  // would go ahead
            SCOPED_TRACE(replace == Replace::Never ? "never" : "allowed");
            const Status copied = fs.copyFile("C:\\SRC.TXT", c.dst, replace);
            const Status moved = fs.moveFile("C:\\SRC.TXT", c.dst, replace);
            EXPECT_EQ(copied ? 0 : copied.error().code, want);
            EXPECT_EQ(moved ? 0 : moved.error().code, want);
        }
    }
    // After a row of refusals the source and the old targets must be as they were, and the free
    // directory must still be empty, which also shows that the query created nothing there.
    EXPECT_EQ(tree.readFile("C:\\src.txt"), "new");
    EXPECT_EQ(tree.readFile("D:\\plain\\SRC.TXT"), "old");
    EXPECT_EQ(tree.readFile("D:\\ro\\Src.Txt"), "old");
    EXPECT_EQ(tree.readFile("D:\\twins\\SRC.TXT"), "one");
    EXPECT_EQ(tree.readFile("D:\\twins\\Src.txt"), "two");
    EXPECT_TRUE(hostNames(tree.hostPath("D:\\free")).empty());

    EXPECT_EQ(fs.replaceable("C:\\NONE.TXT", "D:\\plain\\src.txt").error().code, ENOENT);
    tree.mkdir("C:\\folder");
    EXPECT_EQ(fs.replaceable("C:\\FOLDER", "D:\\plain\\src.txt").error().code, EISDIR);
}

TEST_F(FileSystemTest, FailedCopyLeavesNoPartialTarget) {
    // The 2 MiB source cannot fit in 256 KiB, so both copies run out of space part of the way
    // through. This is a failure that only shows once writing has begun.
    if (!tree.mountFileSystem('D', "tmpfs", "256k")) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    tree.writeFile("C:\\big.bin", std::string(2 << 20, 'x'));
    tree.writeFile("D:\\BIG.BIN", "previous");

    Status s = fs.copyFile("C:\\big.bin", "D:\\new.bin");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().code, ENOSPC);
    s = fs.copyFile("C:\\big.bin", "D:\\big.bin", Replace::Allowed);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().code, ENOSPC);
    // The old contents must survive a replacement that failed half-way, so the target may not be
    // emptied or overwritten before the new data is complete. The listing below checks that the
    // unfinished part is gone too.
    EXPECT_EQ(tree.readFile("D:\\BIG.BIN"), "previous");
    EXPECT_EQ(hostNames(tree.host('D')), std::vector<std::string>{"BIG.BIN"});
}

// A copy watched with a chunk of 256 KiB tells after each chunk but the
// last, with copy_file_range on one file system and with the read/write
// fallback onto another; called off at the second chunk, nothing of it is
// left: no new target, a replaced one the very file it was, a move's source
// where it was.
TEST_F(FileSystemTest, AWatchedCopyTellsEachChunkAndCalledOffLeavesNothing) {
    // One MiB and three bytes: four full chunks of 262144 bytes and a rest of three. The watcher
    // is told 262144, 524288, 786432 and 1048576, and the end of the copy is not announced
    // separately.
    std::string data(size_t(1 << 20) + 3, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char((i * 2654435761u) >> 13);
    tree.writeFile("C:\\BIG.BIN", data);
    // Needs D to be empty at the start, since it copies to whole.bin under Replace::Never and
    // later compares the complete list of names on the drive. ASSERTs inside leave only this
    // lambda.
    auto run = [&](const char* where) {
        SCOPED_TRACE(where);
        std::vector<uint64_t> told;
        CopyProgress watch;
        watch.chunk = 256 << 10;
        watch.copied = [&](uint64_t n) {
            told.push_back(n);
            return true;
        };
        ASSERT_TRUE(fs.copyFile("C:\\BIG.BIN", "D:\\whole.bin", Replace::Never, &watch));
        EXPECT_EQ(told, (std::vector<uint64_t>{262144, 524288, 786432, 1048576}));
        EXPECT_TRUE(tree.readFile("D:\\whole.bin") == data);

        tree.writeFile("D:\\OLD.BIN", "old");
        // The inode is remembered because contents alone could not tell the untouched old file
        // from one that was replaced and then written back.
        const ino_t oldInode = statOf(tree.hostPath("D:\\OLD.BIN")).st_ino;
        struct Case {
            const char* name;
            std::function<Status(const CopyProgress*)> op;
        };
        const Case cases[] = {
            {"copy to a new name", [&](const CopyProgress* p) { return fs.copyFile("C:\\BIG.BIN", "D:\\NEW.BIN", Replace::Never, p); }},
            {"copy over a file", [&](const CopyProgress* p) { return fs.copyFile("C:\\BIG.BIN", "D:\\old.bin", Replace::Allowed, p); }},
            {"move by copy", [&](const CopyProgress* p) {
                 return fs.moveFile("C:\\BIG.BIN", "D:\\MOVED.BIN", Replace::Never, MoveBy::Copy, p);
             }},
            {"move over a file", [&](const CopyProgress* p) {
                 return fs.moveFile("C:\\BIG.BIN", "D:\\OLD.BIN", Replace::Allowed, MoveBy::Copy, p);
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            int calls = 0;
            // Returns true at the first chunk and false at the second, so each operation is called
            // off after 524288 bytes. The check for exactly two calls shows that copying stops
            // there and the watcher is not asked again.
            watch.copied = [&](uint64_t) { return ++calls < 2; };
            const Status s = c.op(&watch);
            ASSERT_FALSE(s);
            EXPECT_EQ(s.error().code, ECANCELED);
            EXPECT_EQ(calls, 2);
            EXPECT_TRUE(tree.readFile("C:\\BIG.BIN") == data) << "the source untouched";
            // The list is the same after each of the four operations: neither a new target nor a
            // temporary name may be left. Since nothing changes, the next case can start from the
            // same state.
            EXPECT_EQ(hostNames(tree.host('D')), (std::vector<std::string>{"OLD.BIN", "whole.bin"}));
            EXPECT_EQ(tree.readFile("D:\\OLD.BIN"), "old");
            EXPECT_EQ(statOf(tree.hostPath("D:\\OLD.BIN")).st_ino, oldInode);
        }
        // Unwatched, or watched by nobody, a copy goes through whole.
        ASSERT_TRUE(fs.copyFile("C:\\BIG.BIN", "D:\\plain.bin"));
        // A CopyProgress without a function is accepted and means that nobody is told. The copy
        // must neither call the empty function nor take its absence as a request to stop.
        CopyProgress nobody;
        ASSERT_TRUE(fs.copyFile("C:\\BIG.BIN", "D:\\nobody.bin", Replace::Never, &nobody));
        EXPECT_TRUE(tree.readFile("D:\\nobody.bin") == data);
    };
    run("one file system");
    for (const std::string& n : hostNames(tree.host('D'))) ASSERT_EQ(unlink((tree.host('D') + "/" + n).c_str()), 0);
    if (!tree.mountFileSystem('D')) GTEST_SKIP() << "cannot mount a tmpfs here (needs root) for the read/write fallback";
    run("another file system");
}

// ---------------------------------------------------------------- move

TEST_F(FileSystemTest, MoveOnOneFileSystemRenames) {
    tree.writeFile("C:\\A\\m.txt", "m");
    tree.mkdir("C:\\B");
    // The inode tells a rename from a copy: a rename keeps it, while a copy followed by a delete
    // would give the target a new one.
    const ino_t ino = statOf(tree.hostPath("C:\\A\\m.txt")).st_ino;
    ASSERT_TRUE(fs.moveFile("C:\\A\\M.TXT", "C:\\B\\m.txt"));
    EXPECT_FALSE(tree.exists("C:\\A\\m.txt"));
    EXPECT_EQ(statOf(tree.hostPath("C:\\B\\m.txt")).st_ino, ino);
    // Across drives that share a file system the move is still a rename.
    ASSERT_TRUE(fs.moveFile("C:\\B\\m.txt", "D:\\m.txt"));
    EXPECT_EQ(statOf(tree.hostPath("D:\\m.txt")).st_ino, ino);
}

TEST_F(FileSystemTest, MoveOntoAnExistingNameInAnyCase) {
    tree.writeFile("C:\\notes.txt", "new");
    tree.writeFile("C:\\T\\Notes.Txt", "old");
    EXPECT_EQ(fs.moveFile("C:\\notes.txt", "C:\\T\\NOTES.TXT").error().code, EEXIST);
    EXPECT_EQ(tree.readFile("C:\\notes.txt"), "new");
    EXPECT_EQ(tree.readFile("C:\\T\\Notes.Txt"), "old");

    ASSERT_TRUE(fs.moveFile("C:\\notes.txt", "C:\\T\\NOTES.TXT", Replace::Allowed));
    EXPECT_FALSE(tree.exists("C:\\notes.txt"));
    EXPECT_EQ(hostNames(tree.hostPath("C:\\T")), std::vector<std::string>{"Notes.Txt"});
    EXPECT_EQ(tree.readFile("C:\\T\\Notes.Txt"), "new");

    // Onto itself: refused, unless only the case changes.
    EXPECT_FALSE(fs.moveFile("C:\\T\\Notes.Txt", "C:\\T\\Notes.Txt", Replace::Allowed));
    // Source and target are the same file here, yet the move is allowed, because the typed name
    // differs in case from the one on disk. It needs no permission to replace, as no other file is
    // in the way.
    ASSERT_TRUE(fs.moveFile("C:\\T\\NOTES.TXT", "C:\\T\\notes.TXT"));
    EXPECT_EQ(hostNames(tree.hostPath("C:\\T")), std::vector<std::string>{"notes.TXT"});
}

TEST_F(FileSystemTest, MoveAcrossFileSystemsCopiesSyncsAndDeletes) {
    // With a file system of its own on D, a rename from C is impossible, so the move has to copy
    // and then delete. The mode and the modification time must then be carried over explicitly,
    // which the checks below confirm.
    if (!tree.mountFileSystem('D')) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    tree.writeFile("C:\\move.txt", "payload");
    const std::string src = tree.hostPath("C:\\move.txt");
    ASSERT_EQ(chmod(src.c_str(), 0600), 0);
    const timespec times[2] = {{1000000000, 0}, {1111111111, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), times, 0), 0);

    ASSERT_TRUE(fs.moveFile("C:\\MOVE.TXT", "D:\\Moved.txt"));
    EXPECT_FALSE(tree.exists("C:\\move.txt"));
    EXPECT_EQ(tree.readFile("D:\\Moved.txt"), "payload");
    EXPECT_EQ(statOf(tree.hostPath("D:\\Moved.txt")).st_mode & 07777, 0600u);
    EXPECT_EQ(statOf(tree.hostPath("D:\\Moved.txt")).st_mtime, 1111111111);

    tree.writeFile("C:\\again.txt", "second");
    tree.writeFile("D:\\AGAIN.TXT", "first");
    EXPECT_EQ(fs.moveFile("C:\\again.txt", "D:\\again.txt").error().code, EEXIST);
    ASSERT_TRUE(fs.moveFile("C:\\again.txt", "D:\\again.txt", Replace::Allowed));
    EXPECT_FALSE(tree.exists("C:\\again.txt"));
    EXPECT_EQ(tree.readFile("D:\\AGAIN.TXT"), "second");
    EXPECT_EQ(hostNames(tree.host('D')), (std::vector<std::string>{"AGAIN.TXT", "Moved.txt"}));
}

TEST_F(FileSystemTest, FailedMoveAcrossFileSystemsKeepsTheSource) {
    if (!tree.mountFileSystem('D', "tmpfs", "256k")) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const std::string data(2 << 20, 'y');
    tree.writeFile("C:\\big.bin", data);
    Status s = fs.moveFile("C:\\big.bin", "D:\\big.bin");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().code, ENOSPC);
    // The source may be removed only once the copy is complete. Here it never is, so the whole 2
    // MiB must still be there and the small drive must be empty.
    EXPECT_EQ(tree.readFile("C:\\big.bin"), data);
    EXPECT_TRUE(hostNames(tree.host('D')).empty());
}

TEST_F(FileSystemTest, MoveWhoseSourceCannotBeDeletedTakesBackTheCopy) {
    tree.writeFile("C:\\stuck.txt", "stuck");
    // An immutable file can be read but not unlinked, not even by root. The copy to D therefore
    // succeeds and only the last step, deleting the source, fails with EPERM.
    if (!tree.setImmutable("C:\\stuck.txt", true)) GTEST_SKIP() << "cannot set the immutable flag here";
    if (!tree.mountFileSystem('D')) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    Status s = fs.moveFile("C:\\stuck.txt", "D:\\stuck.txt");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().code, EPERM);
    EXPECT_EQ(tree.readFile("C:\\stuck.txt"), "stuck");
    // Since the source stayed, the finished copy has to be removed again. Otherwise a failed move
    // would leave the file in both places.
    EXPECT_TRUE(hostNames(tree.host('D')).empty());
}

// ---------------------------------------------------------------- delete

TEST_F(FileSystemTest, DeleteRefusesReadOnlyAndTakesWildcardsLiterally) {
    tree.writeFile("C:\\ro.txt");
    tree.setReadOnly("C:\\ro.txt", true);
    // The host would allow this delete, since unlink asks for write permission on the directory
    // and not on the file. The refusal comes from the file service, which still words it as the
    // system does for EACCES.
    Status s = fs.deleteFile("C:\\RO.TXT");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().code, EACCES);
    EXPECT_EQ(s.error().reason, Error::fromErrno(EACCES).reason);
    EXPECT_TRUE(tree.exists("C:\\ro.txt"));

    tree.writeFile("C:\\a.txt");
    tree.writeFile("C:\\b.txt");
    // Both patterns match a.txt and b.txt, but deleteFile takes a name and does not expand it, so
    // there is no such file. Once a file really called *.txt exists, it alone is deleted and the
    // others stay.
    EXPECT_EQ(fs.deleteFile("C:\\*.txt").error().code, ENOENT);
    EXPECT_EQ(fs.deleteFile("C:\\?.txt").error().code, ENOENT);
    tree.writeFile("C:\\*.txt");
    ASSERT_TRUE(fs.deleteFile("C:\\*.TXT"));
    EXPECT_EQ(hostNames(tree.host('C')), (std::vector<std::string>{"a.txt", "b.txt", "ro.txt"}));

    ASSERT_TRUE(fs.deleteFile("C:\\A.TXT"));
    EXPECT_FALSE(tree.exists("C:\\a.txt"));
    tree.mkdir("C:\\Dir");
    EXPECT_EQ(fs.deleteFile("C:\\DIR").error().code, EISDIR);
    EXPECT_FALSE(fs.deleteFile("C:\\"));
}

TEST_F(FileSystemTest, DeleteOfAnImmutableFileReportsTheSystemsReason) {
    tree.writeFile("C:\\locked.txt");
    if (!tree.setImmutable("C:\\locked.txt", true)) GTEST_SKIP() << "cannot set the immutable flag here";
    Status s = fs.deleteFile("C:\\LOCKED.TXT");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().code, EPERM);
    // The reason must be the system's own text for EPERM, so that the user can tell this from the
    // EACCES given for a read-only file.
    EXPECT_EQ(s.error().reason, Error::fromErrno(EPERM).reason);
    EXPECT_TRUE(tree.exists("C:\\locked.txt"));
}

// ---------------------------------------------------------------- rename and mkdir

TEST_F(FileSystemTest, RenameNeverReplacesAnotherFile) {
    tree.writeFile("C:\\one.txt", "1");
    tree.writeFile("C:\\TWO.TXT", "2");
    // The same existing file is addressed by its exact name, in lower case and in mixed case. The
    // last two would be free names to a case-sensitive host, and a plain rename would create a
    // twin.
    for (const char* target : {"C:\\TWO.TXT", "C:\\two.txt", "C:\\Two.Txt"}) {
        Status s = fs.renameFile("C:\\ONE.TXT", target);
        ASSERT_FALSE(s) << target;
        EXPECT_EQ(s.error().code, EEXIST) << target;
    }
    EXPECT_EQ(tree.readFile("C:\\one.txt"), "1");
    EXPECT_EQ(tree.readFile("C:\\TWO.TXT"), "2");

    // Twins: a.txt may not take the name that A.TXT holds in another case.
    tree.writeFile("C:\\a.txt", "a");
    tree.writeFile("C:\\A.TXT", "A");
    // A change of case alone is normally allowed, but here the folded name also belongs to another
    // file, A.TXT. The target must be checked against entries other than the source itself.
    EXPECT_EQ(fs.renameFile("C:\\a.txt", "C:\\A.txt").error().code, EEXIST);
    EXPECT_EQ(fs.renameFile("C:\\a.txt", "C:\\A.TXT").error().code, EEXIST);
}

TEST_F(FileSystemTest, RenameToAnotherCaseOfTheSameFileGivesTheTypedCase) {
    tree.writeFile("C:\\D\\notes.txt", "n");
    // The frame hands over the source name upper-cased.
    ASSERT_TRUE(fs.renameFile("C:\\D\\NOTES.TXT", "C:\\D\\Notes.bak"));
    ASSERT_TRUE(fs.renameFile("C:\\D\\NOTES.BAK", "C:\\D\\NOTES.bak"));
    EXPECT_EQ(hostNames(tree.hostPath("C:\\D")), std::vector<std::string>{"NOTES.bak"});
    ASSERT_TRUE(fs.renameFile("C:\\D\\NOTES.bak", "C:\\D\\NOTES.bak"));  // nothing to do
    EXPECT_EQ(tree.readFile("C:\\D\\NOTES.bak"), "n");

    // A typed name may lead into another directory of the drive.
    tree.mkdir("C:\\E");
    ASSERT_TRUE(fs.renameFile("C:\\D\\notes.bak", "C:\\D\\..\\e\\moved.txt"));
    EXPECT_TRUE(tree.exists("C:\\E\\moved.txt"));
    EXPECT_EQ(fs.renameFile("C:\\E\\moved.txt", "C:\\NODIR\\x").error().code, ENOENT);
}

TEST_F(FileSystemTest, RenameDirAndRenameFileKeepToTheirKind) {
    tree.mkdir("C:\\Old");
    tree.writeFile("C:\\Old\\inside.txt", "i");
    tree.writeFile("C:\\file.txt");
    EXPECT_EQ(fs.renameFile("C:\\OLD", "C:\\New").error().code, EISDIR);
    EXPECT_EQ(fs.renameDir("C:\\FILE.TXT", "C:\\x").error().code, ENOTDIR);
    EXPECT_EQ(fs.renameDir("C:\\OLD", "C:\\File.txt").error().code, EEXIST);
    ASSERT_TRUE(fs.renameDir("C:\\OLD", "C:\\New"));
    EXPECT_EQ(tree.readFile("C:\\New\\inside.txt"), "i");
    // Not an empty operation: the directory is called New on disk, and the source NEW finds it by
    // folding. The target asks for the typed case, so the name on disk becomes NEW.
    ASSERT_TRUE(fs.renameDir("C:\\NEW", "C:\\NEW"));
    EXPECT_TRUE(tree.exists("C:\\NEW\\inside.txt"));
    EXPECT_FALSE(fs.renameDir("C:\\", "C:\\X"));
}

TEST_F(FileSystemTest, MakeDirUsesTheTypedCaseAndRefusesAnyExistingCase) {
    ASSERT_TRUE(fs.makeDir("C:\\Work"));
    EXPECT_EQ(hostNames(tree.host('C')), std::vector<std::string>{"Work"});
    EXPECT_EQ(fs.makeDir("C:\\WORK").error().code, EEXIST);
    tree.writeFile("C:\\file");
    EXPECT_EQ(fs.makeDir("C:\\FILE").error().code, EEXIST);
    EXPECT_EQ(fs.makeDir("C:\\none\\sub").error().code, ENOENT);
    // The parent is found in any case and keeps its spelling, while the new last name is used as
    // typed. The result is Work\Sub, and no second directory called "work" appears.
    ASSERT_TRUE(fs.makeDir("C:\\work\\Sub"));
    EXPECT_TRUE(tree.exists("C:\\Work\\Sub"));
    EXPECT_EQ(fs.makeDir("C:\\").error().code, EEXIST);
}

// ---------------------------------------------------------------- entries that are not regular files

// A listed file replaced by a FIFO, a socket or a device (or a link to one)
// before the command runs: every file service refuses it, none blocks on it,
// and none moves, removes or changes it. A FIFO that a service opened the
// ordinary way would hold the test up; the releaser lets it go, and the
// checks then show what the service did with it.
TEST_F(FileSystemTest, EntriesThatAreNotRegularFilesAreRefusedAndLeftAsTheyAre) {
    // The kind of special entry, and whether x.txt is that entry itself or a symbolic link to it.
    // The link is included because looking at the name alone would show a link and not what lies
    // behind it.
    struct Case {
        Special kind;
        bool throughLink;
    };
    const Case cases[] = {{Special::Fifo, false}, {Special::Socket, false}, {Special::Device, false},
                          {Special::Fifo, true}};
    tree.mkdir("C:\\T");
    tree.writeFile("D:\\OLD\\x.txt", "old");
    tree.writeFile("C:\\plain.txt", "plain");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(specialName(c.kind)) + (c.throughLink ? " behind a link" : ""));
        tree.mkdir("C:\\S");
        const std::string entry = tree.hostPath("C:\\S\\x.txt");
        const std::string special = c.throughLink ? tree.hostPath("C:\\S\\special") : entry;
        // Where this kind cannot be made here, only this case is passed over. The directory S is
        // removed first, because the next case makes it again and checks its exact contents.
        if (!replaceBySpecial(c.kind, special)) {
            std::filesystem::remove_all(tree.hostPath("C:\\S"));
            continue;
        }
        if (c.throughLink) {
            ASSERT_EQ(symlink("special", entry.c_str()), 0);
        }
        // The file type is noted before the calls, so that afterwards a special entry replaced by
        // an ordinary file of the same name is noticed.
        const mode_t type = statOf(special).st_mode & S_IFMT;
        FifoReleaser releaser(special);
        // Turns the length result into a Status so that it fits the table of calls; on success the
        // length itself is of no interest.
        auto lengthStatus = [&](const char* dos) {
            Result<uint64_t> len = fs.fileLen(dos);
            return len ? Status::success() : Status(len.error());
        };

        const std::string refused = "\"x.txt\" is not a regular file";
        // The calls run one after another while the table is filled, before any result is checked.
        // If one of them did move or remove the entry, the later ones would fail with another
        // reason than the expected text, so the exact wording is compared and not just the
        // failure.
        const std::pair<const char*, Status> calls[] = {
            {"copy", fs.copyFile("C:\\S\\X.TXT", "D:\\x.txt")},
            {"copy over", fs.copyFile("C:\\S\\X.TXT", "D:\\OLD\\x.txt", Replace::Allowed)},
            {"replace query", fs.replaceable("C:\\S\\X.TXT", "D:\\OLD\\x.txt")},
            {"move by rename", fs.moveFile("C:\\S\\X.TXT", "C:\\T\\x.txt")},
            {"move by copy", fs.moveFile("C:\\S\\X.TXT", "D:\\x.txt", Replace::Never, MoveBy::Copy)},
            {"move over", fs.moveFile("C:\\S\\X.TXT", "D:\\OLD\\x.txt", Replace::Allowed, MoveBy::Copy)},
            {"delete", fs.deleteFile("C:\\S\\X.TXT")},
            {"rename", fs.renameFile("C:\\S\\X.TXT", "C:\\S\\y.txt")},
            {"length", lengthStatus("C:\\S\\X.TXT")},
            {"attributes", fs.setAttr("C:\\S\\X.TXT", AttrHidden)},
        };
        for (const auto& [what, st] : calls) {
            SCOPED_TRACE(what);
            EXPECT_FALSE(st);
            EXPECT_EQ(st.error().reason, refused);
        }
        EXPECT_EQ(statOf(special).st_mode & S_IFMT, type) << "the entry is still what it was";
        EXPECT_EQ(hostNames(tree.hostPath("C:\\S")),
                  c.throughLink ? (std::vector<std::string>{"special", "x.txt"}) : std::vector<std::string>{"x.txt"});
        EXPECT_TRUE(hostNames(tree.hostPath("C:\\T")).empty());
        EXPECT_EQ(hostNames(tree.host('D')), std::vector<std::string>{"OLD"});
        EXPECT_EQ(hostNames(tree.hostPath("D:\\OLD")), std::vector<std::string>{"x.txt"});
        EXPECT_EQ(tree.readFile("D:\\OLD\\x.txt"), "old");
        // Not one to replace either.
        const Status onto = fs.copyFile("C:\\PLAIN.TXT", "C:\\S\\x.txt", Replace::Allowed);
        EXPECT_FALSE(onto);
        EXPECT_EQ(onto.error().reason, "The target \"x.txt\" is not a regular file");
        EXPECT_EQ(statOf(special).st_mode & S_IFMT, type);
        std::filesystem::remove_all(tree.hostPath("C:\\S"));
    }
}

// ---------------------------------------------------------------- sizes, times, space

TEST_F(FileSystemTest, LengthsAreSixtyFourBitAndVanishedFilesCountZero) {
    tree.writeFile("C:\\huge.bin");
    // 5368709127 bytes, more than 32 bits can count, so a length cut to 32 bits would come out as
    // 1073741831. truncate only sets the size, and a file system with sparse files stores no data
    // for it.
    const uint64_t huge = (uint64_t(5) << 30) + 7;
    ASSERT_EQ(truncate(tree.hostPath("C:\\huge.bin").c_str(), off_t(huge)), 0);
    tree.writeFile("C:\\small.txt", "12345");
    EXPECT_EQ(fs.fileLen("C:\\HUGE.BIN").valueOr(0), huge);
    // A file that is gone adds zero instead of failing the whole sum, and a missing directory
    // gives a sum of zero. fileLen, asked for a single file, reports ENOENT.
    EXPECT_EQ(fs.sumLengths("C:\\", {"huge.bin", "small.txt", "gone.txt"}), huge + 5);
    EXPECT_EQ(fs.sumLengths("C:\\NODIR", {"huge.bin"}), 0u);
    EXPECT_EQ(fs.fileLen("C:\\gone.txt").error().code, ENOENT);
}

TEST_F(FileSystemTest, FreeSpaceComesFromStatvfsInSixtyFourBits) {
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(tree.host('C').c_str(), &vfs), 0);
    auto space = fs.freeSpace("c:\\");
    ASSERT_TRUE(space) << space.error().reason;
    // One sector per cluster makes a cluster the same as one statvfs fragment, so the block counts
    // can be passed on without conversion.
    EXPECT_EQ(space.value().sectorsPerCluster, 1u);
    EXPECT_EQ(space.value().bytesPerSector, vfs.f_frsize);
    EXPECT_EQ(space.value().totalClusters, vfs.f_blocks);
    // Free space is only bounded and not compared with the earlier statvfs, since other programs
    // may use the same file system between the two calls.
    EXPECT_GT(space.value().freeClusters, 0u);
    EXPECT_LE(space.value().freeClusters, space.value().totalClusters);
    EXPECT_EQ(fs.freeSpace("Q:\\").error().code, ENODEV);

    // Chosen so that the products need more than 32 bits: 2^31 free clusters of 2^12 bytes are
    // 2^43 bytes, and 3 * 2^30 in total are 3 * 2^42. Multiplying in 32 bits would lose the upper
    // part.
    const FreeSpace big{1, 4096, uint64_t(1) << 31, uint64_t(3) << 30};
    EXPECT_EQ(big.freeBytes(), uint64_t(1) << 43);
    EXPECT_EQ(big.totalBytes(), uint64_t(3) << 42);

    // An extra check rather than a condition for the test: where mounting is possible, the total
    // must be exactly the 8 MiB asked for, or 8388608 bytes.
    if (tree.mountFileSystem('D', "tmpfs", "8m")) {
        auto d = fs.freeSpace("D:\\");
        ASSERT_TRUE(d);
        EXPECT_EQ(d.value().totalBytes(), uint64_t(8) << 20);
    }
}

}  // namespace
}  // namespace k32
