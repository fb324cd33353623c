// Delete and rename: boxes, the case-twin guard, letter case, typed paths,
// empty answers and refusals.

#include <filesystem>

#include "opsfixture.h"
#include "platform/ui.h"
#include "support/specialfiles.h"

namespace k32::test {
namespace {

// Drives the delete and rename buttons of the two-pane window over files in C:\WORK and D:\BAK and
// compares disk, panes and boxes with what is expected. A test prepares files, opens the window
// with startIn, selects rows, queues in ui the boxes with their answers, and then clicks. The
// boxes have to be queued before the click, in walk order, because the command runs to its end
// inside click(). SetUp builds the tree but leaves startIn to each test, so that files can be
// added or changed before a pane reads them.
class DeleteRenameTest : public OpsTest {
protected:
    void SetUp() override {
        tree.writeFile("C:\\WORK\\notes.txt", "notes");
        tree.writeFile("C:\\WORK\\A.TXT", "aaa");
        tree.writeFile("C:\\WORK\\b.txt", "bbb");
        tree.mkdir("C:\\WORK\\SUB");
        tree.mkdir("D:\\BAK");
    }
};

TEST_F(DeleteRenameTest, DeleteAsksForEachFileAndReReadsThePaneOnce) {
    startIn("C:\\WORK", "D:\\BAK");
    setQuery(1);
    prefs.PrefQueryDelete = 1;
    selectFiles(*win, 0, {"A.TXT", "notes.txt"});
    ui.expectMsgBox("Delete: A.TXT\r\rAre you sure?", 33, "Delete", IdOk);
    // The check runs while the second box is up: A.TXT has already been confirmed and deleted, yet
    // the pane still lists it. A re-read at this point would change the rows while the command is
    // still walking the selection.
    ui.expectMsgBox("Delete: NOTES.TXT\r\rAre you sure?", 33, "Delete", IdCancel,
                    [&] { EXPECT_TRUE(lists(win->File1, "A.TXT")) << "no re-read during the walk"; });
    win->cmdDelete[0].click();
    EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"SUB", "b.txt", "notes.txt"}));
    EXPECT_FALSE(lists(win->File1, "A.TXT"));
    EXPECT_EQ(win->List1Selected.listCount(), 0);
}

TEST_F(DeleteRenameTest, DeleteWithoutQueryRemovesEverySelectedFileOfTheRightPane) {
    tree.writeFile("D:\\BAK\\x.log");
    tree.writeFile("D:\\BAK\\Y.LOG");
    tree.writeFile("D:\\BAK\\z.keep");
    startIn("C:\\WORK", "D:\\BAK");
    // Both switches are on while PrefQuery is left as the fixture has it, so no box is queued:
    // without PrefQuery at 1 neither switch asks.
    prefs.PrefQueryDelete = 1;
    prefs.PrefQueryAll = 1;
    selectFiles(*win, 1, {"x.log", "Y.LOG"});
    win->cmdDelete[1].click();
    EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"z.keep"}));
    EXPECT_EQ(win->File2.listCount(), 1);
}

// The source path is built with an upper-cased name, so a selected a.txt becomes A.TXT, which in
// the first case is exactly the name of the other file. Deleting by that path alone would remove
// the wrong twin; the listed row has to decide.
TEST_F(DeleteRenameTest, DeleteActsOnTheSelectedCaseTwinNeverOnTheOther) {
    struct Case {
        std::vector<std::string> onDisk;
        std::string selected;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{"a.txt", "A.TXT"}, "a.txt", {"A.TXT"}},
        {{"a.txt", "A.TXT"}, "A.TXT", {"a.txt"}},
        {{"a.txt", "A.txt"}, "a.txt", {"A.txt"}},  // no exact upper-case name: folding is ambiguous
        {{"a.txt", "A.txt"}, "A.txt", {"a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        std::filesystem::remove_all(tree.hostPath("C:\\TWINS"));
        for (const std::string& n : c.onDisk) tree.writeFile("C:\\TWINS\\" + n, n);
        startIn("C:\\TWINS", "D:\\BAK");
        selectFiles(*win, 0, {c.selected});
        win->cmdDelete[0].click();
        EXPECT_EQ(namesIn("C:\\TWINS"), c.left);
    }
}

// b.txt lies in the same directory and is deleted, so the refusal concerns the file and not its
// directory. One failure costs one box and does not end the walk.
TEST_F(DeleteRenameTest, AFailedDeleteIsReportedAndTheWalkGoesOn) {
    tree.setReadOnly("C:\\WORK\\A.TXT", true);
    startIn("C:\\WORK", "D:\\BAK");
    selectFiles(*win, 0, {"A.TXT", "b.txt"});
    ui.expectMsgBox("Cannot delete A.TXT\r" + reason(EACCES), 48, "Delete");
    win->cmdDelete[0].click();
    EXPECT_EQ(tree.readFile("C:\\WORK\\A.TXT"), "aaa");
    EXPECT_FALSE(tree.exists("C:\\WORK\\b.txt"));
}

// A selected file replaced by a FIFO, a socket or a device since it was
// listed is neither deleted nor renamed: the list never showed it.
TEST_F(DeleteRenameTest, AFileReplacedByAFifoSocketOrDeviceIsNeitherDeletedNorRenamed) {
    const std::string refused = "A.TXT\r\"A.TXT\" is not a regular file";
    for (Special kind : {Special::Fifo, Special::Socket, Special::Device}) {
        SCOPED_TRACE(specialName(kind));
        const std::string special = tree.hostPath("C:\\WORK\\A.TXT");
        for (const char* title : {"Delete", "Rename"}) {
            SCOPED_TRACE(title);
            const bool del = std::string(title) == "Delete";
            tree.writeFile("C:\\WORK\\A.TXT", "aaa");
            tree.writeFile("C:\\WORK\\b.txt", "bbb");
            // The pane has to read and select A.TXT while it is still a regular file; the
            // replacement comes afterwards, so the command meets a row that no longer matches the
            // disk.
            startIn("C:\\WORK", "D:\\BAK");
            selectFiles(*win, 0, {"A.TXT", "b.txt"});
            if (!replaceBySpecial(kind, special)) break;
            if (del) {
                ui.expectMsgBox("Cannot delete " + refused, 48, "Delete");
                win->cmdDelete[0].click();
            } else {
                // Rename asks for the new name before it refuses, so the failure box follows the
                // first input box and the walk then asks about b.txt.
                ui.expectInputBox("Rename: A.TXT\rTo: ", "Rename file", "c.txt");
                ui.expectMsgBox("Cannot rename " + refused, 48, "Rename");
                ui.expectInputBox("Rename: B.TXT\rTo: ", "Rename file", "d.txt");
                win->cmdRename[0].click();
            }
            ui.verifyAllShown();
            struct stat st {};
            ASSERT_EQ(::lstat(special.c_str(), &st), 0) << "the entry is where it was";
            EXPECT_FALSE(S_ISREG(st.st_mode));
            // The next selected file was dealt with all the same.
            EXPECT_EQ(namesIn("C:\\WORK"), del ? (std::vector<std::string>{"A.TXT", "SUB", "notes.txt"})
                                               : (std::vector<std::string>{"A.TXT", "SUB", "d.txt", "notes.txt"}));
            // The special entry has to go before the next pass writes A.TXT again, since opening a
            // FIFO for writing can block until a reader comes. After a rename pass, removing d.txt
            // frees the name for the next one; after a delete pass it does not exist, which is no
            // error.
            std::filesystem::remove(special);
            std::filesystem::remove(tree.hostPath("C:\\WORK\\d.txt"));
        }
    }
}

TEST_F(DeleteRenameTest, RenameShowsBothNamesUpperCasedAndGivesTheFileTheTypedCase) {
    startIn("C:\\WORK", "D:\\BAK");
    setQuery(1);
    prefs.PrefQueryRename = 1;
    selectFiles(*win, 0, {"notes.txt"});
    ui.expectInputBox("Rename: NOTES.TXT\rTo: ", "Rename file", "Notes.bak");
    ui.expectMsgBox("Rename: NOTES.TXT\rTo: NOTES.BAK\r\rAre you sure?", 33, "Rename", IdOk,
                    [&] { EXPECT_EQ(win->DestFile, "C:\\WORK\\Notes.bak"); });
    win->cmdRename[0].click();
    EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"A.TXT", "Notes.bak", "SUB", "b.txt"}));
    EXPECT_EQ(tree.readFile("C:\\WORK\\Notes.bak"), "notes");
    EXPECT_TRUE(lists(win->File1, "Notes.bak"));
}

TEST_F(DeleteRenameTest, AnEmptyAnswerSkipsOnlyThatFile) {
    tree.writeFile("D:\\BAK\\one.txt", "1");
    tree.writeFile("D:\\BAK\\two.txt", "2");
    tree.writeFile("D:\\BAK\\three.txt", "3");
    startIn("C:\\WORK", "D:\\BAK");
    setQuery(1, 1);
    selectFiles(*win, 1, {"one.txt", "two.txt", "three.txt"});
    // List order: one, three, two.
    ui.expectInputBox("Rename: ONE.TXT\rTo: ", "Rename file", "uno.txt");
    ui.expectMsgBox("Rename: ONE.TXT\rTo: UNO.TXT\r\rAre you sure?", 33, "Rename", IdOk);
    // An empty answer ends the matter for three.txt with no confirmation, so the next box expected
    // is the input box for two.txt.
    ui.expectInputBox("Rename: THREE.TXT\rTo: ", "Rename file", "");
    ui.expectInputBox("Rename: TWO.TXT\rTo: ", "Rename file", "dos.txt");
    ui.expectMsgBox("Rename: TWO.TXT\rTo: DOS.TXT\r\rAre you sure?", 33, "Rename", IdOk);
    win->cmdRename[1].click();
    EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"dos.txt", "three.txt", "uno.txt"}));
    EXPECT_EQ(tree.readFile("D:\\BAK\\dos.txt"), "2");
    EXPECT_EQ(win->File2.listCount(), 3);
    EXPECT_TRUE(lists(win->File2, "uno.txt"));
}

TEST_F(DeleteRenameTest, ARenameThatChangesOnlyTheCaseWorks) {
    startIn("C:\\WORK", "D:\\BAK");
    // The inode number stays the same through a rename but not through a copy and delete, so it
    // shows that the very same file got the new name.
    const ino_t before = inode("C:\\WORK\\notes.txt");
    // Each step starts from the result of the one before: notes.txt becomes NOTES.txt, then
    // NOTES.TXT, then notes.txt again. The target already exists when case is ignored, and has to
    // be recognised as the file being renamed and not refused with EEXIST.
    for (const char* typed : {"NOTES.txt", "NOTES.TXT", "notes.txt"}) {
        SCOPED_TRACE(typed);
        win->Refresh1();
        selectFiles(*win, 0, {win->File1.list(2)});  // A.TXT, b.txt, then the notes in whatever case
        ASSERT_EQ(win->List1Selected.listCount(), 1);
        ui.expectInputBox("Rename: NOTES.TXT\rTo: ", "Rename file", typed);
        win->cmdRename[0].click();
        ui.verifyAllShown();
        std::vector<std::string> want{"A.TXT", typed, "SUB", "b.txt"};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(namesIn("C:\\WORK"), want);
        EXPECT_EQ(inode(std::string("C:\\WORK\\") + typed), before);
    }
}

TEST_F(DeleteRenameTest, TypedNamesReachBelowThePaneButNeverAboveTheRootAndBadOnesAreRefused) {
    struct Case {
        std::string typed;
        const char* landsAt;  // nullptr: refused
        int err;
    };
    const Case cases[] = {
        {"SUB\\moved.txt", "C:\\WORK\\SUB\\moved.txt", 0},
        {"..\\up.txt", "C:\\up.txt", 0},
        {"..\\..\\..\\top.txt", "C:\\top.txt", 0},
        {"b.txt", nullptr, EEXIST},  // never onto another file
        {"B.TXT", nullptr, EEXIST},
        {"a/b", nullptr, EINVAL},
        {std::string("a\0b", 3), nullptr, EINVAL},
        {"SUB\\", nullptr, EINVAL},
        {"NOPE\\x.txt", nullptr, ENOENT},
    };
    startIn("C:\\WORK", "D:\\BAK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An accepted name moved A.TXT away in the previous case, so it is written again and the
        // pane re-read before it can be selected.
        tree.writeFile("C:\\WORK\\A.TXT", "aaa");
        win->Refresh1();
        selectFiles(*win, 0, {"A.TXT"});
        ui.expectInputBox("Rename: A.TXT\rTo: ", "Rename file", c.typed);
        if (!c.landsAt) {
            // The failure box carries the system's reason; its code is what the test pins down.
            const Status why = c.err == EINVAL   ? ops::checkTypedName(c.typed)
                               : c.err == ENOENT ? Status(Error::custom("The directory C:\\WORK\\NOPE does not exist"))
                                                 : Status(Error::fromErrno(c.err));
            ui.expectMsgBox("Cannot rename A.TXT\r" + why.error().reason, 48, "Rename");
        }
        win->cmdRename[0].click();
        ui.verifyAllShown();
        if (c.landsAt) {
            EXPECT_EQ(tree.readFile(c.landsAt), "aaa");
            EXPECT_FALSE(tree.exists("C:\\WORK\\A.TXT"));
            std::filesystem::remove(tree.hostPath(c.landsAt));
        } else {
            EXPECT_EQ(tree.readFile("C:\\WORK\\A.TXT"), "aaa");
            EXPECT_EQ(tree.readFile("C:\\WORK\\b.txt"), "bbb");
        }
    }
}

}  // namespace
}  // namespace k32::test
