// The preferences dialog through the program: what activation sets, the
// click handling of the boxes and option buttons, the music browse, OK and
// Cancel against the record, the panes and the settings file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/launcher.h"
#include "prefs/settingsfile.h"
#include "prefsfixture.h"

namespace k32::test {
namespace {

// The first tab each control sits on, following its containers.
int tabOf(const Control& c) {
    // Walks outward from the control until one sits directly in a tab panel, and returns the tab
    // of that one. For ChkQueryCreate the first step finds FrameQuery as container, which is no
    // tab panel, so the second step looks at FrameQuery itself and returns its tab, 1.
    for (const Control* k = &c; k; k = k->container())
        if (k->container() && k->container()->kind() == ControlKind::TabPanel) return k->tab();
    // No tab panel among the containers. The layout table expects this -1 for the dialog's own OK
    // and Cancel, which stand outside the tabs.
    return -1;
}

// The result keeps the order of the arguments, so a failed comparison shows by position which
// control differs. Pointers are passed because an initializer_list cannot hold references.
std::vector<bool> enabledStates(std::initializer_list<const Control*> controls) {
    std::vector<bool> out;
    for (const Control* c : controls) out.push_back(c->enabled());
    return out;
}

class PreferencesTest : public PrefsTest {
protected:
    // The order is Copy, Move, Delete, Rename, Pack, Unpack, Run, Create. The tick lists in
    // AllActionsLeavesTheTicksAndTheirSettingsAlone use the same order, so a change here must be
    // made there too.
    std::vector<bool> perAction(frmPreferences& d) {
        return enabledStates({&d.ChkQueryCopy, &d.ChkQueryMove, &d.ChkQueryDelete, &d.ChkQueryRename, &d.chkQueryPack,
                              &d.ChkQueryUnpack, &d.ChkQueryRun, &d.ChkQueryCreate});
    }
    // The 8 must match the number of boxes in perAction(), since vectors of different length
    // compare unequal. The parentheses choose the count-and-value constructor; braces would ask
    // for a list of elements instead.
    static std::vector<bool> all(bool on) { return std::vector<bool>(8, on); }
};

// Uses buildApp() without startApp() and does not open the dialog, so the values checked are those
// of the layout, before an activation has put the record into the controls.
TEST_F(PreferencesTest, LayoutCaptionsAndTheStatesBeforeTheFirstActivation) {
    buildApp();
    frmPreferences& d = app->preferences().get();
    EXPECT_EQ(d.caption(), "Preferences");
    EXPECT_EQ(d.width(), 4695);
    EXPECT_EQ(d.height(), 3525);
    EXPECT_EQ(d.borderStyle(), BorderStyle::FixedToolWindow);
    EXPECT_EQ(d.SSTabPrefs.tabs(), (std::vector<std::string>{"Showing", "Query", "Associations", "Other"}));
    EXPECT_EQ(d.SSTabPrefs.rect().width, 4695);
    EXPECT_EQ(d.SSTabPrefs.rect().height, 3135);

    // A row refers to the live control, so the table is valid as long as the dialog is. A tab of
    // -1 stands for a control outside the tab panel.
    struct Row {
        const Control& c;
        const char* caption;
        int tab;
    };
    const Row rows[] = {
        {d.FrameShowFiles, "Show files", 0},
        {d.chkReadOnly, "ReadOnly", 0},
        {d.chkHidden, "Hidden", 0},
        {d.chkSystem, "System", 0},
        {d.FrameShowInfo, "Show info when", 0},
        {d.ChkChangingDir, "Changing directory", 0},
        {d.chkSelectingFiles, "Selecting files", 0},
        {d.FrameStartup, "At start-up show", 0},
        {d.OptStartupDir[0], "Root as default", 0},
        {d.OptStartupDir[1], "Last used directory as default", 0},
        {d.ChkQuery, "Query before actions", 1},
        {d.FrameQuery, "Query before", 1},
        {d.chkQueryAll, "All actions", 1},
        {d.ChkQueryCopy, "Copy", 1},
        {d.ChkQueryMove, "Move", 1},
        {d.ChkQueryDelete, "Delete", 1},
        {d.ChkQueryRename, "Rename", 1},
        {d.chkQueryPack, "Pack", 1},
        {d.ChkQueryUnpack, "Unpack", 1},
        {d.ChkQueryRun, "Run", 1},
        {d.ChkQueryCreate, "Creating Dirs", 1},
        {d.LblExt, "Extensions", 2},
        {d.LblPath, "Full association path", 2},
        {d.cmdRemove, "&Remove", 2},
        {d.cmdEdit, "&Edit", 2},
        {d.cmdAdd, "&Add", 2},
        {d.FrameEditAss, "Add/Edit", 2},
        {d.LblTxtExt, "Extensions:", 2},
        {d.LblTxtPath, "Full association path:", 2},
        {d.cmdAssBrowse, "...", 2},
        {d.cmdAssCancel, "Cancel", 2},
        {d.cmdAssOk, "OK", 2},
        {d.FrameOther, "", 3},
        {d.ChkEnableDblClickActions, "Enable doubleclick actions", 3},
        {d.chkBackgroundMusic, "Background music on startup", 3},
        {d.LblFile, "File:", 3},
        {d.cmdBrowse, "...", 3},
        {d.FrameFetch, "File Search Fetch", 3},
        {d.OptFetch[0], "To Left window", 3},
        {d.OptFetch[1], "To Right window", 3},
        {d.OptFetch[2], "Query", 3},
        {d.cmdCancel, "&Cancel", -1},
        {d.cmdOk, "&OK", -1},
    };
    for (const Row& r : rows) {
        // A negative index marks a control that is not part of an array. Such a row is traced by
        // its name alone, while the third fetch button gets its name followed by 2.
        SCOPED_TRACE(r.c.name() + (r.c.index() >= 0 ? " " + std::to_string(r.c.index()) : ""));
        EXPECT_EQ(r.c.caption(), r.caption);
        EXPECT_EQ(tabOf(r.c), r.tab);
        EXPECT_TRUE(r.c.font().bold);
        EXPECT_EQ(r.c.font().size, 8.25);
    }
    // The per-action boxes stand in the frame "Query before", as do "All actions" and nothing else of the tab.
    EXPECT_EQ(d.ChkQueryCreate.container(), &d.FrameQuery);
    EXPECT_EQ(d.ChkQuery.container(), &d.SSTabPrefs);
    EXPECT_EQ(d.cmdCancel.rect().left < d.cmdOk.rect().left, true) << "Cancel, then OK";
    EXPECT_EQ(d.ListExt.rect().width, 1515);
    EXPECT_EQ(d.ListPath.rect().width, 2775);
    EXPECT_EQ(d.PicEditAss.rect().width, 4455);
    EXPECT_EQ(d.PicEditAss.rect().height, 2595);

    // The layout's states.
    EXPECT_EQ(d.ChkQuery.value(), 1);
    // The casts below are unchecked, so each must stay behind the test of kind() that proves the
    // type. ChkQuery is left out of the zero test because the layout ticks it, as checked just
    // above.
    for (const Control* c : d.controls()) {
        SCOPED_TRACE(c->name());
        if (c->kind() == ControlKind::CheckBox && c != &d.ChkQuery) {
            EXPECT_EQ(static_cast<const CheckBox*>(c)->value(), 0);
        } else if (c->kind() == ControlKind::OptionButton) {
            EXPECT_FALSE(static_cast<const OptionButton*>(c)->value());
        } else if (c->kind() == ControlKind::TextBox) {
            EXPECT_EQ(static_cast<const TextBox*>(c)->text(), "");
        }
    }
    EXPECT_EQ(enabledStates({&d.LblFile, &d.TxtMusicFile, &d.cmdBrowse}), std::vector<bool>(3, false));
    EXPECT_FALSE(d.PicEditAss.visible());
    // The editor's OK is the window's only default button.
    for (const Control* c : d.controls()) {
        if (c->kind() == ControlKind::CommandButton) {
            EXPECT_EQ(static_cast<const CommandButton*>(c)->isDefault(), c == &d.cmdAssOk) << c->name();
        }
    }
}

TEST_F(PreferencesTest, EveryOpeningShowsTheShowingTabAndTheRecord) {
    Prefs settings = plainSettings();
    settings.PrefQueryAll = 1;  // All actions, which Query before actions off keeps greyed with the rest
    writeSettings(settings);
    startApp();
    open([&](frmPreferences& d) {
        EXPECT_EQ(d.SSTabPrefs.currentTab(), 0);
        EXPECT_EQ(d.left(), ui.screenWidth() / 2 - d.width() / 2);
        EXPECT_EQ(d.top(), ui.screenHeight() / 2 - d.height() / 2);
        EXPECT_EQ(d.chkReadOnly.value(), 1);
        EXPECT_EQ(d.chkHidden.value(), 0);
        EXPECT_EQ(d.chkSelectingFiles.value(), 1);
        EXPECT_EQ(d.ChkEnableDblClickActions.value(), 1);
        EXPECT_TRUE(d.OptStartupDir[1].value());
        EXPECT_FALSE(d.OptStartupDir[0].value());
        EXPECT_TRUE(d.OptFetch[2].value());
        // "Query before actions" went from the layout's tick to the record's 0.
        EXPECT_EQ(d.ChkQuery.value(), 0);
        EXPECT_FALSE(d.FrameQuery.enabled());
        EXPECT_FALSE(d.chkQueryAll.enabled());
        EXPECT_EQ(d.chkQueryAll.value(), 1);
        EXPECT_EQ(perAction(d), all(false));
        d.SSTabPrefs.setCurrentTab(3);
        d.cmdOk.click();
    });
    // The first opening was left with OK from tab 3 and this one is left with Cancel from tab 2.
    // The form is loaded once for all three openings, so the return to tab 0 has to come from the
    // activation and not from a fresh form.
    open([&](frmPreferences& d) {
        EXPECT_EQ(d.SSTabPrefs.currentTab(), 0);
        d.SSTabPrefs.setCurrentTab(2);
        d.cmdCancel.click();
    });
    open([&](frmPreferences& d) {
        EXPECT_EQ(d.SSTabPrefs.currentTab(), 0);
        d.cmdCancel.click();
    });
    EXPECT_EQ(std::count(ui.log().begin(), ui.log().end(), "load:frmPreferences"), 1) << "OK and Cancel only hide";
}

TEST_F(PreferencesTest, HiddenWithCancelIsTheFilesValueWithOkTheRecordsAndThePanesAtOnce) {
    tree.writeFile("C:\\WORK\\A.TXT", "a");
    tree.writeFile("C:\\WORK\\.secret", "s");
    Prefs settings = plainSettings();
    settings.LastDir1 = "C:\\WORK";
    settings.LastDir2 = "C:\\WORK";
    writeSettings(settings);
    const std::string ini = settingsText();
    startApp();
    auto shows = [](const FileList& list, const std::string& name) {
        for (int i = 0; i < list.listCount(); ++i)
            if (list.list(i) == name) return true;
        return false;
    };
    // Shows that the pane has read the directory and leaves out the dot file. Without a visible
    // A.TXT, the later checks that .secret is missing would also pass on an empty pane.
    ASSERT_TRUE(shows(main().File1, "A.TXT"));
    ASSERT_FALSE(shows(main().File1, ".secret"));

    // The click takes the record from 0 to 1, and Cancel brings it back to the 0 in the settings
    // file. Neither pane may have been filled with hidden files in between.
    openAndCancel([&](frmPreferences& d) {
        d.chkHidden.userClick();
        EXPECT_EQ(prefs.PrefHidden, 1) << "a click writes the record at once";
    });
    EXPECT_EQ(prefs.PrefHidden, 0);
    EXPECT_FALSE(shows(main().File1, ".secret"));
    EXPECT_FALSE(shows(main().File2, ".secret"));

    openAndOk([&](frmPreferences& d) {
        EXPECT_EQ(d.chkHidden.value(), 0) << "activation shows the record again";
        d.chkHidden.userClick();
    });
    EXPECT_EQ(prefs.PrefHidden, 1);
    EXPECT_TRUE(shows(main().File1, ".secret"));
    EXPECT_TRUE(shows(main().File2, ".secret"));
    // The file still holds PrefHidden 0 although the record is now 1. The next Cancel depends on
    // this difference: it must load the 0 even though the dialog opened with 1.
    EXPECT_EQ(settingsText(), ini) << "only the end of the program writes the settings file";

    // Cancel goes back to the file, not to what the dialog opened with; the
    // panes keep what the last OK applied.
    openAndCancel();
    EXPECT_EQ(prefs.PrefHidden, 0);
    EXPECT_TRUE(shows(main().File1, ".secret"));
}

// The program starts with a good file, which is then removed and later damaged. That way it is the
// reading at Cancel, and not the one at start-up, that meets the bad file.
TEST_F(PreferencesTest, CancelReadsTheSettingsFileAsTheStartUpDoes) {
    writeSettings(plainSettings());
    startApp();
    // A missing file (a first run before its first end) gives the first-start values, quietly.
    std::remove(tree.hostPath("C:\\APP\\Korvo32.ini").c_str());
    openAndCancel([&](frmPreferences& d) { d.ChkQueryMove.userClick(); });
    Prefs firstStart;
    // The expected values come from the same function that fills in the defaults, so this test
    // does not repeat them as numbers. The current directory is passed in because the first-start
    // directories depend on it.
    settings::applyDefaults(firstStart, fs->drives().curDir());
    EXPECT_EQ(prefs.PrefQueryDelete, firstStart.PrefQueryDelete);
    EXPECT_EQ(prefs.PrefQueryMove, firstStart.PrefQueryMove);
    EXPECT_EQ(prefs.PrefFetch, firstStart.PrefFetch);
    EXPECT_EQ(prefs.LastDir1, firstStart.LastDir1);

    // A damaged one gets the start-up's box and its copy; what parsed is taken.
    tree.writeFile("C:\\APP\\Korvo32.ini", "0,1,x\r\n");
    // The box comes up while Cancel is being handled, so it has to be announced before the dialog
    // is opened.
    ui.expectMsgBox("The settings file C:\\APP\\Korvo32.ini was damaged.\rDefault settings were used for the rest.\r"
                    "A copy of it was kept as C:\\APP\\Korvo32.ini.damaged.",
                    MbExclamation, "Settings");
    openAndCancel();
    EXPECT_EQ(tree.readFile("C:\\APP\\Korvo32.ini.damaged"), "0,1,x\r\n");
    // Traces the damaged text "0,1,x": the 0 goes to PrefReadOnly and the 1 to PrefHidden. The x
    // is no number, so PrefSystem, the third value, takes its default.
    EXPECT_EQ(prefs.PrefReadOnly, 0);
    EXPECT_EQ(prefs.PrefHidden, 1);
    EXPECT_EQ(prefs.PrefSystem, firstStart.PrefSystem);
}

TEST_F(PreferencesTest, QueryEnablingSequence) {
    Prefs settings = plainSettings();
    settings.PrefQuery = 1;
    settings.PrefQueryAll = 1;
    writeSettings(settings);
    startApp();
    // The order of events decides which box wins. At activation a ticked "All actions" greys the
    // eight boxes; a later click that ticks "Query before actions" enables them again without
    // looking at "All actions".
    openAndOk([&](frmPreferences& d) {
        EXPECT_TRUE(d.FrameQuery.enabled());
        EXPECT_EQ(perAction(d), all(false)) << "All actions ticked at activation";

        d.ChkQuery.userClick();
        EXPECT_EQ(prefs.PrefQuery, 0);
        EXPECT_FALSE(d.FrameQuery.enabled());
        EXPECT_FALSE(d.chkQueryAll.enabled());
        EXPECT_EQ(perAction(d), all(false));

        d.ChkQuery.userClick();
        EXPECT_TRUE(d.FrameQuery.enabled());
        EXPECT_TRUE(d.chkQueryAll.enabled());
        EXPECT_EQ(d.chkQueryAll.value(), 1);
        EXPECT_EQ(perAction(d), all(true)) << "all eight, whatever All actions shows";

        // "All actions" goes from 1 to 0 here, which enables the eight boxes that are already
        // enabled. The second click takes it back to 1 and greys them, so the record ends with
        // PrefQueryAll 1, as it began.
        d.chkQueryAll.userClick();
        EXPECT_EQ(perAction(d), all(true));
        d.chkQueryAll.userClick();
        EXPECT_EQ(perAction(d), all(false));
        EXPECT_EQ(prefs.PrefQueryAll, 1);
    });
}

TEST_F(PreferencesTest, AllActionsLeavesTheTicksAndTheirSettingsAlone) {
    Prefs settings = plainSettings();
    settings.PrefQuery = 1;
    settings.PrefQueryCopy = 1;
    settings.PrefQueryRename = 1;
    writeSettings(settings);
    startApp();
    openAndOk([&](frmPreferences& d) {
        // Ones at the first and fourth place stand for Copy and Rename, the two settings switched
        // on above.
        const std::vector<int> ticks = {1, 0, 0, 1, 0, 0, 0, 0};
        // Reads the boxes anew at each call, so the same expression serves before and after "All
        // actions" is clicked.
        auto shown = [&] {
            return std::vector<int>{d.ChkQueryCopy.value(),   d.ChkQueryMove.value(), d.ChkQueryDelete.value(),
                                    d.ChkQueryRename.value(), d.chkQueryPack.value(), d.ChkQueryUnpack.value(),
                                    d.ChkQueryRun.value(),    d.ChkQueryCreate.value()};
        };
        EXPECT_EQ(shown(), ticks);
        // Ticking "All actions" greys the single boxes but must not tick or untick them, nor write
        // their settings. Otherwise the user's own choice would be lost once "All actions" is
        // unticked again.
        d.chkQueryAll.userClick();
        EXPECT_EQ(perAction(d), all(false));
        EXPECT_EQ(shown(), ticks);
        EXPECT_EQ(prefs.PrefQueryCopy, 1);
        EXPECT_EQ(prefs.PrefQueryRename, 1);
        EXPECT_EQ(prefs.PrefQueryMove, 0);
    });
}

TEST_F(PreferencesTest, OutOfRangeSettingsSelectNoOptionAndStayAsStoredUntilClicked) {
    tree.mkdir("C:\\WORK");
    Prefs settings = plainSettings();
    settings.PrefHidden = 2;
    settings.PrefStartupDir = 5;
    settings.PrefFetch = 7;
    writeSettings(settings);
    startApp();
    openAndOk([&](frmPreferences& d) {
        // A stored 2 is neither of the box's two states and shows as unticked. In the same way 5
        // names none of the two start-up buttons and 7 none of the three fetch buttons, so no
        // button is selected.
        EXPECT_EQ(d.chkHidden.value(), 0);
        for (int i = 0; i < 2; ++i) EXPECT_FALSE(d.OptStartupDir[i].value());
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(d.OptFetch[i].value());
    });
    // OK must not copy the controls back into these settings. If it did, the unticked box would
    // turn the 2 into a 0 although the user had clicked nothing.
    EXPECT_EQ(prefs.PrefHidden, 2);
    EXPECT_EQ(prefs.PrefStartupDir, 5);
    EXPECT_EQ(prefs.PrefFetch, 7);

    // A box ticked, then Cancel back to a file value of 2: activation unticks
    // it, and its click handling does not make the 2 a 0.
    openAndCancel([&](frmPreferences& d) {
        // Leaves the reused form with a ticked box and a selected button while Cancel puts 2 and 7
        // back into the record. The next activation therefore has something to clear.
        d.chkHidden.userClick();
        d.OptFetch[1].userClick();
        EXPECT_EQ(prefs.PrefFetch, 1);
    });
    openAndOk([&](frmPreferences& d) {
        EXPECT_EQ(d.chkHidden.value(), 0);
        EXPECT_EQ(prefs.PrefHidden, 2);
        EXPECT_FALSE(d.OptFetch[1].value()) << "a selected button is cleared for a setting that names none";
        // A click by the user does replace the odd value: the box goes from 0 to 1 and the record
        // from 2 to 1. The start-up button below likewise puts 0 in place of the 5, and OK keeps
        // it.
        d.chkHidden.userClick();
        EXPECT_EQ(prefs.PrefHidden, 1);
        d.OptStartupDir[0].userClick();
    });
    EXPECT_EQ(prefs.PrefStartupDir, 0);
}

TEST_F(PreferencesTest, MusicEnablingWithAnEmptyAndAFilledBox) {
    writeSettings(plainSettings());
    startApp();
    open([&](frmPreferences& d) {
        EXPECT_EQ(enabledStates({&d.LblFile, &d.TxtMusicFile, &d.cmdBrowse}), std::vector<bool>(3, false));
        // An empty box: the browse opens at once; left with Cancel, the box stays empty.
        expectFileOpen(kMidiBrowse, std::nullopt);
        // The file-open dialog runs inside this click and is closed again before the call returns,
        // so its answer has to be announced first.
        d.chkBackgroundMusic.userClick();
        // Asked at once, while the preferences are still open. The check at the end of open()
        // would notice a dialog that did not show, but not which click should have opened it.
        EXPECT_TRUE(ui.idle()) << "the MIDI file dialog did not open";
        // Cancelling the browse does not take back the tick: the music stays on in the record with
        // an empty name.
        EXPECT_EQ(prefs.PrefBackgroundMusic, 1);
        EXPECT_EQ(enabledStates({&d.LblFile, &d.TxtMusicFile, &d.cmdBrowse}), std::vector<bool>(3, true));
        EXPECT_EQ(d.TxtMusicFile.text(), "");

        // Unticking greys the three and keeps the text; ticking with a name only enables them.
        d.TxtMusicFile.userEdit("C:\\MUSIC\\A.MID");
        d.chkBackgroundMusic.userClick();
        EXPECT_EQ(enabledStates({&d.LblFile, &d.TxtMusicFile, &d.cmdBrowse}), std::vector<bool>(3, false));
        EXPECT_EQ(d.TxtMusicFile.text(), "C:\\MUSIC\\A.MID");
        d.chkBackgroundMusic.userClick();  // a file-open dialog here would be unexpected
        EXPECT_EQ(enabledStates({&d.LblFile, &d.TxtMusicFile, &d.cmdBrowse}), std::vector<bool>(3, true));
        d.chkBackgroundMusic.userClick();
        d.cmdCancel.click();
    });
}

// The test looks at the last three characters and not at an extension, so "MID" and "SONGMID" pass
// without a dot, while "song.midi" ends in "idi" and fails. The empty name and "ID" are shorter
// than three characters and must give false.
TEST(MidiFileName, TheLastThreeCharactersInAnyCase) {
    struct Case {
        const char* name;
        bool midi;
    };
    const Case cases[] = {
        {"C:\\MUSIC\\song.mid", true}, {"C:\\MUSIC\\SONG.RMI", true}, {"C:\\MUSIC\\Song.MiD", true},
        {"MID", true},                 {"C:\\MUSIC\\song.midi", false}, {"", false},
        {"ID", false},                 {"C:\\MUSIC\\song.kar", false},  {"C:\\MUSIC\\SONGMID", true},
    };
    // The name is quoted in the message so that a failure for the empty name can still be
    // recognised.
    for (const Case& c : cases) EXPECT_EQ(isMidiFileName(c.name), c.midi) << "\"" << c.name << "\"";
}

TEST_F(PreferencesTest, TheMusicBrowseRepeatsUntilAMidiFileAndCancelLeavesItQuietly) {
    // Both files must exist because the file-open dialog stays open on a name it cannot find. The
    // first is a file it accepts, so the refusal has to come from the test of the name's ending.
    tree.writeFile("C:\\MUSIC\\SONG.MIDI", "MThd");
    tree.writeFile("C:\\MUSIC\\song.mid", "MThd");
    Prefs settings = plainSettings();
    settings.PrefMusicFile = "C:\\OLD.MID";
    writeSettings(settings);
    startApp();
    openAndOk([&](frmPreferences& d) {
        // The windows are announced in the order in which one click on the browse button brings
        // them up: a file ending in "IDI", the box that refuses it, then a second browse whose
        // answer ends in "mid" and stops the repetition.
        expectFileOpen(kMidiBrowse, "C:\\MUSIC\\SONG.MIDI");
        ui.expectMsgBox("You have to select a valid MIDI file.", MbExclamation, "Wrong filetype");
        expectFileOpen(kMidiBrowse, "C:\\MUSIC\\song.mid");
        d.cmdBrowse.click();
        EXPECT_EQ(d.TxtMusicFile.text(), "C:\\MUSIC\\song.mid");
        EXPECT_EQ(prefs.PrefMusicFile, "C:\\OLD.MID") << "the record takes the name only at OK";

        // Cancel ends the browse without a message box and leaves the name chosen before in the
        // text box.
        expectFileOpen(kMidiBrowse, std::nullopt);
        d.cmdBrowse.click();
        EXPECT_EQ(d.TxtMusicFile.text(), "C:\\MUSIC\\song.mid");
    });
    EXPECT_EQ(prefs.PrefMusicFile, "C:\\MUSIC\\song.mid");
}

TEST_F(PreferencesTest, OkStartsThePlayerEveryTimeAndTakesATypedNameWithoutTest) {
    Prefs settings = plainSettings();
    settings.PrefMusicFile = "C:\\MUSIC\\A.MID";
    writeSettings(settings);
    buildApp();
    // Points the player at a program that cannot be found, so that each attempt to start it shows
    // as a message box. This has to come after buildApp(), which provides the launcher, and before
    // the program starts.
    launcher->setAliasCandidates("mplayer.exe", {"korvo32-no-such-player"});
    app->start();
    dismissSplash();
    // The reason is taken from the launcher's own failed plan, so the expected text follows its
    // wording. Reading error() relies on the missing player set above.
    const std::string cannot = "The music player could not be started.\r" + launcher->plan("mplayer.exe /play ").error().reason;

    // A name typed while the music is on, the music then switched off: taken at OK all the same.
    openAndOk([&](frmPreferences& d) {
        d.chkBackgroundMusic.userClick();
        d.TxtMusicFile.userEdit("no such file at all");
        d.chkBackgroundMusic.userClick();
    });
    EXPECT_EQ(prefs.PrefMusicFile, "no such file at all");
    EXPECT_EQ(prefs.PrefBackgroundMusic, 0);

    openAndOk([&](frmPreferences& d) {
        d.chkBackgroundMusic.userClick();
        d.TxtMusicFile.userEdit("C:\\MUSIC\\A.MID");
        ui.expectMsgBox(cannot, MbExclamation, "Background music");
    });
    // Nothing is changed in this opening, yet the box is expected again: OK tries to start the
    // player whenever the music is on, not just when the name or the tick has changed.
    ui.expectMsgBox(cannot, MbExclamation, "Background music");
    openAndOk();
    EXPECT_EQ(prefs.PrefMusicFile, "C:\\MUSIC\\A.MID");
}

TEST_F(PreferencesTest, AFirstOpeningWithMusicOnShowsTheStoredNameOrBrowsesForOne) {
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "a music file stored" : "no music file");
        Prefs settings = plainSettings();
        settings.PrefBackgroundMusic = 1;
        settings.PrefMusicFile = stored ? "C:\\MUSIC\\A.MID" : "";
        writeSettings(settings);
        // A new program for each pass makes both openings first ones. A form reused from the pass
        // before would already have its tick and its text.
        app.reset();
        buildApp();
        launcher->setAliasCandidates("mplayer.exe", {"korvo32-no-such-player"});
        // The start-up tries the player in both passes, even with no file name stored, so the
        // failure box is due before the dialog is opened.
        ui.expectMsgBox("The music player could not be started.\r" +
                            launcher->plan("mplayer.exe /play ").error().reason,
                        MbExclamation, "Background music");
        app->start();
        dismissSplash();
        // Activation takes the music box from the layout's 0 to the record's 1, and the tick
        // browses when the name is empty. With a stored name no browse is announced, so the text
        // has to be in place before the tick takes effect.
        if (!stored) expectFileOpen(kMidiBrowse, std::nullopt);
        openAndCancel([&](frmPreferences& d) {
            EXPECT_EQ(d.TxtMusicFile.text(), stored ? "C:\\MUSIC\\A.MID" : "");
            EXPECT_TRUE(d.TxtMusicFile.enabled());
        });
    }
}

TEST_F(PreferencesTest, OptionButtonsWriteTheirIndex) {
    writeSettings(plainSettings());
    startApp();
    openAndOk([&](frmPreferences& d) {
        // Each click starts from another value, so the write can be seen: the start-up setting
        // goes from 1 to 0, and the fetch setting from 2 to 0 and then to 1, which also clears the
        // button selected before.
        d.OptStartupDir[0].userClick();
        EXPECT_EQ(prefs.PrefStartupDir, 0);
        d.OptFetch[0].userClick();
        EXPECT_EQ(prefs.PrefFetch, 0);
        d.OptFetch[1].userClick();
        EXPECT_EQ(prefs.PrefFetch, 1);
        EXPECT_FALSE(d.OptFetch[0].value());
    });
}

TEST_F(PreferencesTest, TheCloseControlKeepsTheClicksUnappliedAndTheNextOpeningLoadsAnew) {
    tree.writeFile("C:\\WORK\\.secret", "s");
    writeDat("TXT\r\nC:\\ED.EXE\r\n");
    Prefs settings = plainSettings();
    settings.LastDir1 = "C:\\WORK";
    writeSettings(settings);
    startApp();
    // Makes two kinds of change before closing: a setting, which goes into the record at the
    // click, and an association, which so far stands in the dialog's list. Closing treats them
    // differently, as the checks below show.
    open([&](frmPreferences& d) {
        d.chkHidden.userClick();
        d.cmdAdd.click();
        d.TxtExt.userEdit("DOC");
        d.TxtPath.userEdit("C:\\WORD.EXE");
        d.cmdAssOk.click();
        d.closeByUser();
    });
    EXPECT_EQ(prefs.PrefHidden, 1) << "the clicks stay in the record";
    // The dot file is the one file in C:\WORK, so an empty list means that the pane still leaves
    // hidden files out although the record now says 1.
    EXPECT_EQ(main().File1.listCount(), 0) << "but nothing was applied to the panes";
    open([&](frmPreferences& d) {
        EXPECT_EQ(d.ListExt.items(), std::vector<std::string>{"TXT"}) << "the unsaved entry is gone";
        EXPECT_EQ(d.AssociationsChanged, 0);
        d.cmdOk.click();
    });
    // Closing the window drops the form, unlike OK and Cancel, so the second opening loads a new
    // one. That is why the list again holds what the associations file says.
    EXPECT_EQ(std::count(ui.log().begin(), ui.log().end(), "load:frmPreferences"), 2);
    // OK in the second opening must not bring back the dropped DOC entry. The file keeps its one
    // pair of lines, the extension and then its program.
    EXPECT_EQ(datText(), "TXT\r\nC:\\ED.EXE\r\n");
}

}  // namespace
}  // namespace k32::test
