// Copy and move between the panes: boxes, both directions, the re-read of
// the target pane, rename versus copy-and-delete, existing targets, and the
// faults after which no byte of the source may be lost.

#include <sys/stat.h>

#include <filesystem>

#include "mainwin/summary.h"
#include "opsfixture.h"
#include "platform/ui.h"
#include "support/specialfiles.h"
#include "support/unprivileged.h"

namespace k32::test {
namespace {

const std::string kNotes = "the notes, all of them\n";

// The three files in C:\WORK are the usual sources, and the two empty BAK directories choose the
// kind of move: C:\BAK is on the same drive and D:\BAK on another. Tests add their extra files
// first and then call startIn(), so that the panes list them.
class CopyMoveTest : public OpsTest {
protected:
    void SetUp() override {
        tree.writeFile("C:\\WORK\\notes.txt", kNotes);
        tree.writeFile("C:\\WORK\\A.TXT", "aaa");
        tree.writeFile("C:\\WORK\\b.txt", "bbb");
        tree.mkdir("C:\\BAK");
        tree.mkdir("D:\\BAK");
    }
    // A path that cannot be examined gives 0, so two missing paths compare as one device and a
    // check that they differ fails.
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
    // The box shows the name in capitals, while the file keeps its own spelling on the disk and in
    // the copy.
    ui.expectMsgBox("Copy: NOTES.TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Copy", IdOk);
    // Index 0 is the button that works from left to right, index 1 the one from right to left.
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
    // The whole directory is compared, so a temporary file left behind by the copy would fail the
    // test as well.
    EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"A.TXT", "b.txt", "notes.txt"}));
    EXPECT_EQ(win->File2.listCount(), 3);
}

TEST_F(CopyMoveTest, MoveOnOneDriveRenamesTheFileIntoTheTarget) {
    startIn("C:\\WORK", "C:\\BAK");
    // A rename keeps the inode number and a copy gets a new one, so the number taken now tells the
    // two apart afterwards.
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
    // The copy is made while the source still exists, so on one host file system the two cannot
    // share a number.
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
    // Each file gets its own box in the order of the list, and the answer counts for that file
    // alone: b.txt stays while the file after it still moves.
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
    // Both commands meet both answers. Only Move with OK may take the source away, and only OK may
    // change the target.
    const Case cases[] = {{"Copy", IdCancel}, {"Copy", IdOk}, {"Move", IdCancel}, {"Move", IdOk}};
    startIn("C:\\WORK", "D:\\BAK");
    for (const Case& c : cases) {
        const bool copy = std::string(c.title) == "Copy";
        SCOPED_TRACE(std::string(c.title) + (c.answer == IdOk ? " OK" : " Cancel"));
        // Both files are written anew in each round, because the round before may have replaced
        // the target or moved the source away.
        tree.writeFile("C:\\WORK\\notes.txt", kNotes);
        tree.writeFile("D:\\BAK\\Notes.Txt", "older");
        // The left pane is read again so that the selection works on the file just written.
        win->Refresh1();
        selectFiles(*win, 0, {"notes.txt"});
        // Asked although every query switch is off, naming the file that would go as the disk spells it.
        ui.expectMsgBox("Notes.Txt already exists in D:\\BAK\r\rReplace it?", 33, c.title, c.answer);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        // The target keeps the spelling it had, Notes.Txt, even when its content now comes from
        // notes.txt.
        EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"Notes.Txt"})) << "no case twin, no temporary";
        EXPECT_EQ(tree.readFile("D:\\BAK\\Notes.Txt"), c.answer == IdOk ? kNotes : "older");
        // The expected value is false only for Move with OK; a copy or a cancelled move leaves the
        // source where it was.
        EXPECT_EQ(tree.exists("C:\\WORK\\notes.txt"), copy || c.answer != IdOk);
        if (tree.exists("C:\\WORK\\notes.txt")) {
            EXPECT_EQ(tree.readFile("C:\\WORK\\notes.txt"), kNotes);
        }
    }
}

TEST_F(CopyMoveTest, ATargetThatIsADirectoryOrReadOnlyIsNotAskedAboutButRefused) {
    // Root could replace a read-only file; the rule must hold for its owner too.
    if (rerunUnprivileged()) return;
    // The reason spells the target as the disk does, while the line above it in the box shows the
    // source name in capitals.
    const std::string readOnly = "The target \"Notes.TXT\" is read-only";
    struct Case {
        const char* title;
        bool directory;
        const char* failure;
        std::string reason;
    };
    const Case cases[] = {
        {"Copy", true, "Cannot copy NOTES.TXT", reason(EISDIR)},
        {"Move", true, "Cannot move NOTES.TXT", reason(EISDIR)},
        {"Copy", false, "Cannot copy NOTES.TXT", readOnly},
        {"Move", false, "Cannot move NOTES.TXT", readOnly},
    };
    // Here the name of the source is taken by a directory, which a file must not replace, so the
    // answer is EISDIR instead of a question.
    tree.mkdir("D:\\DIR\\notes.txt");
    tree.writeFile("D:\\RO\\Notes.TXT", "kept");
    tree.setReadOnly("D:\\RO\\Notes.TXT", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.directory ? " onto a directory" : " onto a read-only file"));
        // Each case starts the window again, because the two obstacles lie in different
        // directories of D:.
        startIn("C:\\WORK", c.directory ? "D:\\DIR" : "D:\\RO");
        selectFiles(*win, 0, {"notes.txt"});
        ui.expectMsgBox(std::string(c.failure) + "\r" + c.reason, 48, c.title);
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
    // Neither name is spelled exactly like notes.txt, so no exact match settles which of them is
    // meant.
    tree.writeFile("D:\\TWINS\\NOTES.TXT", "upper");
    tree.writeFile("D:\\TWINS\\Notes.Txt", "mixed");
    startIn("C:\\WORK", "D:\\TWINS");
    for (const char* title : {"Copy", "Move"}) {
        SCOPED_TRACE(title);
        const bool copy = std::string(title) == "Copy";
        // The refused copy leaves source and target untouched, so the move that follows can use
        // the same files without any set-up.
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

// Whether the panes show one directory is a matter of the disk, not of the
// paths' text: C:\WORK and C:\work may be two directories, and one directory
// may be reached from two drives.
TEST_F(CopyMoveTest, BothPanesOnOneDirectoryAreRefusedAndCaseTwinDirectoriesAreTwo) {
    tree.mkdir("C:\\work");  // a case twin of C:\WORK, a directory of its own
    tree.mkdir("D:\\LINKS");
    // The link makes D:\LINKS\WORK lead to C:\WORK. The two paths differ in text and drive, so
    // only a comparison on the disk can tell that they are one directory.
    ASSERT_EQ(::symlink(tree.hostPath("C:\\WORK").c_str(), tree.hostPath("D:\\LINKS\\WORK").c_str()), 0);
    struct Case {
        const char* label;
        const char* target;
    };
    const Case same[] = {{"the same directory", "C:\\WORK"}, {"the same directory from another drive", "D:\\LINKS\\WORK"}};
    for (const Case& c : same) {
        SCOPED_TRACE(c.label);
        startIn("C:\\WORK", c.target);
        for (const char* title : {"Copy", "Move"}) {
            const bool copy = std::string(title) == "Copy";
            selectFiles(*win, 0, {"notes.txt", "A.TXT"});
            const std::string failure = copy ? "Cannot copy " : "Cannot move ";
            // Each selected file is refused with a box of its own, in the order of the list and
            // not of the selection: A.TXT comes first although notes.txt was selected first.
            ui.expectMsgBox(failure + "A.TXT\rSource and target are the same file", 48, title);
            ui.expectMsgBox(failure + "NOTES.TXT\rSource and target are the same file", 48, title);
            (copy ? win->cmdCopy : win->cmdMove)[0].click();
            ui.verifyAllShown();
        }
        EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"A.TXT", "b.txt", "notes.txt"}));
        EXPECT_EQ(tree.readFile("C:\\WORK\\notes.txt"), kNotes);
    }
    startIn("C:\\WORK", "C:\\work");
    // If the start had turned the path into C:\WORK, the rest would test one directory against
    // itself, so the test stops here in that case.
    ASSERT_EQ(win->Dir2.path(), "C:\\work");
    selectFiles(*win, 0, {"notes.txt"});
    win->cmdMove[0].click();
    selectFiles(*win, 0, {"A.TXT"});
    win->cmdCopy[0].click();
    // The move took notes.txt away and the copy left A.TXT, so C:\WORK keeps A.TXT and b.txt while
    // its twin holds A.TXT and notes.txt.
    EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"A.TXT", "b.txt"}));
    EXPECT_EQ(namesIn("C:\\work"), (std::vector<std::string>{"A.TXT", "notes.txt"}));
    EXPECT_EQ(tree.readFile("C:\\work\\notes.txt"), kNotes);
    EXPECT_TRUE(lists(win->File2, "notes.txt"));
}

TEST_F(CopyMoveTest, ASourceRemovedAfterSelectionIsReportedAndTheWalkGoesOn) {
    for (const char* title : {"Copy", "Move"}) {
        SCOPED_TRACE(title);
        const bool copy = std::string(title) == "Copy";
        // The file is written again in each round, because the round before removed it.
        tree.writeFile("C:\\WORK\\A.TXT", "aaa");
        startIn("C:\\WORK", "D:\\BAK");
        selectFiles(*win, 0, {"A.TXT", "b.txt"});
        // The removal comes after the selection, so the pane still lists and passes on a name that
        // is no longer on the disk.
        std::filesystem::remove(tree.hostPath("C:\\WORK\\A.TXT"));
        ui.expectMsgBox(std::string(copy ? "Cannot copy" : "Cannot move") + " A.TXT\r" + reason(ENOENT), 48, title);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"b.txt"}));
        EXPECT_EQ(tree.readFile("D:\\BAK\\b.txt"), "bbb");
        EXPECT_EQ(tree.exists("C:\\WORK\\b.txt"), copy);
        // A b.txt left over from the copy would bring up the question about an existing target in
        // the move round.
        std::filesystem::remove(tree.hostPath("D:\\BAK\\b.txt"));
        if (!copy) tree.writeFile("C:\\WORK\\b.txt", "bbb");
    }
}

TEST_F(CopyMoveTest, ATargetDirectoryRemovedWhileShownIsNamedAndThePaneOpensWhatIsLeft) {
    tree.mkdir("D:\\BAK\\OLD");
    for (const char* title : {"Copy", "Move"}) {
        SCOPED_TRACE(title);
        const bool copy = std::string(title) == "Copy";
        startIn("C:\\WORK", "D:\\BAK\\OLD");
        selectFiles(*win, 0, {"A.TXT", "notes.txt"});
        // The directory goes only after the pane has opened it; at the start the pane would
        // already have fallen back to another one.
        std::filesystem::remove_all(tree.hostPath("D:\\BAK\\OLD"));
        const std::string failure = copy ? "Cannot copy " : "Cannot move ";
        ui.expectMsgBox(failure + "A.TXT\rThe directory D:\\BAK\\OLD does not exist", 48, title);
        ui.expectMsgBox(failure + "NOTES.TXT\rThe directory D:\\BAK\\OLD does not exist", 48, title);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"A.TXT", "b.txt", "notes.txt"}));
        // The re-read of the target pane shows the nearest directory that is still there.
        EXPECT_EQ(win->Dir2.path(), "D:\\BAK");
        EXPECT_EQ(win->File2.path(), "D:\\BAK");
        // The directory is made again so that the next round can open the right pane in it.
        tree.mkdir("D:\\BAK\\OLD");
    }
}

// A selected file replaced by a FIFO, a socket or a device since it was
// listed: copy and move, on one drive and across two, refuse it by its name,
// leave it in place and go on with the next file; the summaries' size walks
// count it as nothing. A FIFO opened the ordinary way would hang the command
// (the releaser lets it go, so the test fails instead).
TEST_F(CopyMoveTest, AFileReplacedByAFifoSocketOrDeviceIsRefusedAndTheWalkGoesOn) {
    struct Case {
        const char* title;
        const char* target;
    };
    // The three pairs cover the three ways a file travels: a copy, a rename within one drive, and
    // a copy with deletion across two.
    const Case cases[] = {{"Copy", "D:\\BAK"}, {"Move", "C:\\BAK"}, {"Move", "D:\\BAK"}};
    for (Special kind : {Special::Fifo, Special::Socket, Special::Device}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(specialName(kind)) + ", " + c.title + " to " + c.target);
            const bool copy = std::string(c.title) == "Copy";
            tree.writeFile("C:\\WORK\\A.TXT", "aaa");
            startIn("C:\\WORK", c.target);
            selectFiles(*win, 0, {"A.TXT", "b.txt"});
            const std::string special = tree.hostPath("C:\\WORK\\A.TXT");
            // Where this kind of entry cannot be made, break leaves the loop over the commands and
            // the test goes on with the next kind.
            if (!replaceBySpecial(kind, special)) break;
            // lstat describes the entry itself and does not open it, so it cannot hang on a FIFO.
            // The type is kept to show later that the same kind of entry is still there.
            const mode_t type = [&] {
                struct stat st {};
                return ::lstat(special.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
            }();
            FifoReleaser releaser(special);
            // Both summaries are called directly after the replacement, because their size walks
            // meet the special entry too. It still counts as one of the three files, or of the two
            // selected ones, but adds no bytes.
            win->Info1();
            EXPECT_EQ(win->LblDirInfo1.caption(), directorySummary(0, 0, 3));
            win->SelectionChanged1();
            EXPECT_EQ(win->LblDirInfo1.caption(), selectionSummary(0, 2));

            ui.expectMsgBox(std::string(copy ? "Cannot copy" : "Cannot move") + " A.TXT\r\"A.TXT\" is not a regular file",
                            48, c.title);
            (copy ? win->cmdCopy : win->cmdMove)[0].click();
            ui.verifyAllShown();
            struct stat st {};
            // The check stops the test when the entry is gone, since st would then hold nothing to
            // compare.
            ASSERT_EQ(::lstat(special.c_str(), &st), 0) << "the entry is where it was";
            EXPECT_EQ(st.st_mode & S_IFMT, type);
            EXPECT_EQ(namesIn(c.target), (std::vector<std::string>{"b.txt"}));
            EXPECT_EQ(tree.exists("C:\\WORK\\b.txt"), copy);
            // The next round needs a clean start: the special entry makes room for a new A.TXT,
            // the target loses its b.txt so that no question comes up, and b.txt returns to the
            // source in case it was moved.
            std::filesystem::remove(special);
            std::filesystem::remove(tree.hostPath(std::string(c.target) + "\\b.txt"));
            tree.writeFile("C:\\WORK\\b.txt", "bbb");
        }
    }
}

TEST_F(CopyMoveTest, ATargetDirectoryThatCannotBeWrittenLosesNothing) {
    // The panes open before the directory is closed to writing, so that the refusal meets the
    // command and not the start.
    startIn("C:\\WORK", "D:\\BAK");
    const int refusal = tree.setUnwritable("D:\\BAK", true);
    if (!refusal) GTEST_SKIP() << "cannot make a directory unwritable here";
    for (const char* title : {"Copy", "Move"}) {
        SCOPED_TRACE(title);
        const bool copy = std::string(title) == "Copy";
        selectFiles(*win, 0, {"notes.txt"});
        // The reason is built from the errno that setUnwritable() reported, so the test does not
        // depend on how the directory was made unwritable.
        ui.expectMsgBox(std::string(copy ? "Cannot copy" : "Cannot move") + " NOTES.TXT\r" + reason(refusal), 48, title);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(tree.readFile("C:\\WORK\\notes.txt"), kNotes);
        // An empty directory shows that neither a target nor a temporary file was left behind.
        EXPECT_TRUE(namesIn("D:\\BAK").empty());
    }
    tree.setUnwritable("D:\\BAK", false);
}

// Drive D: on a file system of its own.
class SeparateDriveTest : public CopyMoveTest {
protected:
    // Left empty on purpose: files put on D: before the mount would be hidden beneath it. The base
    // class's set-up runs inside mountD() instead.
    void SetUp() override {}
    // Mounts D: before anything is written there; false when mounting is not allowed.
    bool mountD(const char* size) {
        // On failure the usual files are not made either, so a test has to skip when it gets
        // false.
        if (!tree.mountFileSystem('D', "tmpfs", size)) return false;
        CopyMoveTest::SetUp();
        return true;
    }
};

TEST_F(SeparateDriveTest, MoveAcrossFileSystemsCopiesThenDeletesTheSource) {
    if (!mountD("16m")) GTEST_SKIP() << "cannot mount a tmpfs for drive D: (needs root)";
    startIn("C:\\WORK", "D:\\BAK");
    // The move below crosses file systems only if the device numbers differ; otherwise it would
    // prove no more than the test with two drives on one file system.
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
    // 512 KiB is 524,288 bytes, eight times the 64 KiB of the drive, so the write must run out of
    // space. The three bytes of A.TXT fit.
    std::string big(512 * 1024, '\0');
    // The letters repeat every 26 bytes. A block of 4096 bytes ends 14 letters into the cycle, so
    // a lost or shifted block changes the text and does not go unnoticed.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    tree.writeFile("C:\\WORK\\BIG.BIN", big);
    for (const char* title : {"Copy", "Move"}) {
        SCOPED_TRACE(title);
        const bool copy = std::string(title) == "Copy";
        startIn("C:\\WORK", "D:\\BAK");
        selectFiles(*win, 0, {"BIG.BIN", "A.TXT"});
        // Only BIG.BIN is reported: the failure of one file must not keep A.TXT from reaching the
        // target.
        ui.expectMsgBox(std::string(copy ? "Cannot copy" : "Cannot move") + " BIG.BIN\r" + reason(ENOSPC), 48, title);
        (copy ? win->cmdCopy : win->cmdMove)[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(tree.readFile("C:\\WORK\\BIG.BIN"), big) << "every byte of the source is still there";
        EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"A.TXT"})) << "no half-written target";
        // The file that fitted follows the usual rule, staying after a copy and gone after a move,
        // although its neighbour failed.
        EXPECT_EQ(tree.exists("C:\\WORK\\A.TXT"), copy);
        // The target is emptied again, because the move would otherwise ask whether to replace the
        // A.TXT of the copy round.
        std::filesystem::remove(tree.hostPath("D:\\BAK\\A.TXT"));
    }
}

}  // namespace
}  // namespace k32::test
