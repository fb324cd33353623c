// Start-up and shut-down of the main window: settings file, start directories,
// order of the load's steps.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/dospath.h"
#include "support/mainwinfixture.h"
#include "support/stubprograms.h"
#include "support/unprivileged.h"

namespace k32::test {
namespace {

// Each test writes the settings file it needs, starts the window and compares panes, preferences
// and boxes. start() serves tests that only look at the result; tests that must change something
// before the load call build() and then ui.load(*win) themselves.
class StartupTest : public MainWindowTest {
protected:
    void SetUp() override {
        tree.mkdir("C:\\WORK\\SUB");
        tree.mkdir("D:\\BAK");
    }
    static std::string damagedBox() {
        return std::string("The settings file C:\\APP\\Korvo32.ini was damaged.") + "\r" +
               "Default settings were used for the rest." + "\r" +
               "A copy of it was kept as C:\\APP\\Korvo32.ini.damaged.";
    }
};

// No settings file is written first, so the preferences checked here come from the program's
// defaults.
TEST_F(StartupTest, FirstStartUsesDefaultsWithoutAMessage) {
    start("C:\\WORK");
    EXPECT_EQ(prefs.AppDir, "C:\\APP\\");
    EXPECT_EQ(prefs.PrefReadOnly, 1);
    EXPECT_EQ(prefs.PrefHidden, 0);
    EXPECT_EQ(prefs.PrefQuery, 1);
    EXPECT_EQ(prefs.PrefQueryDelete, 1);
    EXPECT_EQ(prefs.PrefQueryCopy, 0);
    EXPECT_EQ(prefs.PrefDblClickActions, 1);
    EXPECT_EQ(prefs.PrefFetch, 2);
    // Both panes start in the working directory.
    EXPECT_EQ(win->Dir1.path(), "C:\\WORK");
    EXPECT_EQ(win->Dir2.path(), "C:\\WORK");
    EXPECT_EQ(win->File1.path(), "C:\\WORK");
    // SetUp made only SUB below C:\WORK, which gives one directory and no files; the caption keeps
    // its plural for a count of one.
    EXPECT_EQ(win->LblDirInfo1.caption(), " 1 subdirectories, 0 Kb in 0 files");
    EXPECT_EQ(prefs.FetchDone, 0);
}

TEST_F(StartupTest, BothPatternBoxesHoldTheSeventeenPatternsAndListAllFiles) {
    start();
    const std::vector<std::string> expected = {"*.*",   "*.EXE", "*.BAT", "*.COM", "*.TXT", "*.DOC",
                                               "*.INI", "*.GIF", "*.JPG", "*.BMP", "*.DIB", "*.PCX",
                                               "*.WAV", "*.MID", "*.ZIP", "*.ARJ", "*.RAR"};
    EXPECT_EQ(win->cmbFile1Pattern.items(), expected);
    EXPECT_EQ(win->cmbFile2Pattern.items(), expected);
    EXPECT_EQ(win->File1.pattern(), "*.*");
    EXPECT_EQ(win->File2.pattern(), "*.*");
    EXPECT_EQ(win->cmbFile1Pattern.text(), "*.*");
}

TEST_F(StartupTest, DamagedFileKeepsWhatParsedAndSaysSoOnce) {
    // The four fields fill PrefReadOnly, PrefHidden, PrefSystem and PrefSelectingFiles in that
    // order. The first two, 0 and 1, are the opposite of the first-start values 1 and 0, so a
    // reader that threw the whole file away would be noticed.
    tree.writeFile("C:\\APP\\Korvo32.ini", "0,1,1,0\r\n");
    ui.expectMsgBox(damagedBox(), MbExclamation, "Settings");
    start("C:\\WORK");
    EXPECT_EQ(prefs.PrefReadOnly, 0);
    EXPECT_EQ(prefs.PrefHidden, 1);
    EXPECT_EQ(prefs.PrefSystem, 1);
    EXPECT_EQ(prefs.PrefSelectingFiles, 0);
    EXPECT_EQ(prefs.PrefChangingDir, 1);  // default for the rest
    EXPECT_EQ(prefs.PrefFetch, 2);
    EXPECT_EQ(win->Dir1.path(), "C:\\WORK");
}

// What the program could not read stays for the user to recover: a copy
// beside it, made before the first write replaces the file, whole however
// large; a newer damaged file replaces an older copy.
TEST_F(StartupTest, ADamagedFileIsKeptAsACopyBeforeItIsReplaced) {
    const std::string copy = "C:\\APP\\Korvo32.ini.damaged";
    // 3 << 20 is 3,145,728 blanks, so a copy built from only the part that was read would come out
    // short.
    const std::string large = "0,1,1,0" + std::string(3 << 20, ' ') + "\r\n";  // beyond what is read of it
    for (const std::string& bytes : {std::string("0,1,1,0\r\n"), std::string("1,0,\"x\r\n"), large}) {
        SCOPED_TRACE(bytes.size());
        tree.writeFile("C:\\APP\\Korvo32.ini", bytes);
        ui.expectMsgBox(damagedBox(), MbExclamation, "Settings");
        win.reset();
        start("C:\\WORK");
        ui.verifyAllShown();
        // EXPECT_TRUE with == keeps a mismatch from printing three megabytes, as EXPECT_EQ would.
        EXPECT_TRUE(tree.readFile(copy) == bytes) << "the copy is not the damaged file";
        // Exit writes the settings and then ends the program by throwing ProgramEnded, so the copy
        // is checked once before this write and once after it.
        EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
        EXPECT_TRUE(settingsText() != bytes) << "the next write replaces the damaged file";
        EXPECT_TRUE(tree.readFile(copy) == bytes) << "the write changed the copy";
    }
}

TEST_F(StartupTest, GarbageInPlaceOfTheFileStartsAllTheSame) {
    // The length 20 covers two leading bytes, the quote, twelve letters, three commas and two line
    // feeds, without the literal's closing zero.
    tree.writeFile("C:\\APP\\Korvo32.ini", std::string("\x01\xff\"unterminated,,,\n\n", 20));
    ui.expectMsgBox(damagedBox(), MbExclamation, "Settings");
    start();
    EXPECT_FALSE(win->Dir1.path().empty());
}

// A file that is there but cannot be read is not damaged: the box says what
// stood in the way. Root reads every file, so this runs as nobody.
TEST_F(StartupTest, ASettingsFileThatCannotBeReadSaysSoWithTheReason) {
    if (rerunUnprivileged()) return;
    const std::string ini = tree.hostPath("C:\\APP\\Korvo32.ini");
    struct Case {
        const char* label;
        std::function<void()> make;
        int err;
    };
    // Mode 0200 lets the owner write but not read, so opening fails with EACCES. A directory can
    // be opened, but reading it gives EISDIR. The second case can remove the first one's file,
    // because removal needs rights on the directory and not on the file.
    const Case cases[] = {
        {"no permission", [&] { writeSettings(plainSettings()); ASSERT_EQ(::chmod(ini.c_str(), 0200), 0); }, EACCES},
        {"a directory", [&] { std::filesystem::remove(ini); tree.mkdir("C:\\APP\\Korvo32.ini"); }, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.make();
        ui.expectMsgBox(std::string("The settings file C:\\APP\\Korvo32.ini could not be read.") + "\r" +
                            Error::fromErrno(c.err).reason + "\r" + "Default settings were used.",
                        MbExclamation, "Settings");
        win.reset();
        start("C:\\WORK");
        ui.verifyAllShown();
        EXPECT_EQ(prefs.PrefQueryDelete, 1) << "the first-start value";
        EXPECT_EQ(win->Dir1.path(), "C:\\WORK");
    }
}

TEST_F(StartupTest, PatternsAreInPlaceBeforeTheSettingsAreRead) {
    // One field is too few, which brings up the damage box in the middle of the load.
    tree.writeFile("C:\\APP\\Korvo32.ini", "1\r\n");
    // The lambda runs while the box is open and sees the half-loaded window: patterns filled, Dir1
    // still empty. Checks made after start() could not tell the order.
    ui.expectMsgBox(damagedBox(), MbExclamation, "Settings", IdOk, [this] {
        EXPECT_EQ(win->cmbFile1Pattern.listCount(), 17);
        EXPECT_EQ(win->cmbFile2Pattern.listCount(), 17);
        EXPECT_EQ(win->cmbFile2Pattern.text(), "*.*");
        EXPECT_TRUE(win->Dir1.path().empty()) << "directories open only after the settings";
    });
    start();
}

TEST_F(StartupTest, StartupDirChoosesRootOrLastDirectory) {
    // An empty field reads as 0: the settings file's own tests (EmptyIntegerFieldsAreZero).
    struct Case {
        int16_t startupDir;
        const char* left;
        const char* right;
    };
    // 0 opens the root of the drive each saved path is on, so D:\BAK gives D:\; 1 and 2 both open
    // the saved directory itself.
    const Case cases[] = {
        {0, "C:\\", "D:\\"},
        {1, "C:\\WORK\\SUB", "D:\\BAK"},
        {2, "C:\\WORK\\SUB", "D:\\BAK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startupDir);
        Prefs settings = plainSettings();
        settings.PrefStartupDir = c.startupDir;
        settings.LastDir1 = "C:\\WORK\\SUB";
        settings.LastDir2 = "D:\\BAK";
        writeSettings(settings);
        win.reset();
        start();
        EXPECT_EQ(win->Dir1.path(), c.left);
        EXPECT_EQ(win->Dir2.path(), c.right);
        EXPECT_EQ(win->File2.path(), c.right);
        EXPECT_EQ(win->Drive2.drive().substr(0, 2), "d:");
    }
}

TEST_F(StartupTest, DrivesAreSetBeforeDirectories) {
    Prefs settings = plainSettings();
    settings.LastDir1 = "D:\\BAK";
    settings.LastDir2 = "C:\\WORK";
    writeSettings(settings);
    build("C:\\WORK");
    std::vector<std::string> events;
    // The text comes from a function because the drive or path must be read when the event fires,
    // not when the handler is wrapped.
    auto wrap = [&events](std::function<void()>& handler, std::function<std::string()> what) {
        // The handler is copied into old before the member is overwritten. The event is noted
        // before old() runs, so an event set off inside it comes later in the list: Drive1 stands
        // before the Dir1 event it causes.
        handler = [old = handler, what, &events] {
            events.push_back(what());
            old();
        };
    };
    wrap(win->Drive1.onChange, [this] { return "Drive1 " + win->Drive1.drive().substr(0, 2); });
    wrap(win->Drive2.onChange, [this] { return "Drive2 " + win->Drive2.drive().substr(0, 2); });
    wrap(win->Dir1.onChange, [this] { return "Dir1 " + win->Dir1.path(); });
    wrap(win->Dir2.onChange, [this] { return "Dir2 " + win->Dir2.path(); });
    ui.load(*win);
    // The drive change opens D's current directory (its root); then the saved directory.
    // Drive2 stays on C, the working directory's drive, so it fires nothing.
    const std::vector<std::string> expected = {"Drive1 d:", "Dir1 D:\\", "Dir1 D:\\BAK", "Dir2 C:\\WORK"};
    EXPECT_EQ(events, expected);
}

TEST_F(StartupTest, SavedPlacesThatAreGoneFallBackQuietly) {
    struct Case {
        const char* saved;
        const char* opened;
    };
    const Case cases[] = {
        {"C:\\WORK\\GONE\\DEEPER", "C:\\WORK"},  // nearest existing parent
        {"Q:\\NOWHERE", "C:\\WORK"},            // no such drive: the current drive's current directory
        {"", "C:\\WORK"},
        {"c:\\work\\sub", "C:\\WORK\\SUB"},     // case as on disk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Prefs settings = plainSettings();
        settings.LastDir1 = c.saved;
        writeSettings(settings);
        win.reset();
        start("C:\\WORK");
        EXPECT_EQ(win->Dir1.path(), c.opened);
    }
}

TEST_F(StartupTest, AVeryDeepSavedDirectoryThatIsGoneOpensItsNearestParentAtOnce) {
    std::string deep = "C:\\WORK\\SUB";
    // Each round adds two characters, so the path grows to 200,011 characters with 100,000 missing
    // levels.
    for (int i = 0; i < 100000; ++i) deep += "\\A";
    Prefs f = plainSettings();
    f.LastDir1 = deep;
    writeSettings(f);
    const auto begin = std::chrono::steady_clock::now();
    start("C:\\WORK");
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(win->Dir1.path(), "C:\\WORK\\SUB");
    // Walking the whole remaining path again for each missing level would touch about
    // 10,000,000,000 characters. Five seconds leave room for a slow machine but not for that.
    EXPECT_LT(took, std::chrono::seconds(5)) << "the nearest parent is searched for once per level";
}

// A pane always shows a directory: one that cannot be read is replaced, as a
// missing one is, by the nearest one on its way that can, then the drive's
// root, then the program's directory; and that is what is saved at exit.
TEST_F(StartupTest, AStartDirectoryThatCannotBeReadFallsBackToTheNearestOneThatCan) {
    if (rerunUnprivileged()) return;
    tree.mkdir("C:\\WORK\\LOCKED\\DEEP");
    tree.mkdir("C:\\WORK\\PASS\\OPEN");
    auto mode = [&](const std::string& dos, mode_t m) { ASSERT_EQ(::chmod(tree.hostPath(dos).c_str(), m), 0) << dos; };
    // Without the execute bit nothing below LOCKED can be reached, so DEEP falls back past it to
    // C:\WORK.
    mode("C:\\WORK\\LOCKED", 0);
    mode("C:\\WORK\\PASS", 0311);  // can be passed through, not read
    mode("D:\\", 0);
    struct Case {
        int16_t startupDir;
        const char* saved;
        const char* opened;
    };
    const Case cases[] = {
        {1, "C:\\WORK\\LOCKED", "C:\\WORK"},
        {1, "C:\\WORK\\LOCKED\\DEEP", "C:\\WORK"},
        {1, "C:\\WORK\\PASS\\OPEN", "C:\\WORK\\PASS\\OPEN"},
        {1, "C:\\WORK\\PASS", "C:\\WORK"},
        {1, "D:\\BAK", "C:\\APP"},  // the drive's root cannot be read either
        {0, "D:\\BAK", "C:\\APP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Prefs f = plainSettings();
        f.PrefStartupDir = c.startupDir;
        f.LastDir1 = c.saved;
        f.LastDir2 = "D:\\";
        writeSettings(f);
        win.reset();
        start("C:\\WORK");
        EXPECT_EQ(win->Dir1.path(), c.opened);
        EXPECT_EQ(win->File1.path(), c.opened);
        EXPECT_EQ(win->Drive1.drive().substr(0, 2), "c:");
        EXPECT_EQ(win->Dir2.path(), "C:\\APP");
        EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
        const std::string text = settingsText();
        // The text searched for includes the final CRLF, so it matches only the last two fields of
        // the line.
        EXPECT_NE(text.find(std::string(",\"") + c.opened + "\",\"C:\\APP\"\r\n"), std::string::npos) << text;
    }
    // Mode 0311 keeps the execute bits, so C:\APP is still reachable through a root that can no
    // longer be listed.
    mode("C:\\", 0311);  // the root of the drive itself
    Prefs f = plainSettings();
    f.PrefStartupDir = 0;
    f.LastDir1 = "C:\\WORK\\PASS\\OPEN";
    writeSettings(f);
    win.reset();
    start("C:\\WORK");
    EXPECT_EQ(win->Dir1.path(), "C:\\APP");
    mode("C:\\", 0755);
}

TEST_F(StartupTest, ExitAndCloseWriteThePanesDirectoriesAsTheLastTwoFields) {
    writeSettings(plainSettings());
    start();
    ASSERT_TRUE(win->Dir1.setPath("C:\\WORK\\SUB"));
    ASSERT_TRUE(win->Dir2.setPath("D:\\BAK"));
    EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
    // Twenty-two fields: eighteen numbers, an empty quoted text, a 2, then the left and the right
    // directory. The doubled backslashes belong to the C++ literal; the file holds single ones.
    EXPECT_EQ(settingsText(), "1,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,1,0,\"\",2,\"C:\\WORK\\SUB\",\"D:\\BAK\"\r\n");

    ASSERT_TRUE(win->Dir1.setPath("D:\\"));
    EXPECT_THROW(win->closeByUser(), ProgramEnded);
    // A root keeps its trailing backslash, and that backslash does not escape the closing quote
    // after it.
    EXPECT_EQ(settingsText(), "1,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,1,0,\"\",2,\"D:\\\",\"D:\\BAK\"\r\n");
}

TEST_F(StartupTest, NextStartShowsThePanesWhereTheyWereLeft) {
    writeSettings(plainSettings());
    start();
    ASSERT_TRUE(win->Dir1.setPath("C:\\WORK\\SUB"));
    ASSERT_TRUE(win->Dir2.setPath("D:\\BAK"));
    EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
    win.reset();
    // Clearing the preferences in memory leaves the file as the only source of the two paths at
    // the second start.
    prefs = Prefs{};
    start();
    EXPECT_EQ(win->Dir1.path(), "C:\\WORK\\SUB");
    EXPECT_EQ(win->Dir2.path(), "D:\\BAK");
}

TEST_F(StartupTest, AFailedSettingsWriteIsReportedBeforeTheEnd) {
    writeSettings(plainSettings());
    start();
    // The result is the errno a write will meet, or 0 when the directory could not be made
    // unwritable.
    const int refusal = tree.setUnwritable("C:\\APP", true);
    if (!refusal) GTEST_SKIP() << "cannot make a directory unwritable here";
    ui.expectMsgBox(std::string("The settings could not be saved to C:\\APP\\Korvo32.ini") + "\r" +
                        Error::fromErrno(refusal).reason + "\r" + "The directory that holds it cannot be written.",
                    MbExclamation, "Settings");
    // A failed save does not hold the program back: ProgramEnded is thrown all the same.
    EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
    tree.setUnwritable("C:\\APP", false);
    EXPECT_EQ(settingsText().substr(0, 2), "1,") << "the old file stays whole";
}

// What a user whose directory or file forbids the write is told; root meets
// neither, so this runs as nobody.
TEST_F(StartupTest, AWriteThatPermissionsForbidSaysWhatStoodInTheWay) {
    if (rerunUnprivileged()) return;
    const std::string app = tree.hostPath("C:\\APP");
    const std::string ini = tree.hostPath("C:\\APP\\Korvo32.ini");
    const std::string head = std::string("The settings could not be saved to C:\\APP\\Korvo32.ini") + "\r";
    // The member path points into the strings app and ini above, which must outlive the table.
    struct Case {
        const char* label;
        const char* path;
        mode_t mode;
        std::string box;
    };
    // In the first case the file may be written but its directory takes no new entry; in the
    // second the directory is open and the file is not. Either one is enough to refuse the save,
    // and the box names the one that applies.
    const Case cases[] = {
        {"directory", app.c_str(), 0555,
         head + Error::fromErrno(EACCES).reason + "\r" + "The directory that holds it cannot be written."},
        {"read-only file", ini.c_str(), 0444, head + "The file is read-only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeSettings(plainSettings());
        const std::string before = settingsText();
        win.reset();
        start();
        ASSERT_EQ(::chmod(c.path, c.mode), 0);
        // Moving the pane changes what would be saved, so an unchanged file afterwards proves that
        // the write was refused and did not merely repeat the same text.
        ASSERT_TRUE(win->Dir1.setPath("C:\\WORK"));
        ui.expectMsgBox(c.box, MbExclamation, "Settings");
        EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
        ui.verifyAllShown();
        ::chmod(c.path, c.mode | 0200);
        EXPECT_EQ(settingsText(), before) << "the old file stays whole";
    }
}

// Root may write any file, but a file the user froze stays as it is.
TEST_F(StartupTest, AReadOnlySettingsFileIsLeftAsItIs) {
    writeSettings(plainSettings());
    const std::string before = settingsText();
    start();
    tree.setReadOnly("C:\\APP\\Korvo32.ini", true);
    ASSERT_TRUE(win->Dir1.setPath("C:\\WORK"));
    ui.expectMsgBox(std::string("The settings could not be saved to C:\\APP\\Korvo32.ini") + "\r" + "The file is read-only.",
                    MbExclamation, "Settings");
    EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
    ui.verifyAllShown();
    EXPECT_EQ(settingsText(), before);
}

TEST_F(StartupTest, ASettingsFileThatIsALinkIsWrittenThroughIt) {
    tree.writeFile("C:\\CONF\\k32.ini", "1,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,1,0,\"\",2,\"C:\\WORK\",\"D:\\\"\r\n");
    const std::string link = tree.hostPath("C:\\APP\\Korvo32.ini");
    // A relative link is resolved from the directory that holds it, so ../CONF leads from APP to
    // CONF whatever the working directory is.
    ASSERT_EQ(::symlink("../CONF/k32.ini", link.c_str()), 0);
    start();
    EXPECT_EQ(win->Dir1.path(), "C:\\WORK");
    ASSERT_TRUE(win->Dir1.setPath("C:\\WORK\\SUB"));
    EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
    // is_symlink looks at the link itself, so a save that put a new file in its place is caught
    // even if the text is right.
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link was replaced by a file";
    EXPECT_EQ(tree.readFile("C:\\CONF\\k32.ini"), "1,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,1,0,\"\",2,\"C:\\WORK\\SUB\",\"D:\\\"\r\n");
}

// The file stays one line: a directory whose name holds a line end is saved
// as its nearest parent without one.
TEST_F(StartupTest, APaneInADirectoryWithALineEndInItsNameSavesItsNearestParent) {
    // SUB has a plain name, but the line feed sits in the path above it, so the saved path goes up
    // two levels to C:\WORK. The carriage return on D: costs one level and leaves D:\.
    tree.mkdir("C:\\WORK\\TWO\nLINES\\SUB");
    tree.mkdir("D:\\CR\rHERE");
    writeSettings(plainSettings());
    start();
    ASSERT_TRUE(win->Dir1.setPath("C:\\WORK\\TWO\nLINES\\SUB"));
    ASSERT_TRUE(win->Dir2.setPath("D:\\CR\rHERE"));
    EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
    EXPECT_EQ(settingsText(), "1,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,1,0,\"\",2,\"C:\\WORK\",\"D:\\\"\r\n");
}

TEST_F(StartupTest, AMusicPlayerThatCannotStartIsReportedOnce) {
    Prefs settings = plainSettings();
    settings.PrefBackgroundMusic = 1;
    settings.PrefMusicFile = "C:\\MUSIC\\A SONG.MID";
    writeSettings(settings);
    build();
    // The replacement has to come between build() and the load, because the load starts the
    // player. Planning the same command below then yields the reason that the box must quote.
    launcher->setAliasCandidates("mplayer.exe", {"korvo32-no-such-player"});
    auto plan = launcher->plan("mplayer.exe /play C:\\MUSIC\\A SONG.MID");
    ASSERT_FALSE(plan);
    ui.expectMsgBox("The music player could not be started.\r" + plan.error().reason, MbExclamation,
                    "Background music");
    ui.load(*win);
    EXPECT_EQ(win->Dir1.path(), "C:\\");
}

TEST_F(StartupTest, TheMusicFileReachesThePlayerAsOneArgumentEachTime) {
    tree.writeFile("C:\\MUSIC\\A SONG.MID", "MThd");
    // The stub appends each argument on a line of its own to a file named after itself plus .args.
    // A path split at its blank would show as two lines.
    tree.writeFile("C:\\BIN\\k32-player",
                   "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$0.args\"\n");
    const std::string stub = tree.hostPath("C:\\BIN\\k32-player");
    ASSERT_EQ(::chmod(stub.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (tree.hostPath("C:\\BIN") + ":" + savedPath).c_str(), 1);

    Prefs settings = plainSettings();
    settings.PrefBackgroundMusic = 1;
    settings.PrefMusicFile = "C:\\MUSIC\\A SONG.MID";
    writeSettings(settings);
    build();
    launcher->setAliasCandidates("mplayer.exe", {"k32-player"});
    ui.load(*win);
    win->UpdatePrefs();  // every application of the settings starts the player again

    auto readArgs = [&] {
        std::ifstream in(stub + ".args");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    const std::string song = tree.hostPath("C:\\MUSIC\\A SONG.MID");
    // The load and UpdatePrefs() start the player once each. Both write the same line, so it does
    // not matter which finishes first.
    const std::string expected = song + "\n" + song + "\n";
    // The players run beside the test, so it polls every 20 milliseconds and gives up after ten
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readArgs() != expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(readArgs(), expected) << "the /play switch is dropped and the path arrives whole";
}

TEST_F(StartupTest, TheMusicFileReachesThePlayerAsExactlyOneArgumentWhateverItHolds) {
    StubPrograms stubs(tree.base());
    const std::string player = stubs.onPath("k32-player");
    struct Case {
        std::string typed;
        std::string file;  // drive-letter path of the one argument, "" for none
    };
    // Quotes come off only where one pair encloses the whole text. In the --opt case they stand
    // inside, belong to the name and must not open a second argument.
    const Case cases[] = {
        {"C:\\MUSIC\\A SONG.MID", "C:\\MUSIC\\A SONG.MID"},
        // Typed with its own quotes, as the player's command line once needed.
        {"\"C:\\MUSIC\\A SONG.MID\"", "C:\\MUSIC\\A SONG.MID"},
        {"C:\\MUSIC\\Q\" R.MID", "C:\\MUSIC\\Q\" R.MID"},
        {"C:\\MUSIC\\X\" --opt \"Y.MID", "C:\\MUSIC\\X\" --opt \"Y.MID"},
        {"C:\\MUSIC\\NEW\nLINE.MID", "C:\\MUSIC\\NEW\nLINE.MID"},
        {"", ""},
    };
    for (const Case& c : cases)
        if (!c.file.empty()) tree.writeFile(c.file, "MThd");
    writeSettings(plainSettings());
    build();
    launcher->setAliasCandidates("mplayer.exe", {"k32-player"});
    // The music is switched on only after the load, so the starts compared below come from
    // UpdatePrefs().
    ui.load(*win);
    prefs.PrefBackgroundMusic = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prefs.PrefMusicFile = c.typed;
        win->UpdatePrefs();
        // The first element is the program itself, so an empty music file means a start without
        // arguments, not one with an empty argument.
        StubPrograms::Args want = {player};
        if (!c.file.empty()) want.push_back(tree.hostPath(c.file));
        // A list of exactly one run also catches a player that is started twice in a round.
        EXPECT_EQ(stubs.recorded(), std::vector<StubPrograms::Args>{want});
    }
}

TEST_F(StartupTest, ActivationPutsThePointerBack) {
    start();
    // The hourglass plays a pointer left over from earlier work, which showing the window must
    // replace.
    win->setMousePointer(MousePointer::Hourglass);
    ui.show(*win);
    EXPECT_EQ(win->mousePointer(), MousePointer::Default);
}

}  // namespace
}  // namespace k32::test
