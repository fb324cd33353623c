// The menu bar: the tables of the four menus, each pane menu item reaching the
// same command as its button, Tag All and Untag All, and the File and Help
// menu commands.

#include <gtest/gtest.h>

#include <vector>

#include "appfixture.h"
#include "tools/frmfileinfo.h"
#include "tools/frmfreehdspace.h"

namespace k32::test {
namespace {

// Checks the menu bar in two ways: literal tables are compared with the built menus, and items are
// run through Menu::choose so that their effects can be observed. The fixture either swaps the
// command buttons' handlers for recorders, which shows where an item leads without running the
// command, or lets the real command run and inspects panes, dialogs, the UI log or the settings
// file. Tests pick items by position, so the tables and the numbers passed to choose must change
// together. Files and settings a test depends on at startup are written before startApp.
struct ItemRow {
    const char* caption;
    const char* shortcut;
    bool enabled;
};

void expectItems(const Menu& menu, const std::vector<ItemRow>& rows) {
    // A fatal check, because the loop indexes rows by the menu's own count and would run past the
    // end if the menu were longer. It leaves only this helper; the calling test goes on.
    ASSERT_EQ(menu.count(), int(rows.size())) << menu.name();
    for (int i = 0; i < menu.count(); ++i) {
        SCOPED_TRACE(menu.name() + " item " + std::to_string(i));
        const MenuItem& it = menu.item(i);
        EXPECT_EQ(it.caption, rows[size_t(i)].caption);
        EXPECT_EQ(it.shortcut, rows[size_t(i)].shortcut);
        // The enabled flag of a separator is not compared, so the true in the "-" rows is only a
        // filler.
        if (!it.isSeparator()) {
            EXPECT_EQ(it.enabled, rows[size_t(i)].enabled);
        }
        EXPECT_TRUE(it.visible);
    }
}

class MenusTest : public AppTest {
protected:
    // Replaces every command button's handler with one that records "name:index".
    void recordCommands() {
        frmKorvo32& w = main();
        for (auto* arr : {&w.cmdCopy, &w.cmdMove, &w.cmdDelete, &w.cmdRename, &w.cmdRun, &w.cmdView, &w.cmdFileInfo,
                          &w.cmdPack, &w.cmdUnpack, &w.cmdMakeDir, &w.cmdCopyDir, &w.cmdMoveDir, &w.cmdDelDir,
                          &w.cmdRenameDir})
            for (auto& b : *arr) {
                // The handler outlives this loop, so it captures the button pointer by value
                // rather than the loop's reference. It also holds the fixture, whose ran list it
                // appends to.
                CommandButton* button = b.get();
                button->onClick = [this, button] {
                    ran.push_back(button->name() + ":" + std::to_string(button->index()));
                };
            }
    }
    // Clicks in the order they happened, such as "cmdCopy:0" for the left pane's button and
    // "cmdCopy:1" for the right one's.
    std::vector<std::string> ran;
};

TEST_F(MenusTest, MenuBarHoldsTheFourMenusInOrder) {
    buildApp();
    std::vector<std::string> captions;
    for (const Menu* m : main().menus()) captions.push_back(m->caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"&File", "&Left Window", "&Right Window", "&Help"}));
}

TEST_F(MenusTest, PaneMenuTables) {
    buildApp();
    // Positions matter beyond this table: other tests choose 6 for FileInfo, 16 for Tag All and 17
    // for Untag All, and the row list of the button test follows the same order. An inserted item
    // shifts them all.
    expectItems(main().mnuLeft, {{"Copy  >", "F1", true},
                                 {"Move  >", "F2", true},
                                 {"Delete", "F3", true},
                                 {"Rename", "F4", true},
                                 {"Run", "F5", true},
                                 {"View", "F6", true},
                                 {"FileInfo", "F7", true},
                                 {"Pack  ", "F8", false},
                                 {"Unpack  >", "F9", false},
                                 {"-", "", true},
                                 {"Create Dir", "Ctrl+F1", true},
                                 {"Copy Dir  >", "Ctrl+F2", false},
                                 {"Move Dir  >", "Ctrl+F3", false},
                                 {"Delete Dir", "Ctrl+F4", false},
                                 {"Rename Dir", "Ctrl+F5", true},
                                 {"-", "", true},
                                 {"Tag All", "F11", true},
                                 {"Untag all", "F12", true}});
    // Not a plain mirror of the left menu. Besides the turned arrows and the added Shift, "Pack"
    // has no trailing blanks here and "Untag All" has a capital A; the comparison is exact, so
    // such differences count.
    expectItems(main().mnuRight, {{"Copy  <", "Shift+F1", true},
                                  {"Move  <", "Shift+F2", true},
                                  {"Delete", "Shift+F3", true},
                                  {"Rename", "Shift+F4", true},
                                  {"Run", "Shift+F5", true},
                                  {"View", "Shift+F6", true},
                                  {"FileInfo", "Shift+F7", true},
                                  {"Pack", "Shift+F8", false},
                                  {"Unpack  <", "Shift+F9", false},
                                  {"-", "", true},
                                  {"Create Dir", "Ctrl+Shift+F1", true},
                                  {"Copy Dir  <", "Ctrl+Shift+F2", false},
                                  {"Move Dir  <", "Ctrl+Shift+F3", false},
                                  {"Delete Dir", "Ctrl+Shift+F4", false},
                                  {"Rename Dir", "Ctrl+Shift+F5", true},
                                  {"-", "", true},
                                  {"Tag All", "Shift+F11", true},
                                  {"Untag All", "Shift+F12", true}});
}

TEST_F(MenusTest, FileAndHelpMenuTables) {
    buildApp();
    expectItems(main().mnuFile, {{"&Format Disk", "Ctrl+F", false},
                                 {"File &Search", "Ctrl+S", true},
                                 {"Free &Drive Space", "Ctrl+D", true},
                                 {"-", "", true},
                                 {"&Preferences", "Ctrl+P", true},
                                 {"-", "", true},
                                 {"E&xit", "Ctrl+X", true}});
    EXPECT_EQ(main().mnuShortcutsItem[0].caption, "&Edit Shortcuts");
    EXPECT_TRUE(main().mnuShortcutsItem[1].isSeparator());
    // These items have to be hidden, which is why expectItems, which demands visible items, is not
    // used for them.
    for (const MenuItem& it : main().mnuShortcutsItem) EXPECT_FALSE(it.visible);
    expectItems(main().mnuHelp, {{"&About", "Ctrl+A", true}});
}

TEST_F(MenusTest, PaneMenuItemsRunTheirRowsButtonForTheirPane) {
    startApp();
    recordCommands();
    // Index to command row; "" for separators, disabled items and Tag/Untag All.
    const char* rows[] = {"cmdCopy", "cmdMove", "cmdDelete", "cmdRename", "cmdRun", "cmdView",
                          "cmdFileInfo", "", "", "", "cmdMakeDir", "", "", "", "cmdRenameDir", "", "", ""};
    // The pane number doubles as the button index: item 10 of the right menu must record exactly
    // "cmdMakeDir:1".
    for (int pane = 0; pane < 2; ++pane) {
        Menu& menu = pane == 0 ? main().mnuLeft : main().mnuRight;
        for (int i = 0; i < menu.count(); ++i) {
            SCOPED_TRACE(menu.name() + " item " + std::to_string(i));
            // Cleared for each item, so the comparison also catches an item that clicks two
            // buttons or the same one twice.
            ran.clear();
            menu.choose(i);
            // Tests the first character: an empty string marks an item that must reach no recorded
            // button. Those items are chosen as well, not skipped.
            if (*rows[i])
                EXPECT_EQ(ran, std::vector<std::string>{std::string(rows[i]) + ":" + std::to_string(pane)});
            else
                EXPECT_TRUE(ran.empty());
        }
    }
    EXPECT_TRUE(ui.idle());
}

TEST_F(MenusTest, FileInfoItemOpensTheDialogForThatPane) {
    tree.writeFile("D:\\R.TXT", "right");
    writeSettings(plainSettings());  // the left pane on drive C, the right one on D
    startApp();
    selectFiles(main(), 1, {"R.TXT"});
    std::string shown;
    ui.onModal("FrmFileInfo", [&](Form& f) {
        auto& dlg = static_cast<FrmFileInfo&>(f);
        // The labels are joined without a separator, so the backslash in "D:\R.TXT" has to come
        // from the labels themselves.
        shown = dlg.LblLocationTxt.caption() + dlg.LblFilenametxt.caption();
        dlg.cmdCancel.click();
    });
    main().mnuLeft.choose(6);  // nothing selected on the left
    // The string is filled only by the dialog handler, so it stays empty when no dialog reports a
    // file.
    EXPECT_EQ(shown, "");
    main().mnuRight.choose(6);
    EXPECT_EQ(shown, "D:\\R.TXT");
}

class TagAllTest : public MenusTest {
protected:
    // Only prepares the drives and the settings; each test calls startApp itself and can add files
    // before that.
    void SetUp() override {
        // The three sizes add up to 600 + 1000 + 900 = 2500 bytes, which both the selection text
        // and the directory summary must show as 2.
        tree.writeFile("C:\\WORK\\A.TXT", std::string(600, 'a'));
        tree.writeFile("C:\\WORK\\b.txt", std::string(1000, 'b'));
        tree.writeFile("C:\\WORK\\C.DOC", std::string(900, 'c'));
        tree.mkdir("D:\\EMPTY");
        Prefs settings = plainSettings();
        settings.PrefStartupDir = 1;  // start in the saved directories
        settings.LastDir1 = "C:\\WORK";
        settings.LastDir2 = "D:\\EMPTY";
        writeSettings(settings);
    }
};

TEST_F(TagAllTest, TagAllSelectsEveryFileOfItsPaneOnly) {
    startApp();
    ASSERT_EQ(main().File1.path(), "C:\\WORK");
    main().mnuLeft.choose(16);
    // The mixed-case names pin the order: b.txt stands between A.TXT and C.DOC, whereas a plain
    // byte comparison would put it last.
    EXPECT_EQ(main().List1Selected.items(), (std::vector<std::string>{"A.TXT", "b.txt", "C.DOC"}));
    EXPECT_EQ(main().LblDirInfo1.caption(), " 2 kb selected in 3 files");  // 2500 bytes
    EXPECT_EQ(main().List2Selected.listCount(), 0);

    main().mnuLeft.choose(17);
    EXPECT_EQ(main().List1Selected.listCount(), 0);
    // The list of selected names and the highlights in the file list are separate state, so
    // untagging has to clear both.
    for (int i = 0; i < main().File1.listCount(); ++i) EXPECT_FALSE(main().File1.selected(i));
    // With nothing selected the pane shows its directory summary again.
    EXPECT_EQ(main().LblDirInfo1.caption(), " 0 subdirectories, 2 Kb in 3 files");
}

TEST_F(TagAllTest, RightMenuTagsTheRightPane) {
    // Written before startApp so that the right pane already lists it when the menu item is
    // chosen.
    tree.writeFile("D:\\EMPTY\\X.BIN", "x");
    startApp();
    main().mnuRight.choose(16);
    EXPECT_EQ(main().List2Selected.items(), std::vector<std::string>{"X.BIN"});
    EXPECT_EQ(main().List1Selected.listCount(), 0);
    main().mnuRight.choose(17);
    EXPECT_EQ(main().List2Selected.listCount(), 0);
}

TEST_F(TagAllTest, TagAllOnAnEmptyListStillUpdatesTheSummary) {
    startApp();
    ASSERT_EQ(main().File2.listCount(), 0);
    for (int item : {16, 17}) {
        // The label could already hold the right text from startup; overwriting it proves that
        // each item writes the summary anew, even with no files to tag.
        main().LblDirInfo2.setCaption("stale");
        main().mnuRight.choose(item);
        EXPECT_EQ(main().List2Selected.listCount(), 0);
        EXPECT_EQ(main().LblDirInfo2.caption(), " 0 subdirectories, 0 Kb in 0 files") << "item " << item;
    }
}

TEST_F(MenusTest, FormatDiskAndTheSeparatorsDoNothing) {
    startApp();
    const size_t before = ui.log().size();
    EXPECT_FALSE(main().mnuFile.item(0).enabled);
    for (int i : {0, 3, 5}) {
        main().mnuFile.choose(i);
        // The direct call goes around the menu and its disabled state, so the handler itself must
        // ignore these indexes.
        app->mnuFileItem_Click(i);  // even when called directly
    }
    EXPECT_EQ(ui.log().size(), before) << "a window or box was shown";
    EXPECT_TRUE(main().visible());
}

TEST_F(MenusTest, FreeDriveSpaceIsShownModallyAndKept) {
    startApp();
    int shown = 0;
    ui.onModal("frmFreeHDSpace", [&](Form& f) {
        ++shown;
        EXPECT_TRUE(f.visible());
        static_cast<frmFreeHDSpace&>(f).cmdOK.click();
    });
    main().mnuFile.choose(2);
    // Taken after the first showing and compared after the second: the same address means that the
    // dialog was reused, not built again.
    frmFreeHDSpace* first = app->freeSpace().current();
    main().mnuFile.choose(2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(app->freeSpace().current(), first) << "OK only hides the dialog";
}

TEST_F(MenusTest, ExitWritesTheSettingsFileThenEnds) {
    tree.mkdir("C:\\WORK");
    tree.mkdir("D:\\BAK");
    startApp();
    ASSERT_TRUE(main().Dir1.setPath("C:\\WORK"));
    ASSERT_TRUE(main().Dir2.setPath("D:\\BAK"));
    // No settings file may exist yet, so the text read below can only come from the exit.
    EXPECT_FALSE(tree.exists("C:\\APP\\Korvo32.ini"));
    // The end of the program arrives as an exception thrown through choose; the line after the
    // call is reached only if Exit returned normally.
    try {
        main().mnuFile.choose(6);
        ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 0);
    }
    const std::string text = settingsText();
    // The leading comma and the closing line break require the two directories to be the last
    // fields of their line, quoted, left pane first.
    EXPECT_NE(text.find(",\"C:\\WORK\",\"D:\\BAK\"\r\n"), std::string::npos) << text;
}

TEST_F(MenusTest, HelpAboutAndTheLogoShowTheAboutBoxWithoutModality) {
    startApp();
    frmKorvo32About& box = app->about().get();
    ASSERT_FALSE(box.visible());
    // The second pass also shows that a box hidden by OK can be opened again, this time from the
    // logo.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Help > About" : "logo");
        const size_t before = ui.log().size();
        if (way == 0) main().mnuHelp.choose(0);
        else main().ImgLogo.click();
        EXPECT_EQ(&app->about().get(), &box);
        EXPECT_TRUE(box.visible());
        EXPECT_TRUE(main().visible());
        // Guards the next check: the entry at the old log size exists only if something was
        // logged, and it is then the first thing this action showed.
        ASSERT_GT(ui.log().size(), before);
        EXPECT_EQ(ui.log()[before], "show:frmKorvo32About");
        box.cmdOK.click();
        EXPECT_FALSE(box.visible());
        EXPECT_TRUE(main().visible());
        EXPECT_EQ(ui.log().back(), "show:frmKorvo32") << "OK brings the main window to the front";
    }
}

}  // namespace
}  // namespace k32::test
