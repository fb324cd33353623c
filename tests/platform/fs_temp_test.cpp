// Temporary files a killed copy leaves behind: the panes never list them, and
// our next change in their directory removes them, unless the program that
// writes one still runs.

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/filesys.h"
#include "support/drivetree.h"

namespace k32 {
namespace {

using test::DriveTree;
using test::hostNames;

// The pid of a process that has ended (and been reaped).
pid_t endedPid() {
    // The child leaves through _exit, which skips exit handlers and does not flush stdio buffers
    // copied from the test. waitpid then clears the zombie, which would otherwise still count as
    // an existing process under this pid.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

// Process 1234 and counter 7 give ".k32-copy-1234-7.tmp". The pid inside the name is what ties a
// temporary file to its writer.
std::string temporaryName(pid_t pid, unsigned n) {
    return ".k32-copy-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

TEST(TemporaryFiles, AreNeverListedAndGoWithOurNextChangeInTheirDirectory) {
    const pid_t gone = endedPid();
    // This name carries the pid of an ended process; the getppid() test below uses a living one.
    const std::string left = temporaryName(gone, 7);
    // Names that only look alike are the user's own files.
    const std::vector<std::string> lookalikes = {".k32-copy-x-1.tmp", ".k32-copy-12.tmp", ".k32-copy-1-2.tmp.bak"};
    // Each change touches D:\DST in its own way, and any one of them alone has to clear the
    // leftover.
    const struct {
        const char* what;
        std::function<Status(FileSystem&)> change;
    } changes[] = {
        {"copy in", [](FileSystem& fs) { return fs.copyFile("C:\\SRC\\A.TXT", "D:\\DST\\A.TXT"); }},
        {"copy over", [](FileSystem& fs) { return fs.copyFile("C:\\SRC\\A.TXT", "D:\\DST\\OLD.TXT", Replace::Allowed); }},
        {"move in", [](FileSystem& fs) { return fs.moveFile("C:\\SRC\\A.TXT", "D:\\DST\\A.TXT", Replace::Never, MoveBy::Copy); }},
        {"rename", [](FileSystem& fs) { return fs.renameFile("D:\\DST\\OLD.TXT", "D:\\DST\\NEW.TXT"); }},
        {"delete", [](FileSystem& fs) { return fs.deleteFile("D:\\DST\\OLD.TXT"); }},
        {"make directory", [](FileSystem& fs) { return fs.makeDir("D:\\DST\\SUB"); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // A new tree for each change, because an earlier change would already have removed the
        // leftover and used up OLD.TXT or A.TXT.
        DriveTree tree{'C', 'D'};
        tree.writeFile("C:\\SRC\\A.TXT", "new");
        tree.writeFile("D:\\DST\\OLD.TXT", "old");
        tree.writeFile("D:\\DST\\" + left, "half a copy");
        for (const std::string& name : lookalikes) tree.writeFile("D:\\DST\\" + name, "mine");
        FileSystem fs(tree.table());

        // All three filters are on, so names with a leading dot are listed too. A missing
        // temporary name is then not just the effect of hiding dot files, as the lookalikes found
        // below confirm.
        auto listed = fs.listFiles("D:\\DST", Pattern(), ListFilters{true, true, true});
        ASSERT_TRUE(listed) << listed.error().reason;
        std::vector<std::string> names;
        for (const FileEntry& e : listed.value()) names.push_back(e.name);
        EXPECT_EQ(std::count(names.begin(), names.end(), left), 0);
        for (const std::string& name : lookalikes) EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;

        Status s = c.change(fs);
        ASSERT_TRUE(s) << s.error().reason;
        // The names come from the host directory here, since listFiles leaves the temporary name
        // out whether or not it is still on disk.
        const std::vector<std::string> after = hostNames(tree.host('D') + "/DST");
        EXPECT_EQ(std::count(after.begin(), after.end(), left), 0);
        for (const std::string& name : lookalikes) EXPECT_EQ(std::count(after.begin(), after.end(), name), 1) << name;
    }
}

TEST(TemporaryFiles, OfAProgramStillRunningStay) {
    // This test's parent runs for as long as the test does.
    const std::string busy = temporaryName(getppid(), 3);
    DriveTree tree{'C', 'D'};
    tree.writeFile("C:\\SRC\\A.TXT", "new");
    tree.writeFile("D:\\DST\\" + busy, "a copy under way");
    FileSystem fs(tree.table());
    ASSERT_TRUE(fs.copyFile("C:\\SRC\\A.TXT", "D:\\DST\\A.TXT"));
    // The whole directory is compared, so a temporary file left over from this very copy would
    // fail the test as well.
    EXPECT_EQ(hostNames(tree.host('D') + "/DST"), (std::vector<std::string>{busy, "A.TXT"}));
    EXPECT_EQ(tree.readFile("D:\\DST\\A.TXT"), "new");
}

}  // namespace
}  // namespace k32
