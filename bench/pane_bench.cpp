// Opening a pane on a directory of 100,000 files with both summaries on (the
// directory list, the file list under its pattern and filters, and the
// directory summary), and reading it again after a command in it, against
// find printing every file's size.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench.h"
#include "benchwindow.h"

namespace {

struct Setup {
    std::string flatHost;
    std::unique_ptr<k32::bench::BenchWindow> w;
};

Setup& setup() {
    static Setup s;
    if (s.w) return s;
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
    // The first-start settings: read-only files shown, hidden and system not, both summaries on.
    s.w = std::make_unique<k32::bench::BenchWindow>("P: " + root + "\n", "P:\\APP");
    return s;
}

double findAnchor() {
    return k32::bench::runFind(setup().flatHost, k32::bench::FindDepth::Flat, {}, true);
}

void expectShown(const k32::frmKorvo32& win) {
    if (win.File1.listCount() == 0 || win.LblDirInfo1.caption().find("Kb in") == std::string::npos)
        k32::bench::fail("the pane did not show the directory: " + win.LblDirInfo1.caption());
}

// The first opening: the file services know nothing of the directory yet.
double openPane() {
    k32::frmKorvo32& win = *setup().w->win;
    (void)win.Dir1.setPath("P:\\APP");
    setup().w->fs->dropCaches();
    k32::bench::Stopwatch w;
    (void)win.Dir1.setPath("P:\\FLAT");
    const double ms = w.ms();
    expectShown(win);
    return ms;
}

// A command has renamed one file of the open directory, as the pane's own
// commands do, and the pane is read again; nothing else has changed there.
double rereadPane() {
    k32::frmKorvo32& win = *setup().w->win;
    static bool renamed = false;
    const char* a = "P:\\FLAT\\doc000001.dat";
    const char* b = "P:\\FLAT\\doc000001.bak";
    if (k32::Status s = setup().w->fs->renameFile(renamed ? b : a, renamed ? a : b); !s)
        k32::bench::fail("the rename failed: " + s.error().reason);
    renamed = !renamed;
    k32::bench::Stopwatch w;
    win.Refresh1();
    const double ms = w.ms();
    expectShown(win);
    return ms;
}

const bool registered = [] {
    k32::bench::add({
        .name = "open a pane on 100,000 files with both summaries",
        .prepare = [] { setup(); },
        .ours = openPane,
        .anchor = findAnchor,
        .target = 1.4,
    });
    k32::bench::add({
        .name = "re-read that pane after a command renamed one of its files",
        .prepare = [] { (void)setup().w->win->Dir1.setPath("P:\\FLAT"); },
        .ours = rereadPane,
        .anchor = findAnchor,
        .target = 1.1,
    });
    return true;
}();

}  // namespace
