// Figures of the file commands: copy and move of 10,000 selected 4 KiB files
// from the left pane to the right one, through the real main window and its
// Copy and Move buttons with every confirmation off, against cp and mv of the
// same files.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "benchwindow.h"
#include "mainwin/frmkorvo32.h"
#include "ops/walkprogress.h"
#include "platform/controls/form.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/launcher.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "prefs/prefs.h"

namespace {

using k32::bench::Stopwatch;

constexpr int kFiles = 10000;
constexpr size_t kFileSize = 4096;
// cp and mv get the files in a few calls, as xargs would hand them over.
constexpr int kChunk = 2500;

// Drive X: over a scratch folder with X:\SRC holding the files, X:\DST for
// our commands and X:\ANCHOR for cp and mv, and a main window with the left
// pane on X:\SRC and the right pane on X:\DST.
struct Bench {
    std::string root, src, dst, anchor;
    std::vector<std::string> names;
    std::unique_ptr<k32::bench::CommandWindow> window;
    k32::frmKorvo32* win = nullptr;
};

Bench& bench() {
    static Bench b;
    if (b.win) return b;
    b.root = k32::bench::scratchDir() + "/OPS";
    b.src = b.root + "/SRC";
    b.dst = b.root + "/DST";
    b.anchor = b.root + "/ANCHOR";
    for (const std::string& d : {b.root, b.root + "/APP", b.src, b.dst, b.anchor})
        if (mkdir(d.c_str(), 0777) != 0) k32::bench::fail("mkdir " + d + ": " + std::strerror(errno));
    std::fprintf(stderr, "building %d files of %zu bytes in %s ...\n", kFiles, kFileSize, b.src.c_str());
    static char content[kFileSize];
    std::memset(content, 'o', sizeof content);
    char name[64];
    for (int i = 0; i < kFiles; ++i) {
        // Mixed case, so that every source path is found by folded name.
        std::snprintf(name, sizeof name, "Report %05d.txt", i);
        b.names.push_back(name);
        const std::string path = b.src + "/" + name;
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, content, sizeof content) != ssize_t(sizeof content))
            k32::bench::fail("cannot write " + path);
        close(fd);
    }

    b.window = std::make_unique<k32::bench::CommandWindow>("X: " + b.root + "\n", "X:\\APP", "X:\\SRC", "X:\\DST");
    b.win = b.window->win.get();
    return b;
}

std::vector<std::string> entriesOf(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    if (!d) k32::bench::fail("cannot read " + dir);
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) out.push_back(e->d_name);
    closedir(d);
    return out;
}

void emptyDir(const std::string& dir) {
    for (const std::string& n : entriesOf(dir))
        if (unlink((dir + "/" + n).c_str()) != 0) k32::bench::fail("cannot remove " + dir + "/" + n);
}

// Moves every file of `from` back into `to` (between runs, not timed).
void moveBack(const std::string& from, const std::string& to) {
    for (const std::string& n : entriesOf(from))
        if (rename((from + "/" + n).c_str(), (to + "/" + n).c_str()) != 0) k32::bench::fail("cannot move back " + n);
}

void expectFiles(const std::string& dir, size_t n, const char* what) {
    if (entriesOf(dir).size() != n) k32::bench::fail(std::string(what) + " left " + dir + " incomplete");
}

// Both panes re-read and every file of the left pane selected, as Tag All does.
void selectAll(Bench& b) {
    b.win->Refresh1();
    b.win->Refresh2();
    b.win->TagAll(0, true);
    b.win->File1.setListIndex(0);
    if (b.win->List1Selected.listCount() != kFiles) k32::bench::fail("the left pane does not list every file");
}

double oursCopy() {
    Bench& b = bench();
    emptyDir(b.dst);
    selectAll(b);
    Stopwatch w;
    b.win->cmdCopy[0].click();
    const double ms = w.ms();
    expectFiles(b.dst, kFiles, "the copy");
    return ms;
}

double oursMove() {
    Bench& b = bench();
    emptyDir(b.dst);
    selectAll(b);
    Stopwatch w;
    b.win->cmdMove[0].click();
    const double ms = w.ms();
    expectFiles(b.dst, kFiles, "the move");
    moveBack(b.dst, b.src);
    return ms;
}

// What the copy of every file pays for its progress window, the window up
// from the first file: the listed sizes gathered as the frame gathers them,
// then a look at the clock (and, every WalkPace::yieldEvery, the window's
// texts and a yield) before each file.
double progressBookkeeping() {
    Bench& b = bench();
    selectAll(b);
    k32::FileList& files = b.win->File1;
    k32::WalkPace pace;
    pace.threshold = k32::WalkPace::Clock::duration::zero();
    Stopwatch w;
    std::vector<uint64_t> sizes;
    sizes.reserve(size_t(kFiles));
    for (int j = 0; j < files.listCount(); ++j)
        if (files.selected(j)) sizes.push_back(files.listedSize(j));
    auto fileOf = [&](int i) {
        return k32::dospath::join(files.path(), k32::dospath::upper(b.win->List1Selected.list(i)));
    };
    {
        k32::WalkProgress walk(b.window->ui, pace, "Copying", kFiles, fileOf, std::move(sizes));
        for (int i = 0; i < kFiles; ++i)
            if (!walk.next(i)) k32::bench::fail("the walk was called off");
    }
    return w.ms();
}

// The tool over every file, in chunks, each call spawned without a shell.
double tool(const char* program, const std::string& target) {
    Bench& b = bench();
    double ms = 0;
    for (int start = 0; start < kFiles; start += kChunk) {
        std::vector<std::string> argv{program, "--"};
        for (int i = start; i < start + kChunk && i < kFiles; ++i) argv.push_back(b.src + "/" + b.names[size_t(i)]);
        argv.push_back(target);
        ms += k32::bench::runTool(argv);
    }
    return ms;
}

double anchorCopy() {
    Bench& b = bench();
    emptyDir(b.anchor);
    const double ms = tool("cp", b.anchor);
    expectFiles(b.anchor, kFiles, "cp");
    return ms;
}

double anchorMove() {
    Bench& b = bench();
    const double ms = tool("mv", b.anchor);
    expectFiles(b.anchor, kFiles, "mv");
    moveBack(b.anchor, b.src);
    return ms;
}

using k32::bench::add;
using k32::bench::Figure;

const bool registered = [] {
    add(Figure{.name = "copy 10,000 selected 4 KiB files to the other pane (anchor: cp)",
               .prepare = [] { bench(); },
               .ours = oursCopy,
               .anchor = anchorCopy,
               .target = 1.2,
               .runs = k32::bench::kNoisyRuns});
    add(Figure{.name = "progress bookkeeping of the 10,000-file copy, window up throughout (anchor: the copy)",
               .prepare = [] { bench(); },
               .ours = progressBookkeeping,
               .anchor = oursCopy,
               .target = 0.02});
    add(Figure{.name = "move 10,000 selected 4 KiB files to the other pane (anchor: mv)",
               .prepare = [] { bench(); },
               .ours = oursMove,
               .anchor = anchorMove,
               .target = 1.2,
               .runs = k32::bench::kNoisyRuns});
    return true;
}();

}  // namespace
