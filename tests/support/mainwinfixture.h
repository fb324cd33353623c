#pragma once
// A main window over a temporary two-drive tree, driven by the scripted window
// services. The program's directory is C:\APP; the process's working directory
// is moved into the tree for the test (and back afterwards) so that the drive
// holding it has that directory as its current directory.
//
//     class CopyTest : public k32::test::MainWindowTest {};
//     TEST_F(CopyTest, ...) {
//         Prefs settings = plainSettings();
//         settings.LastDir1 = "C:\\WORK";
//         writeSettings(settings);      // or leave the settings file missing
//         tree.writeFile("C:\\WORK\\A.TXT", "abc");
//         start("C:\\WORK");            // builds frmKorvo32 and runs its load
//     }
//
// Drives C:, D: and E: exist; a test that needs a drive that went away removes
// E's folder before start(). build() makes the window without loading it, for
// tests that watch the load.
//         ...
//
// Header-only so the support library need not link the windows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "mainwin/frmkorvo32.h"
#include "platform/filesys.h"
#include "platform/launcher.h"
#include "platform/services.h"
#include "prefs/prefs.h"
#include "prefs/settingsfile.h"
#include "support/drivetree.h"
#include "support/plainsettings.h"
#include "support/scriptedui.h"

namespace k32::test {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : tree({'C', 'D', 'E'}) { tree.mkdir("C:\\APP"); }
    ~MainWindowTest() override {
        win.reset();
        if (!oldCwd_.empty()) (void)!chdir(oldCwd_.c_str());
    }

    // C:\APP\Korvo32.ini holding `record` (see plainSettings()).
    void writeSettings(const Prefs& record) { tree.writeFile("C:\\APP\\Korvo32.ini", settings::format(record)); }
    std::string settingsText() const { return tree.readFile("C:\\APP\\Korvo32.ini"); }

    // Builds the window with the process's working directory at `cwd` and runs its load.
    void start(const std::string& cwd = "C:\\") {
        build(cwd);
        ui.load(*win);
    }

    // Builds the window without loading it.
    void build(const std::string& cwd = "C:\\") {
        char buf[4096];
        if (oldCwd_.empty() && getcwd(buf, sizeof buf)) oldCwd_ = buf;
        if (chdir(tree.hostPath(cwd).c_str()) != 0) ADD_FAILURE() << "cannot enter " << cwd;
        DriveTable table = tree.table();
        table.setCurrentDirsFromProcess();
        fs = std::make_unique<FileSystem>(std::move(table));
        launcher = std::make_unique<Launcher>(*fs);
        services = std::make_unique<Services>(Services{ui, *fs, *launcher});
        win = std::make_unique<frmKorvo32>(*services, prefs, "C:\\APP");
    }

    DriveTree tree;
    ScriptedUi ui;
    std::unique_ptr<FileSystem> fs;
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<Services> services;
    Prefs prefs;
    std::unique_ptr<frmKorvo32> win;

private:
    std::string oldCwd_;
};

// Marks exactly the named files of a pane's file list and makes the last of
// them the current entry, as the window services do for the user's
// selection. Alone it is a selection made with the keyboard: no button goes
// down or up, so the selection list and the summary line stay as they were.
inline void markFiles(frmKorvo32& w, int pane, std::initializer_list<std::string> names) {
    Pane& p = w.pane(pane);
    std::vector<char> marks(size_t(p.File.listCount()), 0);
    int current = -1;
    for (const std::string& n : names)
        for (int i = 0; i < p.File.listCount(); ++i)
            if (p.File.list(i) == n) {
                marks[size_t(i)] = 1;
                current = i;
            }
    p.File.setSelection(marks);
    p.File.setListIndex(current);
}

// Selects the named files of a pane's file list as a mouse click would and
// releases the button (which rebuilds the selection list).
inline void selectFiles(frmKorvo32& w, int pane, std::initializer_list<std::string> names) {
    w.pane(pane).File.mouseDown();
    markFiles(w, pane, names);
    w.pane(pane).File.mouseUp();
}

}  // namespace k32::test
