// Figures of long commands with their progress machinery: one file of 1 GiB
// copied through the main window's panes and its Copy button, its data in the
// chunks a watched copy goes in, against cp; and what keeping the windows
// alive costs, the event loop run at the walk's yields and the progress
// window given new texts, as a share of the walk's time.

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench.h"
#include "benchwindow.h"
#include "mainwin/frmkorvo32.h"
#include "ops/walkprogress.h"
#include "platform/controls/form.h"
#include "platform/qt/qtui.h"
#include "platform/ui.h"
#include "qtbench.h"

namespace {

using k32::bench::Stopwatch;

constexpr int kMiB = 1024;

// Drive G: over a scratch folder with G:\SRC holding big.bin and G:\DST for
// its copy, the left pane on G:\SRC and the right pane on G:\DST.
struct BigPanes {
    std::string src, dst, copied, theirs;
    std::unique_ptr<k32::bench::CommandWindow> window;
    k32::frmKorvo32* win = nullptr;
};

BigPanes& bigPanes() {
    static BigPanes b;
    if (b.win) return b;
    const std::string root = k32::bench::scratchDir() + "/G";
    b.src = root + "/SRC";
    b.dst = root + "/DST";
    b.copied = b.dst + "/big.bin";
    b.theirs = b.dst + "/cp.bin";
    for (const std::string& d : {root, root + "/APP", b.src, b.dst})
        if (mkdir(d.c_str(), 0777) != 0) k32::bench::fail("mkdir " + d);
    k32::bench::writeDataFile(b.src + "/big.bin", kMiB);
    b.window = std::make_unique<k32::bench::CommandWindow>("G: " + root + "\n", "G:\\APP", "G:\\SRC", "G:\\DST");
    b.win = b.window->win.get();
    return b;
}

double bigOurs() {
    BigPanes& b = bigPanes();
    unlink(b.copied.c_str());
    b.win->Refresh1();
    b.win->Refresh2();
    b.win->TagAll(0, true);
    Stopwatch w;
    b.win->cmdCopy[0].click();
    const double ms = w.ms();
    struct stat st {};
    if (stat(b.copied.c_str(), &st) != 0 || st.st_size != off_t(kMiB) << 20) k32::bench::fail("the copy is not whole");
    unlink(b.copied.c_str());
    return ms;
}

double bigCp() {
    BigPanes& b = bigPanes();
    unlink(b.theirs.c_str());
    const double ms = k32::bench::runTool({"cp", b.src + "/big.bin", b.theirs});
    unlink(b.theirs.c_str());
    return ms;
}

// ---- the Qt side of a yield ----

struct Shown {
    std::unique_ptr<k32::QtUi> ui;
    std::unique_ptr<k32::Form> main;
};

Shown& shown() {
    static Shown s;
    if (s.ui) return s;
    k32::bench::qtApplication();
    s.ui = std::make_unique<k32::QtUi>();
    // The main window the progress window stands over, as big as the program's.
    s.main = std::make_unique<k32::Form>("frmMain", "Korvo32", 9570, 6180);
    s.ui->show(*s.main);
    return s;
}

// The window and its services go while the program still runs: destroyed
// with the other static objects at its end, the form would hide its window
// after Qt's own per-thread data had gone.
void takeDownShown() {
    Shown& s = shown();
    s.main.reset();
    s.ui.reset();
}

// A walk whose window is up yields at most once a WalkPace::yieldEvery, and
// gives the window new texts at most once a WalkPace::showEvery, whatever the
// walk does; so what a yield costs over the one time, and new texts (as a
// walk of many files gives them, each drawn) over the other, is the share of
// the walk's time that keeping the windows alive takes.
double yieldShare() {
    Shown& s = shown();
    k32::Progress p;
    p.title = "Copying";
    p.bytes = "0 of 409,600,000 bytes";
    constexpr int kTimes = 2000;
    s.ui->showProgress(p);
    k32::bench::waitExposed(s.ui->progressWindow(), "the progress window");
    Stopwatch shows;
    for (int i = 0; i < kTimes; ++i) {
        p.file = "C:\\WORK\\REPORT " + std::to_string(10000 + i) + ".TXT";
        p.files = std::to_string(i + 1) + " of 100000 files";
        p.bytes = std::to_string(4096 * (i + 1)) + " of 409,600,000 bytes";
        p.permille = i % 1000;
        s.ui->showProgress(p);
        s.ui->doEvents();
    }
    const double usPerShow = shows.us() / kTimes;
    Stopwatch yields;
    for (int i = 0; i < kTimes; ++i) s.ui->doEvents();
    const double usPerYield = yields.us() / kTimes;
    s.ui->closeProgress();
    using std::chrono::microseconds;
    const k32::WalkPace pace;
    const double showUs = double(std::chrono::duration_cast<microseconds>(pace.showEvery).count());
    const double yieldUs = double(std::chrono::duration_cast<microseconds>(pace.yieldEvery).count());
    return 100.0 * (usPerShow / showUs + usPerYield / yieldUs);
}

const bool registered = [] {
    using k32::bench::add;
    using k32::bench::Figure;
    add(Figure{.name = "copy a 1 GiB file to the other pane (anchor: cp)",
               .prepare = [] { bigPanes(); },
               .ours = bigOurs,
               .anchor = bigCp,
               .target = 1.1});
    add(Figure{.name = "yields and new texts of the progress window, Qt offscreen, share of a walk",
               .unit = "%",
               .prepare = [] { shown(); },
               .ours = yieldShare,
               .anchor = nullptr,
               .target = 2,
               .targetIsRatio = false,
               .finish = takeDownShown});
    return true;
}();

}  // namespace
