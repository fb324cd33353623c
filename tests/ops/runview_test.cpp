// Run and view: the runner's reading of the associations file, its first
// match, the program test, its error boxes, the re-read by file count, and
// the viewer chosen by extension. Stub programs record how they were started.

#include <unistd.h>

#include <filesystem>

#include "opsfixture.h"
#include "platform/dospath.h"
#include "platform/launcher.h"
#include "platform/ui.h"
#include "prefs/associations.h"
#include "support/specialfiles.h"

namespace k32::test {
namespace {

using Record = std::vector<std::string>;

// The runner's box for a file it could not start: the list is missing, empty, too large or cut
// off, the program does not start, or the file itself is gone. It comes with style 16 and the
// file's path in the title.
const char* const kRunError = "An error occured when trying to execute this operation.\rOperation is canceled.";
// Shown with style 48 when the list was read to its end, no entry matched and the file is no
// program either. The title is fixed and does not name the file.
const char* const kNoAssociation =
    "No association is attached to this filetype.\rPlease add it in your preferences and try again.";

// No associations file is written by the fixture, so a test that does not call writeAssociations()
// runs against a missing list.
class RunViewTest : public OpsTest {
protected:
    // The files and stubs are in place before startIn(), so the panes opened there can list them.
    // A file written later stays unseen until its pane is read again.
    void SetUp() override {
        for (const char* f : {"C:\\WORK\\A.TXT", "C:\\WORK\\B.DOC", "C:\\WORK\\X.XYZ", "C:\\TXTFILES\\A.XYZ",
                              "C:\\MY DIR\\A.TXT", "C:\\WORK\\readme.txt", "C:\\WORK\\letter.doc",
                              "C:\\WORK\\PICTURE.BMP"})
            tree.writeFile(f, "data");
        // "tool" has no extension, so the program test can accept it by its execute bit alone,
        // while RUN.EXE can pass by its name.
        for (const char* p : {"C:\\EDIT\\ED.EXE", "C:\\WP\\WP.EXE", "C:\\WORK\\RUN.EXE", "C:\\WORK\\tool"}) stubAt(p);
        tree.mkdir("D:\\BAK");
        startIn("C:\\WORK", "D:\\BAK");
    }
    // Takes the raw bytes, so a case can leave out the last line end or half an entry, which a
    // writer of whole entries would not produce.
    void writeAssociations(const std::string& bytes) { tree.writeFile("C:\\APP\\Korvo32.dat", bytes); }
    // The stubs record host paths while the cases are written with drive letters; each expected
    // program and argument goes through here before it is compared.
    std::string host(const std::string& dos) const { return tree.hostPath(dos); }
};

// An entry is two lines, the extensions and then the program. A .TXT file matches both entries and
// must get the first; a .DOC file matches the second alone.
const char* const kTwoEntries = "TXT\r\nC:\\EDIT\\ED.EXE\r\nDOC TXT\r\nC:\\WP\\WP.EXE\r\n";

// Covers the order of decisions: read the list, take the first matching entry, and only when none
// matches try the file itself as a program. That is why RUN.EXE goes to ED.EXE under an "EXE"
// entry, and gives the error box when the list is missing or empty.
TEST_F(RunViewTest, RunfileStartsTheFirstMatchingEntryOrTheProgramOrSaysWhyNot) {
    enum Outcome { Started, RunError, NoAssociation };
    struct Case {
        const char* label;
        const char* associations;  // nullptr: no file at all
        const char* dir;
        const char* row;
        Outcome outcome;
        const char* program;  // started, as a drive-letter path
        const char* argument;  // its one argument, "" for none
    };
    // In the incomplete list "DOC, WP.EXE, TXT" the last line has no program after it. B.DOC
    // matches before that point and starts; A.TXT reaches the broken entry and gets the error box.
    const Case cases[] = {
        {"first match wins", kTwoEntries, "C:\\WORK", "A.TXT", Started, "C:\\EDIT\\ED.EXE", "C:\\WORK\\A.TXT"},
        {"second entry", kTwoEntries, "C:\\WORK", "B.DOC", Started, "C:\\WP\\WP.EXE", "C:\\WORK\\B.DOC"},
        {"line in lower case", "doc\r\nC:\\WP\\WP.EXE\r\n", "C:\\WORK", "B.DOC", Started, "C:\\WP\\WP.EXE",
         "C:\\WORK\\B.DOC"},
        {"path holds the line", "TXT\r\nC:\\EDIT\\ED.EXE\r\n", "C:\\TXTFILES", "A.XYZ", Started,
         "C:\\EDIT\\ED.EXE", "C:\\TXTFILES\\A.XYZ"},
        {"empty line matches all", "\r\nC:\\EDIT\\ED.EXE\r\nTXT\r\nC:\\WP\\WP.EXE\r\n", "C:\\WORK", "X.XYZ", Started,
         "C:\\EDIT\\ED.EXE", "C:\\WORK\\X.XYZ"},
        {"program by name", "DOC\r\nC:\\WP\\WP.EXE\r\n", "C:\\WORK", "RUN.EXE", Started, "C:\\WORK\\RUN.EXE", ""},
        {"program by execute bit", "DOC\r\nC:\\WP\\WP.EXE\r\n", "C:\\WORK", "tool", Started, "C:\\WORK\\tool", ""},
        {"an entry decides over the program test", "EXE\r\nC:\\EDIT\\ED.EXE\r\n", "C:\\WORK", "RUN.EXE", Started,
         "C:\\EDIT\\ED.EXE", "C:\\WORK\\RUN.EXE"},
        {"last line without line end", "TXT\r\nC:\\EDIT\\ED.EXE", "C:\\WORK", "A.TXT", Started, "C:\\EDIT\\ED.EXE",
         "C:\\WORK\\A.TXT"},
        {"path with a blank is one argument", "TXT\r\nC:\\EDIT\\ED.EXE\r\n", "C:\\MY DIR", "A.TXT", Started,
         "C:\\EDIT\\ED.EXE", "C:\\MY DIR\\A.TXT"},
        {"earlier match before an incomplete entry", "DOC\r\nC:\\WP\\WP.EXE\r\nTXT", "C:\\WORK", "B.DOC", Started,
         "C:\\WP\\WP.EXE", "C:\\WORK\\B.DOC"},
        {"no association", "DOC\r\nC:\\WP\\WP.EXE\r\n", "C:\\WORK", "X.XYZ", NoAssociation, nullptr, nullptr},
        {"missing file", nullptr, "C:\\WORK", "A.TXT", RunError, nullptr, nullptr},
        {"missing file, a program too", nullptr, "C:\\WORK", "RUN.EXE", RunError, nullptr, nullptr},
        {"empty file", "", "C:\\WORK", "RUN.EXE", RunError, nullptr, nullptr},
        {"incomplete last entry", "DOC\r\nC:\\WP\\WP.EXE\r\nTXT", "C:\\WORK", "A.TXT", RunError, nullptr, nullptr},
        {"program that cannot start", "TXT\r\nC:\\NOPE\\NONE.EXE\r\n", "C:\\WORK", "A.TXT", RunError, nullptr,
         nullptr},
    };
    // The rounds share one window and one drive tree, so each sets the list, the directory and the
    // selection anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.associations) {
            writeAssociations(c.associations);
        } else {
            // Without this the list written by the round before would still be there, and the
            // "missing file" cases would find an entry.
            std::filesystem::remove(host("C:\\APP\\Korvo32.dat"));
        }
        ASSERT_TRUE(win->Dir1.setPath(c.dir));
        selectFiles(*win, 0, {c.row});
        // The box title and SourceFile carry the name in upper case, the started program does not:
        // for "tool" the source is C:\WORK\TOOL, while the record names C:\WORK\tool.
        const std::string source = dospath::join(c.dir, dospath::upper(c.row));
        // The box has to be announced before the click, because it is shown while click() is still
        // running.
        if (c.outcome == RunError) ui.expectMsgBox(kRunError, 16, "ERROR: " + source);
        if (c.outcome == NoAssociation) ui.expectMsgBox(kNoAssociation, 48, "No association");
        win->cmdRun[0].click();
        ui.verifyAllShown();
        EXPECT_EQ(prefs.SourceFile, source);
        // Stays empty unless the case starts something, so the two error outcomes also prove that
        // no stub ran.
        std::vector<Record> want;
        if (c.outcome == Started) {
            want.push_back({host(c.program)});
            // A program started for itself gets no argument at all, not an empty one, so its
            // record is the program path alone.
            if (*c.argument) want.back().push_back(host(c.argument));
        }
        EXPECT_EQ(recorded(), want);
    }
}

TEST_F(RunViewTest, AFailureOnOneFileLeavesTheNextToBeTriedInTurn) {
    selectFiles(*win, 0, {"A.TXT", "B.DOC", "RUN.EXE"});
    ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\A.TXT");
    ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\B.DOC");
    ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\RUN.EXE");
    win->cmdRun[0].click();
    ui.verifyAllShown();
    // Now the three files end differently: A.TXT matches nothing and is no program, B.DOC matches
    // an entry whose program does not exist, and RUN.EXE matches nothing but is a program, so it
    // alone leaves a record.
    writeAssociations("DOC\r\nC:\\NOPE.EXE\r\n");
    selectFiles(*win, 0, {"A.TXT", "B.DOC", "RUN.EXE"});
    ui.expectMsgBox(kNoAssociation, 48, "No association");
    ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\B.DOC");
    win->cmdRun[0].click();
    EXPECT_EQ(recorded(), (std::vector<Record>{{host("C:\\WORK\\RUN.EXE")}}));
}

// Ties the writer of the list to its reader: what associations::write() stores must be found by
// the runner with the same order and the same text.
TEST_F(RunViewTest, TheRunnerReadsWhatTheAssociationListWrote) {
    const std::string dat = win->appFile("Korvo32.dat");
    // Order, blanks and separators as typed; both entries match a .TXT file.
    ASSERT_TRUE(associations::write(dat, {{" *.rtf, txt; doc ", "C:\\EDIT\\ED.EXE"}, {"TXT", "C:\\WP\\WP.EXE"}}));
    selectFiles(*win, 0, {"A.TXT"});
    win->cmdRun[0].click();
    EXPECT_EQ(recorded(), (std::vector<Record>{{host("C:\\EDIT\\ED.EXE"), host("C:\\WORK\\A.TXT")}}));
    // Read afresh for every file: the edit counts at once.
    ASSERT_TRUE(associations::write(dat, {{"TXT", "C:\\WP\\WP.EXE"}, {" *.rtf, txt; doc ", "C:\\EDIT\\ED.EXE"}}));
    selectFiles(*win, 0, {"A.TXT"});
    win->cmdRun[0].click();
    EXPECT_EQ(recorded(), (std::vector<Record>{{host("C:\\WP\\WP.EXE"), host("C:\\WORK\\A.TXT")}}));
    // An empty list is a file of 0 bytes, and that stops every start.
    ASSERT_TRUE(associations::write(dat, {}));
    EXPECT_EQ(std::filesystem::file_size(dat), 0u);
    // RUN.EXE is chosen because the program test would start it if the empty list merely counted
    // as a list without a match.
    selectFiles(*win, 0, {"RUN.EXE"});
    ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\RUN.EXE");
    win->cmdRun[0].click();
    EXPECT_TRUE(recorded().empty());
}

// A stray huge file in place of the list is an unreadable list: the error
// box, and nothing started (no program is started by the program test either).
TEST_F(RunViewTest, AnAssociationsFileTooLargeToBeAListGivesTheErrorBox) {
    writeAssociations(kTwoEntries);
    // Grows the file to 64 GiB without writing data. The two valid entries stay at its front, so a
    // runner that read just the beginning would start ED.EXE. The cast comes before the shift
    // because 64 << 30 does not fit an int.
    ASSERT_EQ(::truncate(host("C:\\APP\\Korvo32.dat").c_str(), off_t(64) << 30), 0);
    selectFiles(*win, 0, {"A.TXT", "RUN.EXE"});
    ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\A.TXT");
    ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\RUN.EXE");
    win->cmdRun[0].click();
    ui.verifyAllShown();
    EXPECT_TRUE(recorded().empty());
}

// The re-read after a run compares counts, not names: a rename keeps the count and goes unnoticed,
// a new file changes it.
TEST_F(RunViewTest, AfterARunThePaneIsReReadOnlyWhenItsFileCountDiffersFromFileCheck) {
    writeAssociations("XYZ\r\nC:\\EDIT\\ED.EXE\r\n");
    // Same count as FileCheck: a file renamed behind our back stays unseen.
    selectFiles(*win, 0, {"X.XYZ"});
    std::filesystem::rename(host("C:\\WORK\\B.DOC"), host("C:\\WORK\\B2.DOC"));
    win->cmdRun[0].click();
    EXPECT_TRUE(lists(win->File1, "B.DOC"));
    // FileCheck stands on the same directory as the pane, which is what makes the two counts
    // comparable.
    EXPECT_EQ(win->FileCheck.path(), "C:\\WORK");
    // A file more: re-read.
    tree.writeFile("C:\\WORK\\NEW.XYZ");
    selectFiles(*win, 0, {"X.XYZ"});
    win->cmdRun[0].click();
    EXPECT_TRUE(lists(win->File1, "NEW.XYZ"));
    // The earlier rename turns up only now, brought in by the re-read that NEW.XYZ caused.
    EXPECT_TRUE(lists(win->File1, "B2.DOC"));
    // A pane showing only some of the files differs from FileCheck's "*.*" every time.
    win->File1.setPattern("*.XYZ");
    selectFiles(*win, 0, {"X.XYZ"});
    tree.writeFile("C:\\WORK\\LATE.XYZ");
    win->cmdRun[0].click();
    EXPECT_TRUE(lists(win->File1, "LATE.XYZ"));
    // Three clicks, three starts: the re-reads neither repeat nor swallow a run.
    EXPECT_EQ(recorded().size(), 3u);
}

// A .doc file in either case goes to the wordpad alias and the other names here to the notepad
// alias, a bitmap and a program included: View does not start RUN.EXE.
TEST_F(RunViewTest, ViewChoosesTheViewerByExtensionAndIgnoresTheAssociations) {
    writeAssociations("\r\nC:\\EDIT\\ED.EXE\r\n");  // would match everything
    // The aliases point to names that exist only as stubs, so the test does not open an editor
    // installed on the machine.
    launcher->setAliasCandidates("notepad.exe", {"k32-notepad"});
    launcher->setAliasCandidates("wordpad.exe", {"k32-wordpad"});
    stubOnPath("k32-notepad");
    stubOnPath("k32-wordpad");
    const std::string bin = tree.base() + "/bin/";
    struct Case {
        const char* dir;
        const char* row;
        const char* viewer;
    };
    const Case cases[] = {
        {"C:\\WORK", "readme.txt", "k32-notepad"}, {"C:\\WORK", "letter.doc", "k32-wordpad"},
        {"C:\\WORK", "B.DOC", "k32-wordpad"},      {"C:\\WORK", "PICTURE.BMP", "k32-notepad"},
        {"C:\\WORK", "RUN.EXE", "k32-notepad"},    {"C:\\MY DIR", "A.TXT", "k32-notepad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(win->Dir1.setPath(c.dir));
        selectFiles(*win, 0, {c.row});
        win->cmdView[0].click();
        // The viewer gets the name as it is spelled on disk, such as readme.txt, not the
        // upper-case form used in the box titles.
        EXPECT_EQ(recorded(), (std::vector<Record>{{bin + c.viewer, host(dospath::join(c.dir, c.row))}}));
    }
}

TEST_F(RunViewTest, AViewerThatCannotStartIsReportedAndThePaneIsReReadAfterTheWalk) {
    launcher->setAliasCandidates("notepad.exe", {"k32-no-such-viewer"});
    selectFiles(*win, 0, {"readme.txt", "X.XYZ"});
    // Written after the selection, so the pane cannot know it yet; whether it is listed shows when
    // the re-read happens.
    tree.writeFile("C:\\WORK\\NEW.TXT");
    // The check runs while the first box is up. A re-read at that moment would clear the selection
    // before X.XYZ had its turn.
    ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\README.TXT", IdOk,
                    [&] { EXPECT_FALSE(lists(win->File1, "NEW.TXT")); });
    ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\X.XYZ");
    win->cmdView[0].click();
    ui.verifyAllShown();
    EXPECT_TRUE(lists(win->File1, "NEW.TXT"));
    EXPECT_TRUE(recorded().empty());
}

// A selected file removed, or replaced by a FIFO, since it was listed is
// handed to no program (one would open a missing path, or hang on the FIFO):
// Run and View give the runner's error box for it and go on with the next.
TEST_F(RunViewTest, AFileRemovedOrReplacedByAFifoIsStartedByNeitherRunNorView) {
    writeAssociations(kTwoEntries);
    launcher->setAliasCandidates("notepad.exe", {"k32-notepad"});
    stubOnPath("k32-notepad");
    const std::string viewer = tree.base() + "/bin/k32-notepad";
    for (bool fifo : {false, true}) {
        for (const char* title : {"Run", "View"}) {
            SCOPED_TRACE(std::string(title) + (fifo ? " of a FIFO" : " of a removed file"));
            const bool run = std::string(title) == "Run";
            tree.writeFile("C:\\WORK\\A.TXT", "data");
            // The round before removed A.TXT, so the pane must list the new one before it can be
            // selected.
            win->Refresh1();
            selectFiles(*win, 0, {"A.TXT", "readme.txt"});
            // The file goes only after it was selected, so the command still holds its name and
            // has to find out by itself that it is gone.
            std::filesystem::remove(host("C:\\WORK\\A.TXT"));
            if (fifo) {
                ASSERT_TRUE(replaceBySpecial(Special::Fifo, host("C:\\WORK\\A.TXT")));
            }
            ui.expectMsgBox(kRunError, 16, "ERROR: C:\\WORK\\A.TXT");
            (run ? win->cmdRun : win->cmdView)[0].click();
            ui.verifyAllShown();
            const std::string next = host("C:\\WORK\\readme.txt");
            // One record, for readme.txt alone. Run finds ED.EXE through the "TXT" entry, View
            // takes the notepad stub.
            EXPECT_EQ(recorded(), (std::vector<Record>{{run ? host("C:\\EDIT\\ED.EXE") : viewer, next}}));
            // Clears a FIFO away before the next round writes A.TXT, since opening a FIFO for
            // writing waits for a reader. After a plain removal there is nothing left, and
            // remove() just returns false.
            std::filesystem::remove(host("C:\\WORK\\A.TXT"));
        }
    }
}

// Names that a command line would split, unquote or turn into options: a
// quote in every position, an option between quotes, blanks, tabs and line
// ends. Each must reach the started program as exactly the one file.
const char* const kHostileNames[] = {
    "\"lead.txt",  "mid\"dle.txt",  "trail.txt\"", "\"both.txt\"", "x\"y.txt",
    "q\" r.txt",   "x\" --injected-option \"y.txt",  "\" --opt \"",  " blank around ", "two  blanks.txt",
    "tab\tin.txt", "new\nline.txt", "cr\rname.txt", "\"\"",       "a;touch pwned",
};

// The decoys are what a parsed command line would make of some names: x"y.txt loses its quote and
// becomes xy.txt, and q" r.txt falls apart into q and r.txt.
TEST_F(RunViewTest, TheFileReachesTheProgramAsExactlyOneArgumentWhateverItsNameHolds) {
    // The files a split command line would hand over instead.
    for (const char* decoy : {"C:\\HOSTILE\\xy.txt", "C:\\HOSTILE\\q", "C:\\HOSTILE\\r.txt"}) tree.writeFile(decoy, "wrong");
    for (const char* n : kHostileNames) tree.writeFile(std::string("C:\\HOSTILE\\") + n, "data");
    launcher->setAliasCandidates("notepad.exe", {"k32-notepad"});
    stubOnPath("k32-notepad");
    const std::string viewer = tree.base() + "/bin/k32-notepad";
    writeAssociations("\r\nC:\\EDIT\\ED.EXE\r\n");  // matches every file
    ASSERT_TRUE(win->Dir1.setPath("C:\\HOSTILE"));
    for (const char* n : kHostileNames) {
        SCOPED_TRACE(n);
        const std::string file = host(std::string("C:\\HOSTILE\\") + n);
        selectFiles(*win, 0, {n});
        // Makes sure the odd name was really found and selected; otherwise the comparisons below
        // would fail for the wrong reason.
        ASSERT_EQ(win->List1Selected.listCount(), 1);
        win->cmdRun[0].click();
        EXPECT_EQ(recorded(), (std::vector<Record>{{host("C:\\EDIT\\ED.EXE"), file}}));
        selectFiles(*win, 0, {n});
        win->cmdView[0].click();
        EXPECT_EQ(recorded(), (std::vector<Record>{{viewer, file}}));
    }
    // A shell given the name "a;touch pwned" would run the part after the semicolon and create
    // that file, so the whole tree is searched for it.
    for (const auto& e : std::filesystem::recursive_directory_iterator(tree.base()))
        EXPECT_NE(e.path().filename(), "pwned") << "a shell ran: " << e.path();
}

// The same rule for the program itself: a quote, a blank or a line end in its path must not cut it
// short or add arguments.
TEST_F(RunViewTest, AProgramStartsByItsOwnPathNeverSplit) {
    writeAssociations("DOC\r\nC:\\WP\\WP.EXE\r\n");  // no entry for these
    const char* const programs[] = {"run\" me.exe", "x\" --opt \"y.exe", "new\nline.bat", " blank ", "tool"};
    for (const char* n : programs) stubAt(std::string("C:\\PROGS\\") + n);
    // This is what would be picked if run" me.exe were cut at the quote or the blank.
    tree.writeFile("C:\\PROGS\\run", "not the program");
    startIn("C:\\PROGS", "D:\\BAK");
    for (const char* n : programs) {
        SCOPED_TRACE(n);
        selectFiles(*win, 0, {n});
        win->cmdRun[0].click();
        EXPECT_EQ(recorded(), (std::vector<Record>{{host(std::string("C:\\PROGS\\") + n)}}));
    }
}

}  // namespace
}  // namespace k32::test
