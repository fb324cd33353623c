#pragma once
// The real platform of a window test: file services over a test's drive table,
// the Qt window services and the launcher, wired as the program wires them.

#include "platform/filesys.h"
#include "platform/launcher.h"
#include "platform/qt/qtui.h"
#include "platform/services.h"
#include "qt/qtapp.h"

namespace k32::test {

struct QtPlatform {
    // The application must exist before the Qt window services do.
    explicit QtPlatform(const DriveTable& table) : fs((qtApp(), table)), launcher(fs) {}

    FileSystem fs;
    QtUi ui;
    Launcher launcher;
    Services services{ui, fs, launcher};
};

}  // namespace k32::test
