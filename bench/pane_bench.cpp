// Opening a pane on a directory of 100,000 files with both summaries on: the
// directory list, the file list under its pattern and filters, and the
// directory summary's size walk, against find printing every file's size.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench.h"
#include "mainwin/frmkorvo32.h"
#include "platform/filesys.h"
#include "platform/launcher.h"
#include "platform/ui.h"
#include "prefs/prefs.h"

namespace {

// Window services that answer every box with OK and say so on stderr.
class QuietUi : public k32::Ui {
public:
    int msgBox(const std::string& prompt, int, const std::string&) override {
        std::fprintf(stderr, "box: %s\n", prompt.c_str());
        return k32::IdOk;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> fileOpenBox(const k32::FileOpenRequest&) override { return std::nullopt; }
    void load(k32::Form& f) override { f.load(); }
    void show(k32::Form& f) override { f.load(), f.setVisibleState(true), f.activate(); }
    void showModal(k32::Form& f) override { show(f); }
    void hide(k32::Form& f) override { f.setVisibleState(false); }
    void unload(k32::Form& f) override { f.markUnloaded(); }
    void doEvents() override {}
    int screenWidth() const override { return 1280 * 15; }
    int screenHeight() const override { return 1024 * 15; }
    [[noreturn]] void endProgram(int status) override { std::exit(status); }
};

struct Setup {
    std::string flatHost;
    std::unique_ptr<k32::FileSystem> fs;
    std::unique_ptr<k32::Launcher> launcher;
    QuietUi ui;
    std::unique_ptr<k32::Services> services;
    k32::Prefs prefs;
    std::unique_ptr<k32::frmKorvo32> win;
};

Setup& setup() {
    static Setup s;
    if (s.win) return s;
    const std::string root = k32::bench::scratchDir() + "/P";
    s.flatHost = root + "/FLAT";
    if (mkdir(root.c_str(), 0777) != 0 || mkdir((root + "/APP").c_str(), 0777) != 0 ||
        mkdir(s.flatHost.c_str(), 0777) != 0)
        k32::bench::fail("mkdir " + s.flatHost);
    std::fprintf(stderr, "building 100000 files in %s ...\n", s.flatHost.c_str());
    static const char block[2048] = {};
    for (int i = 0; i < 100000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/%sdoc%06d.%s", s.flatHost.c_str(), i % 50 == 0 ? "." : "", i,
                      i % 10 == 0 ? "TXT" : "dat");
        const int fd = ::open(name, O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, block, size_t(i % 2048)) < 0) k32::bench::fail(name);
        ::close(fd);
        if (i % 37 == 0) ::chmod(name, 0444);
    }
    s.fs = std::make_unique<k32::FileSystem>(k32::DriveTable::parse("P: " + root + "\n", "bench.drv"));
    s.launcher = std::make_unique<k32::Launcher>(*s.fs);
    s.services = std::make_unique<k32::Services>(k32::Services{s.ui, *s.fs, *s.launcher});
    s.win = std::make_unique<k32::frmKorvo32>(*s.services, s.prefs, "P:\\APP");
    s.ui.load(*s.win);
    // The first-start settings: read-only files shown, hidden and system not, both summaries on.
    return s;
}

const bool registered = k32::bench::add({
    .name = "open a pane on 100,000 files with both summaries",
    .prepare = [] { setup(); },
    .ours =
        [] {
            Setup& s = setup();
            (void)s.win->Dir1.setPath("P:\\APP");
            k32::bench::Stopwatch w;
            (void)s.win->Dir1.setPath("P:\\FLAT");
            const double ms = w.ms();
            if (s.win->File1.listCount() == 0 || s.win->LblDirInfo1.caption().find("Kb in") == std::string::npos)
                k32::bench::fail("the pane did not show the directory: " + s.win->LblDirInfo1.caption());
            return ms;
        },
    .anchor = [] { return k32::bench::runTool({"find", setup().flatHost, "-maxdepth", "1", "-type", "f", "-printf", "%s\\n"}); },
    .target = 2.0,
});

}  // namespace
