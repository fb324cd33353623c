#pragma once
// A main window for the benchmarks: over a drive table of its own, driven by
// window services under which any box ends the run (a benchmark that shows a
// box measures nothing useful).
//
//     k32::bench::BenchWindow w("X: " + root, "X:\\APP");
//     w.win->Dir1.setPath("X:\\FLAT");

#include <memory>
#include <string>

#include "mainwin/frmkorvo32.h"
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

}  // namespace k32::bench
