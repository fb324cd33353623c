// Start-up and shut-down of the main window: settings file, start directories,
// order of the load's steps.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/dospath.h"
#include "support/mainwinfixture.h"

namespace k32::test {
namespace {

class StartupTest : public MainWindowTest {
protected:
    void SetUp() override {
        tree.mkdir("C:\\WORK\\SUB");
        tree.mkdir("D:\\BAK");
    }
    static std::string damagedBox() {
        return std::string("The settings file C:\\APP\\Korvo32.ini was damaged.") + "\r" +
               "Default settings were used for the rest.";
    }
};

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

TEST_F(StartupTest, GarbageInPlaceOfTheFileStartsAllTheSame) {
    tree.writeFile("C:\\APP\\Korvo32.ini", std::string("\x01\xff\"unterminated,,,\n\n", 20));
    ui.expectMsgBox(damagedBox(), MbExclamation, "Settings");
    start();
    EXPECT_FALSE(win->Dir1.path().empty());
}

TEST_F(StartupTest, PatternsAreInPlaceBeforeTheSettingsAreRead) {
    tree.writeFile("C:\\APP\\Korvo32.ini", "1\r\n");
    ui.expectMsgBox(damagedBox(), MbExclamation, "Settings", IdOk, [this] {
        EXPECT_EQ(win->cmbFile1Pattern.listCount(), 17);
        EXPECT_EQ(win->cmbFile2Pattern.listCount(), 17);
        EXPECT_EQ(win->cmbFile2Pattern.text(), "*.*");
        EXPECT_TRUE(win->Dir1.path().empty()) << "directories open only after the settings";
    });
    start();
}

TEST_F(StartupTest, StartupDirChoosesRootOrLastDirectory) {
    struct Case {
        const char* startupDir;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"0", "C:\\", "D:\\"},
        {"1", "C:\\WORK\\SUB", "D:\\BAK"},
        {"", "C:\\", "D:\\"},  // empty is 0
        {"2", "C:\\WORK\\SUB", "D:\\BAK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startupDir);
        IniFields f = iniFields();
        f[5] = c.startupDir;
        f[20] = quoted("C:\\WORK\\SUB");
        f[21] = quoted("D:\\BAK");
        writeSettings(f);
        win.reset();
        start();
        EXPECT_EQ(win->Dir1.path(), c.left);
        EXPECT_EQ(win->Dir2.path(), c.right);
        EXPECT_EQ(win->File2.path(), c.right);
        EXPECT_EQ(win->Drive2.drive().substr(0, 2), "d:");
    }
}

TEST_F(StartupTest, DrivesAreSetBeforeDirectories) {
    IniFields f = iniFields();
    f[20] = quoted("D:\\BAK");
    f[21] = quoted("C:\\WORK");
    writeSettings(f);
    build("C:\\WORK");
    std::vector<std::string> events;
    auto wrap = [&events](std::function<void()>& handler, std::function<std::string()> what) {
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
        IniFields f = iniFields();
        f[20] = quoted(c.saved);
        writeSettings(f);
        win.reset();
        start("C:\\WORK");
        EXPECT_EQ(win->Dir1.path(), c.opened);
    }
}

TEST_F(StartupTest, ExitAndCloseWriteThePanesDirectoriesAsTheLastTwoFields) {
    writeSettings(iniFields());
    start();
    ASSERT_TRUE(win->Dir1.setPath("C:\\WORK\\SUB"));
    ASSERT_TRUE(win->Dir2.setPath("D:\\BAK"));
    EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
    EXPECT_EQ(settingsText(), "1,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,1,0,\"\",2,\"C:\\WORK\\SUB\",\"D:\\BAK\"\r\n");

    ASSERT_TRUE(win->Dir1.setPath("D:\\"));
    EXPECT_THROW(win->closeByUser(), ProgramEnded);
    EXPECT_EQ(settingsText(), "1,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,1,0,\"\",2,\"D:\\\",\"D:\\BAK\"\r\n");
}

TEST_F(StartupTest, NextStartShowsThePanesWhereTheyWereLeft) {
    writeSettings(iniFields());
    start();
    ASSERT_TRUE(win->Dir1.setPath("C:\\WORK\\SUB"));
    ASSERT_TRUE(win->Dir2.setPath("D:\\BAK"));
    EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
    win.reset();
    prefs = Prefs{};
    start();
    EXPECT_EQ(win->Dir1.path(), "C:\\WORK\\SUB");
    EXPECT_EQ(win->Dir2.path(), "D:\\BAK");
}

TEST_F(StartupTest, AFailedSettingsWriteIsReportedBeforeTheEnd) {
    writeSettings(iniFields());
    start();
    const int refusal = tree.setUnwritable("C:\\APP", true);
    if (!refusal) GTEST_SKIP() << "cannot make a directory unwritable here";
    ui.expectMsgBox(std::string("The settings could not be saved to C:\\APP\\Korvo32.ini") + "\r" +
                        Error::fromErrno(refusal).reason,
                    MbExclamation, "Settings");
    EXPECT_THROW(win->cmdExit.click(), ProgramEnded);
    tree.setUnwritable("C:\\APP", false);
    EXPECT_EQ(settingsText().substr(0, 2), "1,") << "the old file stays whole";
}

TEST_F(StartupTest, AMusicPlayerThatCannotStartIsReportedOnce) {
    IniFields f = iniFields();
    f[17] = "1";
    f[18] = quoted("C:\\MUSIC\\A SONG.MID");
    writeSettings(f);
    build();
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
    tree.writeFile("C:\\BIN\\k32-player",
                   "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$0.args\"\n");
    const std::string stub = tree.hostPath("C:\\BIN\\k32-player");
    ASSERT_EQ(::chmod(stub.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (tree.hostPath("C:\\BIN") + ":" + savedPath).c_str(), 1);

    IniFields f = iniFields();
    f[17] = "1";
    f[18] = quoted("C:\\MUSIC\\A SONG.MID");
    writeSettings(f);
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
    const std::string expected = song + "\n" + song + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readArgs() != expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(readArgs(), expected) << "the /play switch is dropped and the path arrives whole";
}

TEST_F(StartupTest, ActivationPutsThePointerBack) {
    start();
    win->setMousePointer(MousePointer::Hourglass);
    ui.show(*win);
    EXPECT_EQ(win->mousePointer(), MousePointer::Default);
}

}  // namespace
}  // namespace k32::test
