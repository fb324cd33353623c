// The frame every file command shares: the "No file selected" test, the walk,
// the path procedures, the confirmation rule for every command, the busy
// pointer and the re-read after the walk.

#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "opsfixture.h"
#include "platform/ui.h"

namespace k32::test {
namespace {

// Runs the file commands, and in places the directory commands, through the steps they have in
// common, mostly from tables that pair a command with its expected boxes and effects. A command
// goes from the current entry test to bringing the selection list up to date, then to the walk
// with its path procedures and confirmations, and ends with a re-read. Files written after a
// refresh serve as probes: a pane that lists one has been re-read. SetUp also pairs the extension
// TXT with C:\BIN\NOP.EXE, and run and view are judged by the recorded starts of stub programs.
class FrameTest : public OpsTest {
protected:
    void SetUp() override {
        tree.writeFile("C:\\WORK\\A.TXT", "aaa");
        tree.writeFile("C:\\WORK\\b.txt", "bbb");
        tree.writeFile("C:\\WORK\\C.DOC", "ccc");
        tree.mkdir("C:\\WORK\\SUB");
        tree.writeFile("D:\\BAK\\Z.TXT", "zzz");
        tree.writeFile("C:\\APP\\Korvo32.dat", "TXT\r\nC:\\BIN\\NOP.EXE\r\n");
        stubAt("C:\\BIN\\NOP.EXE");
        startIn("C:\\WORK", "D:\\BAK");
    }
};

using Press = void (FileCommands::*)(int);

struct FileCommand {
    const char* name;
    Press press;
};

// AnEmptySelectionOnlyReReadsThePaneTheCommandNames picks entries by position: 0 copy, 1 move, 2
// delete, 3 rename, 5 view. Reordering or inserting rows here changes which command its cases
// test.
const FileCommand kFileCommands[] = {
    {"copy", &FileCommands::cmdCopy_Click}, {"move", &FileCommands::cmdMove_Click},
    {"delete", &FileCommands::cmdDelete_Click}, {"rename", &FileCommands::cmdRename_Click},
    {"run", &FileCommands::cmdRun_Click}, {"view", &FileCommands::cmdView_Click},
};

TEST_F(FrameTest, WithoutACurrentEntryEveryFileCommandSaysSoAndDoesNothingElse) {
    for (int pane : {0, 1}) {
        for (const FileCommand& c : kFileCommands) {
            SCOPED_TRACE(std::string(c.name) + " in pane " + std::to_string(pane));
            win->Refresh1();
            win->Refresh2();
            // Selected rows but no current entry: the test looks at the current entry only.
            selectFiles(*win, pane, {pane == 0 ? "A.TXT" : "Z.TXT"});
            win->pane(pane).File.setListIndex(-1);
            tree.writeFile("C:\\WORK\\NEW.TXT");
            tree.writeFile("D:\\BAK\\NEW.TXT");
            // The pointer is still the default one inside the box, which puts this test ahead of
            // the switch to busy.
            ui.expectMsgBox("No file selected", MbOkOnly, "Error", IdOk,
                            [&] { EXPECT_EQ(win->mousePointer(), MousePointer::Default); });
            ((*ops).*c.press)(pane);
            ui.verifyAllShown();
            EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"A.TXT", "C.DOC", "NEW.TXT", "SUB", "b.txt"}));
            EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"NEW.TXT", "Z.TXT"}));
            EXPECT_FALSE(lists(win->File1, "NEW.TXT")) << "left pane re-read";
            EXPECT_FALSE(lists(win->File2, "NEW.TXT")) << "right pane re-read";
            EXPECT_EQ(win->List1Selected.listCount() + win->List2Selected.listCount(), 1);
            EXPECT_EQ(win->mousePointer(), MousePointer::Default);
            EXPECT_EQ(recorded().size(), 0u);
            // The next pass refreshes both panes; a NEW.TXT left over would be listed from the
            // start and look like a re-read.
            std::filesystem::remove(tree.hostPath("C:\\WORK\\NEW.TXT"));
            std::filesystem::remove(tree.hostPath("D:\\BAK\\NEW.TXT"));
        }
    }
}

// A.TXT is in the selection list while the rows show b.txt. Each command has to take the rows as
// they stand when it is pressed; working from the old list would delete or move A.TXT.
TEST_F(FrameTest, EveryFileCommandActsOnWhatThePaneShowsSelectedAfterAKeyboardSelection) {
    launcher->setAliasCandidates("notepad.exe", {"k32-notepad"});
    stubOnPath("k32-notepad");
    const std::string bHost = tree.hostPath("C:\\WORK\\b.txt");
    struct Case {
        const char* name;
        Press press;
        std::function<void()> expectBoxes;
        std::function<void()> check;  // acted on b.txt, left A.TXT
    };
    // Rename has an empty check because its box already names B.TXT, and the empty answer leaves
    // the file alone.
    const std::vector<Case> cases = {
        {"copy", &FileCommands::cmdCopy_Click, [] {},
         [&] { EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"Z.TXT", "b.txt"})); }},
        {"move", &FileCommands::cmdMove_Click, [] {},
         [&] {
             EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"Z.TXT", "b.txt"}));
             EXPECT_TRUE(tree.exists("C:\\WORK\\A.TXT"));
         }},
        {"delete", &FileCommands::cmdDelete_Click, [] {},
         [&] { EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"A.TXT", "C.DOC", "SUB"})); }},
        {"rename", &FileCommands::cmdRename_Click,
         [&] { ui.expectInputBox("Rename: B.TXT\rTo: ", "Rename file", ""); }, [] {}},
        {"run", &FileCommands::cmdRun_Click, [] {},
         [&] {
             EXPECT_EQ(recorded(), (std::vector<std::vector<std::string>>{{tree.hostPath("C:\\BIN\\NOP.EXE"), bHost}}));
         }},
        {"view", &FileCommands::cmdView_Click, [] {},
         [&] {
             // The run case has just recorded a start, so expecting one here relies on recorded()
             // not returning what was read before. The result is kept in a variable so that both
             // checks see the same read.
             const auto r = recorded();
             ASSERT_EQ(r.size(), 1u);
             EXPECT_EQ(r[0].back(), bHost);
         }},
    };
    // Puts back what a case took away and clears its copies, so that the next one finds A.TXT and
    // b.txt on the left and neither on the right. The content x is enough, since the checks look
    // at names and starts.
    auto restore = [&] {
        std::error_code ec;
        for (const char* n : {"A.TXT", "b.txt"}) {
            std::filesystem::remove(tree.hostPath(std::string("D:\\BAK\\") + n), ec);
            if (!tree.exists(std::string("C:\\WORK\\") + n)) tree.writeFile(std::string("C:\\WORK\\") + n, "x");
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win->Refresh1();
        win->Refresh2();
        selectFiles(*win, 0, {"A.TXT"});
        const std::string summary = win->LblDirInfo1.caption();
        // markFiles changes the highlighted rows without telling the selection list, as a keyboard
        // selection does, whereas selectFiles brings both into line.
        markFiles(*win, 0, {"b.txt"});
        // Between commands the selection list lags behind the keyboard, and the summary with it.
        ASSERT_EQ(win->List1Selected.items(), std::vector<std::string>{"A.TXT"});
        EXPECT_EQ(win->LblDirInfo1.caption(), summary);
        c.expectBoxes();
        ((*ops).*c.press)(0);
        ui.verifyAllShown();
        c.check();
        restore();
    }
}

TEST_F(FrameTest, NoCurrentEntryLeavesALaggingSelectionListAndTheSummaryAlone) {
    selectFiles(*win, 0, {"A.TXT"});
    const std::string summary = win->LblDirInfo1.caption();
    markFiles(*win, 0, {"b.txt"});
    win->File1.setListIndex(-1);
    ui.expectMsgBox("No file selected", MbOkOnly, "Error");
    win->cmdDelete[0].click();
    ui.verifyAllShown();
    EXPECT_EQ(win->List1Selected.items(), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(win->LblDirInfo1.caption(), summary);
    EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"A.TXT", "C.DOC", "SUB", "b.txt"}));
}

// A current entry with nothing selected passes the first test, and the walk has no turns, so no
// box appears even with PrefQuery and PrefQueryAll on. What remains is the re-read.
TEST_F(FrameTest, AnEmptySelectionOnlyReReadsThePaneTheCommandNames) {
    struct Case {
        FileCommand command;
        int pane;
        int reread;
    };
    // Copy and move name the opposite pane, where their files land; delete, rename and view name
    // their own. Copy in pane 0 therefore expects 1, delete in pane 0 expects 0.
    const Case cases[] = {
        {kFileCommands[0], 0, 1}, {kFileCommands[0], 1, 0}, {kFileCommands[1], 0, 1}, {kFileCommands[1], 1, 0},
        {kFileCommands[2], 0, 0}, {kFileCommands[2], 1, 1}, {kFileCommands[3], 0, 0}, {kFileCommands[3], 1, 1},
        {kFileCommands[5], 0, 0}, {kFileCommands[5], 1, 1},
    };
    setQuery(1, 1);  // would ask for any file
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command.name) + " in pane " + std::to_string(c.pane));
        win->Refresh1();
        win->Refresh2();
        win->pane(c.pane).File.setListIndex(0);
        ASSERT_EQ(win->pane(c.pane).ListSelected.listCount(), 0);
        // The files are not removed between cases, so each case gets its own name, N0.TXT to
        // N9.TXT; a name used earlier would already be listed after the refresh.
        const std::string fresh = "N" + std::to_string(&c - cases) + ".TXT";
        tree.writeFile("C:\\WORK\\" + fresh);
        tree.writeFile("D:\\BAK\\" + fresh);
        ((*ops).*c.command.press)(c.pane);
        EXPECT_EQ(lists(win->pane(c.reread).File, fresh), true) << "the named pane is re-read";
        EXPECT_EQ(lists(win->pane(1 - c.reread).File, fresh), false) << "the other pane is left";
        EXPECT_EQ(win->mousePointer(), MousePointer::Default);
    }
}

TEST_F(FrameTest, AnIndexOtherThanZeroOrOneDoesNothing) {
    const size_t shown = ui.log().size();
    for (const FileCommand& c : kFileCommands)
        for (int index : {-1, 2}) ((*ops).*c.press)(index);
    ops->cmdMakeDir_Click(2);
    ops->cmdRenameDir_Click(-1);
    EXPECT_EQ(ui.log().size(), shown);
    EXPECT_EQ(namesIn("C:\\WORK"), (std::vector<std::string>{"A.TXT", "C.DOC", "SUB", "b.txt"}));
}

TEST_F(FrameTest, SourcePathUpperCasesTheNameOnlyAndTargetPathKeepsTheRow) {
    tree.writeFile("C:\\readme.txt");
    tree.writeFile("C:\\Work2\\Mixed.Txt");
    tree.writeFile("D:\\lower.txt");
    struct Case {
        const char* leftDir;
        const char* rightDir;
        int pane;
        const char* row;
        const char* source;
        const char* dest;
    };
    // Mixed.Txt in C:\Work2 gives the source C:\Work2\MIXED.TXT, with the directory's case kept,
    // and the target D:\Mixed.Txt. Roots appear on either side because their paths already end in
    // a backslash that must not be doubled. In pane 1 the source and target directories swap.
    const Case cases[] = {
        {"C:\\", "D:\\BAK", 0, "readme.txt", "C:\\README.TXT", "D:\\BAK\\readme.txt"},
        {"C:\\WORK", "D:\\", 0, "A.TXT", "C:\\WORK\\A.TXT", "D:\\A.TXT"},
        {"C:\\Work2", "D:\\", 0, "Mixed.Txt", "C:\\Work2\\MIXED.TXT", "D:\\Mixed.Txt"},
        {"C:\\WORK", "D:\\", 1, "lower.txt", "D:\\LOWER.TXT", "C:\\WORK\\lower.txt"},
        {"C:\\", "D:\\BAK", 1, "Z.TXT", "D:\\BAK\\Z.TXT", "C:\\Z.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(win->Dir1.setPath(c.leftDir));
        ASSERT_TRUE(win->Dir2.setPath(c.rightDir));
        selectFiles(*win, c.pane, {c.row});
        ASSERT_EQ(win->pane(c.pane).ListSelected.listCount(), 1);
        if (c.pane == 0) {
            // The argument is a row of the selection list, here the only one. The results go to
            // two places: SourceFile in prefs, DestFile in the window.
            ops->SPath1Check(0);
            ops->DPath1Check(0);
        } else {
            ops->SPath2Check(0);
            ops->DPath2Check(0);
        }
        EXPECT_EQ(prefs.SourceFile, c.source);
        EXPECT_EQ(win->DestFile, c.dest);
    }
}

// One command driven through the rule: what it asks, how it is undone when
// it went ahead without asking, and whether it went ahead.
struct RuleCase {
    const char* name;
    // Points at the command's own switch, so one loop can set and test it for any command; two
    // commands may share a switch, as run and view do.
    int16_t Prefs::*own;
    std::function<void()> press;
    std::function<void(bool asks)> expectBoxes;
    std::function<bool()> acted;
    std::function<void()> undo;
};

// Eight commands go through 27 settings each, 216 passes. The value 2 is there to show that a
// switch counts at exactly 1, not at any value other than 0: PrefQuery 1 with PrefQueryAll 0 and
// the own switch 2 does not ask.
TEST_F(FrameTest, EveryCommandAsksExactlyWhenQueryAndQueryAllOrItsOwnSwitchAreOne) {
    launcher->setAliasCandidates("notepad.exe", {"k32-notepad"});
    stubOnPath("k32-notepad");
    const std::string copied = "D:\\BAK\\A.TXT";
    // Expected confirmations are answered with Cancel, so acted() must be false when a box was due
    // and the tree needs no undo. The input boxes of rename and of the directory commands come up
    // in every pass, as they ask for a name and not for consent.
    const std::vector<RuleCase> cases = {
        {"copy", &Prefs::PrefQueryCopy, [&] { win->cmdCopy[0].click(); },
         [&](bool asks) {
             if (asks) ui.expectMsgBox("Copy: A.TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Copy", IdCancel);
         },
         [&] { return tree.exists(copied); }, [&] { std::filesystem::remove(tree.hostPath(copied)); }},
        {"move", &Prefs::PrefQueryMove, [&] { win->cmdMove[0].click(); },
         [&](bool asks) {
             if (asks) ui.expectMsgBox("Move: A.TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Move", IdCancel);
         },
         [&] { return !tree.exists("C:\\WORK\\A.TXT"); },
         [&] { std::filesystem::rename(tree.hostPath(copied), tree.hostPath("C:\\WORK\\A.TXT")); }},
        {"delete", &Prefs::PrefQueryDelete, [&] { win->cmdDelete[0].click(); },
         [&](bool asks) {
             if (asks) ui.expectMsgBox("Delete: A.TXT\r\rAre you sure?", 33, "Delete", IdCancel);
         },
         [&] { return !tree.exists("C:\\WORK\\A.TXT"); }, [&] { tree.writeFile("C:\\WORK\\A.TXT", "aaa"); }},
        {"rename", &Prefs::PrefQueryRename, [&] { win->cmdRename[0].click(); },
         [&](bool asks) {
             ui.expectInputBox("Rename: A.TXT\rTo: ", "Rename file", "B2.TXT");
             if (asks) ui.expectMsgBox("Rename: A.TXT\rTo: B2.TXT\r\rAre you sure?", 33, "Rename", IdCancel);
         },
         [&] { return tree.exists("C:\\WORK\\B2.TXT"); },
         [&] {
             std::filesystem::rename(tree.hostPath("C:\\WORK\\B2.TXT"), tree.hostPath("C:\\WORK\\A.TXT"));
         }},
        {"run", &Prefs::PrefQueryRun, [&] { win->cmdRun[0].click(); },
         [&](bool asks) {
             if (asks) ui.expectMsgBox("Run file: A.TXT\r\rAre you sure?", 33, "Run file", IdCancel);
         },
         [&] { return recorded().size() == 1; }, [] {}},
        {"view", &Prefs::PrefQueryRun, [&] { win->cmdView[0].click(); },
         [&](bool asks) {
             if (asks) ui.expectMsgBox("View file: A.TXT\r\rAre you sure?", 33, "View file", IdCancel);
         },
         [&] { return recorded().size() == 1; }, [] {}},
        {"create directory", &Prefs::PrefQueryCreate, [&] { win->cmdMakeDir[0].click(); },
         [&](bool asks) {
             ui.expectInputBox("Name new directory to be created in C:\\WORK", "Make new directory", "NEWDIR");
             if (asks)
                 ui.expectMsgBox("Create Directory: NEWDIR\rIn: C:\\WORK\r\rAre you sure?", 33, "Create Directory",
                                 IdCancel);
         },
         [&] { return tree.exists("C:\\WORK\\NEWDIR"); },
         [&] { std::filesystem::remove(tree.hostPath("C:\\WORK\\NEWDIR")); }},
        {"rename directory", &Prefs::PrefQueryRename, [&] { win->cmdRenameDir[0].click(); },
         [&](bool asks) {
             ui.expectInputBox("Rename: C:\\WORK\\SUB\rTo: ", "Rename directory", "SUB9");
             if (asks)
                 ui.expectMsgBox("Rename Directory: C:\\WORK\\SUB\rTo: SUB9\r\rAre you sure?", 33, "Rename Directory",
                                 IdCancel);
         },
         [&] { return tree.exists("C:\\WORK\\SUB9"); },
         [&] { std::filesystem::rename(tree.hostPath("C:\\WORK\\SUB9"), tree.hostPath("C:\\WORK\\SUB")); }},
    };
    // PrefQueryPack and PrefQueryUnpack belong to none of the cases but are switched on as well,
    // so a command that looked at them would ask when it should not.
    int16_t Prefs::*const switches[] = {&Prefs::PrefQueryCopy,   &Prefs::PrefQueryMove, &Prefs::PrefQueryDelete,
                                        &Prefs::PrefQueryRename, &Prefs::PrefQueryRun,  &Prefs::PrefQueryCreate,
                                        &Prefs::PrefQueryPack,   &Prefs::PrefQueryUnpack};
    for (const RuleCase& c : cases) {
        for (int query : {0, 1, 2}) {
            for (int all : {0, 1, 2}) {
                for (int own : {0, 1, 2}) {
                    SCOPED_TRACE(std::string(c.name) + ": PrefQuery " + std::to_string(query) + ", PrefQueryAll " +
                                 std::to_string(all) + ", own " + std::to_string(own));
                    // Every other command's switch on: only the command's own may count.
                    for (auto s : switches) prefs.*s = 1;
                    // Must follow the loop above, which has just set this switch to 1 along with
                    // the rest.
                    prefs.*c.own = int16_t(own);
                    setQuery(query, all);
                    const bool asks = query == 1 && (all == 1 || own == 1);
                    EXPECT_EQ(confirmationHolds(prefs, prefs.*c.own), asks);

                    win->Refresh1();
                    win->Refresh2();
                    selectFiles(*win, 0, {"A.TXT"});
                    win->Dir1.setListIndex(0);  // SUB, for rename directory
                    c.expectBoxes(asks);
                    c.press();
                    ui.verifyAllShown();
                    EXPECT_EQ(c.acted(), !asks);
                    // Undo assumes the command went ahead; moving back a file that was never moved
                    // would make std::filesystem::rename throw.
                    if (!asks) c.undo();
                }
            }
        }
    }
}

// A name's carriage return or line feed would break a prompt's line and make
// it read as another name; its tab would shift the text. They are shown as
// pictures wherever a name or a directory goes into a box, and the command
// still acts on the name's own bytes.
TEST_F(FrameTest, NamesAndDirectoriesInBoxesShowTheirControlCharactersAsPictures) {
    tree.writeFile("C:\\WORK\\new\nline.txt", "nl");
    tree.mkdir("D:\\B\rK");
    startIn("C:\\WORK", "D:\\");
    ASSERT_TRUE(win->Dir2.setPath("D:\\B\rK"));  // a settings file cannot hold it
    launcher->setAliasCandidates("notepad.exe", {"k32-notepad"});
    stubOnPath("k32-notepad");
    const std::string name = "NEW\u240ALINE.TXT";
    const std::string target = "D:\\B\u240DK";
    struct Case {
        Press press;
        std::function<void()> expectBoxes;
    };
    // The confirmations are all cancelled, so the same file is there for the next command. Rename
    // shows that the typed name is treated alike: its tab appears as a picture and the rest in
    // upper case.
    const Case cases[] = {
        {&FileCommands::cmdCopy_Click,
         [&] { ui.expectMsgBox("Copy: " + name + "\rTo: " + target + "\r\rAre you sure?", 33, "Copy", IdCancel); }},
        {&FileCommands::cmdMove_Click,
         [&] { ui.expectMsgBox("Move: " + name + "\rTo: " + target + "\r\rAre you sure?", 33, "Move", IdCancel); }},
        {&FileCommands::cmdDelete_Click,
         [&] { ui.expectMsgBox("Delete: " + name + "\r\rAre you sure?", 33, "Delete", IdCancel); }},
        {&FileCommands::cmdRename_Click,
         [&] {
             ui.expectInputBox("Rename: " + name + "\rTo: ", "Rename file", "tab\tname.txt");
             ui.expectMsgBox("Rename: " + name + "\rTo: TAB\u2409NAME.TXT\r\rAre you sure?", 33, "Rename", IdCancel);
         }},
        {&FileCommands::cmdRun_Click,
         [&] { ui.expectMsgBox("Run file: " + name + "\r\rAre you sure?", 33, "Run file", IdCancel); }},
        {&FileCommands::cmdView_Click,
         [&] { ui.expectMsgBox("View file: " + name + "\r\rAre you sure?", 33, "View file", IdCancel); }},
    };
    setQuery(1, 1);
    for (const Case& c : cases) {
        selectFiles(*win, 0, {"new\nline.txt"});
        c.expectBoxes();
        ((*ops).*c.press)(0);
        ui.verifyAllShown();
    }
    // Copied for real, then copied again onto itself: the replace box and the failure box.
    setQuery(0);
    selectFiles(*win, 0, {"new\nline.txt"});
    win->cmdCopy[0].click();
    // The copy is looked up under its real bytes, line feed and carriage return included, which
    // shows that the pictures exist in the boxes and not on disk.
    ASSERT_TRUE(tree.exists("D:\\B\rK\\new\nline.txt"));
    // Write protection makes the second copy fail, and its reason quotes the target in its own
    // case but with the picture for the line feed.
    ASSERT_EQ(::chmod(tree.hostPath("D:\\B\rK\\new\nline.txt").c_str(), 0444), 0);
    selectFiles(*win, 0, {"new\nline.txt"});
    ui.expectMsgBox("Cannot copy " + name + "\rThe target \"new\u240Aline.txt\" is read-only", MbExclamation, "Copy");
    win->cmdCopy[0].click();
    ui.verifyAllShown();
    // The directory commands name the pane's directory.
    win->Dir2.setListIndex(-1);
    // With index -1 the pane's open directory is the one to be renamed, so both prompts have to
    // show the carriage return in its name as a picture. Empty answers end both commands without a
    // further box.
    ui.expectInputBox("Name new directory to be created in " + target, "Make new directory", "");
    win->cmdMakeDir[1].click();
    ui.expectInputBox("Rename: " + target + "\rTo: ", "Rename directory", "");
    win->cmdRenameDir[1].click();
    ui.verifyAllShown();
    EXPECT_TRUE(tree.exists("C:\\WORK\\new\nline.txt"));
}

TEST_F(FrameTest, CancelSkipsOneFileTheOthersGoOnAndThePointerIsBusyMeanwhile) {
    prefs.PrefQueryCopy = 1;
    setQuery(1);
    selectFiles(*win, 0, {"A.TXT", "b.txt", "C.DOC"});
    auto busy = [&] { EXPECT_EQ(win->mousePointer(), MousePointer::Hourglass); };
    ui.expectMsgBox("Copy: A.TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Copy", IdOk, busy);
    ui.expectMsgBox("Copy: B.TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Copy", IdCancel, busy);
    ui.expectMsgBox("Copy: C.DOC\rTo: D:\\BAK\r\rAre you sure?", 33, "Copy", IdOk, busy);
    win->cmdCopy[0].click();
    // Cancel took out b.txt alone: C.DOC, which comes after it, was still asked about and copied.
    // With Z.TXT that makes the three rows of the right pane.
    EXPECT_EQ(namesIn("D:\\BAK"), (std::vector<std::string>{"A.TXT", "C.DOC", "Z.TXT"}));
    EXPECT_EQ(win->File2.listCount(), 3);
    EXPECT_EQ(win->mousePointer(), MousePointer::Default);
    // Each pass started again from OK; the source pane was left as it was.
    EXPECT_EQ(win->List1Selected.listCount(), 3);
}

}  // namespace
}  // namespace k32::test
