#pragma once
// Where the window tests of the whole program start: the real platform over a
// test tree of drives C: and D:, and in C:\APP the settings file of the plain
// settings with the panes on C:\WORK and D:\BAK. A test writes its files into
// `tree` first, then calls makePlatform().

#include <gtest/gtest.h>

#include <memory>

#include "platform/filesys.h"
#include "platform/qt/qtui.h"
#include "prefs/prefs.h"
#include "prefs/settingsfile.h"
#include "qt/qtplatform.h"
#include "support/drivetree.h"
#include "support/plainsettings.h"

namespace k32::test {

class ProgramTree : public ::testing::Test {
protected:
    void makePlatform() {
        tree.mkdir("C:\\APP");
        Prefs settings = plainSettings();
        settings.LastDir1 = "C:\\WORK";
        settings.LastDir2 = "D:\\BAK";
        tree.writeFile("C:\\APP\\Korvo32.ini", settings::format(settings));
        platform = std::make_unique<QtPlatform>(tree.table());
        fs = &platform->fs;
        ui = &platform->ui;
    }

    DriveTree tree{'C', 'D'};
    std::unique_ptr<QtPlatform> platform;
    FileSystem* fs = nullptr;
    QtUi* ui = nullptr;
    Prefs prefs;
};

}  // namespace k32::test
