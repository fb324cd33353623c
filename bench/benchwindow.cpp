/*
 * Sets up a main window with nobody at it, where a message box, an input prompt or the end of the
 * program goes to fail() and stops the run. BenchWindow makes the file system, the launcher, the
 * services and the window in that order, since each is built from the ones before, and then loads
 * the window. CommandWindow binds the file commands to that loaded window before it opens the two
 * panes.
 */
#include "benchwindow.h"

#include "bench.h"
#include "tools/wiring.h"

namespace k32::bench {

int QuietUi::msgBox(const std::string& prompt, int, const std::string& title) {
    fail("unexpected box \"" + title + "\": " + prompt);
}

std::string QuietUi::inputBox(const std::string& prompt, const std::string&, const std::string&) {
    fail("unexpected input box: " + prompt);
}

void QuietUi::show(Form& form) {
    form.load(*this);
    form.setVisibleState(true);
    form.activate();
}

void QuietUi::endProgram(int status) { fail("the program ended with status " + std::to_string(status)); }

BenchWindow::BenchWindow(const std::string& driveFileText, const std::string& appDir) {
    std::vector<std::string> warnings;
    fs = std::make_unique<FileSystem>(DriveTable::parse(driveFileText, "bench.drv", &warnings));
    // One warning is enough to stop, as figures taken over a misread drive table would mean
    // nothing.
    if (!warnings.empty()) fail(warnings.front());
    launcher = std::make_unique<Launcher>(*fs);
    services = std::make_unique<Services>(Services{ui, *fs, *launcher});
    win = std::make_unique<frmKorvo32>(*services, prefs, appDir);
    ui.load(*win);
}

CommandWindow::CommandWindow(const std::string& driveFileText, const std::string& appDir, const std::string& left,
                             const std::string& right)
    : BenchWindow(driveFileText, appDir) {
    ops = std::make_unique<FileCommands>(*win);
    bound = wiring::bindFileCommands(*win, *ops);
    prefs.PrefQuery = 0;
    if (!win->Dir1.setPath(left) || !win->Dir2.setPath(right)) fail("cannot open the panes");
}

}  // namespace k32::bench
