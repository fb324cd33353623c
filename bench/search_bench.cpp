// The search dialog's walk over a tree of 100,000 files in 10,000 directories
// (a tenth of them matching *.txt in some case), pressed through the dialog's
// own Search button, against find doing the same search: once with window
// services that do nothing at a yield, once with the Qt window services on
// the offscreen platform with the dialog shown, its results drawn as they grow.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench.h"
#include "benchwindow.h"
#include "platform/qt/qtui.h"
#include "qtbench.h"
#include "tools/frmkorvo32search.h"

namespace {

using k32::bench::Stopwatch;

constexpr int kTop = 100;       // directories below the root
constexpr int kSub = 99;        // directories below each of those
constexpr int kFilesPerDir = 10;

struct Tree {
    std::string root;  // host directory of drive S:
    std::string host;  // the tree searched, S:\TREE
    int matching = 0;  // files the search must find
};

void makeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) k32::bench::fail("cannot create " + path);
    ::close(fd);
}

// 10,000 directories of ten files each. One file in ten matches *.txt, in
// three spellings of the extension; one in a hundred of those is a dot file,
// which neither side finds.
Tree& tree() {
    static Tree t;
    if (!t.root.empty()) return t;
    t.root = k32::bench::scratchDir() + "/S";
    t.host = t.root + "/TREE";
    if (mkdir(t.root.c_str(), 0777) != 0 || mkdir(t.host.c_str(), 0777) != 0 ||
        mkdir((t.root + "/APP").c_str(), 0777) != 0)
        k32::bench::fail("mkdir " + t.host);
    std::fprintf(stderr, "building %d files in %d directories in %s ...\n", kTop * (kSub + 1) * kFilesPerDir,
                 kTop * (kSub + 1), t.host.c_str());
    static const char* const txt[] = {".txt", ".TXT", ".Txt"};
    int n = 0;
    auto fill = [&](const std::string& dir) {
        for (int f = 0; f < kFilesPerDir; ++f, ++n) {
            char name[64];
            if (n % 10 == 0) {
                const bool dot = n % 1000 == 0;
                std::snprintf(name, sizeof name, "/%sReport %06d%s", dot ? "." : "", n, txt[(n / 10) % 3]);
                if (!dot) ++t.matching;
            } else {
                std::snprintf(name, sizeof name, "/file%06d.dat", n);
            }
            makeFile(dir + name);
        }
    };
    for (int a = 0; a < kTop; ++a) {
        char name[32];
        std::snprintf(name, sizeof name, "/Dir%03d", a);
        const std::string top = t.host + name;
        if (mkdir(top.c_str(), 0777) != 0) k32::bench::fail("mkdir " + top);
        fill(top);
        for (int b = 0; b < kSub; ++b) {
            std::snprintf(name, sizeof name, "/Sub%03d", b);
            const std::string sub = top + name;
            if (mkdir(sub.c_str(), 0777) != 0) k32::bench::fail("mkdir " + sub);
            fill(sub);
        }
    }
    return t;
}

double findAnchor() {
    return k32::bench::runFind(tree().host, k32::bench::FindDepth::Tree, {"-iname", "*.txt", "-not", "-name", ".*"},
                               false);
}

void checkFound(const k32::frmKorvo32Search& d) {
    if (d.lstFoundFiles.listCount() != tree().matching)
        k32::bench::fail("the search found " + std::to_string(d.lstFoundFiles.listCount()) + " files, not " +
                         std::to_string(tree().matching));
}

// ---- with window services that do nothing at a yield ----

struct Quiet {
    std::unique_ptr<k32::bench::BenchWindow> w;
    std::unique_ptr<k32::frmKorvo32Search> d;
};

Quiet& quiet() {
    static Quiet q;
    if (q.d) return q;
    q.w = std::make_unique<k32::bench::BenchWindow>("S: " + tree().root + "\n", "S:\\APP");
    q.d = std::make_unique<k32::frmKorvo32Search>(*q.w->services, q.w->prefs);
    q.w->ui.load(*q.d);
    return q;
}

double searchQuiet() {
    k32::frmKorvo32Search& d = *quiet().d;
    d.txtSearchSpec.setText("*.txt");
    if (!d.dirList.setPath("S:\\TREE")) k32::bench::fail("cannot open S:\\TREE");
    Stopwatch w;
    d.cmdSearch.click();
    const double ms = w.ms();
    checkFound(d);
    d.cmdSearch.click();  // Reset
    return ms;
}

// ---- with the Qt window services, the dialog shown offscreen ----

struct Shown {
    std::unique_ptr<k32::FileSystem> fs;
    std::unique_ptr<k32::QtUi> ui;
    std::unique_ptr<k32::Launcher> launcher;
    std::unique_ptr<k32::Services> services;
    k32::Prefs prefs;
    std::unique_ptr<k32::frmKorvo32Search> d;
    QAbstractButton* search = nullptr;
};

Shown& shown() {
    static Shown s;
    if (s.d) return s;
    k32::bench::qtApplication();
    std::vector<std::string> warnings;
    s.fs = std::make_unique<k32::FileSystem>(k32::DriveTable::parse("S: " + tree().root + "\n", "bench", &warnings));
    s.ui = std::make_unique<k32::QtUi>();
    s.launcher = std::make_unique<k32::Launcher>(*s.fs);
    s.services = std::make_unique<k32::Services>(k32::Services{*s.ui, *s.fs, *s.launcher});
    s.d = std::make_unique<k32::frmKorvo32Search>(*s.services, s.prefs);
    s.ui->show(*s.d);
    QWidget* window = s.ui->window(*s.d);
    k32::bench::waitExposed(window, "the search dialog");
    s.search = window->findChild<QAbstractButton*>("cmdSearch");
    if (!s.search) k32::bench::fail("the dialog has no Search button");
    return s;
}

// The dialog and the Qt objects go while the program still runs: destroyed
// with the other static objects at its end, the dialog would hide its window
// after Qt's own per-thread data had gone.
void takeDownShown() {
    Shown& s = shown();
    s.search = nullptr;
    s.d.reset();
    s.services.reset();
    s.launcher.reset();
    s.ui.reset();
    s.fs.reset();
}

double searchShown() {
    Shown& s = shown();
    k32::frmKorvo32Search& d = *s.d;
    d.txtSearchSpec.setText("*.txt");
    if (!d.dirList.setPath("S:\\TREE")) k32::bench::fail("cannot open S:\\TREE");
    QCoreApplication::processEvents();
    Stopwatch w;
    s.search->click();
    // The last results drawn as well.
    QCoreApplication::processEvents();
    const double ms = w.ms();
    checkFound(d);
    s.search->click();  // Reset
    QCoreApplication::processEvents();
    return ms;
}

const bool registered = [] {
    using k32::bench::add;
    using k32::bench::Figure;
    add(Figure{.name = "search 100,000 files in 10,000 directories for *.txt (quiet window services)",
               .prepare = [] { quiet(); },
               .ours = searchQuiet,
               .anchor = findAnchor,
               .target = 1.0});
    add(Figure{.name = "search 100,000 files in 10,000 directories for *.txt (Qt, dialog shown offscreen)",
               .prepare = [] { shown(); },
               .ours = searchShown,
               .anchor = findAnchor,
               .target = 1.5,
               .finish = takeDownShown});
    return true;
}();

}  // namespace
