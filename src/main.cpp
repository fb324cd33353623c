// Korvo32: builds the platform (drive table, file services, launcher, Qt
// window services), the settings record and the program's windows, then runs.

#include <QApplication>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/displayname.h"
#include "platform/drives.h"
#include "platform/filesys.h"
#include "platform/launcher.h"
#include "platform/qt/qtui.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "prefs/appfiles.h"
#include "prefs/prefs.h"
#include "tools/app.h"

namespace {

// The directory of the running executable, from its real location.
std::string programHostDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string exe(buf, size_t(n));
    const size_t slash = exe.find_last_of('/');
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Lets the desktop match the window to the installed korvo32.desktop.
    QGuiApplication::setDesktopFileName("korvo32");

    // The directory of the settings, the associations and the drive table.
    const k32::appfiles::Place files = k32::appfiles::locate(programHostDir(), k32::appfiles::Environment::current());
    const k32::Status filesReady = k32::appfiles::prepare(files);
    const std::string& hostDir = files.dir;
    std::vector<std::string> warnings;
    k32::DriveTable table = k32::DriveTable::load(hostDir, &warnings);
    const auto appDir = table.toDos(hostDir);

    k32::FileSystem fs(std::move(table));
    k32::QtUi ui;
    if (!filesReady) {
        std::fprintf(stderr, "korvo32: %s\n", filesReady.error().reason.c_str());
        ui.msgBox(k32::displayName(filesReady.error().reason), k32::MbCritical, "Korvo32");
        return 2;
    }
    if (!appDir) {
        const std::string text = k32::appfiles::describe(files) +
                                 " lies on no drive of the drive table, so Korvo32 cannot keep its settings there.";
        std::fprintf(stderr, "korvo32: %s\n", text.c_str());
        ui.msgBox(k32::displayName(text), k32::MbCritical, "Korvo32");
        return 2;
    }
    if (!warnings.empty()) ui.msgBox(k32::DriveTable::warningBoxText(warnings), k32::MbExclamation, "Drive table");

    k32::Launcher launcher(fs);
    k32::Services services{ui, fs, launcher};
    k32::Prefs prefs;
    k32::Korvo32App korvo(services, prefs, *appDir);
    korvo.start();
    return ui.exec();
}
