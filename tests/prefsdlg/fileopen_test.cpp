// The file-open dialog of the browse buttons: where it starts, which files it
// lists, what OK does with the name box, the drive list, Cancel and the close
// control.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"
#include "prefsdlg/frmfileopen.h"
#include "support/mainwinfixture.h"

namespace k32::test {
namespace {

using Names = std::vector<std::string>;

// The text is read as pairs of description and patterns. A missing or empty pattern becomes *.*,
// so "Empty patterns||Text|*.TXT" gives two entries, the first listing everything. Patterns keep
// their blanks, and an empty filter has no entries.
TEST(FileOpenFilter, DescriptionsAndTheirPatterns) {
    struct Case {
        const char* filter;
        std::vector<FilterEntry> entries;
    };
    const Case cases[] = {
        {"MIDI files|*.MID; *.RMI", {{"MIDI files", "*.MID; *.RMI"}}},
        {"Midi Files|*.MID;*.RMI|All Files|*.*", {{"Midi Files", "*.MID;*.RMI"}, {"All Files", "*.*"}}},
        {"Programs|*.exe; *.com ;*.bat", {{"Programs", "*.exe; *.com ;*.bat"}}},
        {"Lonely description", {{"Lonely description", "*.*"}}},
        {"Empty patterns||Text|*.TXT", {{"Empty patterns", "*.*"}, {"Text", "*.TXT"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseFilter(c.filter), c.entries) << c.filter;
}

// One pattern of the list has to be exactly *.EXE, without regard to case or blanks around it.
// Thus "*.COM; *.Exe ;*.BAT" asks for programs, but SETUP.EXE, a single name, and *.EXE.TXT, a
// longer pattern, do not.
TEST(FileOpenFilter, AskingForExeIsAskingForPrograms) {
    EXPECT_TRUE(asksForPrograms("*.EXE"));
    EXPECT_TRUE(asksForPrograms("*.exe"));
    EXPECT_TRUE(asksForPrograms("*.COM; *.Exe ;*.BAT"));
    EXPECT_FALSE(asksForPrograms("*.MID; *.RMI"));
    EXPECT_FALSE(asksForPrograms("SETUP.EXE"));
    EXPECT_FALSE(asksForPrograms("*.EXE.TXT"));
    EXPECT_FALSE(asksForPrograms(""));
}

class FileOpenTest : public MainWindowTest {
protected:
    // The names mix upper and lower case to test matching, notes.txt is there to be filtered out,
    // and deep.mid and DISK.MID lie a level down, so they must not show in the list of their
    // parent.
    FileOpenTest() {
        tree.writeFile("C:\\WORK\\song.mid", "MThd");
        tree.writeFile("C:\\WORK\\Tune.Rmi", "RIFF");
        tree.writeFile("C:\\WORK\\notes.txt", "notes");
        tree.mkdir("C:\\WORK\\SUB");
        tree.writeFile("C:\\WORK\\SUB\\deep.mid", "MThd");
        tree.writeFile("D:\\MUSIC\\DISK.MID", "MThd");
        tree.writeFile("D:\\ROOT.MID", "MThd");
    }
    void SetUp() override {
        // The window is built first, because the dialog takes its services from it. C:\WORK
        // becomes the directory in which the dialog starts when a request names none.
        build("C:\\WORK");
        dialog = std::make_unique<FileOpenDialog>(*services);
    }
    ~FileOpenTest() override { dialog.reset(); }

    // Shows the dialog for `request` with `script` driving it.
    std::optional<std::string> showOpen(const FileOpenRequest& request, std::function<void(frmFileOpen&)> script) {
        ui.expectModal("frmFileOpen", [script = std::move(script)](Form& f) { script(static_cast<frmFileOpen&>(f)); });
        std::optional<std::string> chosen = dialog->showOpen(request);
        // Checked after each showing, so an expected box that did not come is reported with the
        // showing it belongs to.
        ui.verifyAllShown();
        return chosen;
    }
    static Names listed(const FileList& list) {
        Names out;
        // Kept in list order, so comparing the result also checks the sorting.
        for (int i = 0; i < list.listCount(); ++i) out.push_back(list.list(i));
        return out;
    }
    // The dialog may still be open afterwards: a pattern, a directory or an unknown name does not
    // end it.
    static void typeAndOk(frmFileOpen& d, const std::string& text) {
        d.txtFileName.userEdit(text);
        d.cmdOK.click();
    }
    // A click on a file of the list, as the renderer gives it.
    static void clickFile(frmFileOpen& d, const std::string& name) {
        d.File1.mouseDown();
        for (int i = 0; i < d.File1.listCount(); ++i)
            if (d.File1.list(i) == name) {
                // One mark per row, with just the named file set. Marks and index are both in
                // place before click(), whose handler puts the selected name into the box.
                std::vector<char> marks(size_t(d.File1.listCount()), 0);
                marks[size_t(i)] = 1;
                d.File1.setSelection(marks);
                d.File1.setListIndex(i);
            }
        d.File1.click();
        d.File1.mouseUp();
    }

    // In order: the name to start with, the title, the default extension and the filter. The
    // default extension is itself a pattern here, which matters for names typed without one.
    const FileOpenRequest midi{"*.MID; *.RMI", "Select MIDI file", "*.MID; *.RMI", "MIDI files|*.MID; *.RMI"};
    std::unique_ptr<FileOpenDialog> dialog;
};

TEST_F(FileOpenTest, PatternsMatchWithoutRegardToCaseAndAFileIsTakenWithOk) {
    const auto chosen = showOpen(midi, [&](frmFileOpen& d) {
        EXPECT_EQ(d.caption(), "Select MIDI file");
        EXPECT_EQ(d.Dir1.path(), "C:\\WORK") << "the process's current directory";
        EXPECT_EQ(d.txtFileName.text(), "*.MID; *.RMI");
        EXPECT_EQ(d.cmbFilter.items(), Names{"MIDI files"});
        EXPECT_EQ(d.cmbFilter.text(), "MIDI files");
        // Sorted without regard to case; by plain character codes the capital T would come before
        // the small s.
        EXPECT_EQ(listed(d.File1), (Names{"song.mid", "Tune.Rmi"}));
        clickFile(d, "Tune.Rmi");
        EXPECT_EQ(d.txtFileName.text(), "Tune.Rmi");
        d.cmdOK.click();
    });
    // The answer is the directory shown joined with the name in the box.
    EXPECT_EQ(chosen, std::optional<std::string>("C:\\WORK\\Tune.Rmi"));
}

TEST_F(FileOpenTest, ItStartsInTheDirectoryOfADriveLetterName) {
    struct Case {
        const char* fileName;
        const char* dir;
        const char* box;
    };
    // The path is split into directory and name. A path that is itself a directory leaves no name,
    // so the box takes the filter's pattern. If the directory does not exist, as with D:\GONE, the
    // dialog starts in the current one but keeps the name.
    const Case cases[] = {
        {"D:\\MUSIC\\DISK.MID", "D:\\MUSIC", "DISK.MID"},
        {"d:\\music\\*.mid", "D:\\MUSIC", "*.mid"},
        {"D:\\MUSIC", "D:\\MUSIC", "*.MID"},
        {"D:\\GONE\\X.MID", "C:\\WORK", "X.MID"},
        {"SONG.MID", "C:\\WORK", "SONG.MID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        showOpen({c.fileName, "Open", "", "MIDI|*.MID"}, [&](frmFileOpen& d) {
            EXPECT_EQ(d.Dir1.path(), c.dir);
            EXPECT_EQ(d.File1.path(), c.dir);
            // The drive list writes its letters in lower case while directories have them in upper
            // case, so the letter is converted before comparing.
            EXPECT_EQ(d.Drive1.drive().substr(0, 1), std::string(1, char(std::tolower(c.dir[0]))));
            EXPECT_EQ(d.txtFileName.text(), c.box);
            d.cmdCancel.click();
        });
    }
}

TEST_F(FileOpenTest, WhatOkDoesWithTheNameBox) {
    const auto chosen = showOpen(midi, [&](frmFileOpen& d) {
        // A pattern filters the list, the dialog stays.
        typeAndOk(d, "*.TXT");
        EXPECT_TRUE(d.visible());
        EXPECT_EQ(listed(d.File1), Names{"notes.txt"});
        // A directory opens, relative or whole, and the box gets the pattern back.
        typeAndOk(d, "sub");
        EXPECT_EQ(d.Dir1.path(), "C:\\WORK\\SUB");
        // This is the pattern typed last, not the *.MID; *.RMI of the request: a typed pattern
        // stays in force when the directory changes.
        EXPECT_EQ(d.txtFileName.text(), "*.TXT");
        typeAndOk(d, "..");
        EXPECT_EQ(d.Dir1.path(), "C:\\WORK");
        // Directory and pattern in one text: the folder changes and the list is filtered in the
        // same step.
        typeAndOk(d, "D:\\MUSIC\\*.mid");
        EXPECT_EQ(d.Dir1.path(), "D:\\MUSIC");
        EXPECT_EQ(d.Drive1.drive().substr(0, 2), "d:");
        EXPECT_EQ(listed(d.File1), Names{"DISK.MID"});
        // A file in another directory, named without regard to case.
        typeAndOk(d, "C:\\work\\SONG.MID");
    });
    // The file is stored as song.mid. Case is ignored in finding it, but the answer keeps the
    // spelling that was typed.
    EXPECT_EQ(chosen, std::optional<std::string>("C:\\work\\SONG.MID"));
}

TEST_F(FileOpenTest, ANameThatDoesNotExistIsRefusedAndTheDialogStays) {
    const auto chosen = showOpen(midi, [&](frmFileOpen& d) {
        // A missing file here, a file in a missing directory, and a pattern in a missing
        // directory. The last must not pass as a mere filter.
        for (const char* typed : {"nosuch.mid", "C:\\GONE\\A.MID", "D:\\GONE\\*.MID"}) {
            ui.expectMsgBox(std::string(typed) + "\rFile not found.", MbExclamation, "Select MIDI file");
            typeAndOk(d, typed);
            EXPECT_TRUE(d.visible()) << typed;
            // A refused path must not move the folder list, not even partly.
            EXPECT_EQ(d.Dir1.path(), "C:\\WORK");
        }
        // The default extension here is a pattern, which no name can be given.
        ui.expectMsgBox("song\rFile not found.", MbExclamation, "Select MIDI file");
        typeAndOk(d, "song");
        d.cmdCancel.click();
    });
    EXPECT_EQ(chosen, std::nullopt);
}

TEST_F(FileOpenTest, APlainDefaultExtensionIsTriedBehindANameWithoutOne) {
    const auto chosen = showOpen({"", "Open text", "TXT", "Text|*.TXT"}, [&](frmFileOpen& d) { typeAndOk(d, "notes"); });
    // "notes" is not found as typed, so TXT is added behind a dot. The answer shows the extension
    // in the spelling of the request, although the file on disk is notes.txt.
    EXPECT_EQ(chosen, std::optional<std::string>("C:\\WORK\\notes.TXT"));
}

TEST_F(FileOpenTest, ADriveChangeShowsThatDrivesCurrentDirectoryAndAnUnreadableDriveIsRefused) {
    // Takes away the directory behind E: and leaves the drive in the list, so it can be chosen but
    // not read.
    std::filesystem::remove_all(tree.host('E'));
    showOpen(midi, [&](frmFileOpen& d) {
        // The rows are checked before they are chosen by number; with another order the test would
        // try the wrong drive.
        ASSERT_EQ(d.Drive1.list(1).substr(0, 2), "d:");
        ASSERT_TRUE(d.Drive1.userChoose(1).ok());
        EXPECT_EQ(d.Dir1.path(), "D:\\");
        EXPECT_EQ(listed(d.File1), Names{"ROOT.MID"});

        ASSERT_EQ(d.Drive1.list(2).substr(0, 2), "e:");
        ui.expectMsgBox("Drive E: cannot be read.\r" + Error::fromErrno(ENOENT).reason, MbExclamation,
                        "Select MIDI file");
        EXPECT_TRUE(d.Drive1.userChoose(2).ok()) << "the drive exists; its directory cannot be read";
        // Drive list and folder list must agree again after the refusal, or the next name would be
        // looked up on a drive other than the one displayed.
        EXPECT_EQ(d.Drive1.drive().substr(0, 2), "d:") << "back to the drive the folders show";
        EXPECT_EQ(d.Dir1.path(), "D:\\");
        d.cmdCancel.click();
    });
}

TEST_F(FileOpenTest, AFolderGoneSinceItWasListedIsReportedUnderTheDialogsTitle) {
    showOpen(midi, [&](frmFileOpen& d) {
        ASSERT_EQ(d.Dir1.entryName(0), "SUB");
        // Removed behind the program's back, then the caches are dropped so that the next access
        // sees it. The folder list still has its old entry, which is the state under test.
        std::filesystem::remove_all(tree.hostPath("C:\\WORK\\SUB"));
        fs->dropCaches();
        ui.expectMsgBox("The directory C:\\WORK\\SUB cannot be opened.\r" + Error::fromErrno(ENOENT).reason,
                        MbExclamation, "Select MIDI file");
        // Here the control itself returns the error, unlike the drive change, and the folder shown
        // stays.
        EXPECT_FALSE(d.Dir1.userDoubleClick(0).ok());
        EXPECT_EQ(d.Dir1.path(), "C:\\WORK");
        ui.expectMsgBox("C:\\WORK\\SUB\rFile not found.", MbExclamation, "Select MIDI file");
        typeAndOk(d, "C:\\WORK\\SUB");  // typed, it names nothing any more
        d.cmdCancel.click();
    });
}

TEST_F(FileOpenTest, ADoubleClickOnAFileActsAsOk) {
    const auto chosen = showOpen(midi, [&](frmFileOpen& d) {
        // The first click fills the name box, which the double click then accepts as OK would.
        clickFile(d, "song.mid");
        d.File1.doubleClick();
    });
    EXPECT_EQ(chosen, std::optional<std::string>("C:\\WORK\\song.mid"));
}

TEST_F(FileOpenTest, CancelAndTheCloseControlAnswerNothing) {
    EXPECT_EQ(showOpen(midi, [&](frmFileOpen& d) { d.cmdCancel.click(); }), std::nullopt);
    // Remembered to show that Cancel hides the dialog without destroying it.
    const frmFileOpen* first = dialog->current();
    // A second showing keeps the dialog, but not the answer of the first.
    EXPECT_EQ(showOpen(midi, [&](frmFileOpen& d) { typeAndOk(d, "song.mid"); }),
              std::optional<std::string>("C:\\WORK\\song.mid"));
    EXPECT_EQ(dialog->current(), first);
    // A valid name stands in the box, yet closing the window must not return it.
    EXPECT_EQ(showOpen(midi,
                       [&](frmFileOpen& d) {
                           d.txtFileName.userEdit("song.mid");
                           d.closeByUser();
                       }),
              std::nullopt);
    showOpen(midi, [&](frmFileOpen& d) { d.cmdCancel.click(); });
    // Four showings and two loads: the first three share one dialog, the close control ends it,
    // and the fourth has to load another.
    EXPECT_EQ(std::count(ui.log().begin(), ui.log().end(), "load:frmFileOpen"), 2) << "made anew after its close control";
}

// Programs on this platform carry no .EXE: asking for *.EXE also lists files
// with an execute bit (hidden ones stay hidden).
TEST_F(FileOpenTest, TheProgramsFilterAlsoListsExecutables) {
    for (const char* f : {"C:\\BIN\\SETUP.EXE", "C:\\BIN\\data.txt", "C:\\BIN\\tool", "C:\\BIN\\.hidden-tool"})
        tree.writeFile(f, "#!/bin/sh\n");
    // Both get an execute bit, so the leading dot alone keeps the second out of the list.
    // SETUP.EXE gets none and is listed by its name.
    for (const char* f : {"C:\\BIN\\tool", "C:\\BIN\\.hidden-tool"})
        ASSERT_EQ(::chmod(tree.hostPath(f).c_str(), 0755), 0);
    const auto chosen =
        showOpen({"C:\\BIN\\*.EXE", "Select association", "*.EXE", "Programs|*.EXE"}, [&](frmFileOpen& d) {
            EXPECT_EQ(listed(d.File1), (Names{"SETUP.EXE", "tool"}));
            typeAndOk(d, "*.TXT");
            EXPECT_EQ(listed(d.File1), Names{"data.txt"}) << "other patterns list by name only";
            // The list shows data.txt at this point; a typed name need not be in the list to be
            // accepted.
            typeAndOk(d, "tool");
        });
    EXPECT_EQ(chosen, std::optional<std::string>("C:\\BIN\\tool"));
}

}  // namespace
}  // namespace k32::test
