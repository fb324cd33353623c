// Pane navigation, the directory and selection summaries, the settings'
// effect on them, and the pane re-read after a command.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include "support/mainwinfixture.h"
#include "support/unprivileged.h"

namespace k32::test {
namespace {

// Drives both panes of the main window over a small real directory tree and checks the file lists,
// highlights, summary lines and message boxes that result. The fixture writes the tree and the
// settings file but does not open the window: a test adds what it needs, calls start(), then acts
// through the controls or the window's own methods. The left pane opens on C:\WORK, with three
// files of 600, 1000 and 900 bytes and two subdirectories, and the right one on the empty D:\BAK.
// Expected captions rest on those sizes, so changing a file here changes figures in many tests.
class PanesTest : public MainWindowTest {
protected:
    void SetUp() override {
        tree.writeFile("C:\\WORK\\A.TXT", std::string(600, 'a'));
        tree.writeFile("C:\\WORK\\b.txt", std::string(1000, 'b'));
        tree.writeFile("C:\\WORK\\C.DOC", std::string(900, 'c'));
        tree.mkdir("C:\\WORK\\SUB1");
        tree.mkdir("C:\\WORK\\SUB2");
        tree.mkdir("C:\\EMPTY");
        tree.mkdir("D:\\BAK");
        // The starting directories come from the settings file, so it has to be written before
        // start() for the panes to open on them.
        Prefs settings = plainSettings();
        settings.LastDir1 = "C:\\WORK";
        settings.LastDir2 = "D:\\BAK";
        writeSettings(settings);
    }
    // Changes the settings record in memory, not the file. It redraws nothing itself; the new
    // values show at the next action that consults them, so call it after start() and before that
    // action.
    void setSummaries(int selecting, int changing) {
        prefs.PrefSelectingFiles = int16_t(selecting);
        prefs.PrefChangingDir = int16_t(changing);
    }
};

TEST_F(PanesTest, DirectorySummaryCountsListedFilesAndSubdirectories) {
    start();
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 subdirectories, 2 Kb in 3 files");  // 2500 bytes
    EXPECT_TRUE(win->DirInfo1Shown);
    // The pattern leaves A.TXT and b.txt, 600 + 1000 bytes. Subdirectories are not filtered by it,
    // so their count stays at 2.
    win->cmbFile1Pattern.setListIndex(4);  // *.TXT: 1600 bytes
    win->Info1();
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 subdirectories, 2 Kb in 2 files");
    ASSERT_TRUE(win->Dir1.setPath("C:\\EMPTY"));
    EXPECT_EQ(win->LblDirInfo1.caption(), " 0 subdirectories, 0 Kb in 0 files");
    EXPECT_EQ(win->LblDirInfo2.caption(), " 0 subdirectories, 0 Kb in 0 files");
}

// When both settings are on, the directory summary wins over the selection summary; with both off
// the line is emptied. The three one-byte files total 3 bytes, which shows as 0 Kb while the file
// count is still 3.
TEST_F(PanesTest, OpeningADirectoryShowsWhatTheSettingsAsk) {
    struct Case {
        int selecting, changing;
        const char* shown;
    };
    const Case cases[] = {
        {1, 1, " 0 subdirectories, 0 Kb in 3 files"},
        {0, 1, " 0 subdirectories, 0 Kb in 3 files"},
        {1, 0, " 0 kb selected in 0 files"},
        {0, 0, ""},
    };
    tree.writeFile("C:\\SMALL\\X", "1");
    tree.writeFile("C:\\SMALL\\Y", "2");
    tree.writeFile("C:\\SMALL\\Z", "3");
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selecting) + "/" + std::to_string(c.changing));
        setSummaries(c.selecting, c.changing);
        // Going to C:\WORK first makes the next step a real change of directory in each round;
        // from the second round on, the pane would otherwise already be on C:\SMALL.
        ASSERT_TRUE(win->Dir1.setPath("C:\\WORK"));
        ASSERT_TRUE(win->Dir1.setPath("C:\\SMALL"));
        EXPECT_EQ(win->File1.path(), "C:\\SMALL");
        EXPECT_EQ(win->LblDirInfo1.caption(), c.shown);
    }
}

// A single click moves the highlight without opening the entry, so the summary it brings is still
// that of C:\WORK. Selecting A.TXT first puts the selection summary on the line, which is what
// lets a later click replace it.
TEST_F(PanesTest, ADirectoryClickShowsTheSummaryOnlyWhenBothSettingsAreOnAndItIsNotShown) {
    start();
    selectFiles(*win, 0, {"A.TXT"});
    EXPECT_EQ(win->LblDirInfo1.caption(), " 1 kb selected in 1 files");
    setSummaries(1, 0);
    win->Dir1.userClick(0);
    EXPECT_EQ(win->LblDirInfo1.caption(), " 1 kb selected in 1 files");
    setSummaries(1, 1);
    win->Dir1.userClick(1);
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 subdirectories, 2 Kb in 3 files");
    // A marker text tells "left alone" from "recomputed to the same words", which the real caption
    // could not.
    win->LblDirInfo1.setCaption("kept");
    win->Dir1.userClick(0);  // already shown: nothing recomputed
    EXPECT_EQ(win->LblDirInfo1.caption(), "kept");
}

// Each edit relists the files by the text so far, ignoring case: "*.txt" finds both A.TXT and
// b.txt. The list of selected names and the summary are not rebuilt by this, so they still
// describe A.TXT even while the file list is empty.
TEST_F(PanesTest, ThePatternBoxFiltersOnEveryKeystrokeAndLeavesSelectionAndSummaryAlone) {
    start();
    selectFiles(*win, 0, {"A.TXT"});
    const std::string summary = win->LblDirInfo1.caption();
    win->cmbFile1Pattern.userEdit("*.t");
    EXPECT_EQ(win->File1.listCount(), 0);  // unfinished
    win->cmbFile1Pattern.userEdit("*.tx");
    EXPECT_EQ(win->File1.listCount(), 0);
    win->cmbFile1Pattern.userEdit("*.txt");
    EXPECT_EQ(win->File1.listCount(), 2);
    EXPECT_EQ(win->List1Selected.listCount(), 1);
    EXPECT_EQ(win->LblDirInfo1.caption(), summary);
    win->cmbFile1Pattern.userChoose(5);
    EXPECT_EQ(win->File1.pattern(), "*.DOC");
    EXPECT_EQ(win->File1.listCount(), 1);
}

TEST_F(PanesTest, DoubleClickRunsTheFileOnlyWhenTheSettingSaysSo) {
    start();
    int runs[2] = {0, 0};
    // Replacing the click handlers counts the runs instead of starting a program. A double click
    // goes through the Run button of its own pane, index 0 for the left and 1 for the right.
    win->cmdRun[0].onClick = [&] { ++runs[0]; };
    win->cmdRun[1].onClick = [&] { ++runs[1]; };
    prefs.PrefDblClickActions = 0;
    win->File1.doubleClick();
    prefs.PrefDblClickActions = 2;
    win->File1.doubleClick();
    EXPECT_EQ(runs[0], 0);
    prefs.PrefDblClickActions = 1;
    win->File1.doubleClick();
    win->File2.doubleClick();
    EXPECT_EQ(runs[0], 1);
    EXPECT_EQ(runs[1], 1);
}

// A list index of -1 stands for no subdirectory being highlighted, which leaves the highlight on
// the open directory.
TEST_F(PanesTest, PressingInTheFileListHighlightsTheOpenDirectoryAgain) {
    start();
    win->Dir1.userClick(1);
    EXPECT_EQ(win->Dir1.listIndex(), 1);
    win->File1.mouseDown();
    EXPECT_EQ(win->Dir1.listIndex(), -1);
}

TEST_F(PanesTest, DriveErrorLeavesThePaneWhereItWas) {
    start();
    const std::string before = win->LblDirInfo1.caption();
    // Removing the host directory behind drive E makes the drive unreadable while it can still be
    // chosen in the drive box.
    ASSERT_EQ(::rmdir(tree.host('E').c_str()), 0);
    ui.expectMsgBox(std::string("Drive is unaccessable. Please check any connections") + "\r" +
                        "and that disk is properly inserted. ",
                    MbExclamation, "Drive Error");
    // setDrive succeeds and the box keeps showing e:, although the directory and file lists stay
    // on C:\WORK. The failure reaches the user through the message box alone.
    ASSERT_TRUE(win->Drive1.setDrive("e:"));
    EXPECT_EQ(win->Drive1.drive().substr(0, 2), "e:");
    EXPECT_EQ(win->Dir1.path(), "C:\\WORK");
    EXPECT_EQ(win->File1.path(), "C:\\WORK");
    EXPECT_EQ(win->File1.listCount(), 3);
    EXPECT_EQ(win->LblDirInfo1.caption(), before);
    // Choosing a good drive again works.
    ASSERT_TRUE(win->Drive1.setDrive("d:"));
    EXPECT_EQ(win->Dir1.path(), "D:\\");
}

// The window, not the renderer, tells the user: the box goes through the
// window services like every other box of the window. It names the directory
// that could not be opened, and the highlight goes back to the one the pane
// still shows. Run as an ordinary user too: root opens any directory.
TEST_F(PanesTest, ADirectoryThatCannotBeOpenedIsReportedByTheWindowAndThePaneStays) {
    // Mode 0 on a directory stops an ordinary user but not root, so the permission case depends on
    // running without root's rights. When the call returns true, this process skips the body.
    if (rerunUnprivileged()) return;
    tree.mkdir("C:\\WORK\\Locked");
    ASSERT_EQ(::chmod(tree.hostPath("C:\\WORK\\Locked").c_str(), 0), 0);
    start();
    struct Case {
        int pane;
        const char* dir;
        const char* entry;  // the subdirectory that cannot be opened
        bool removed;       // since the list was read; else without permission
    };
    const Case cases[] = {
        {0, "C:\\WORK", "GONE", true}, {1, "D:\\BAK", "GONE", true}, {0, "C:\\WORK", "Locked", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + "\\" + c.entry);
        const std::string dir = c.dir;
        if (c.removed) tree.mkdir(dir + "\\GONE");
        Pane& p = win->pane(c.pane);
        // The list must be read while GONE still exists and the directory removed afterwards; the
        // pane then offers an entry that is no longer on disk, as when another program deletes it.
        ASSERT_TRUE(p.Dir.refresh());
        int entry = -1;
        // The entry is looked up by name because its position depends on which other
        // subdirectories are present in that round.
        for (int i = 0; i < p.Dir.listCount(); ++i)
            if (p.Dir.entryName(i) == c.entry) entry = i;
        ASSERT_GE(entry, 0);
        if (c.removed) {
            ASSERT_EQ(::rmdir(tree.hostPath(dir + "\\GONE").c_str()), 0);
        }
        const std::string summary = p.LblDirInfo.caption();
        // The click moves the highlight onto the entry, so the later check for -1 proves that the
        // failed opening moved it back.
        p.Dir.userClick(entry);
        // The box must be announced before the double click that raises it. Its second line is the
        // system's reason: ENOENT for the removed directory, EACCES for the locked one.
        ui.expectMsgBox("The directory " + dir + "\\" + c.entry + " cannot be opened.\r" +
                            Error::fromErrno(c.removed ? ENOENT : EACCES).reason,
                        MbExclamation, "Korvo32");
        EXPECT_FALSE(p.Dir.userDoubleClick(entry));
        ui.verifyAllShown();
        EXPECT_EQ(p.Dir.path(), dir);
        EXPECT_EQ(p.Dir.listIndex(), -1) << "the open directory is highlighted again";
        EXPECT_EQ(p.File.path(), dir);
        EXPECT_EQ(p.LblDirInfo.caption(), summary);
    }
    // Gives the directory its permissions back, so that an ordinary user can read it again when
    // the tree is cleared away.
    ASSERT_EQ(::chmod(tree.hostPath("C:\\WORK\\Locked").c_str(), 0755), 0);
}

// With both panes on C:\WORK, one refresh brings the new file and subdirectory into both: 3 + 1
// files and 2 + 1 subdirectories.
TEST_F(PanesTest, RefreshReReadsTheOtherPaneOnlyWhenItShowsTheSameDirectory) {
    start();
    ASSERT_TRUE(win->Dir2.setPath("C:\\WORK"));
    tree.writeFile("C:\\WORK\\NEW.TXT", "x");
    tree.mkdir("C:\\WORK\\SUB3");
    win->Refresh1();
    EXPECT_EQ(win->File1.listCount(), 4);
    EXPECT_EQ(win->File2.listCount(), 4);
    EXPECT_EQ(win->Dir2.listCount(), 3);

    ASSERT_TRUE(win->Dir2.setPath("D:\\BAK"));
    // Written after the right pane listed D:\BAK, so a count of 0 shows the old listing is still
    // in place and a count of 1 shows a re-read.
    tree.writeFile("D:\\BAK\\OTHER.TXT", "x");
    win->Refresh1();
    EXPECT_EQ(win->File2.listCount(), 0) << "a pane on another directory is not re-read";
    win->Refresh2();
    EXPECT_EQ(win->File2.listCount(), 1);
}

// The dot file is left out of the first listing; turning the setting on and calling UpdatePrefs
// lists the directory again, giving 3 + 1 files without reopening it.
TEST_F(PanesTest, UpdatePrefsAppliesFiltersAtOnce) {
    tree.writeFile("C:\\WORK\\.hidden", "h");
    start();
    EXPECT_EQ(win->File1.listCount(), 3);
    prefs.PrefHidden = 1;
    win->UpdatePrefs();
    EXPECT_EQ(win->File1.listCount(), 4);
    EXPECT_EQ(win->File2.listCount(), 0);  // D:\BAK is empty
}

// The three steps build on each other's captions. The left line alone decides for both panes, so
// the right line is filled, emptied or rebuilt along with it.
TEST_F(PanesTest, UpdatePrefsSummaryStepTakesExactlyOneBranch) {
    start();
    // Left line empty and changing directory on: both directory summaries.
    win->LblDirInfo1.setCaption("");
    win->LblDirInfo2.setCaption("");
    win->UpdatePrefs();
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 subdirectories, 2 Kb in 3 files");
    EXPECT_EQ(win->LblDirInfo2.caption(), " 0 subdirectories, 0 Kb in 0 files");

    // Selecting files off while the left line shows something: both lines emptied.
    setSummaries(0, 1);
    win->UpdatePrefs();
    EXPECT_EQ(win->LblDirInfo1.caption(), "");
    EXPECT_EQ(win->LblDirInfo2.caption(), "");

    // Otherwise both selection summaries are rebuilt, left first.
    setSummaries(1, 0);
    // The second step emptied the left line; selecting files fills it again. The selection also
    // has to survive UpdatePrefs for the 600 + 1000 bytes in 2 files to be reported.
    selectFiles(*win, 0, {"A.TXT", "b.txt"});
    win->LblDirInfo2.setCaption("old");
    win->UpdatePrefs();
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 kb selected in 2 files");
    EXPECT_EQ(win->LblDirInfo2.caption(), " 0 kb selected in 0 files");
}

// The summary line after SelectionChanged, by the two settings, the selection
// and whether the directory summary was on show.
TEST_F(PanesTest, SelectionSummaryFollowsTheSettingsTable) {
    struct Case {
        const char* name;
        int selecting, changing;
        bool someSelected;
        bool dirInfoShown;
        const char* expected;  // nullptr: left as it was
    };
    const char* dir = " 2 subdirectories, 2 Kb in 3 files";
    const char* sel = " 1 kb selected in 1 files";
    const Case cases[] = {
        {"on/on some", 1, 1, true, false, sel},
        {"on/on none", 1, 1, false, false, dir},
        {"on/off some", 1, 0, true, false, sel},
        {"on/off none", 1, 0, false, true, " 0 kb selected in 0 files"},
        {"off/on none, not shown", 0, 1, false, false, dir},
        {"off/on none, shown", 0, 1, false, true, nullptr},
        {"off/on some", 0, 1, true, false, nullptr},
        {"off/off any", 0, 0, true, false, nullptr},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One flag per listed file, all off, clears what the previous row selected.
        win->File1.setSelection(std::vector<char>(3, 0));
        if (c.someSelected) win->File1.setSelected(0, true);
        setSummaries(c.selecting, c.changing);
        // Caption and flag are set by hand in each row, so no row depends on the one before and an
        // untouched line can be recognised.
        win->LblDirInfo1.setCaption("as it was");
        win->DirInfo1Shown = c.dirInfoShown;
        win->SelectionChanged1();
        EXPECT_EQ(win->LblDirInfo1.caption(), c.expected ? c.expected : "as it was");
        // The list of selected names is rebuilt in each row, even where the settings leave the
        // summary line as it was.
        EXPECT_EQ(win->List1Selected.listCount(), c.someSelected ? 1 : 0);
    }
}

TEST_F(PanesTest, SelectionListFollowsTheFileListOrderAndOnlyTheMouseRelease) {
    start();
    Pane& p = win->pane(0);
    // Selected in another order than listed; the list order wins.
    p.File.mouseDown();
    p.File.setSelected(2, true);
    p.File.setSelected(0, true);
    p.File.mouseUp();
    ASSERT_EQ(win->List1Selected.listCount(), 2);
    EXPECT_EQ(win->List1Selected.list(0), "A.TXT");
    EXPECT_EQ(win->List1Selected.list(1), "C.DOC");
    EXPECT_EQ(win->LblDirInfo1.caption(), " 1 kb selected in 2 files");  // 1500 bytes
    // A keyboard selection leaves the list as it is until the next release.
    p.File.setSelected(1, true);
    EXPECT_EQ(win->List1Selected.listCount(), 2);
    p.File.mouseUp();
    EXPECT_EQ(win->List1Selected.listCount(), 3);
    // Deselecting everything brings the directory summary back.
    p.File.setAllSelected(false);
    p.File.mouseUp();
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 subdirectories, 2 Kb in 3 files");
}

// The listing is not re-read, so the vanished file still counts as a file but adds no bytes: 600 +
// 0 in 2 selected files, then 600 + 0 + 900 = 1500 in 3 listed ones.
TEST_F(PanesTest, AFileThatVanishedCountsAsNothing) {
    start();
    selectFiles(*win, 0, {"A.TXT", "b.txt"});
    ASSERT_EQ(::unlink(tree.hostPath("C:\\WORK\\b.txt").c_str()), 0);
    win->SelectionChanged1();
    EXPECT_EQ(win->LblDirInfo1.caption(), " 1 kb selected in 2 files");
    win->Info1();
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 subdirectories, 1 Kb in 3 files");
}

// A pane that has just listed its directory sums the sizes of that listing;
// a summary made later (a mouse release, a directory click) reads each file's
// length again, so a file that grew in place counts with its new size.
TEST_F(PanesTest, AFileGrownInPlaceShowsItsNewSizeInTheNextSummary) {
    start();
    Pane& p = win->pane(0);
    // Acts out a whole mouse selection, since the summary is rebuilt on the release and not by
    // setSelected.
    auto release = [&](int i, bool selected) {
        p.File.mouseDown();
        p.File.setSelected(i, selected);
        p.File.mouseUp();
    };
    tree.writeFile("C:\\WORK\\A.TXT", std::string(6000, 'a'));  // listed with 600 bytes
    release(0, true);
    EXPECT_EQ(win->LblDirInfo1.caption(), " 5 kb selected in 1 files");
    release(0, false);
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 subdirectories, 8 Kb in 3 files");  // 7900 bytes

    // Puts the selection summary back on the line. A directory click recomputes only when the
    // directory summary is not already shown, so without this step the click below would leave the
    // old figure.
    release(0, true);
    tree.writeFile("C:\\WORK\\b.txt", std::string(3000, 'b'));
    win->Dir1.userClick(0);
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 subdirectories, 10 Kb in 3 files");  // 9900 bytes

    tree.writeFile("C:\\WORK\\C.DOC", std::string(10000, 'c'));
    // The refresh lists the directory again, so this total comes from the new listing: 6000 + 3000
    // + 10000 bytes.
    win->Refresh1();
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 subdirectories, 18 Kb in 3 files");  // 19000 bytes
}

TEST_F(PanesTest, TensOfThousandsOfSelectedFilesAreCountedWhole) {
    tree.mkdir("C:\\MANY");
    const std::string host = tree.hostPath("C:\\MANY");
    // Above 32767, so a count held in a signed 16-bit integer could not reach it.
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const std::string f = host + "/F" + std::to_string(i);
        const int fd = ::open(f.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "0123456789", 10), 10);
        ::close(fd);
    }
    start();
    ASSERT_TRUE(win->Dir1.setPath("C:\\MANY"));
    // Tagging updates the selected names and the summary by itself, with no mouse release needed.
    win->TagAll(0, true);
    EXPECT_EQ(win->List1Selected.listCount(), n);
    EXPECT_EQ(win->LblDirInfo1.caption(), " 390 kb selected in 40000 files");  // 400,000 bytes
    win->TagAll(0, false);
    EXPECT_EQ(win->List1Selected.listCount(), 0);
}

}  // namespace
}  // namespace k32::test
