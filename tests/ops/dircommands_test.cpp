// Create directory and rename directory: boxes, Cancel in the input box versus
// in the confirmation, roots, typed paths, and the pane following a renamed
// open directory.

#include <filesystem>

#include "opsfixture.h"
#include "platform/dospath.h"
#include "platform/ui.h"

namespace k32::test {
namespace {

// Presses the create and rename directory buttons and checks the prompts, the disk and where the
// panes stand afterwards. SetUp builds C:\Work and opens the window last, so a directory that a
// test makes later is missing from the pane until a re-read; several tests use such a directory to
// tell whether one took place. The mixed case of Work matters too, because prompts upper-case some
// names while paths keep the case of the disk. Rows of the directory list are addressed by index:
// 0 is the first subdirectory, -1 the open directory and -2 its parent.
class DirCommandsTest : public OpsTest {
protected:
    void SetUp() override {
        tree.writeFile("C:\\Work\\notes.txt", "notes");
        tree.mkdir("C:\\Work\\Old\\Deep");
        tree.writeFile("C:\\Work\\Old\\Deep\\keep.txt", "keep");
        tree.mkdir("C:\\Work\\Other");
        tree.mkdir("D:\\BAK");
        startIn("C:\\Work", "D:\\BAK");
    }
    bool isDir(const std::string& dos) const { return std::filesystem::is_directory(tree.hostPath(dos)); }
};

TEST_F(DirCommandsTest, CreateAsksWithTheTypedNameAndMakesItInTheTypedCase) {
    setQuery(1);
    prefs.PrefQueryCreate = 1;
    ui.expectInputBox("Name new directory to be created in C:\\WORK", "Make new directory", "Reports");
    // The confirmation upper-cases the typed name but shows the pane's directory as it is, unlike
    // the input box before it. DestFile is complete by then, in the typed case, and the pointer is
    // already busy.
    ui.expectMsgBox("Create Directory: REPORTS\rIn: C:\\Work\r\rAre you sure?", 33, "Create Directory", IdOk, [&] {
        EXPECT_EQ(win->mousePointer(), MousePointer::Hourglass);
        EXPECT_EQ(win->DestFile, "C:\\Work\\Reports");
    });
    win->cmdMakeDir[0].click();
    EXPECT_TRUE(isDir("C:\\Work\\Reports"));
    EXPECT_TRUE(lists(win->Dir1, "Reports"));
    EXPECT_EQ(win->mousePointer(), MousePointer::Default);
}

// A root's path already ends in a backslash, so joining must give D:\NEW and not a doubled one.
// Other\Inner makes one new level, as Other exists from SetUp.
TEST_F(DirCommandsTest, CreateInARootAndBelowTheDirectoryThroughABackslash) {
    ASSERT_TRUE(win->Dir2.setPath("D:\\"));
    ui.expectInputBox("Name new directory to be created in D:\\", "Make new directory", "NEW");
    win->cmdMakeDir[1].click();
    EXPECT_EQ(win->DestFile, "D:\\NEW");
    EXPECT_TRUE(isDir("D:\\NEW"));
    EXPECT_TRUE(lists(win->Dir2, "NEW"));
    ui.expectInputBox("Name new directory to be created in C:\\WORK", "Make new directory", "Other\\Inner");
    win->cmdMakeDir[0].click();
    EXPECT_TRUE(isDir("C:\\Work\\Other\\Inner"));
}

TEST_F(DirCommandsTest, CancelInTheInputBoxDoesNothingCancelInTheConfirmationStillReReads) {
    setQuery(1, 1);
    tree.mkdir("C:\\Work\\Outside");  // appears only on a re-read
    ui.expectInputBox("Name new directory to be created in C:\\WORK", "Make new directory", "");
    win->cmdMakeDir[0].click();
    EXPECT_FALSE(lists(win->Dir1, "Outside"));
    EXPECT_EQ(win->mousePointer(), MousePointer::Default);

    ui.expectInputBox("Name new directory to be created in C:\\WORK", "Make new directory", "Reports");
    ui.expectMsgBox("Create Directory: REPORTS\rIn: C:\\Work\r\rAre you sure?", 33, "Create Directory", IdCancel);
    win->cmdMakeDir[0].click();
    EXPECT_FALSE(tree.exists("C:\\Work\\Reports"));
    // Outside has turned up although nothing was created: once the confirmation is reached, the
    // re-read follows even after Cancel.
    EXPECT_TRUE(lists(win->Dir1, "Outside"));
    EXPECT_EQ(win->mousePointer(), MousePointer::Default);
}

TEST_F(DirCommandsTest, AFailedCreateIsReportedAndThePaneReRead) {
    struct Case {
        std::string typed;
        int err;
    };
    const Case cases[] = {
        {"OTHER", EEXIST},  // exists, in another case
        {"notes.txt", EEXIST},
        {"Gone\\Inner", ENOENT},
        {"a/b", EINVAL},
        {"Other\\", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The position of c in the array numbers the directory, Late0 to Late4. Each is made
        // behind the pane's back, so finding it listed after the failure proves a re-read in that
        // very case.
        tree.mkdir("C:\\Work\\Late" + std::to_string(&c - cases));
        ui.expectInputBox("Name new directory to be created in C:\\WORK", "Make new directory", c.typed);
        // Rows with EINVAL take their reason from checkTypedName, the others from the error code,
        // so the box text is not spelled out here.
        const Status why = c.err == EINVAL ? ops::checkTypedName(c.typed) : Status(Error::fromErrno(c.err));
        ui.expectMsgBox("Cannot create directory " + dospath::upper(c.typed) + "\r" + why.error().reason, 48,
                        "Create Directory");
        win->cmdMakeDir[0].click();
        ui.verifyAllShown();
        EXPECT_TRUE(lists(win->Dir1, "Late" + std::to_string(&c - cases)));
    }
    EXPECT_EQ(namesIn("C:\\Work"), (std::vector<std::string>{"Late0", "Late1", "Late2", "Late3", "Late4", "Old",
                                                              "Other", "notes.txt"}));
}

TEST_F(DirCommandsTest, RenameDirWithAnEmptyAnswerDoesNothingAtAll) {
    tree.mkdir("C:\\Work\\Outside");
    win->Dir1.setListIndex(0);
    ui.expectInputBox("Rename: C:\\WORK\\OLD\rTo: ", "Rename directory", "");
    win->cmdRenameDir[0].click();
    EXPECT_TRUE(isDir("C:\\Work\\Old"));
    EXPECT_FALSE(lists(win->Dir1, "Outside")) << "not re-read";
}

// The typed name is taken from the parent of the renamed directory: Old in C:\Work becomes
// C:\Work\Archive. The pane stays on C:\Work, since what was renamed lies below it.
TEST_F(DirCommandsTest, RenameDirRenamesTheHighlightedSubdirectoryBesideItself) {
    setQuery(1);
    prefs.PrefQueryRename = 1;
    win->Dir1.setListIndex(0);  // Old
    ui.expectInputBox("Rename: C:\\WORK\\OLD\rTo: ", "Rename directory", "Archive");
    ui.expectMsgBox("Rename Directory: C:\\WORK\\OLD\rTo: ARCHIVE\r\rAre you sure?", 33, "Rename Directory", IdOk);
    win->cmdRenameDir[0].click();
    EXPECT_EQ(tree.readFile("C:\\Work\\Archive\\Deep\\keep.txt"), "keep");
    EXPECT_FALSE(tree.exists("C:\\Work\\Old"));
    EXPECT_TRUE(lists(win->Dir1, "Archive"));
    EXPECT_EQ(win->Dir1.path(), "C:\\Work");
}

TEST_F(DirCommandsTest, CancelInTheRenameConfirmationRenamesNothingButReReads) {
    setQuery(1, 1);
    tree.mkdir("C:\\Work\\Outside");
    win->Dir1.setListIndex(0);
    ui.expectInputBox("Rename: C:\\WORK\\OLD\rTo: ", "Rename directory", "Archive");
    ui.expectMsgBox("Rename Directory: C:\\WORK\\OLD\rTo: ARCHIVE\r\rAre you sure?", 33, "Rename Directory",
                    IdCancel);
    win->cmdRenameDir[0].click();
    EXPECT_TRUE(isDir("C:\\Work\\Old"));
    EXPECT_TRUE(lists(win->Dir1, "Outside"));
}

TEST_F(DirCommandsTest, APaneOpenOnTheRenamedDirectoryOrBelowItFollowsIt) {
    struct Case {
        const char* open;   // the pane's directory
        int highlighted;    // the directory list entry renamed
        const char* typed;
        const char* opensAfter;
    };
    // In the second case -2 picks Old, the parent of the open Deep, so the pane must move to
    // Renamed\Deep. In the last, ..\..\Deeper starts from C:\Work\Old, where Deep lies, and climbs
    // through C:\Work to C:\, giving C:\Deeper.
    const Case cases[] = {
        {"C:\\Work\\Old", -1, "Renamed", "C:\\Work\\Renamed"},
        {"C:\\Work\\Old\\Deep", -2, "Renamed", "C:\\Work\\Renamed\\Deep"},
        {"C:\\Work\\Old", -1, "OLD", "C:\\Work\\OLD"},  // only the case changes
        {"C:\\Work\\Old\\Deep", -1, "..\\..\\Deeper", "C:\\Deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opensAfter);
        std::filesystem::remove_all(tree.hostPath("C:\\Work"));
        std::filesystem::remove_all(tree.hostPath("C:\\Deeper"));
        // Earlier cases renamed the directories, so the tree is removed and SetUp called by hand
        // to rebuild it and start the window again. Removing C:\Deeper when it does not exist is
        // no error.
        SetUp();
        ASSERT_TRUE(win->Dir1.setPath(c.open));
        ASSERT_TRUE(win->Dir2.setPath(c.open));  // the other pane follows too
        win->Dir1.setListIndex(c.highlighted);
        // Has to be read before the click, because the rename changes the entry.
        const std::string h = win->Dir1.list(c.highlighted);
        ui.expectInputBox("Rename: " + dospath::upper(h) + "\rTo: ", "Rename directory", c.typed);
        win->cmdRenameDir[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(win->Dir1.path(), c.opensAfter);
        EXPECT_EQ(win->File1.path(), c.opensAfter);
        EXPECT_EQ(win->Dir2.path(), c.opensAfter);
        EXPECT_TRUE(std::filesystem::is_directory(tree.hostPath(c.opensAfter)));
    }
}

TEST_F(DirCommandsTest, RenameDirRefusesADriveRootAndBadNames) {
    struct Case {
        const char* open;
        int highlighted;
        std::string typed;
        std::string reason;
    };
    const Case cases[] = {
        {"C:\\Work", -2, "NEWROOT", "A drive's root cannot be renamed"},
        {"C:\\Work", 0, "Other", reason(EEXIST)},
        {"C:\\Work", 0, "x/y", ops::checkTypedName("x/y").error().reason},
        {"C:\\Work", 0, "x\\", ops::checkTypedName("x\\").error().reason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(win->Dir1.setPath(c.open));
        win->Dir1.setListIndex(c.highlighted);
        const std::string shown = dospath::upper(win->Dir1.list(c.highlighted));
        // The input box comes first in each case, the root included; the refusal follows the
        // answer.
        ui.expectInputBox("Rename: " + shown + "\rTo: ", "Rename directory", c.typed);
        ui.expectMsgBox("Cannot rename directory " + shown + "\r" + c.reason, 48, "Rename Directory");
        win->cmdRenameDir[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(win->Dir1.path(), c.open);
        EXPECT_EQ(namesIn("C:\\Work"), (std::vector<std::string>{"Old", "Other", "notes.txt"}));
    }
}

}  // namespace
}  // namespace k32::test
