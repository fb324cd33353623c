// The search dialog and the fetch: the layout and its states, the walk's
// order and its one yield per directory, Cancel and a full list, what is never
// found, unreadable directories and link loops, the question where a file
// goes, and the main window's side of the fetch with its failures.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appfixture.h"
#include "platform/filesys.h"
#include "support/drivetree.h"
#include "support/scriptedui.h"
#include "support/unprivileged.h"
#include "tools/frmkorvo32search.h"
#include "tools/searchcommand.h"

namespace k32::test {
namespace {

using Strings = std::vector<std::string>;

class SearchTest : public AppTest {
protected:
    ~SearchTest() override { frmKorvo32Search::resultsCapacity = savedCapacity_; }

    // Starts the program with PrefFetch as given and both panes on their saved directories.
    void startWith(int prefFetch, const std::string& left = "C:\\", const std::string& right = "D:\\",
                   const std::string& cwd = "C:\\") {
        Prefs settings = plainSettings();
        settings.PrefFetch = int16_t(prefFetch);
        settings.LastDir1 = left;
        settings.LastDir2 = right;
        writeSettings(settings);
        startApp(cwd);
    }
    frmKorvo32Search& dlg() { return app->search().dialog().get(); }

    // File > File Search; `inside` runs while the dialog is shown. A dialog
    // still shown afterwards is closed with its Close button.
    void open(const std::function<void(frmKorvo32Search&)>& inside) {
        ui.onModal("frmKorvo32Search", [&](Form& f) {
            auto& d = static_cast<frmKorvo32Search&>(f);
            inside(d);
            if (d.visible()) d.cmdExit.click();
        });
        main().mnuFile.choose(1);
    }
    // What the user does: types the criteria, opens the directory, presses Search.
    static void search(frmKorvo32Search& d, const std::string& dir, const std::string& pattern) {
        d.txtSearchSpec.setText(pattern);
        ASSERT_TRUE(d.dirList.setPath(dir)) << dir;
        d.cmdSearch.click();
    }
    // Double-clicks the result `path`.
    static void fetch(frmKorvo32Search& d, const std::string& path) {
        const Strings& found = d.lstFoundFiles.items();
        const auto it = std::find(found.begin(), found.end(), path);
        ASSERT_NE(it, found.end()) << path;
        d.lstFoundFiles.userDoubleClick(int(it - found.begin()));
    }
    // Runs `action` at the yield `n` yields from now (1: the next one).
    void atYield(int n, std::function<void()> action) {
        for (int i = 1; i < n; ++i) ui.atNextYield([] {});
        ui.atNextYield(std::move(action));
    }

    // D holding A and B, B holding C, one matching file in each.
    void orderTree() {
        tree.writeFile("C:\\D\\d.txt");
        tree.writeFile("C:\\D\\A\\a.txt");
        tree.writeFile("C:\\D\\B\\b.txt");
        tree.writeFile("C:\\D\\B\\other.doc");
        tree.writeFile("C:\\D\\B\\C\\c.txt");
    }

private:
    int savedCapacity_ = frmKorvo32Search::resultsCapacity;
};

TEST_F(SearchTest, LayoutAndTheStateAtLoad) {
    tree.writeFile("C:\\WORK\\A.TXT");
    tree.writeFile("C:\\WORK\\.hidden");
    tree.mkdir("C:\\WORK\\SUB");
    ui.setScreen(1280 * 15, 1024 * 15);
    // The lists start where the program was started.
    startWith(2, "C:\\", "D:\\", "C:\\WORK");
    open([&](frmKorvo32Search& d) {
        EXPECT_EQ(d.caption(), "File Search");
        EXPECT_EQ(d.width(), 5415);
        EXPECT_EQ(d.height(), 3015);
        EXPECT_EQ(d.borderStyle(), BorderStyle::FixedToolWindow);
        EXPECT_EQ(d.backColor(), 0xC0C0C0);
        EXPECT_EQ(d.foreColor(), 0x800000);
        EXPECT_EQ(d.left(), 1280 * 15 / 2 - 5415 / 2);
        EXPECT_EQ(d.top(), 1024 * 15 / 2 - 3015 / 2);

        struct Row {
            Control& control;
            Control* container;
            Rect rect;
            const char* caption;
            bool visible;
        };
        const Row rows[] = {
            {d.Picture1, nullptr, {0, 0, 5415, 2595}, "", true},
            {d.lblCriteria, &d.Picture1, {1080, 120, 1335, 255}, "Search &Criteria:", true},
            {d.txtSearchSpec, &d.Picture1, {2520, 120, 1695, 285}, "", true},
            {d.drvList, &d.Picture1, {60, 480, 2355, 315}, "", true},
            {d.dirList, &d.Picture1, {60, 900, 2355, 1605}, "", true},
            {d.filList, &d.Picture1, {2520, 480, 2835, 2010}, "", true},
            {d.Picture2, nullptr, {0, 0, 5415, 2655}, "", false},
            {d.lblfound, &d.Picture2, {60, 60, 1095, 255}, "&Files Found:", true},
            {d.lblCount, &d.Picture2, {1200, 60, 1095, 255}, "0", true},
            {d.lstFoundFiles, &d.Picture2, {60, 360, 5295, 2205}, "", true},
            {d.Picture3, nullptr, {0, 2640, 5415, 435}, "", true},
            {d.cmdFetch, &d.Picture3, {1500, 0, 1215, 315}, "&Fetch", false},
            {d.cmdExit, &d.Picture3, {2820, 0, 1200, 315}, "&Close", true},
            {d.cmdSearch, &d.Picture3, {4140, 0, 1200, 315}, "&Search", true},
            {d.PicAsk, nullptr, {1140, 480, 3375, 1815}, "", false},
            {d.FrameFetch, &d.PicAsk, {120, 60, 3135, 1635}, "Fetch filepath to", true},
            {d.CmdLeftWin, &d.FrameFetch, {180, 420, 1335, 375}, "&Left window", true},
            {d.cmdRightWin, &d.FrameFetch, {1620, 420, 1335, 375}, "&Right window", true},
            {d.cmdWinCancel, &d.FrameFetch, {960, 1080, 1335, 375}, "&Cancel", true},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.control.name());
            EXPECT_EQ(r.control.container(), r.container);
            EXPECT_EQ(r.control.rect().left, r.rect.left);
            EXPECT_EQ(r.control.rect().top, r.rect.top);
            EXPECT_EQ(r.control.rect().width, r.rect.width);
            EXPECT_EQ(r.control.rect().height, r.rect.height);
            EXPECT_EQ(r.control.caption(), r.caption);
            EXPECT_EQ(r.control.visible(), r.visible);
            EXPECT_EQ(r.control.font().name, "MS Sans Serif");
            EXPECT_EQ(r.control.font().size, 8.25);
            EXPECT_TRUE(r.control.font().bold);
        }
        EXPECT_TRUE(d.cmdSearch.isDefault());
        // The load gives the panels and labels the dialog's own back colour.
        for (const Picture* p : {&d.Picture1, &d.Picture2}) EXPECT_EQ(p->backColor(), 0xC0C0C0);
        for (const Label* l : {&d.lblCount, &d.lblCriteria, &d.lblfound}) EXPECT_EQ(l->backColor(), 0xC0C0C0);
        // The raised border of the question: light top and left, dark bottom and right, three pixels wide.
        ASSERT_EQ(d.LineAskBorder.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(d.LineAskBorder[i].container(), &d.PicAsk);
            EXPECT_EQ(d.LineAskBorder[i].borderWidth(), 3);
            EXPECT_EQ(d.LineAskBorder[i].color(), i < 2 ? 0xFFFFFFu : 0x808080u) << i;
        }
        EXPECT_EQ(d.LineAskBorder[0].y1(), d.LineAskBorder[0].y2());  // along the top
        EXPECT_EQ(d.LineAskBorder[3].x1(), d.LineAskBorder[3].x2());  // along the right
        // Controls whose caption says nothing alone carry a name for screen readers.
        EXPECT_EQ(d.txtSearchSpec.accessibleName(), "Search criteria");
        EXPECT_EQ(d.lstFoundFiles.accessibleName(), "Files found");

        EXPECT_EQ(d.txtSearchSpec.text(), "*.*");
        EXPECT_EQ(d.drvList.drive().substr(0, 2), "c:");
        EXPECT_EQ(d.dirList.path(), "C:\\WORK");
        EXPECT_EQ(d.filList.path(), "C:\\WORK");
        EXPECT_EQ(d.filList.entries().size(), 1u);
        EXPECT_EQ(d.lstFoundFiles.capacity(), 1'000'000);
        EXPECT_EQ(d.SearchActive, 0);
    });
}

TEST_F(SearchTest, ResultsComeDepthFirstLastSubdirectoryFirstAndFilesAfterSubdirectories) {
    orderTree();
    tree.writeFile("C:\\D\\C.TXT");
    startWith(2);
    open([&](frmKorvo32Search& d) {
        const int before = ui.yields();
        search(d, "C:\\D", "*.txt");
        EXPECT_EQ(d.lstFoundFiles.items(), (Strings{"C:\\D\\B\\C\\c.txt", "C:\\D\\B\\b.txt", "C:\\D\\A\\a.txt",
                                                    "C:\\D\\C.TXT", "C:\\D\\d.txt"}));
        EXPECT_EQ(d.lblCount.caption(), " 5");
        EXPECT_EQ(ui.yields() - before, 4) << "one yield for each directory, each visited once";
        // Results: the walk is over and the lists are back where it started.
        EXPECT_EQ(d.cmdSearch.caption(), "&Reset");
        EXPECT_EQ(d.cmdExit.caption(), "&Close");
        EXPECT_TRUE(d.cmdFetch.visible());
        EXPECT_TRUE(d.Picture2.visible());
        EXPECT_FALSE(d.Picture1.visible());
        EXPECT_EQ(d.dirList.path(), "C:\\D");
        EXPECT_EQ(d.filList.path(), "C:\\D");
        EXPECT_EQ(d.filList.pattern(), "*.txt");
        EXPECT_EQ(d.filList.listCount(), 2);

        // Reset: the criteria again, the results gone, the lists on the working directory.
        d.cmdSearch.click();
        EXPECT_TRUE(d.Picture1.visible());
        EXPECT_FALSE(d.Picture2.visible());
        EXPECT_FALSE(d.cmdFetch.visible());
        EXPECT_EQ(d.lstFoundFiles.listCount(), 0);
        EXPECT_EQ(d.lblCount.caption(), "0");
        EXPECT_EQ(d.cmdSearch.caption(), "&Search");
        EXPECT_EQ(d.dirList.path(), "C:\\");
        EXPECT_EQ(d.txtSearchSpec.text(), "*.txt");
    });
}

TEST_F(SearchTest, ASearchAfterResetCountsFromZero) {
    orderTree();
    startWith(2);
    open([&](frmKorvo32Search& d) {
        search(d, "C:\\D", "*.txt");
        EXPECT_EQ(d.lblCount.caption(), " 4");
        d.cmdSearch.click();
        search(d, "C:\\D\\B", "*.txt");
        EXPECT_EQ(d.lstFoundFiles.items(), (Strings{"C:\\D\\B\\C\\c.txt", "C:\\D\\B\\b.txt"}));
        EXPECT_EQ(d.lblCount.caption(), " 2");
    });
}

TEST_F(SearchTest, EntriesAtADriveRootHaveOneBackslash) {
    tree.writeFile("D:\\TOP.TXT");
    tree.writeFile("D:\\SUB\\LOW.TXT");
    startWith(2);
    open([&](frmKorvo32Search& d) {
        search(d, "D:\\", "*.TXT");
        EXPECT_EQ(d.lstFoundFiles.items(), (Strings{"D:\\SUB\\LOW.TXT", "D:\\TOP.TXT"}));
    });
}

TEST_F(SearchTest, APatternMatchingNothingEndsWithTheCountZeroAndFetchShown) {
    orderTree();
    startWith(2);
    open([&](frmKorvo32Search& d) {
        search(d, "C:\\D", "*.NONE");
        EXPECT_EQ(d.lstFoundFiles.listCount(), 0);
        EXPECT_EQ(d.lblCount.caption(), "0");
        EXPECT_TRUE(d.cmdFetch.visible());
        EXPECT_EQ(d.cmdSearch.caption(), "&Reset");
        // With nothing highlighted a fetch does nothing and the dialog stays.
        d.cmdFetch.click();
        EXPECT_TRUE(d.visible());
        EXPECT_FALSE(d.PicAsk.visible());
        EXPECT_EQ(prefs.FetchDone, 0);
    });
}

TEST_F(SearchTest, HiddenAndSystemFilesAreNeverFound) {
    tree.writeFile("C:\\D\\plain.txt");
    tree.writeFile("C:\\D\\.dot.txt");
    tree.writeFile("C:\\D\\readonly.txt");
    tree.setReadOnly("C:\\D\\readonly.txt", true);
    tree.writeFile("C:\\D\\archive.txt");
    tree.writeFile("C:\\D\\.hiddendir\\inside.txt");
    const bool xattrs = tree.setDosAttrib("C:\\D\\archive.txt", "0x20");
    for (const char* f : {"hidden.txt", "system.txt", "both.txt"}) tree.writeFile(std::string("C:\\D\\") + f);
    if (xattrs) {
        tree.setDosAttrib("C:\\D\\hidden.txt", "0x2");
        tree.setDosAttrib("C:\\D\\system.txt", "0x4");
        tree.setDosAttrib("C:\\D\\both.txt", "0x26");
    }
    if (!xattrs) GTEST_SKIP() << "no user extended attributes here";
    startWith(2);
    open([&](frmKorvo32Search& d) {
        search(d, "C:\\D", "*.txt");
        // A dot directory is shown by the directory list, so it is walked; what counts is each file's own name.
        EXPECT_EQ(d.lstFoundFiles.items(), (Strings{"C:\\D\\.hiddendir\\inside.txt", "C:\\D\\archive.txt",
                                                    "C:\\D\\plain.txt", "C:\\D\\readonly.txt"}));
    });
}

TEST_F(SearchTest, CancelAtAYieldKeepsTheResultsSoFarAndStopsThere) {
    orderTree();
    startWith(2);
    open([&](frmKorvo32Search& d) {
        bool fetchShownAtB = true, fetchShownAtA = false;
        std::string exitDuringWalk;
        // The walk visits D, B, C, then A: Fetch comes once C is finished.
        atYield(2, [&] { fetchShownAtB = d.cmdFetch.visible(); });
        atYield(2, [&] {
            fetchShownAtA = d.cmdFetch.visible();
            exitDuringWalk = d.cmdExit.caption();
            d.cmdExit.click();
        });
        const int before = ui.yields();
        search(d, "C:\\D", "*.TXT");
        EXPECT_FALSE(fetchShownAtB);
        EXPECT_TRUE(fetchShownAtA);
        EXPECT_EQ(exitDuringWalk, "&Cancel");
        EXPECT_EQ(ui.yields() - before, 4) << "no directory is visited after Cancel";
        EXPECT_EQ(d.lstFoundFiles.items(), (Strings{"C:\\D\\B\\C\\c.txt", "C:\\D\\B\\b.txt"}));
        EXPECT_EQ(d.lblCount.caption(), " 2");
        EXPECT_EQ(d.SearchActive, 0);
        EXPECT_EQ(d.cmdSearch.caption(), "&Reset");
        EXPECT_EQ(d.cmdExit.caption(), "&Close");
        EXPECT_TRUE(d.cmdFetch.visible());
        // The directory list stays where the walk stopped.
        EXPECT_EQ(d.dirList.path(), "C:\\D\\A");
        EXPECT_EQ(d.filList.path(), "C:\\D\\A");
    });
}

TEST_F(SearchTest, AFullResultsListSaysSoOnceAndEndsTheWalk) {
    frmKorvo32Search::resultsCapacity = 3;
    tree.writeFile("C:\\D\\B\\one.txt");
    tree.writeFile("C:\\D\\B\\two.txt");
    tree.writeFile("C:\\D\\A\\three.txt");
    tree.writeFile("C:\\D\\A\\four.txt");
    tree.writeFile("C:\\D\\A\\AA\\five.txt");
    startWith(2);
    open([&](frmKorvo32Search& d) {
        EXPECT_EQ(d.lstFoundFiles.capacity(), 3);
        ui.expectMsgBox("You've filled the list box. Abandoning search...", MbOkOnly, "Korvo32");
        const int before = ui.yields();
        search(d, "C:\\D", "*.txt");
        ui.verifyAllShown();
        // B's two files, then A's subdirectory AA with one: A's own files no longer fit.
        EXPECT_EQ(d.lstFoundFiles.items(), (Strings{"C:\\D\\B\\one.txt", "C:\\D\\B\\two.txt", "C:\\D\\A\\AA\\five.txt"}));
        EXPECT_EQ(d.lblCount.caption(), " 3");
        EXPECT_EQ(ui.yields() - before, 4);
        EXPECT_EQ(d.cmdSearch.caption(), "&Reset");
        EXPECT_EQ(d.cmdExit.caption(), "&Close");
        EXPECT_TRUE(d.cmdFetch.visible());
        EXPECT_EQ(d.dirList.path(), "C:\\D\\A");
    });
}

TEST_F(SearchTest, SearchWhileTheHighlightDiffersOnlyOpensTheHighlightedDirectory) {
    orderTree();
    startWith(2);
    open([&](frmKorvo32Search& d) {
        ASSERT_TRUE(d.dirList.setPath("C:\\D"));
        d.txtSearchSpec.setText("*.txt");
        d.dirList.setListIndex(1);  // B, moved to with the keyboard
        const int before = ui.yields();
        d.cmdSearch.click();
        EXPECT_EQ(d.dirList.path(), "C:\\D\\B");
        EXPECT_EQ(ui.yields(), before);
        EXPECT_TRUE(d.Picture1.visible());
        EXPECT_EQ(d.cmdSearch.caption(), "&Search");
        // The next press searches from there.
        d.cmdSearch.click();
        EXPECT_EQ(d.lstFoundFiles.items(), (Strings{"C:\\D\\B\\C\\c.txt", "C:\\D\\B\\b.txt"}));
    });
}

TEST_F(SearchTest, SearchDuringAWalkIsIgnored) {
    orderTree();
    startWith(2);
    open([&](frmKorvo32Search& d) {
        atYield(2, [&] { d.cmdSearch.click(); });
        const int before = ui.yields();
        search(d, "C:\\D", "*.txt");
        EXPECT_EQ(ui.yields() - before, 4);
        EXPECT_EQ(d.lstFoundFiles.items(),
                  (Strings{"C:\\D\\B\\C\\c.txt", "C:\\D\\B\\b.txt", "C:\\D\\A\\a.txt", "C:\\D\\d.txt"}));
        EXPECT_EQ(d.cmdSearch.caption(), "&Reset");
    });
}

TEST_F(SearchTest, TheCriteriaHandlers) {
    tree.writeFile("C:\\D\\a.txt");
    tree.writeFile("C:\\D\\b.doc");
    tree.mkdir("C:\\D\\SUB");
    std::filesystem::remove_all(tree.host('E'));
    startWith(2);
    open([&](frmKorvo32Search& d) {
        ASSERT_TRUE(d.dirList.setPath("C:\\D"));
        // The file list previews the matches while the criteria are typed.
        d.txtSearchSpec.setText("*.DOC");
        ASSERT_EQ(d.filList.listCount(), 1);
        EXPECT_EQ(d.filList.list(0), "b.doc");
        // The focus selects the whole text, so typing replaces it.
        d.txtSearchSpec.gotFocus();
        EXPECT_EQ(d.txtSearchSpec.selStart(), 0);
        EXPECT_EQ(d.txtSearchSpec.selLength(), 5);
        // A directory gone since the list was read says why it cannot be opened.
        tree.mkdir("C:\\D\\GONE");
        ASSERT_TRUE(d.dirList.refresh());
        std::filesystem::remove_all(tree.hostPath("C:\\D\\GONE"));
        ui.expectMsgBox("The directory C:\\D\\GONE cannot be opened.\rNo such file or directory", MbExclamation, "");
        (void)d.dirList.userDoubleClick(0);
        ui.verifyAllShown();
        EXPECT_EQ(d.dirList.path(), "C:\\D");
        ASSERT_TRUE(d.dirList.refresh());
        // Leaving the directory list opens its highlighted entry.
        d.dirList.setListIndex(0);
        d.dirList.lostFocus();
        EXPECT_EQ(d.dirList.path(), "C:\\D\\SUB");
        EXPECT_EQ(d.filList.path(), "C:\\D\\SUB");
        // Another drive opens its current directory.
        ASSERT_TRUE(d.drvList.setDrive("d:"));
        EXPECT_EQ(d.dirList.path(), "D:\\");
        // A drive that cannot be read: back to the directory's drive, the lists
        // where they were, and no message (an unexpected box fails the test).
        ASSERT_TRUE(d.drvList.setDrive("e:"));
        EXPECT_EQ(d.drvList.drive().substr(0, 2), "d:");
        EXPECT_EQ(d.dirList.path(), "D:\\");
    });
}

// ---- the question and the fetch ----

TEST_F(SearchTest, TheQuestionSendsTheFileLeftOrRightOrNowhere) {
    orderTree();
    tree.writeFile("C:\\D\\B\\zzz.txt");
    startWith(2, "C:\\", "D:\\");
    open([&](frmKorvo32Search& d) {
        search(d, "C:\\D", "*.txt");
        fetch(d, "C:\\D\\B\\b.txt");
        EXPECT_EQ(prefs.SourceFile, "C:\\D\\B\\b.txt");
        // The question is in front, the rest disabled, the dialog still open.
        EXPECT_TRUE(d.visible());
        EXPECT_TRUE(d.PicAsk.visible());
        EXPECT_FALSE(d.Picture2.enabled());
        EXPECT_FALSE(d.Picture3.enabled());
        EXPECT_FALSE(d.cmdSearch.effectivelyEnabled());
        EXPECT_EQ(prefs.FetchDone, 0);
        // Cancel: back to the results.
        d.cmdWinCancel.click();
        EXPECT_FALSE(d.PicAsk.visible());
        EXPECT_TRUE(d.Picture2.enabled());
        EXPECT_TRUE(d.Picture3.enabled());
        EXPECT_TRUE(d.visible());
        fetch(d, "C:\\D\\B\\b.txt");
        d.CmdLeftWin.click();
        EXPECT_FALSE(d.visible());
        EXPECT_EQ(prefs.FetchDone, -1);
        EXPECT_EQ(prefs.PrefFetch, 20);
    });
    EXPECT_EQ(prefs.PrefFetch, 2);
    EXPECT_EQ(prefs.FetchDone, 0);
    EXPECT_EQ(main().Dir1.path(), "C:\\D\\B");
    EXPECT_EQ(main().List1Selected.items(), Strings{"b.txt"});
    EXPECT_EQ(main().LblDirInfo1.caption(), " 0 kb selected in 1 files");
    EXPECT_EQ(main().Dir2.path(), "D:\\");

    // The next opening shows the results with everything enabled; Right window goes right.
    open([&](frmKorvo32Search& d) {
        EXPECT_EQ(d.lstFoundFiles.listCount(), 5);
        EXPECT_EQ(d.cmdSearch.caption(), "&Reset");
        EXPECT_FALSE(d.PicAsk.visible());
        EXPECT_TRUE(d.Picture2.enabled());
        EXPECT_TRUE(d.Picture3.enabled());
        fetch(d, "C:\\D\\B\\zzz.txt");
        d.cmdRightWin.click();
    });
    EXPECT_EQ(prefs.PrefFetch, 2);
    EXPECT_EQ(main().Drive2.drive().substr(0, 2), "c:");
    EXPECT_EQ(main().Dir2.path(), "C:\\D\\B");
    EXPECT_EQ(main().List2Selected.items(), Strings{"zzz.txt"});
}

TEST_F(SearchTest, AFetchSettingOutsideZeroToTwoAsks) {
    orderTree();
    startWith(7);
    open([&](frmKorvo32Search& d) {
        search(d, "C:\\D", "*.txt");
        fetch(d, "C:\\D\\d.txt");
        EXPECT_TRUE(d.PicAsk.visible());
        EXPECT_TRUE(d.visible());
        d.CmdLeftWin.click();
    });
    EXPECT_EQ(prefs.FetchDone, 0);
    EXPECT_EQ(prefs.PrefFetch, 2);
    EXPECT_EQ(main().List1Selected.items(), Strings{"d.txt"});
}

TEST_F(SearchTest, AFetchOntoAnotherDriveSelectsBesideWhatWasSelected) {
    tree.writeFile("E:\\DOCS\\Report.TXT", "12345");
    tree.writeFile("E:\\DOCS\\other.txt", "1");
    startWith(1, "C:\\", "D:\\");
    open([&](frmKorvo32Search& d) {
        search(d, "E:\\", "*.txt");
        fetch(d, "E:\\DOCS\\Report.TXT");
        EXPECT_FALSE(d.visible()) << "PrefFetch 1 needs no question";
    });
    EXPECT_EQ(prefs.PrefFetch, 1);
    EXPECT_EQ(prefs.FetchDone, 0);
    EXPECT_EQ(main().Drive2.drive().substr(0, 2), "e:");
    EXPECT_EQ(main().Dir2.path(), "E:\\DOCS");
    EXPECT_EQ(main().List2Selected.items(), Strings{"Report.TXT"});

    // In a pane that already shows the directory, the fetched file joins the selection.
    selectFiles(main(), 1, {"other.txt"});
    open([&](frmKorvo32Search& d) { fetch(d, "E:\\DOCS\\Report.TXT"); });
    EXPECT_EQ(main().List2Selected.items(), (Strings{"other.txt", "Report.TXT"}));
}

TEST_F(SearchTest, AFetchThatThePanesPatternExcludesSelectsNothing) {
    tree.writeFile("C:\\W\\a.txt");
    tree.writeFile("C:\\W\\b.doc");
    startWith(0);
    main().cmbFile1Pattern.userEdit("*.DOC");
    open([&](frmKorvo32Search& d) {
        search(d, "C:\\W", "*.txt");
        fetch(d, "C:\\W\\a.txt");
    });
    EXPECT_EQ(main().Dir1.path(), "C:\\W");
    EXPECT_EQ(main().File1.selectedCount(), 0);
    EXPECT_EQ(main().List1Selected.listCount(), 0);
    EXPECT_EQ(prefs.FetchDone, 0);
}

TEST_F(SearchTest, AFetchDuringAWalkEndsTheWalkFirst) {
    orderTree();
    startWith(0);
    open([&](frmKorvo32Search& d) {
        // At A's visit, C's and B's files are in.
        atYield(4, [&] { fetch(d, "C:\\D\\B\\b.txt"); });
        const int before = ui.yields();
        search(d, "C:\\D", "*.txt");
        EXPECT_EQ(ui.yields() - before, 4);
        EXPECT_EQ(d.lstFoundFiles.listCount(), 2);
        EXPECT_EQ(d.cmdSearch.caption(), "&Reset");
        EXPECT_FALSE(d.visible());
        EXPECT_EQ(prefs.FetchDone, -1) << "the main window fetches once the dialog has returned";
    });
    EXPECT_EQ(prefs.FetchDone, 0);
    EXPECT_EQ(main().Dir1.path(), "C:\\D\\B");
    EXPECT_EQ(main().List1Selected.items(), Strings{"b.txt"});
}

TEST_F(SearchTest, AFetchedDirectoryThatIsGoneOpensItsNearestParentWithNothingSelected) {
    tree.writeFile("C:\\K\\GONE\\x.txt");
    tree.writeFile("C:\\K\\x.txt");  // the same name in the parent is not the file that was found
    startWith(0);
    open([&](frmKorvo32Search& d) {
        search(d, "C:\\K\\GONE", "*.txt");
        std::filesystem::remove_all(tree.hostPath("C:\\K\\GONE"));
        fetch(d, "C:\\K\\GONE\\x.txt");
    });
    EXPECT_EQ(main().Dir1.path(), "C:\\K");
    EXPECT_EQ(main().File1.selectedCount(), 0);
    EXPECT_EQ(prefs.FetchDone, 0);
}

TEST_F(SearchTest, AFetchFromADriveThatIsGoneSaysSo) {
    tree.writeFile("E:\\F\\x.txt");
    startWith(0, "C:\\", "D:\\");
    open([&](frmKorvo32Search& d) {
        search(d, "E:\\", "*.txt");
        std::filesystem::remove_all(tree.host('E'));
        ui.expectMsgBox("Drive is unaccessable. Please check any connections\rand that disk is properly inserted. ",
                        MbExclamation, "Drive Error");
        fetch(d, "E:\\F\\x.txt");
    });
    ui.verifyAllShown();
    // The pane stays where it was.
    EXPECT_EQ(main().Drive1.drive().substr(0, 2), "c:");
    EXPECT_EQ(main().Dir1.path(), "C:\\");
    EXPECT_EQ(prefs.FetchDone, 0);
}

// ---- the window's close control, unreadable directories, links ----

TEST_F(SearchTest, TheWindowsCloseControlActsAsCloseAndDuringAWalkAsCancel) {
    orderTree();
    startWith(2);
    const std::string settings = settingsText();
    open([&](frmKorvo32Search& d) {
        d.closeByUser();
        EXPECT_FALSE(d.visible());
        EXPECT_FALSE(d.unloaded());
    });
    frmKorvo32Search* first = &dlg();
    open([&](frmKorvo32Search& d) {
        EXPECT_EQ(&d, first) << "the dialog was kept";
        atYield(2, [&] { d.closeByUser(); });
        search(d, "C:\\D", "*.txt");
        EXPECT_FALSE(d.visible());
        EXPECT_FALSE(d.unloaded());
        EXPECT_EQ(d.lstFoundFiles.listCount(), 0);
        EXPECT_EQ(d.cmdSearch.caption(), "&Reset");
        EXPECT_EQ(d.SearchActive, 0);
    });
    // The program goes on, and the settings file is only written at its end.
    EXPECT_TRUE(main().visible());
    EXPECT_EQ(settingsText(), settings);
    EXPECT_EQ(prefs.FetchDone, 0);
}

TEST(SearchWalk, DirectoriesThatCannotBeEnteredAreSkipped) {
    if (rerunUnprivileged()) return;
    {
        DriveTree tree;
        tree.writeFile("C:\\D\\d.txt");
        tree.writeFile("C:\\D\\LOCKED\\secret.txt");
        tree.writeFile("C:\\D\\NOLIST\\unseen.txt");
        tree.writeFile("C:\\D\\OPEN\\open.txt");
        tree.writeFile("C:\\D\\OPEN\\GONE\\gone.txt");
        tree.writeFile("C:\\D\\OPEN\\ZLAST\\z.txt");
        ASSERT_EQ(chmod(tree.hostPath("C:\\D\\LOCKED").c_str(), 0), 0);
        ASSERT_EQ(chmod(tree.hostPath("C:\\D\\NOLIST").c_str(), 0300), 0);
        FileSystem fs(tree.table());
        ScriptedUi ui;
        Launcher launcher(fs);
        Services services{ui, fs, launcher};
        Prefs prefs;
        frmKorvo32Search d(services, prefs);
        ui.load(d);
        ASSERT_TRUE(d.dirList.setPath("C:\\D"));
        d.txtSearchSpec.setText("*.txt");
        // Visits: D, OPEN, ZLAST (the last of OPEN's first), where GONE goes
        // after OPEN was read and before the walk gets to it.
        ui.atNextYield([] {});
        ui.atNextYield([] {});
        ui.atNextYield([&] { std::filesystem::remove_all(tree.hostPath("C:\\D\\OPEN\\GONE")); });
        d.cmdSearch.click();
        EXPECT_EQ(d.lstFoundFiles.items(),
                  (Strings{"C:\\D\\OPEN\\ZLAST\\z.txt", "C:\\D\\OPEN\\open.txt", "C:\\D\\d.txt"}));
        EXPECT_EQ(ui.yields(), 3);
        EXPECT_EQ(d.cmdSearch.caption(), "&Reset");
        EXPECT_EQ(d.dirList.path(), "C:\\D");
        chmod(tree.hostPath("C:\\D\\LOCKED").c_str(), 0755);
        chmod(tree.hostPath("C:\\D\\NOLIST").c_str(), 0755);
    }
}

TEST_F(SearchTest, LinksToDirectoriesAreListedButNotEntered) {
    tree.writeFile("C:\\D\\d.txt");
    tree.writeFile("C:\\D\\SUB\\s.txt");
    tree.writeFile("C:\\ELSEWHERE\\e.txt");
    ASSERT_EQ(symlink(tree.hostPath("C:\\D").c_str(), tree.hostPath("C:\\D\\SUB\\LOOP").c_str()), 0);
    ASSERT_EQ(symlink("..", tree.hostPath("C:\\D\\UP").c_str()), 0);
    ASSERT_EQ(symlink(tree.hostPath("C:\\ELSEWHERE").c_str(), tree.hostPath("C:\\D\\AWAY").c_str()), 0);
    startWith(2);
    open([&](frmKorvo32Search& d) {
        ASSERT_TRUE(d.dirList.setPath("C:\\D"));
        EXPECT_EQ(d.dirList.listCount(), 3) << "the links are shown as directories";
        const int before = ui.yields();
        d.txtSearchSpec.setText("*.txt");
        d.cmdSearch.click();
        EXPECT_EQ(d.lstFoundFiles.items(), (Strings{"C:\\D\\SUB\\s.txt", "C:\\D\\d.txt"}));
        EXPECT_EQ(ui.yields() - before, 2);
    });
}

}  // namespace
}  // namespace k32::test
