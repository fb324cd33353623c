#pragma once
// A tiny registry of benchmark figures. Each bench file registers its figures
// at start-up; korvo32_bench runs them (or those named by --only), each with
// its anchor in the same run, and prints one line per figure:
//     name: ours X ms, anchor Y ms, ratio R (target <= T)
// Ours and the anchor take turns (ours, anchor, ours, anchor, ...), at least
// seven runs each after the warm-up runs, so that a busy neighbour on the
// machine slows both alike; the line gives both medians and their ratio. A
// figure whose target is missed is marked MISSED and makes the program exit
// with status 1.
//
//     static const bool registered = k32::bench::add({
//         .name = "du of a deep tree",
//         .prepare = [] { buildTree(); },
//         .ours = [] { Stopwatch w; ourDu(); return w.ms(); },
//         .anchor = [] { return k32::bench::runTool({"du", "-s", dir}); },
//         .target = 1.5,
//     });

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace k32::bench {

constexpr int kMinRuns = 7;
// Figures made of thousands of short system calls each (renames, look-ups)
// swing with the load of the machine more than the others do: one turn of
// the move of 10,000 files takes anywhere from 0.9 to 1.5 times as long as
// mv's turn beside it. More turns steady their medians.
constexpr int kNoisyRuns = 31;

struct Figure {
    std::string name;
    std::string unit = "ms";          // what `ours` and `anchor` return
    std::function<void()> prepare;     // once, before the first run (fixtures); may be empty
    std::function<double()> ours;      // one run of our code
    std::function<double()> anchor;    // the same work done by a standard tool; may be empty
    double target = 0;                 // bound for ours / anchor, or for ours itself (see below)
    bool targetIsRatio = true;         // false: `target` bounds `ours` in `unit`
    // Once, after the last run: takes down what must not wait for the end of
    // the program (windows, whose toolkit is gone by the time static objects
    // are destroyed). May be empty.
    std::function<void()> finish{};
    int runs = kMinRuns;  // fewer are raised to kMinRuns
    int warmups = 1;
};

bool add(Figure figure);

// One temporary directory for the whole run, removed when the program ends.
const std::string& scratchDir();

// Runs a program (found on PATH, never through a shell) with its output sent
// to /dev/null and returns its wall time in milliseconds. A program that
// cannot start or fails aborts the benchmark with a message.
double runTool(const std::vector<std::string>& argv);

// find over the regular files of `dir`, those directly in it (Flat) or in the
// whole tree below it (Tree), that pass find's `tests` ({"-iname", "*.txt"}),
// printing each one's size when `sizes` (what a listing gathers) or else its
// name (what a search gathers): the anchor of the listing and search figures.
enum class FindDepth { Flat, Tree };
double runFind(const std::string& dir, FindDepth depth, const std::vector<std::string>& tests, bool sizes);

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double ms() const { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count(); }
    double us() const { return ms() * 1000.0; }

private:
    std::chrono::steady_clock::time_point start_;
};

// Stops the benchmark with a message (fixtures that cannot be built).
[[noreturn]] void fail(const std::string& what);

// Writes `mib` MiB of real data (no holes) to `path` and flushes it to disk:
// a pseudo-random 1 MiB block, varied per MiB.
void writeDataFile(const std::string& path, int mib);

}  // namespace k32::bench
