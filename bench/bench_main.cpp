// korvo32_bench: runs every registered figure, or those whose name contains
// the text given with --only, and prints each beside its anchor.

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench.h"

extern char** environ;

namespace k32::bench {

namespace {

// The vector is a local static, built on the first call, so add() works from the static
// initialisers of other source files in whatever order they run. A vector at namespace scope might
// not exist yet when the first figure arrives.
std::vector<Figure>& registry() {
    static std::vector<Figure> figures;
    return figures;
}

std::string& scratch() {
    static std::string dir;
    return dir;
}

// nftw calls this children first (FTW_DEPTH), so a directory is already empty when its rmdir
// comes. It returns 0 even when a removal fails, because another value would end the walk and
// leave the rest of the tree behind.
int removeEntry(const char* path, const struct stat*, int type, FTW*) {
    if (type == FTW_DP || type == FTW_D || type == FTW_DNR) {
        rmdir(path);
    } else {
        chmod(path, 0600);
        unlink(path);
    }
    return 0;
}

void removeScratch() {
    // FTW_PHYS keeps the walk from following symbolic links out of the scratch tree; 32 bounds the
    // directories held open at once.
    if (!scratch().empty()) nftw(scratch().c_str(), removeEntry, 32, FTW_PHYS | FTW_DEPTH);
}

// Takes a copy because sorting reorders it. An even count gives the mean of the middle two: {9, 1,
// 4, 2} sorts to {1, 2, 4, 9} and gives 3. The vector must not be empty, which kMinRuns ensures in
// runFigure.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Fewer decimals as the value grows: 123.4 prints as 123, 12.34 as 12.3 and 1.234 as 1.23.
std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.2f", v);
    return buf;
}

// Runs one figure and prints its line; false when its target is missed.
bool runFigure(const Figure& f) {
    if (f.prepare) f.prepare();
    std::vector<double> ours, anchor;
    // Ours and the anchor take turns, so that drift in the machine's state
    // (page cache, write-back, the load of other users) falls on both alike.
    const int runs = std::max(f.runs, kMinRuns);
    for (int i = 0; i < f.warmups + runs; ++i) {
        const double o = f.ours();
        const double a = f.anchor ? f.anchor() : 0;
        // Warm-up turns run both sides in full and drop the pair: with one warm-up and seven runs
        // the loop goes round eight times and keeps the last seven.
        if (i < f.warmups) continue;
        ours.push_back(o);
        anchor.push_back(a);
    }
    if (f.finish) f.finish();
    const double o = median(ours);
    std::string line = f.name + ": ours " + number(o) + " " + f.unit;
    bool met;
    if (f.anchor) {
        const double a = median(anchor);
        const double ratio = a > 0 ? o / a : 0;
        line += ", anchor " + number(a) + " " + f.unit + ", ratio " + number(ratio);
        // An absolute target bounds our median alone even beside an anchor; the ratio is then only
        // printed.
        met = f.targetIsRatio ? ratio <= f.target : o <= f.target;
    } else {
        met = f.targetIsRatio || o <= f.target;
    }
    line += f.targetIsRatio ? " (target <= " + number(f.target) + ")"
                            : " (target ours <= " + number(f.target) + " " + f.unit + ")";
    if (!met) line += " MISSED";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return met;
}

}  // namespace

bool add(Figure figure) {
    registry().push_back(std::move(figure));
    return true;
}

const std::string& scratchDir() {
    if (scratch().empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/k32-bench-XXXXXX";
        if (!mkdtemp(templ.data())) fail("cannot make a temporary directory: " + std::string(std::strerror(errno)));
        scratch() = templ;
        // The string in scratch() was built before this handler is registered, so at exit the
        // handler runs before the string is destroyed. It also runs when fail() ends the program.
        std::atexit(removeScratch);
    }
    return scratch();
}

double runTool(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is discarded; a tool's complaints on standard error still reach the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the cost of starting the process counts in the tool's
    // time.
    Stopwatch w;
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) fail("cannot start " + argv[0] + ": " + std::strerror(rc));
    int status = 0;
    // A signal can interrupt the wait. Without the retry, status would stay 0 and a tool still at
    // work would pass for one that had succeeded.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double ms = w.ms();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(argv[0] + " failed");
    return ms;
}

double runFind(const std::string& dir, FindDepth depth, const std::vector<std::string>& tests, bool sizes) {
    std::vector<std::string> argv{"find", dir};
    if (depth == FindDepth::Flat) argv.insert(argv.end(), {"-maxdepth", "1"});
    argv.insert(argv.end(), {"-type", "f"});
    argv.insert(argv.end(), tests.begin(), tests.end());
    // No shell or C escape is involved here: find receives a backslash and an n, and its -printf
    // turns them into the line break. Without this action find prints the names by default.
    if (sizes) argv.insert(argv.end(), {"-printf", "%s\\n"});
    return runTool(argv);
}

// Status 2 tells a broken run from a missed target, which gives 1.
void fail(const std::string& what) {
    std::fprintf(stderr, "korvo32_bench: %s\n", what.c_str());
    std::exit(2);
}

void writeDataFile(const std::string& path, int mib) {
    std::fprintf(stderr, "writing %d MiB to %s ...\n", mib, path.c_str());
    std::vector<uint64_t> block((1 << 20) / 8);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (uint64_t& v : block) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        v = x;
    }
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot create " + path);
    for (int i = 0; i < mib; ++i) {
        // The block's first word takes the number of the MiB, so no two blocks of the file are
        // identical.
        block[0] = uint64_t(i);
        if (write(fd, block.data(), 1 << 20) != (1 << 20)) fail("cannot write " + path);
    }
    // Flushed here so that write-back of the fixture does not run on into the timed turns.
    fsync(fd);
    close(fd);
}

}  // namespace k32::bench

int main(int argc, char** argv) {
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--list") {
            for (const auto& f : k32::bench::registry()) std::printf("%s\n", f.name.c_str());
            return 0;
        } else {
            std::fprintf(stderr, "usage: %s [--only TEXT] [--list]\n", argv[0]);
            return 2;
        }
    }
    bool allMet = true;
    int ran = 0;
    for (const auto& f : k32::bench::registry()) {
        if (!only.empty() && f.name.find(only) == std::string::npos) continue;
        ++ran;
        // runFigure stands left of the &&, so the figures after a missed target still run.
        allMet = k32::bench::runFigure(f) && allMet;
    }
    if (ran == 0) std::fprintf(stderr, "korvo32_bench: no figure matches \"%s\"\n", only.c_str());
    return allMet ? 0 : 1;
}
