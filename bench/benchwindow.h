#pragma once
// A main window for the benchmarks: over a drive table of its own, driven by
// window services under which any box ends the run (a benchmark that shows a
// box measures nothing useful).
//
//     k32::bench::BenchWindow w("X: " + root, "X:\\APP");
//     w.win->Dir1.setPath("X:\\FLAT");
//
// A CommandWindow is one whose centre column runs the file commands:
//
//     k32::bench::CommandWindow w("X: " + root, "X:\\APP", "X:\\SRC", "X:\\DST");
//     w.win->cmdCopy[0].click();

#include <memory>
#include <string>

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/controls/connection.h"
#include "platform/filesys.h"
#include "platform/launcher.h"
#include "platform/ui.h"
#include "prefs/prefs.h"

namespace k32::bench {

class QuietUi : public Ui {
public:
    int msgBox(const std::string& prompt, int style, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
    void load(Form& form) override { form.load(*this); }
    void show(Form& form) override;
    void showModal(Form& form) override { show(form); }
    void hide(Form& form) override { form.setVisibleState(false); }
    void unload(Form& form) override { form.markUnloaded(); }
    // Nobody is there to press Cancel.
    void showProgress(const Progress&) override {}
    bool progressCancelled() const override { return false; }
    void closeProgress() override {}
    void doEvents() override {}
    int screenWidth() const override { return 1280 * 15; }
    int screenHeight() const override { return 1024 * 15; }
    [[noreturn]] void endProgram(int status) override;
};

struct BenchWindow {
    // `driveFileText` holds lines as in Korvo32.drv; the window is loaded with
    // the first-start settings (no settings file in `appDir`).
    BenchWindow(const std::string& driveFileText, const std::string& appDir);

    std::unique_ptr<FileSystem> fs;
    QuietUi ui;
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<Services> services;
    Prefs prefs;
    std::unique_ptr<frmKorvo32> win;
};

// The file commands bound to the window's buttons as the program binds them,
// no command asking first, the left pane open on `left` and the right one on
// `right`.
struct CommandWindow : BenchWindow {
    CommandWindow(const std::string& driveFileText, const std::string& appDir, const std::string& left,
                  const std::string& right);

    std::unique_ptr<FileCommands> ops;
    Bindings bound;
};

}  // namespace k32::bench
