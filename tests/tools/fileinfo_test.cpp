// The file information dialog and its command: the attribute table, what is
// written back, the series of dialogs over a pane's selection, and files that
// cannot be read or whose attributes the file system refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>
#include <sys/xattr.h>

#include "appfixture.h"
#include "platform/filesys.h"
#include "support/specialfiles.h"
#include "support/unprivileged.h"
#include "tools/fileinfocommand.h"
#include "tools/frmfileinfo.h"

namespace k32::test {
namespace {

// The three boxes stand for the bits 1, 2 and 4, and the rest of the value is ignored. For example
// 37 is 32 + 4 + 1, so read-only and system are ticked and hidden is not.
TEST(AttributeTable, EachBoxFollowsItsOwnBit) {
    struct Case {
        int attr;
        AttrBoxes boxes;  // read-only, hidden, system
    };
    // The last value has the top bit of 16 set and arrives as a negative int, -32731. Its low
    // three bits are still 101, so the boxes are the same as for 5.
    const Case cases[] = {
        {0, {0, 0, 0}},   {1, {1, 0, 0}},   {2, {0, 1, 0}},      {3, {1, 1, 0}},      {4, {0, 0, 1}},
        {5, {1, 0, 1}},   {6, {0, 1, 1}},   {7, {1, 1, 1}},      {32, {0, 0, 0}},     {33, {1, 0, 0}},
        {34, {0, 1, 0}},  {36, {0, 0, 1}},  {37, {1, 0, 1}},     {39, {1, 1, 1}},
        // Further bits (a directory, another program's) change nothing about the three.
        {8, {0, 0, 0}},   {16, {0, 0, 0}},  {17, {1, 0, 0}},     {40, {0, 0, 0}},     {48, {0, 0, 0}},
        {49, {1, 0, 0}},  {129, {1, 0, 0}}, {161, {1, 0, 0}},    {2087, {1, 1, 1}},   {0x2020, {0, 0, 0}},
        {0x2021, {1, 0, 0}}, {0x2026, {0, 1, 1}}, {int16_t(0x8025), {1, 0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(attributeBoxes(c.attr), c.boxes) << "attribute value " << c.attr;
}

// The saved value is the original with its low three bits replaced by the boxes. From 33 with
// read-only and hidden ticked, 32 stays and 1 + 2 is added, giving 35; from 39 with nothing ticked
// just 32 is left.
TEST(AttributeTable, SavedValueKeepsEveryBitButTheBoxes) {
    struct Case {
        int orig;
        AttrBoxes boxes;
        int saved;
    };
    // A box that is clear takes its bit away even if the original had it: 0x8021 with hidden alone
    // becomes 0x8022. The cast on both sides keeps the comparison between equally negative ints.
    const Case cases[] = {
        {0, {0, 0, 1}, 4},           {0, {0, 0, 0}, 0},          {1, {1, 0, 0}, 1},      {33, {1, 0, 0}, 33},
        {33, {1, 1, 0}, 35},         {39, {0, 0, 0}, 32},        {6, {1, 1, 1}, 7},      {161, {1, 0, 0}, 161},
        {16, {0, 1, 0}, 18},         {0x2020, {0, 1, 0}, 0x2022}, {0x2027, {0, 0, 0}, 0x2020},
        {0x2021, {1, 0, 1}, 0x2025}, {int16_t(0x8021), {0, 1, 0}, int16_t(0x8022)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(savedAttributes(c.orig, c.boxes), c.saved) << "from " << c.orig;
}

// Turns a date and time of the local zone into a time_t. The year counts from 1900 and the month
// from 0, so March 2024 goes in as 124 and 2.
std::time_t localTime(int year, int month, int day, int h, int m, int s) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    // A negative value lets mktime find out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// No date is spelled out, since its form may depend on the locale. The text for midnight serves as
// the pattern, and the other texts are compared with it.
TEST(GeneralDate, ShortDateBlankLongTimeButNoTimeAtMidnight) {
    const std::string midnight = generalDate(localTime(2024, 3, 9, 0, 0, 0));
    const std::string later = generalDate(localTime(2024, 3, 9, 0, 0, 1));
    const std::string afternoon = generalDate(localTime(2024, 3, 9, 15, 4, 5));
    ASSERT_FALSE(midnight.empty());
    // The text one second after midnight must begin with the whole midnight text and a space. The
    // next check asks for something after that space, which is the time.
    EXPECT_EQ(later.substr(0, midnight.size() + 1), midnight + " ");
    EXPECT_GT(later.size(), midnight.size() + 1);
    EXPECT_EQ(afternoon.substr(0, midnight.size() + 1), midnight + " ");
    EXPECT_NE(afternoon, later);
    EXPECT_NE(generalDate(localTime(2024, 3, 10, 0, 0, 0)), midnight);
}

// Most tests here go the same way: write files, start with a pane in their directory, select, set
// a script for the dialogs, then click the pane's button. The click returns when the series is
// over, so scripts may capture the test's locals by reference and the results are checked after
// it.
class FileInfoTest : public AppTest {
protected:
    FormSlot<FrmFileInfo>& slot() { return app->fileInfo().dialog(); }
    // Runs `script` on each dialog of the series.
    void onDialog(std::function<void(FrmFileInfo&)> script) {
        ui.onModal("FrmFileInfo", [script](Form& f) { script(static_cast<FrmFileInfo&>(f)); });
    }
    // Drops the cached state first, so that the value read is what the file has now. A failed read
    // is recorded and gives -1, in which all bits are set, so a later check that a bit is clear
    // fails as well.
    int attr(const std::string& dos) {
        fs->dropCaches();
        Result<int> a = fs->getAttr(dos);
        EXPECT_TRUE(a.ok()) << dos;
        return a.valueOr(-1);
    }
    // Gives a file its attribute value, or skips the test where the drive cannot keep it.
    void setAttrOrSkip(const std::string& dos, int value) {
        const Status st = fs->setAttr(dos, value);
        if (!st) GTEST_SKIP() << "the test drive cannot keep attributes: " << st.error().reason;
    }
    // The order is that of AttrBoxes: read-only, hidden, system.
    static AttrBoxes boxes(FrmFileInfo& d) { return {d.chkReadOnly.value(), d.ChkHidden.value(), d.ChkSystem.value()}; }
    // Starts the program with the first pane in `dir1`. The settings are written before the start
    // because they are read during it; the check at the end makes sure the pane really got there.
    void startIn(const std::string& dir1) {
        Prefs settings = plainSettings();
        settings.PrefStartupDir = 1;
        settings.LastDir1 = dir1;
        writeSettings(settings);
        startApp();
        ASSERT_EQ(main().File1.path(), dir1);
    }
};

TEST_F(FileInfoTest, Layout) {
    buildApp();
    FrmFileInfo& d = slot().get();
    EXPECT_EQ(d.caption(), "FileInfo");
    EXPECT_EQ(d.width(), 5280);
    EXPECT_EQ(d.height(), 2595);
    EXPECT_EQ(d.borderStyle(), BorderStyle::FixedToolWindow);
    struct Row {
        Control& c;
        const char* caption;
        Rect r;
    };
    // The labels ending in "txt" or "Txt" are empty here because no file has been filled in yet.
    const Row rows[] = {
        {d.lblFilename, "Filename:", {120, 120, 855, 255}},   {d.LblFilenametxt, "", {1020, 120, 3195, 255}},
        {d.LblLocation, "Location:", {120, 480, 855, 255}},   {d.LblLocationTxt, "", {1020, 480, 4215, 255}},
        {d.LblSize, "Size:", {480, 1020, 495, 255}},          {d.LblSizeTxt, "", {1020, 1020, 2415, 255}},
        {d.LblModified, "Modified:", {120, 1380, 855, 255}},  {d.LblModifiedTxt, "", {1020, 1380, 2475, 255}},
        {d.frameAttribs, "Attributes", {3660, 840, 1515, 1215}}, {d.chkReadOnly, "ReadOnly", {180, 300, 1215, 195}},
        {d.ChkHidden, "Hidden", {180, 540, 975, 255}},        {d.ChkSystem, "System", {180, 780, 975, 315}},
        {d.cmdCancel, "&Cancel", {1320, 2160, 1035, 375}},    {d.cmdOK, "&OK", {2460, 2160, 1035, 375}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c.name());
        EXPECT_EQ(r.c.caption(), r.caption);
        EXPECT_EQ(r.c.rect().left, r.r.left);
        EXPECT_EQ(r.c.rect().top, r.r.top);
        EXPECT_EQ(r.c.rect().width, r.r.width);
        EXPECT_EQ(r.c.rect().height, r.r.height);
        EXPECT_TRUE(r.c.font().bold);
    }
    // The three boxes sit inside the frame, which is why their places above are small numbers
    // although the frame itself starts at 3660.
    for (Control* c : {static_cast<Control*>(&d.chkReadOnly), static_cast<Control*>(&d.ChkHidden),
                       static_cast<Control*>(&d.ChkSystem)})
        EXPECT_EQ(c->container(), &d.frameAttribs);
    // Neither button is the default, unlike OK in the About box.
    EXPECT_FALSE(d.cmdOK.isDefault());
    EXPECT_FALSE(d.cmdCancel.isDefault());
}

TEST_F(FileInfoTest, ShowsNameLocationSizeAndDate) {
    tree.writeFile("C:\\Docs\\Report.txt", std::string(1048576, 'r'));
    tree.writeFile("D:\\ZERO.TXT");
    const std::time_t when = 1700000000;
    // The file clock's epoch is not that of time_t in every library, so the moment is given as a
    // distance: as many seconds before the file clock's now as `when` lies before the system's
    // now.
    std::filesystem::last_write_time(tree.hostPath("C:\\Docs\\Report.txt"),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::seconds(std::time(nullptr) - when));
    ui.setScreen(1280 * 15, 1024 * 15);
    startIn("C:\\Docs");
    selectFiles(main(), 0, {"Report.txt"});
    selectFiles(main(), 1, {"ZERO.TXT"});

    std::vector<std::vector<std::string>> shown;
    onDialog([&](FrmFileInfo& d) {
        shown.push_back({d.LblFilenametxt.caption(), d.LblLocationTxt.caption(), d.LblSizeTxt.caption(),
                         d.LblModifiedTxt.caption()});
        // With this screen the centre works out as 9600 - 2640 = 6960 from the left and 7680 -
        // 1297 = 6383 from the top.
        EXPECT_EQ(d.left(), 1280 * 15 / 2 - 5280 / 2);
        EXPECT_EQ(d.top(), 1024 * 15 / 2 - 2595 / 2);
        d.cmdCancel.click();
    });
    main().cmdFileInfo[0].click();
    main().cmdFileInfo[1].click();
    ASSERT_EQ(shown.size(), 2u);
    // The directory keeps its case, the name is upper-cased; a drive root has one backslash.
    EXPECT_EQ(shown[0][0], "REPORT.TXT");
    EXPECT_EQ(shown[0][1], "C:\\Docs\\");
    EXPECT_EQ(shown[0][2], "1048576 bytes");
    // The two clocks are read one after the other, so the stored time can differ slightly from
    // `when`. The expected text is therefore made from the time read back from the file.
    Result<std::time_t> mtime = fs->fileDateTime("C:\\Docs\\Report.txt");
    ASSERT_TRUE(mtime.ok());
    EXPECT_EQ(shown[0][3], generalDate(mtime.value()));
    // The date is taken from the result itself, so this line compares the name, the location and
    // the size.
    EXPECT_EQ(shown[1], (std::vector<std::string>{"ZERO.TXT", "D:\\", "0 bytes", shown[1][3]}));
    // It holds the file of the last dialog, and the root's backslash is not doubled when the name
    // is added.
    EXPECT_EQ(prefs.SourceFile, "D:\\ZERO.TXT");
}

TEST_F(FileInfoTest, ReadOnlyArchiveFileUntouchedByOkThenHiddenAdded) {
    tree.writeFile("C:\\W\\RO.TXT", "x");
    startIn("C:\\W");
    // Read-only is 1 and archive 32, so the dialog below has to find 33.
    setAttrOrSkip("C:\\W\\RO.TXT", AttrReadOnly | AttrArchive);
    prefs.PrefReadOnly = 1;
    main().UpdatePrefs();
    selectFiles(main(), 0, {"RO.TXT"});

    onDialog([&](FrmFileInfo& d) {
        EXPECT_EQ(boxes(d), (AttrBoxes{1, 0, 0}));
        EXPECT_EQ(d.OrigAttr, 33);
        EXPECT_EQ(d.AttrChanged, 0) << "filling in is no change";
        // OK with nothing clicked must leave all of the value as it was, including the archive
        // bit, which has no box.
        d.cmdOK.click();
    });
    main().cmdFileInfo[0].click();
    EXPECT_EQ(attr("C:\\W\\RO.TXT"), 33);

    onDialog([&](FrmFileInfo& d) {
        // This adds the hidden bit, so the 33 found becomes 35.
        d.ChkHidden.userClick();
        EXPECT_EQ(d.AttrChanged, 1);
        d.cmdOK.click();
        EXPECT_FALSE(d.visible());
    });
    main().cmdFileInfo[0].click();
    EXPECT_EQ(attr("C:\\W\\RO.TXT"), 35);
}

TEST_F(FileInfoTest, PlainFileGetsSystemOnly) {
    tree.writeFile("C:\\W\\P.TXT", "x");
    startIn("C:\\W");
    // Starting from 0 shows whether saving slips in a bit of its own: the end value must be system
    // and nothing else, without archive.
    setAttrOrSkip("C:\\W\\P.TXT", 0);
    selectFiles(main(), 0, {"P.TXT"});
    onDialog([&](FrmFileInfo& d) {
        EXPECT_EQ(boxes(d), (AttrBoxes{0, 0, 0}));
        d.ChkSystem.userClick();
        d.cmdOK.click();
    });
    main().cmdFileInfo[0].click();
    EXPECT_EQ(attr("C:\\W\\P.TXT"), AttrSystem);
}

TEST_F(FileInfoTest, TickingAndUntickingStillCountsAsAChange) {
    tree.writeFile("C:\\W\\P.TXT", "x");
    startIn("C:\\W");
    // This is 4 + 32 = 36. The two clicks on hidden cancel out and the one on system clears the 4,
    // so 32 is left in the end.
    setAttrOrSkip("C:\\W\\P.TXT", AttrSystem | AttrArchive);
    selectFiles(main(), 0, {"P.TXT"});
    onDialog([&](FrmFileInfo& d) {
        d.ChkHidden.userClick();
        d.ChkHidden.userClick();
        d.ChkSystem.userClick();
        // The flag records that boxes were clicked and does not go back when a box returns to its
        // first state.
        EXPECT_EQ(d.AttrChanged, 1);
        // Saving is called directly and OK follows with the same boxes, so a second save must not
        // alter the result.
        EXPECT_EQ(d.SaveFileAttr().ok(), true);
        d.cmdOK.click();
    });
    main().cmdFileInfo[0].click();
    EXPECT_EQ(attr("C:\\W\\P.TXT"), AttrArchive);
}

TEST_F(FileInfoTest, CancelWritesNothingAndTheSeriesGoesOn) {
    for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) tree.writeFile(std::string("C:\\W\\") + n, n);
    startIn("C:\\W");
    selectFiles(main(), 0, {"A.TXT", "B.TXT", "C.TXT"});
    std::vector<std::string> seen;
    onDialog([&](FrmFileInfo& d) {
        seen.push_back(d.LblFilenametxt.caption());
        // The name has just been added, so a size of 1 means the first dialog. Its ticked box is
        // thrown away by Cancel, and the two after it are closed with OK.
        if (seen.size() == 1) {
            d.ChkSystem.userClick();
            d.cmdCancel.click();
        } else {
            d.cmdOK.click();
        }
    });
    main().cmdFileInfo[0].click();
    EXPECT_EQ(seen, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
    // Just the system bit is looked at, because the file's other attributes are not set by this
    // test.
    EXPECT_EQ(attr("C:\\W\\A.TXT") & AttrSystem, 0);
    // Cancel and OK hide the dialog without unloading it, so the same one serves all three files.
    EXPECT_EQ(std::count(ui.log().begin(), ui.log().end(), "load:FrmFileInfo"), 1) << "one dialog, kept";
}

TEST_F(FileInfoTest, NothingSelectedOrAnotherIndexShowsNothing) {
    tree.writeFile("C:\\W\\A.TXT", "a");
    startIn("C:\\W");
    main().File1.setListIndex(0);  // a current entry is no selection
    // The log has an entry for each load and show, so an unchanged size at the end means no window
    // came up.
    const size_t before = ui.log().size();
    main().cmdFileInfo[0].click();
    main().cmdFileInfo[1].click();
    selectFiles(main(), 0, {"A.TXT"});
    // There is a button for each of the two panes, so other indexes are passed to the command
    // directly. A file is selected by now, which leaves the index as the reason nothing is shown.
    app->fileInfo().cmdFileInfo_Click(2);
    app->fileInfo().cmdFileInfo_Click(-1);
    EXPECT_EQ(ui.log().size(), before);
    // The dialog must not even have been made, which hidden or unloaded would not tell.
    EXPECT_FALSE(slot().live());
}

TEST_F(FileInfoTest, ShowsWhatThePaneShowsSelectedAfterAKeyboardSelection) {
    for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) tree.writeFile(std::string("C:\\W\\") + n, n);
    startIn("C:\\W");
    selectFiles(main(), 0, {"A.TXT"});
    // Marks files in the pane without the program's own list following, as the check below
    // confirms: the list still has A.TXT. The command must go by the pane and bring the list and
    // the info line up to date.
    markFiles(main(), 0, {"B.TXT", "C.TXT"});
    ASSERT_EQ(main().List1Selected.items(), std::vector<std::string>{"A.TXT"});
    std::vector<std::string> shown;
    onDialog([&](FrmFileInfo& d) {
        shown.push_back(d.LblFilenametxt.caption());
        d.cmdCancel.click();
    });
    main().cmdFileInfo[0].click();
    EXPECT_EQ(shown, (std::vector<std::string>{"B.TXT", "C.TXT"}));
    EXPECT_EQ(main().List1Selected.items(), (std::vector<std::string>{"B.TXT", "C.TXT"}));
    // Each file holds its own name, 5 bytes, so the two make 10 bytes, which show as 0 kb.
    EXPECT_EQ(main().LblDirInfo1.caption(), " 0 kb selected in 2 files");
}

TEST_F(FileInfoTest, AFileGoneSinceSelectedIsReportedAndTheSeriesGoesOn) {
    for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) tree.writeFile(std::string("C:\\W\\") + n, n);
    startIn("C:\\W");
    selectFiles(main(), 0, {"A.TXT", "B.TXT", "C.TXT"});
    // The file is removed on the host, behind the program's back, and the caches are dropped so
    // that the program cannot go on answering from what it knew.
    std::filesystem::remove(tree.hostPath("C:\\W\\B.TXT"));
    fs->dropCaches();
    std::vector<std::string> seen;
    onDialog([&](FrmFileInfo& d) {
        seen.push_back(d.LblFilenametxt.caption());
        d.cmdCancel.click();
    });
    ui.expectMsgBox("The file C:\\W\\B.TXT cannot be read.\rNo such file or directory", MbExclamation, "FileInfo");
    main().cmdFileInfo[0].click();
    // There was no dialog for B.TXT; the message box took its place, and C.TXT still had its turn.
    EXPECT_EQ(seen, (std::vector<std::string>{"A.TXT", "C.TXT"}));
}

// A file that another program gave further attribute bits (0x2020, as file
// servers write it) shows its boxes and keeps those bits, archive included;
// read-only is ticked and stays. Its owner may change it without being root.
TEST_F(FileInfoTest, FurtherAttributeBitsShowTheBoxesAndAreKept) {
    if (rerunUnprivileged()) return;
    tree.writeFile("C:\\W\\SRV.TXT", "x");
    const std::string host = tree.hostPath("C:\\W\\SRV.TXT");
    if (!tree.setDosAttrib("C:\\W\\SRV.TXT", "0x2020")) GTEST_SKIP() << "the test drive cannot keep attributes";
    // The mode without write bits is what makes the file read-only. The stored value has no such
    // bit, so the dialog finds 0x2020 + 1 = 0x2021.
    ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
    Prefs settings = plainSettings();
    settings.PrefStartupDir = 1;
    settings.LastDir1 = "C:\\W";
    writeSettings(settings);
    startApp();
    selectFiles(main(), 0, {"SRV.TXT"});
    onDialog([&](FrmFileInfo& d) {
        EXPECT_EQ(d.OrigAttr, 0x2021);
        EXPECT_EQ(boxes(d), (AttrBoxes{1, 0, 0}));
        d.ChkHidden.userClick();
        d.cmdOK.click();
        EXPECT_FALSE(d.visible());
    });
    main().cmdFileInfo[0].click();
    // getxattr does not end the value with a zero byte. The buffer starts zeroed and its last byte
    // is held back, so `stored` is always a proper string.
    char stored[32] = {};
    ASSERT_GT(::getxattr(host.c_str(), "user.DOSATTRIB", stored, sizeof stored - 1), 0);
    // Hidden adds 2 to the stored 0x2020. Read-only is not written there but stays in the file's
    // mode, so the value read back through the program is 0x2023.
    EXPECT_STREQ(stored, "0x2022");
    struct stat st {};
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u) << "still read-only";
    EXPECT_EQ(attr("C:\\W\\SRV.TXT"), 0x2023);
}

// Replaced by a FIFO, a socket or a device since it was selected: the dialog
// is not shown for it (there is no size to show nor attribute to set).
TEST_F(FileInfoTest, AFileReplacedByAFifoSocketOrDeviceIsReportedAndTheSeriesGoesOn) {
    for (const char* n : {"A.TXT", "B.TXT"}) tree.writeFile(std::string("C:\\W\\") + n, n);
    startIn("C:\\W");
    for (Special kind : {Special::Fifo, Special::Socket, Special::Device}) {
        SCOPED_TRACE(specialName(kind));
        // The round before removed A.TXT, so a regular file is made and the pane refreshed before
        // it can be selected again. It is swapped for the special one only after that.
        tree.writeFile("C:\\W\\A.TXT", "A.TXT");
        main().Refresh1();
        selectFiles(main(), 0, {"A.TXT", "B.TXT"});
        const std::string special = tree.hostPath("C:\\W\\A.TXT");
        // A kind that cannot be made ends the loop, so those after it are not tried either.
        if (!replaceBySpecial(kind, special)) break;
        std::vector<std::string> seen;
        onDialog([&](FrmFileInfo& d) {
            seen.push_back(d.LblFilenametxt.caption());
            d.cmdCancel.click();
        });
        ui.expectMsgBox("The file C:\\W\\A.TXT cannot be read.\r\"A.TXT\" is not a regular file", MbExclamation,
                        "FileInfo");
        main().cmdFileInfo[0].click();
        // Checked inside the loop, while the trace still names the kind whose message was missed.
        ui.verifyAllShown();
        EXPECT_EQ(seen, std::vector<std::string>{"B.TXT"});
        // The special file has to go, or the next round's write would open it instead of making a
        // regular file.
        std::filesystem::remove(special);
    }
}

TEST_F(FileInfoTest, ControlCharactersInTheNameAndDirectoryAreShownAsPictures) {
    // The directory has a tab in its name, and the files a line feed and a carriage return. One
    // file is then removed, so that the message box is covered as well as the dialog.
    tree.writeFile("C:\\W\\x\ty\\new\nline.txt", "n");
    tree.writeFile("C:\\W\\x\ty\\cr\rgone.txt", "g");
    startIn("C:\\W");
    ASSERT_TRUE(main().Dir1.setPath("C:\\W\\x\ty"));
    selectFiles(main(), 0, {"cr\rgone.txt", "new\nline.txt"});
    std::filesystem::remove(tree.hostPath("C:\\W\\x\ty\\cr\rgone.txt"));
    fs->dropCaches();
    std::vector<std::string> seen;
    onDialog([&](FrmFileInfo& d) {
        // Assigned and not added to, since a single dialog is expected: the other file ends in the
        // message box.
        seen = {d.LblFilenametxt.caption(), d.LblLocationTxt.caption()};
        d.cmdCancel.click();
    });
    // The pictures are the code points 0x2400 plus the control code: tab 9 gives U+2409, line feed
    // 10 gives U+240A and carriage return 13 gives U+240D.
    ui.expectMsgBox("The file C:\\W\\x\u2409y\\CR\u240DGONE.TXT cannot be read.\rNo such file or directory",
                    MbExclamation, "FileInfo");
    main().cmdFileInfo[0].click();
    ui.verifyAllShown();
    EXPECT_EQ(seen, (std::vector<std::string>{"NEW\u240ALINE.TXT", "C:\\W\\x\u2409y\\"}));
    // What the dialog works on is the file itself.
    EXPECT_EQ(prefs.SourceFile, "C:\\W\\x\ty\\NEW\nLINE.TXT");
}

TEST_F(FileInfoTest, RefusedAttributesAreReportedAndTheFileKeepsItsOwn) {
    tree.writeFile("C:\\W\\.profile", "x");
    Prefs settings = plainSettings();
    settings.PrefHidden = 1;  // hidden files are listed
    settings.PrefStartupDir = 1;
    settings.LastDir1 = "C:\\W";
    writeSettings(settings);
    startApp();
    selectFiles(main(), 0, {".profile"});
    const std::string src = "C:\\W\\.PROFILE";
    const int before = attr(src);
    // Nothing has set this bit; it comes from the leading dot of the name, which is why it cannot
    // be cleared.
    ASSERT_NE(before & AttrHidden, 0);
    // The reason the file system gives for clearing a dot name's hidden bit.
    const Status refused = fs->setAttr(src, before & ~AttrHidden & 0x27);
    ASSERT_FALSE(refused.ok());

    int opened = 0;
    onDialog([&](FrmFileInfo& d) {
        ++opened;
        ASSERT_EQ(d.ChkHidden.value(), 1);
        d.ChkHidden.userClick();
        // The expectation is set inside the script because the box comes up during the OK click,
        // on top of the open dialog.
        ui.expectMsgBox("The attributes of " + src + " could not be changed.\r" + refused.error().reason,
                        MbExclamation, "FileInfo");
        d.cmdOK.click();
        // The expected box has been shown by the time click() returns.
        EXPECT_TRUE(ui.idle());
        // The dialog stays, as the user left it, for another try or Cancel.
        EXPECT_TRUE(d.visible());
        EXPECT_EQ(d.ChkHidden.value(), 0);
        // Without this the dialog would stay open, as the refused OK did not close it.
        d.cmdCancel.click();
    });
    main().cmdFileInfo[0].click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(attr(src), before);
}

TEST_F(FileInfoTest, ADriveWithoutAttributeStorageRefusesSystem) {
    // The mount has to be there before the file is written and the program started, or both would
    // meet the plain directory beneath it.
    if (!tree.mountFileSystem('E', "ramfs")) GTEST_SKIP() << "mounting a ramfs is not permitted here";
    tree.writeFile("E:\\R.TXT", "x");
    Prefs settings = plainSettings();
    settings.PrefStartupDir = 1;
    settings.LastDir2 = "E:\\";
    writeSettings(settings);
    startApp();
    selectFiles(main(), 1, {"R.TXT"});
    const int before = attr("E:\\R.TXT");
    // The refusal is provoked directly first, to have the reason for the expected text and to be
    // sure that this drive does refuse.
    const Status refused = fs->setAttr("E:\\R.TXT", before | AttrSystem);
    ASSERT_FALSE(refused.ok());
    onDialog([&](FrmFileInfo& d) {
        d.ChkSystem.userClick();
        ui.expectMsgBox("The attributes of E:\\R.TXT could not be changed.\r" + refused.error().reason, MbExclamation,
                        "FileInfo");
        d.cmdOK.click();
        // The refused OK leaves the dialog open, so Cancel ends it.
        d.cmdCancel.click();
    });
    main().cmdFileInfo[1].click();
    EXPECT_EQ(attr("E:\\R.TXT"), before);
}

TEST_F(FileInfoTest, CaseTwinsEachShowTheirOwnFile) {
    // The five sizes all differ, so the size shown tells which file was really read.
    tree.writeFile("C:\\TW\\a.txt", "1");
    tree.writeFile("C:\\TW\\A.TXT", "333");
    tree.writeFile("C:\\TW\\b.txt", "22");
    tree.writeFile("C:\\TW\\B.txt", "4444");
    tree.writeFile("C:\\TW\\solo.txt", "55555");
    startIn("C:\\TW");
    std::vector<std::string> seen;
    onDialog([&](FrmFileInfo& d) {
        seen.push_back(d.LblFilenametxt.caption() + " " + d.LblSizeTxt.caption());
        d.cmdCancel.click();
    });
    selectFiles(main(), 0, {"a.txt", "A.TXT", "b.txt", "B.txt", "solo.txt"});
    main().cmdFileInfo[0].click();
    // The order of the twins is not part of the test. Sorting by bytes puts capitals before small
    // letters, hence "SOLO.TXT" ahead of "a.txt".
    std::sort(seen.begin(), seen.end());
    // A name with a twin is shown in its own case, as upper-casing would make the two alike; the
    // one without a twin is upper-cased as usual.
    EXPECT_EQ(seen, (std::vector<std::string>{"A.TXT 3 bytes", "B.txt 4 bytes", "SOLO.TXT 5 bytes", "a.txt 1 bytes",
                                              "b.txt 2 bytes"}));
}

TEST_F(FileInfoTest, ClosingTheWindowWritesNothingAndTheNextFileGetsANewDialog) {
    for (const char* n : {"A.TXT", "B.TXT"}) tree.writeFile(std::string("C:\\W\\") + n, n);
    startIn("C:\\W");
    selectFiles(main(), 0, {"A.TXT", "B.TXT"});
    std::vector<std::string> seen;
    onDialog([&](FrmFileInfo& d) {
        seen.push_back(d.LblFilenametxt.caption());
        if (seen.size() == 1) {
            d.ChkHidden.userClick();
            // Closing by the window unloads the dialog, unlike Cancel, which hides it. The ticked
            // box is lost with it, and the next file must find a new dialog with no change noted.
            d.closeByUser();
        } else {
            EXPECT_EQ(d.AttrChanged, 0);
            d.cmdOK.click();
        }
    });
    main().cmdFileInfo[0].click();
    EXPECT_EQ(seen, (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(attr("C:\\W\\A.TXT") & AttrHidden, 0);
    // Two files and two loads, where the series closed by its buttons needs one.
    EXPECT_EQ(std::count(ui.log().begin(), ui.log().end(), "load:FrmFileInfo"), 2) << "loaded (and centred) anew";
}

}  // namespace
}  // namespace k32::test
