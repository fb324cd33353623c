// Copy and move between the panes: boxes, both directions, the re-read of
// the target pane, rename versus copy-and-delete, existing targets, and the
// faults after which no byte of the source may be lost.

#include <sys/stat.h>

#include <filesystem>

#include "opsfixture.h"
#include "platform/ui.h"

namespace k32::test {
namespace {

const std::string kNotes = "the notes, all of them\n";

class CopyMoveTest : public OpsTest {
protected:
    void SetUp() override {
        tree.writeFile("C:\\WORK\\notes.txt", kNotes);
        tree.writeFile("C:\\WORK\\A.TXT", "aaa");
        tree.writeFile("C:\\WORK\\b.txt", "bbb");
        tree.mkdir("C:\\BAK");
        tree.mkdir("D:\\BAK");
    }
    static dev_t device(const std::string& host) {
        struct stat st {};
        return ::stat(host.c_str(), &st) == 0 ? st.st_dev : 0;
    }
};

TEST_F(CopyMoveTest, CopyLeftToRightAsksWithTheTargetDirectoryAndReReadsTheRightPane) {
    startIn("C:\\WORK", "D:\\BAK");
    setQuery(1);
    prefs.PrefQueryCopy = 1;
    selectFiles(*win, 0, {"notes.txt"});
    ui.expectMsgBox("Copy: NOTES.TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Copy", IdOk);
    win->cmdCopy[0].click();
    EXPECT_EQ(tree.readFile("D:\\BAK\\notes.txt"), kNotes);
    EXPECT_EQ(tree.readFile("C:\\WORK\\notes.txt"), kNotes);
    EXPECT_TRUE(lists(win->File2, "notes.txt"));
}

TEST_F(CopyMoveTest, CopyRightToLeftNamesTheLeftDirectoryAndReReadsTheLeftPane) {
    tree.writeFile("D:\\report.doc", "report");
    startIn("C:\\WORK", "D:\\");
    setQuery(1, 1);
    selectFiles(*win, 1, {"report.doc"});
    ui.expectMsgBox("Copy: REPORT.DOC\rTo: C:\\WORK\r\rAre you sure?", 33, "Copy", IdOk);
    win->cmdCopy[1].click();
    EXPECT_EQ(tree.readFile("C:\\WORK\\report.doc"), "report");
    EXPECT_TRUE(lists(win->File1, "report.doc"));
}

TEST_F(CopyMoveTest, WithConfirmationsOffEverySelectedFileIsCopiedWithoutABox) {
    startIn("C:\\WORK", "D:\\BAK");
    prefs.PrefQueryCopy = 1;  // without PrefQuery it does not count
    selectFiles(*win, 0, {"A.TXT", "b.txt", "notes.txt"});
    win->cmdCopy[0].click();
    EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"A.TXT", "b.txt", "notes.txt"}));
    EXPECT_EQ(win->File2.listCount(), 3);
}

TEST_F(CopyMoveTest, MoveOnOneDriveRenamesTheFileIntoTheTarget) {
    startIn("C:\\WORK", "C:\\BAK");
    const ino_t before = inode("C:\\WORK\\notes.txt");
    selectFiles(*win, 0, {"notes.txt"});
    win->cmdMove[0].click();
    EXPECT_FALSE(tree.exists("C:\\WORK\\notes.txt"));
    EXPECT_EQ(tree.readFile("C:\\BAK\\notes.txt"), kNotes);
    EXPECT_EQ(inode("C:\\BAK\\notes.txt"), before) << "renamed, not copied";
    EXPECT_TRUE(lists(win->File2, "notes.txt"));
    // Only the target pane is re-read when the panes show different directories.
    EXPECT_TRUE(lists(win->File1, "notes.txt"));
}

TEST_F(CopyMoveTest, MoveBetweenTwoDrivesCopiesThenDeletesTheSource) {
    startIn("C:\\WORK", "D:\\BAK");
    const ino_t before = inode("C:\\WORK\\notes.txt");
    selectFiles(*win, 0, {"notes.txt"});
    win->cmdMove[0].click();
    EXPECT_FALSE(tree.exists("C:\\WORK\\notes.txt"));
    EXPECT_EQ(tree.readFile("D:\\BAK\\notes.txt"), kNotes);
    EXPECT_NE(inode("D:\\BAK\\notes.txt"), before) << "copied, even with both drives on one host file system";
}

TEST_F(CopyMoveTest, MoveRightToLeftAsksWithTheLeftDirectoryAndReReadsTheLeftPane) {
    tree.writeFile("D:\\BAK\\old.log", "log");
    startIn("C:\\WORK", "D:\\BAK");
    setQuery(1);
    prefs.PrefQueryMove = 1;
    selectFiles(*win, 1, {"old.log"});
    ui.expectMsgBox("Move: OLD.LOG\rTo: C:\\WORK\r\rAre you sure?", 33, "Move", IdOk);
    win->cmdMove[1].click();
    EXPECT_EQ(tree.readFile("C:\\WORK\\old.log"), "log");
    EXPECT_FALSE(tree.exists("D:\\BAK\\old.log"));
    EXPECT_TRUE(lists(win->File1, "old.log"));
}

TEST_F(CopyMoveTest, CancelInTheMoveBoxLeavesThatFileTheOthersMove) {
    startIn("C:\\WORK", "D:\\BAK");
    setQuery(1);
    prefs.PrefQueryMove = 1;
    selectFiles(*win, 0, {"A.TXT", "b.txt", "notes.txt"});
    ui.expectMsgBox("Move: A.TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Move", IdOk);
    ui.expectMsgBox("Move: B.TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Move", IdCancel);
    ui.expectMsgBox("Move: NOTES.TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Move", IdOk);
    win->cmdMove[0].click();
    EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"b.txt"}));
    EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"A.TXT", "notes.txt"}));
}

TEST_F(CopyMoveTest, AnExistingTargetInAnyCaseIsReplacedOnlyAfterAskingEveryTime) {
    struct Case {
        const char* title;
        int answer;
    };
    const Case cases[] = {{"Copy", IdCancel}, {"Copy", IdOk}, {"Move", IdCancel}, {"Move", IdOk}};
    startIn("C:\\WORK", "D:\\BAK");
    for (const Case& c : cases) {
        const bool copy = std::string(c.title) == "Copy";
        SCOPED_TRACE(std::string(c.title) + (c.answer == IdOk ? " OK" : " Cancel"));
        tree.writeFile("C:\\WORK\\notes.txt", kNotes);
        tree.writeFile("D:\\BAK\\NOTES.TXT", "older");
        win->Refresh1();
        selectFiles(*win, 0, {"notes.txt"});
        // Asked although every query switch is off.
        ui.expectMsgBox("NOTES.TXT already exists in D:\\BAK\r\rReplace it?", 33, c.title, c.answer);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"NOTES.TXT"})) << "no case twin, no temporary";
        EXPECT_EQ(tree.readFile("D:\\BAK\\NOTES.TXT"), c.answer == IdOk ? kNotes : "older");
        EXPECT_EQ(tree.exists("C:\\WORK\\notes.txt"), copy || c.answer != IdOk);
        if (tree.exists("C:\\WORK\\notes.txt")) {
            EXPECT_EQ(tree.readFile("C:\\WORK\\notes.txt"), kNotes);
        }
    }
}

TEST_F(CopyMoveTest, ATargetThatIsADirectoryOrReadOnlyIsNotAskedAboutButRefused) {
    struct Case {
        const char* title;
        bool directory;
        const char* failure;
        int err;
    };
    const Case cases[] = {
        {"Copy", true, "Cannot copy NOTES.TXT", EISDIR},
        {"Move", true, "Cannot move NOTES.TXT", EISDIR},
        {"Copy", false, "Cannot copy NOTES.TXT", EACCES},
        {"Move", false, "Cannot move NOTES.TXT", EACCES},
    };
    tree.mkdir("D:\\DIR\\notes.txt");
    tree.writeFile("D:\\RO\\Notes.TXT", "kept");
    tree.setReadOnly("D:\\RO\\Notes.TXT", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.directory ? " onto a directory" : " onto a read-only file"));
        startIn("C:\\WORK", c.directory ? "D:\\DIR" : "D:\\RO");
        selectFiles(*win, 0, {"notes.txt"});
        ui.expectMsgBox(std::string(c.failure) + "\r" + reason(c.err), 48, c.title);
        (std::string(c.title) == "Copy" ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(tree.readFile("C:\\WORK\\notes.txt"), kNotes);
        if (c.directory) {
            EXPECT_TRUE(std::filesystem::is_directory(tree.hostPath("D:\\DIR\\notes.txt")));
        } else {
            EXPECT_EQ(tree.readFile("D:\\RO\\Notes.TXT"), "kept");
        }
    }
}

TEST_F(CopyMoveTest, CaseTwinsInTheTargetAreNeitherAskedAboutNorReplaced) {
    tree.writeFile("D:\\TWINS\\NOTES.TXT", "upper");
    tree.writeFile("D:\\TWINS\\Notes.Txt", "mixed");
    startIn("C:\\WORK", "D:\\TWINS");
    for (const char* title : {"Copy", "Move"}) {
        SCOPED_TRACE(title);
        const bool copy = std::string(title) == "Copy";
        selectFiles(*win, 0, {"notes.txt"});
        // No "Replace it?": replacing "it" would pick one of the two at random.
        ui.expectMsgBox(std::string(copy ? "Cannot copy" : "Cannot move") +
                            " NOTES.TXT\r\"notes.txt\" is ambiguous: the directory holds several names that differ "
                            "from it only in case",
                        48, title);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
    }
    EXPECT_EQ(tree.readFile("C:\\WORK\\notes.txt"), kNotes);
    EXPECT_EQ(namesIn("D:\\TWINS"), (std::vector<std::string>{"NOTES.TXT", "Notes.Txt"}));
    EXPECT_EQ(tree.readFile("D:\\TWINS\\NOTES.TXT"), "upper");
    EXPECT_EQ(tree.readFile("D:\\TWINS\\Notes.Txt"), "mixed");
}

TEST_F(CopyMoveTest, BothPanesOnOneDirectoryCopyRefusesAndMoveLeavesTheFile) {
    startIn("C:\\WORK", "C:\\WORK");
    selectFiles(*win, 0, {"notes.txt", "A.TXT"});
    ui.expectMsgBox("Cannot copy A.TXT\rSource and target are the same file", 48, "Copy");
    ui.expectMsgBox("Cannot copy NOTES.TXT\rSource and target are the same file", 48, "Copy");
    win->cmdCopy[0].click();
    ui.verifyAllShown();
    selectFiles(*win, 0, {"notes.txt"});
    win->cmdMove[0].click();
    EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"A.TXT", "b.txt", "notes.txt"}));
    EXPECT_EQ(tree.readFile("C:\\WORK\\notes.txt"), kNotes);
}

TEST_F(CopyMoveTest, ASourceRemovedAfterSelectionIsReportedAndTheWalkGoesOn) {
    for (const char* title : {"Copy", "Move"}) {
        SCOPED_TRACE(title);
        const bool copy = std::string(title) == "Copy";
        tree.writeFile("C:\\WORK\\A.TXT", "aaa");
        startIn("C:\\WORK", "D:\\BAK");
        selectFiles(*win, 0, {"A.TXT", "b.txt"});
        std::filesystem::remove(tree.hostPath("C:\\WORK\\A.TXT"));
        ui.expectMsgBox(std::string(copy ? "Cannot copy" : "Cannot move") + " A.TXT\r" + reason(ENOENT), 48, title);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"b.txt"}));
        EXPECT_EQ(tree.readFile("D:\\BAK\\b.txt"), "bbb");
        EXPECT_EQ(tree.exists("C:\\WORK\\b.txt"), copy);
        std::filesystem::remove(tree.hostPath("D:\\BAK\\b.txt"));
        if (!copy) tree.writeFile("C:\\WORK\\b.txt", "bbb");
    }
}

TEST_F(CopyMoveTest, ATargetDirectoryThatCannotBeWrittenLosesNothing) {
    startIn("C:\\WORK", "D:\\BAK");
    const int refusal = tree.setUnwritable("D:\\BAK", true);
    if (!refusal) GTEST_SKIP() << "cannot make a directory unwritable here";
    for (const char* title : {"Copy", "Move"}) {
        SCOPED_TRACE(title);
        const bool copy = std::string(title) == "Copy";
        selectFiles(*win, 0, {"notes.txt"});
        ui.expectMsgBox(std::string(copy ? "Cannot copy" : "Cannot move") + " NOTES.TXT\r" + reason(refusal), 48, title);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(tree.readFile("C:\\WORK\\notes.txt"), kNotes);
        EXPECT_TRUE(namesIn("D:\\BAK").empty());
    }
    tree.setUnwritable("D:\\BAK", false);
}

// Drive D: on a file system of its own.
class SeparateDriveTest : public CopyMoveTest {
protected:
    void SetUp() override {}
    // Mounts D: before anything is written there; false when mounting is not allowed.
    bool mountD(const char* size) {
        if (!tree.mountFileSystem('D', "tmpfs", size)) return false;
        CopyMoveTest::SetUp();
        return true;
    }
};

TEST_F(SeparateDriveTest, MoveAcrossFileSystemsCopiesThenDeletesTheSource) {
    if (!mountD("16m")) GTEST_SKIP() << "cannot mount a tmpfs for drive D: (needs root)";
    startIn("C:\\WORK", "D:\\BAK");
    ASSERT_NE(device(tree.hostPath("C:\\WORK")), device(tree.hostPath("D:\\BAK")));
    selectFiles(*win, 0, {"notes.txt", "A.TXT"});
    win->cmdMove[0].click();
    EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"b.txt"}));
    EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"A.TXT", "notes.txt"}));
    EXPECT_EQ(tree.readFile("D:\\BAK\\notes.txt"), kNotes);
    EXPECT_TRUE(lists(win->File2, "notes.txt"));
}

TEST_F(SeparateDriveTest, AFullTargetFileSystemLeavesNoHalfFileAndKeepsTheSource) {
    if (!mountD("64k")) GTEST_SKIP() << "cannot mount a small tmpfs for drive D: (needs root)";
    std::string big(512 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    tree.writeFile("C:\\WORK\\BIG.BIN", big);
    for (const char* title : {"Copy", "Move"}) {
        SCOPED_TRACE(title);
        const bool copy = std::string(title) == "Copy";
        startIn("C:\\WORK", "D:\\BAK");
        selectFiles(*win, 0, {"BIG.BIN", "A.TXT"});
        ui.expectMsgBox(std::string(copy ? "Cannot copy" : "Cannot move") + " BIG.BIN\r" + reason(ENOSPC), 48, title);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(tree.readFile("C:\\WORK\\BIG.BIN"), big) << "every byte of the source is still there";
        EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"A.TXT"})) << "no half-written target";
        EXPECT_EQ(tree.exists("C:\\WORK\\A.TXT"), copy);
        std::filesystem::remove(tree.hostPath("D:\\BAK\\A.TXT"));
    }
}

}  // namespace
}  // namespace k32::test
