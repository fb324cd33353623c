// The association editor on the "Associations" tab: the lists loaded from
// Korvo32.dat, add, edit, remove and the edit panel, row mirroring, the
// dialog's OK writing the file, and a run through the program that starts
// the program of a new association.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/result.h"
#include "prefs/associations.h"
#include "prefsfixture.h"
#include "support/stubprograms.h"
#include "support/unprivileged.h"

namespace k32::test {
namespace {

using Rows = std::vector<std::string>;

// Four entries of two lines, the extensions and then the program, so rows 0 to 3 are TXT, BMP PCX,
// DOC and ZIP. Tests that expect no write compare the file with this text byte for byte, line ends
// included.
const char* const kFour =
    "TXT\r\nC:\\ED\\ED.EXE\r\n"
    "BMP PCX\r\nC:\\PAINT\\PAINT.EXE\r\n"
    "DOC\r\nC:\\WORD\\WORD.EXE\r\n"
    "ZIP\r\nC:\\ZIP\\UNZIP.EXE\r\n";

// Scripts work on the live dialog while it is open, and the file is checked after the dialog has
// closed, because the lists reach Korvo32.dat with the dialog's OK and not with the panel's.
class AssociationEditorTest : public PrefsTest {
protected:
    // Both files must be in place before the program starts, so that the lists come from `dat` and
    // not from an earlier state.
    void startWith(const std::string& dat) {
        writeDat(dat);
        writeSettings(plainSettings());
        startApp();
    }
    // Opens the dialog on the editor's tab; `script` runs there, then OK.
    void edit(const std::function<void(frmPreferences&)>& script) {
        // The click on OK follows the script, so a check of the written file belongs behind the
        // call of edit(), not inside the script.
        openAndOk([&](frmPreferences& d) {
            d.SSTabPrefs.setCurrentTab(2);
            script(d);
        });
    }
    static bool panelOpen(const frmPreferences& d) { return d.PicEditAss.visible(); }
    // What the panel covers: both lists and the three buttons under them.
    static std::vector<bool> enabledStates(const frmPreferences& d) {
        // The order does not matter to the callers, which compare with five equal flags: false
        // while the panel is open, true once it has closed.
        return {d.ListExt.enabled(), d.ListPath.enabled(), d.cmdRemove.enabled(), d.cmdEdit.enabled(),
                d.cmdAdd.enabled()};
    }
};

// An entry counts when both of its lines are there. From "TXT, C:\ED.EXE, DOC" the first two lines
// make row 0 and DOC is dropped, while a missing line end after the program does no harm. A pair
// of empty lines makes no row, and other text is kept exactly as stored.
TEST_F(AssociationEditorTest, LoadTakesWholeEntriesOnly) {
    struct Case {
        const char* what;
        const char* bytes;  // nullptr: no file
        Rows ext, path;
    };
    const Case cases[] = {
        {"no file yet", nullptr, {}, {}},
        {"an empty file", "", {}, {}},
        {"a last line without its line end", "TXT\r\nC:\\ED.EXE", {"TXT"}, {"C:\\ED.EXE"}},
        {"a last extensions line without its program", "TXT\r\nC:\\ED.EXE\r\nDOC\r\n", {"TXT"}, {"C:\\ED.EXE"}},
        {"a pair of empty lines", "\r\n\r\nTXT\r\nC:\\ED.EXE\r\n", {"TXT"}, {"C:\\ED.EXE"}},
        {"blanks, case and separators as stored", " bmp; .PCX,*.gif \r\n C:\\Paint Shop\\psp.exe \r\n",
         {" bmp; .PCX,*.gif "}, {" C:\\Paint Shop\\psp.exe "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The program of the case before has to go first, so that startApp() loads this case's
        // file afresh.
        app.reset();
        // A null pointer and "" are different cases: the first removes the file, the second leaves
        // one of zero bytes. The result of the removal is ignored because there may be nothing to
        // remove yet.
        if (c.bytes) writeDat(c.bytes);
        else std::remove(tree.hostPath("C:\\APP\\Korvo32.dat").c_str());
        writeSettings(plainSettings());
        startApp();
        openAndCancel([&](frmPreferences& d) {
            EXPECT_EQ(d.ListExt.items(), c.ext);
            EXPECT_EQ(d.ListPath.items(), c.path);
            // Filling the lists is not an edit: the flag stays 0, so an OK straight after loading
            // would have nothing to write.
            EXPECT_EQ(d.AssociationsChanged, 0);
            EXPECT_EQ(d.ListExt.listIndex(), -1);
        });
    }
}

// A missing file is silently an empty list, but one that is there and cannot be read gives a
// message with the reason. Both cases fail in different places: the directory with a system error,
// the large file with the program's own limit.
TEST_F(AssociationEditorTest, AFileThatCannotBeReadIsReportedAndTheListsStartEmpty) {
    const std::string dat = tree.hostPath("C:\\APP\\Korvo32.dat");
    struct Case {
        const char* what;
        // Runs after the path has been cleared, so it can create a file or a directory there
        // without regard to the case before.
        std::function<void()> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a directory in its place", [&] { tree.mkdir("C:\\APP\\Korvo32.dat"); }, Error::fromErrno(EISDIR).reason},
        {"larger than any list",
         [&] {
             tree.writeFile("C:\\APP\\Korvo32.dat", "TXT\r\nC:\\ED.EXE\r\n");
             // Stretches the file to one byte over the limit without writing megabytes. It still
             // begins with a good entry, so the empty list below shows that no part of it was
             // taken.
             ASSERT_EQ(::truncate(dat.c_str(), off_t(associations::kMaxFileBytes) + 1), 0);
         },
         "File too large (more than 4 MiB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.reset();
        // The first case leaves a directory here, which has to be gone before the second can write
        // a file of the same name.
        std::filesystem::remove_all(dat);
        c.make();
        writeSettings(plainSettings());
        startApp();
        // Expected before the opening, since the box comes up while the dialog is loading.
        ui.expectMsgBox("The associations file C:\\APP\\Korvo32.dat could not be read.\r" + c.reason, MbExclamation,
                        "Associations");
        openAndCancel([&](frmPreferences& d) { EXPECT_EQ(d.ListExt.listCount(), 0); });
        // Shown once per loading of the dialog, not at every opening.
        openAndCancel();
    }
}

TEST_F(AssociationEditorTest, AddAppendsALastRowThatOkWrites) {
    startWith("TXT\r\nC:\\ED.EXE\r\n");
    edit([&](frmPreferences& d) {
        // With a row selected, Add must still open empty boxes and append at the end, neither
        // copying that row nor inserting beside it.
        clickRow(d.ListExt, 0);
        d.cmdAdd.click();
        EXPECT_EQ(d.FrameEditAss.caption(), "Add");
        EXPECT_TRUE(panelOpen(d));
        EXPECT_EQ(d.TxtExt.text(), "");
        EXPECT_EQ(d.TxtPath.text(), "");
        // The panel lies over the lists and their buttons: none of them takes input.
        EXPECT_EQ(enabledStates(d), std::vector<bool>(5, false));
        d.TxtExt.userEdit("MID rmi");
        d.TxtPath.userEdit("C:\\Music Box\\PLAY.EXE");
        d.cmdAssOk.click();
        EXPECT_FALSE(panelOpen(d));
        EXPECT_EQ(enabledStates(d), std::vector<bool>(5, true));
        EXPECT_EQ(d.ListExt.items(), (Rows{"TXT", "MID rmi"}));
        EXPECT_EQ(d.ListPath.items(), (Rows{"C:\\ED.EXE", "C:\\Music Box\\PLAY.EXE"}));
        // -1 is the set state of this flag and makes the dialog's OK write the file.
        EXPECT_EQ(d.AssociationsChanged, -1);
        EXPECT_EQ(d.ListExt.listIndex(), 0) << "the selection stays where it was";
    });
    // The extensions are written as typed: neither the blank between them nor the mixed case is
    // changed.
    EXPECT_EQ(datText(), "TXT\r\nC:\\ED.EXE\r\nMID rmi\r\nC:\\Music Box\\PLAY.EXE\r\n");
}

TEST_F(AssociationEditorTest, EditingTheThirdRowKeepsEveryOtherRowInPlace) {
    startWith(kFour);
    edit([&](frmPreferences& d) {
        // Selected in the path list on purpose: Edit has to find the row from either list.
        clickRow(d.ListPath, 2);
        d.cmdEdit.click();
        EXPECT_EQ(d.FrameEditAss.caption(), "Edit");
        EXPECT_EQ(d.TxtExt.text(), "DOC");
        EXPECT_EQ(d.TxtPath.text(), "C:\\WORD\\WORD.EXE");
        d.TxtExt.userEdit("doc rtf");
        d.TxtPath.userEdit("C:\\WRITE\\WRITE.EXE");
        d.cmdAssOk.click();
        // The row is replaced at index 2, not removed and appended, so ZIP stays at 3.
        EXPECT_EQ(d.ListExt.items(), (Rows{"TXT", "BMP PCX", "doc rtf", "ZIP"}));
        EXPECT_EQ(d.ListPath.items(),
                  (Rows{"C:\\ED\\ED.EXE", "C:\\PAINT\\PAINT.EXE", "C:\\WRITE\\WRITE.EXE", "C:\\ZIP\\UNZIP.EXE"}));
        // A confirmed edit clears the selection in both lists, unlike Add, which leaves it alone.
        EXPECT_EQ(d.ListExt.listIndex(), -1);
        EXPECT_EQ(d.ListPath.listIndex(), -1);
    });
    EXPECT_EQ(datText(),
              "TXT\r\nC:\\ED\\ED.EXE\r\nBMP PCX\r\nC:\\PAINT\\PAINT.EXE\r\n"
              "doc rtf\r\nC:\\WRITE\\WRITE.EXE\r\nZIP\r\nC:\\ZIP\\UNZIP.EXE\r\n");
}

// Remove needs a selected row and takes the entry out of both lists at once; a row removed from
// one list alone would pair the later extensions with the wrong programs.
TEST_F(AssociationEditorTest, RemoveWithoutAndWithARow) {
    startWith(kFour);
    edit([&](frmPreferences& d) {
        ui.expectMsgBox("You have to select an entry first.", MbCritical, "No entry selected");
        d.cmdRemove.click();
        EXPECT_EQ(d.AssociationsChanged, 0);

        clickRow(d.ListExt, 1);
        d.cmdRemove.click();  // no confirmation
        EXPECT_EQ(d.ListExt.items(), (Rows{"TXT", "DOC", "ZIP"}));
        EXPECT_EQ(d.ListPath.items(), (Rows{"C:\\ED\\ED.EXE", "C:\\WORD\\WORD.EXE", "C:\\ZIP\\UNZIP.EXE"}));
        EXPECT_EQ(d.AssociationsChanged, -1);
        // No row is selected after a removal. If the highlight stayed at 1, this second click
        // would silently remove DOC, which has moved up to that place.
        ui.expectMsgBox("You have to select an entry first.", MbCritical, "No entry selected");
        d.cmdRemove.click();
    });
    // The entries behind it move up by two lines.
    EXPECT_EQ(datText(), "TXT\r\nC:\\ED\\ED.EXE\r\nDOC\r\nC:\\WORD\\WORD.EXE\r\nZIP\r\nC:\\ZIP\\UNZIP.EXE\r\n");
}

TEST_F(AssociationEditorTest, EditWithoutARowAsksForOne) {
    startWith(kFour);
    edit([&](frmPreferences& d) {
        ui.expectMsgBox("You have to select an entry to edit", MbQuestion, "No entry selected");
        d.cmdEdit.click();
        EXPECT_FALSE(panelOpen(d));
        EXPECT_EQ(d.FrameEditAss.caption(), "Edit");
    });
}

// The check is for empty text, not for meaningful text: "" is refused in either box, a single
// blank passes in both.
TEST_F(AssociationEditorTest, ThePanelsOkWantsBothTextsAndTakesABlankAsText) {
    startWith(kFour);
    edit([&](frmPreferences& d) {
        struct Case {
            const char* ext;
            const char* path;
        };
        // Two ways into the panel times three incomplete inputs make six refusals, which must
        // leave the lists and the flag as they were.
        for (const bool adding : {true, false}) {
            for (const Case& c : {Case{"", "C:\\X.EXE"}, Case{"XYZ", ""}, Case{"", ""}}) {
                SCOPED_TRACE(std::string(adding ? "Add" : "Edit") + " \"" + c.ext + "\" \"" + c.path + "\"");
                if (adding) {
                    d.cmdAdd.click();
                } else {
                    // Edit opens the panel for a selected row only, so the row is clicked again in
                    // each round.
                    clickRow(d.ListExt, 0);
                    d.cmdEdit.click();
                }
                d.TxtExt.userEdit(c.ext);
                d.TxtPath.userEdit(c.path);
                // The box appears inside the click on the panel's OK, so it has to be expected
                // before that click.
                ui.expectMsgBox("You must enter both extension(s) and association", MbQuestion, "No entry");
                d.cmdAssOk.click();
                EXPECT_TRUE(panelOpen(d));
                EXPECT_EQ(d.TxtExt.text(), c.ext);
                EXPECT_EQ(d.TxtPath.text(), c.path);
                // The refusal leaves the panel open over the disabled buttons; it must be closed
                // before the next round can press Add or Edit.
                d.cmdAssCancel.click();
            }
        }
        EXPECT_EQ(d.ListExt.listCount(), 4);
        EXPECT_EQ(d.AssociationsChanged, 0);
        d.cmdAdd.click();
        d.TxtExt.userEdit(" ");
        d.TxtPath.userEdit(" ");
        d.cmdAssOk.click();
        EXPECT_FALSE(panelOpen(d));
        // Index 4 is the fifth row, behind the four of kFour.
        EXPECT_EQ(d.ListExt.list(4), " ");
        EXPECT_EQ(d.ListPath.list(4), " ");
    });
}

TEST_F(AssociationEditorTest, RowsAreMirroredForTheMouseAndTheKeysAndADoubleClickEdits) {
    startWith(kFour);
    edit([&](frmPreferences& d) {
        clickRow(d.ListPath, 1);
        EXPECT_EQ(d.ListExt.listIndex(), 1);
        clickRow(d.ListExt, 3);
        EXPECT_EQ(d.ListPath.listIndex(), 3);
        // The keys move the highlight without any mouse notification.
        d.ListExt.userClick(0);
        EXPECT_EQ(d.ListPath.listIndex(), 0);
        d.ListPath.userClick(2);
        EXPECT_EQ(d.ListExt.listIndex(), 2);

        // The panel opens between press and release, so the release arrives when it is already
        // showing. The boxes must still hold row 1.
        d.ListPath.mouseDown();
        d.ListPath.userDoubleClick(1);
        d.ListPath.mouseUp();
        EXPECT_TRUE(panelOpen(d));
        EXPECT_EQ(d.FrameEditAss.caption(), "Edit");
        EXPECT_EQ(d.TxtExt.text(), "BMP PCX");
        EXPECT_EQ(d.TxtPath.text(), "C:\\PAINT\\PAINT.EXE");
        d.cmdAssCancel.click();
        // The same from the other list, this time without press and release around it.
        d.ListExt.userDoubleClick(3);
        EXPECT_EQ(d.TxtExt.text(), "ZIP");
        EXPECT_EQ(d.TxtPath.text(), "C:\\ZIP\\UNZIP.EXE");
        d.cmdAssCancel.click();
    });
}

TEST_F(AssociationEditorTest, AConfirmedEditWithoutChangesStillWritesTheFile) {
    // The lonely last line is not an entry, so a file written from the lists no longer has it.
    startWith("TXT\r\nC:\\ED.EXE\r\nLONELY\r\n");
    edit([&](frmPreferences& d) {
        clickRow(d.ListExt, 0);
        d.cmdEdit.click();
        d.cmdAssOk.click();
        // The flag records that the panel was confirmed, not that a text differs.
        EXPECT_EQ(d.AssociationsChanged, -1);
    });
    EXPECT_EQ(datText(), "TXT\r\nC:\\ED.EXE\r\n");
}

// Typed text lives in the panel's boxes until its OK copies it into the lists, so Cancel has no
// row to restore.
TEST_F(AssociationEditorTest, PanelCancelAfterTypingChangesNothing) {
    startWith(kFour);
    edit([&](frmPreferences& d) {
        clickRow(d.ListExt, 1);
        d.cmdEdit.click();
        d.TxtExt.userEdit("CHANGED");
        d.cmdAssCancel.click();
        EXPECT_FALSE(panelOpen(d));
        EXPECT_EQ(d.ListExt.list(1), "BMP PCX");
        EXPECT_EQ(d.AssociationsChanged, 0);
        EXPECT_EQ(d.TxtExt.text(), "CHANGED") << "the boxes keep their text until the next Add or Edit";
    });
    EXPECT_EQ(datText(), kFour) << "an OK without a change writes nothing";
}

TEST_F(AssociationEditorTest, ThePanelStaysOpenAcrossTabsAndOpeningsAndEditsSurviveCancel) {
    startWith(kFour);
    // Leaves two things behind for the next opening: a finished change, the removed ZIP row, and
    // an unfinished one, the open panel with its text.
    openAndCancel([&](frmPreferences& d) {
        d.SSTabPrefs.setCurrentTab(2);
        clickRow(d.ListExt, 3);
        d.cmdRemove.click();
        d.cmdAdd.click();
        d.TxtExt.userEdit("half typed");
        d.SSTabPrefs.setCurrentTab(1);
    });
    // Cancel keeps the file as it was although the lists in memory have already lost a row.
    EXPECT_EQ(datText(), kFour);
    open([&](frmPreferences& d) {
        EXPECT_TRUE(panelOpen(d));
        EXPECT_EQ(d.TxtExt.text(), "half typed");
        // Three rows, not four: the second opening shows the lists as they were left and does not
        // load the file again.
        EXPECT_EQ(d.ListExt.listCount(), 3);
        EXPECT_EQ(d.AssociationsChanged, -1);
        d.cmdOk.click();  // the texts in the panel are not part of the list
    });
    EXPECT_EQ(datText(), "TXT\r\nC:\\ED\\ED.EXE\r\nBMP PCX\r\nC:\\PAINT\\PAINT.EXE\r\nDOC\r\nC:\\WORD\\WORD.EXE\r\n");
}

// Root writes into any directory, so this runs as nobody.
TEST_F(AssociationEditorTest, ASaveThatFailsIsReportedTheOldFileStaysAndTheNextOkTriesAgain) {
    // On true the rest must not run here: root would get past the read-only directory and the
    // expected failure would not come.
    if (rerunUnprivileged()) return;
    startWith(kFour);
    // Making the directory read-only is enough to stop the save.
    tree.setReadOnly("C:\\APP", true);
    ui.expectMsgBox("The associations could not be saved to C:\\APP\\Korvo32.dat\r" + Error::fromErrno(EACCES).reason,
                    MbExclamation, "Associations");
    edit([&](frmPreferences& d) {
        clickRow(d.ListExt, 0);
        d.cmdRemove.click();
    });
    // Writable again before the second OK, which is to succeed.
    tree.setReadOnly("C:\\APP", false);
    EXPECT_FALSE(dialog()->visible()) << "hidden as after any OK";
    EXPECT_EQ(datText(), kFour);
    // The flag is cleared by a successful write, not by the attempt. That is why openAndOk() below
    // saves the removal without a new edit.
    EXPECT_EQ(dialog()->AssociationsChanged, -1);
    openAndOk();
    EXPECT_EQ(datText(), "BMP PCX\r\nC:\\PAINT\\PAINT.EXE\r\nDOC\r\nC:\\WORD\\WORD.EXE\r\nZIP\r\nC:\\ZIP\\UNZIP.EXE\r\n");
}

TEST_F(AssociationEditorTest, TheBrowsePutsTheChosenProgramIntoThePathBoxOnly) {
    tree.writeFile("C:\\BIN\\editor", "#!/bin/sh\n");
    startWith(kFour);
    edit([&](frmPreferences& d) {
        d.cmdAdd.click();
        d.TxtExt.userEdit("XYZ");
        d.TxtPath.userEdit("typed");
        // No answer stands for a cancelled browse, which must leave the typed path alone.
        expectFileOpen(kProgramBrowse, std::nullopt);
        d.cmdAssBrowse.click();
        EXPECT_EQ(d.TxtPath.text(), "typed");
        // The answer replaces the whole text of the box and keeps its drive-letter form.
        expectFileOpen(kProgramBrowse, "C:\\BIN\\editor");
        d.cmdAssBrowse.click();
        EXPECT_EQ(d.TxtPath.text(), "C:\\BIN\\editor");
        EXPECT_EQ(d.TxtExt.text(), "XYZ");
        d.cmdAssCancel.click();
    });
}

// The runner reads the file afresh: an entry added in the dialog starts its
// program from the OK that wrote it.
TEST_F(AssociationEditorTest, ANewAssociationStartsItsProgramOnceOkHasWrittenIt) {
    StubPrograms stubs(tree.base());
    const std::string viewer = stubs.onPath("k32-xyz-viewer");
    tree.writeFile("C:\\WORK\\NOTES.XYZ", "notes");
    Prefs settings = plainSettings();
    // The window has to start in the directory of NOTES.XYZ, so that selectFiles() can find it
    // there.
    settings.LastDir1 = "C:\\WORK";
    writeSettings(settings);
    writeDat("TXT\r\nk32-no-such-editor\r\n");
    startApp();
    edit([&](frmPreferences& d) {
        d.cmdAdd.click();
        // Lower case here and upper case in the file name: the match must ignore case.
        d.TxtExt.userEdit("xyz");
        d.TxtPath.userEdit("k32-xyz-viewer");
        d.cmdAssOk.click();
    });
    EXPECT_EQ(datText(), "TXT\r\nk32-no-such-editor\r\nxyz\r\nk32-xyz-viewer\r\n");

    selectFiles(main(), 0, {"NOTES.XYZ"});
    main().cmdRun[0].click();
    // Exactly one start, with the file passed as its host path and not as C:\WORK\NOTES.XYZ.
    EXPECT_EQ(stubs.recorded(),
              (std::vector<StubPrograms::Args>{{viewer, tree.hostPath("C:\\WORK\\NOTES.XYZ")}}));
}

}  // namespace
}  // namespace k32::test
