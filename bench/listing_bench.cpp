// Figures of the drive-letter file system: listing a flat directory of 100,000
// files against find, folded-name look-ups against exact fstatat, copying
// 1 GiB against cp, and the memory a large listing takes.

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "platform/dospath.h"
#include "platform/filesys.h"

namespace {

using k32::bench::Stopwatch;

constexpr int kFiles = 100000;
constexpr int kLookups = 10000;

// The 100,000-file fixture under both of its names: the host path serves find and fstatat, the
// drive path serves our file system. names keeps the order of creation, so names[i] is nameOf(i).
struct Flat {
    std::string host;  // the directory on the host
    std::string dos;   // X:\FLAT
    std::vector<std::string> names;
    std::unique_ptr<k32::FileSystem> fs;
};

std::string nameOf(int i) {
    static const char* const exts[] = {".dat", ".log", ".doc", ".bmp", ".ini", ".c", ".h", ".bak", ".wav"};
    static const char* const txt[] = {".txt", ".TXT", ".Txt"};
    char buf[96];
    // Every tenth file is a text file whose extension changes case in turn: 0 gives .txt, 10 gives
    // .TXT, 20 gives .Txt. The others go by i % 9, so 13 becomes "Quarterly Report 000013
    // draft.ini". The number in the name keeps all names distinct, even when case is ignored.
    const char* ext = i % 10 == 0 ? txt[(i / 10) % 3] : exts[i % 9];
    // Short names and long ones with blanks, in mixed case.
    if (i % 2)
        std::snprintf(buf, sizeof buf, "%sQuarterly Report %06d draft%s", i % 97 == 1 ? "." : "", i, ext);
    else
        std::snprintf(buf, sizeof buf, "%sfile%06d%s", i % 97 == 0 ? "." : "", i, ext);
    return buf;
}

// 100,000 files: a tenth match *.TXT, some are dot-files, some read-only, some
// carry user.DOSATTRIB. Built once per run.
Flat& flat() {
    static Flat f;
    // fs is set only after all the files are written, so a set pointer means the fixture is there
    // and later calls return at once.
    if (f.fs) return f;
    const std::string root = k32::bench::scratchDir() + "/X";
    f.host = root + "/FLAT";
    if (mkdir(root.c_str(), 0777) != 0 || mkdir(f.host.c_str(), 0777) != 0) k32::bench::fail("mkdir " + f.host);
    std::fprintf(stderr, "building %d files in %s ...\n", kFiles, f.host.c_str());
    static char content[4096];
    std::memset(content, 'k', sizeof content);
    const char* const attrs[] = {"0x2", "0x4", "0x20", "0x22"};
    for (int i = 0; i < kFiles; ++i) {
        f.names.push_back(nameOf(i));
        const std::string path = f.host + "/" + f.names.back();
        // Mode 0444 does not hinder the write below: the descriptor of a newly created file is
        // writable whatever mode the file gets.
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, i % 53 == 0 ? 0444 : 0644);
        if (fd < 0) k32::bench::fail("cannot create " + path + ": " + std::strerror(errno));
        // Sizes spread over 0 to 4095 bytes: file 100 gets 3700, and file 111 gets 4107 % 4096 =
        // 11.
        const size_t size = size_t(i * 37) % sizeof content;
        if (write(fd, content, size) != ssize_t(size)) k32::bench::fail("cannot write " + path);
        // The result is dropped on purpose: on a file system without user attributes the files
        // simply go without, and the figures still run.
        if (i % 31 == 0) (void)fsetxattr(fd, "user.DOSATTRIB", attrs[(i / 31) % 4], 4, 0);
        close(fd);
    }
    std::vector<std::string> warnings;
    // X: stands for the parent of FLAT, which is why the listed directory is X:\FLAT and not the
    // drive's root.
    f.fs = std::make_unique<k32::FileSystem>(k32::DriveTable::parse("X: " + root + "\n", "bench", &warnings));
    if (!warnings.empty()) k32::bench::fail(warnings.front());
    f.dos = "X:\\FLAT";
    return f;
}

// A first listing comes after the file services have forgotten the
// directory (its names and its files' attributes); a listing again finds them
// remembered from the one before.
enum class Listing { First, Again };

double listOnce(const char* pattern, Listing listing) {
    Flat& f = flat();
    const k32::Pattern p(pattern);
    // Read-only files shown, hidden and system ones not: the first-start filters.
    const k32::ListFilters filters{true, false, false};
    // Done before the stopwatch starts, so that forgetting is not timed. Listing::Again relies on
    // an earlier listing instead, which the figure's warm-up turn provides even when it runs
    // alone.
    if (listing == Listing::First) f.fs->dropCaches();
    Stopwatch w;
    auto listed = f.fs->listFiles(f.dos, p, filters);
    if (!listed) k32::bench::fail("listing failed: " + listed.error().reason);
    uint64_t total = 0;
    // The sum belongs to the timed work: it makes the listing deliver every size, as find does
    // when it prints them.
    for (const k32::FileEntry& e : listed.value()) total += e.size;
    const double ms = w.ms();
    if (total == 0) k32::bench::fail("the listing found no bytes");
    return ms;
}

// What the RSS grows by while a listing of the whole directory is alive.
double listingPeakMiB() {
    Flat& f = flat();
    // Reads a line such as "VmRSS:    20480 kB": the field name is cut off, and stod skips the
    // blanks and stops before the unit. A field that is absent gives 0.
    auto statusKiB = [](const char* field) {
        std::ifstream in("/proc/self/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field)));
        return 0.0;
    };
    // A first listing: the index it builds, kept for the next one, counts too.
    f.fs->dropCaches();
    // Hands freed heap pages back to the kernel. Otherwise the listing could reuse pages left from
    // an earlier turn, which already count in the RSS, and its growth would look too small.
    malloc_trim(0);
    // "5" resets the high-water mark to the current RSS.
    if (!(std::ofstream("/proc/self/clear_refs") << "5")) k32::bench::fail("cannot reset the RSS high-water mark");
    const double before = statusKiB("VmRSS:");
    auto listed = f.fs->listFiles(f.dos, k32::Pattern("*.*"), k32::ListFilters{true, true, true});
    if (!listed) k32::bench::fail("listing failed: " + listed.error().reason);
    // Read while the result is still alive. The high-water mark also catches memory that the
    // listing took and gave back on the way.
    const double peak = statusKiB("VmHWM:");
    static bool told = false;
    if (!told) {
        size_t bytes = listed.value().capacity() * sizeof(k32::FileEntry);
        // libstdc++ keeps names of up to 15 characters inside the string object, already counted
        // by sizeof; longer ones own a heap block of their capacity plus the closing zero.
        for (const k32::FileEntry& e : listed.value())
            if (e.name.capacity() > 15) bytes += e.name.capacity() + 1;
        std::fprintf(stderr, "  (%zu entries; the result itself holds %.1f MiB)\n", listed.value().size(),
                     double(bytes) / (1 << 20));
        told = true;
    }
    // Both values are in KiB: a rise from 30,000 to 50,480 is 20,480 KiB, or 20 MiB.
    return (peak - before) / 1024.0;
}

std::vector<std::string>& lookupNames() {
    static std::vector<std::string> picked;
    if (picked.empty()) {
        const Flat& f = flat();
        // The step is 100,000 / 10,000 = 10, so the picks are 3, 13, 23 up to 99,993, spread over
        // the whole directory and within its bounds. Odd numbers all, they carry the long names
        // with blanks.
        for (int i = 0; i < kLookups; ++i) picked.push_back(f.names[size_t(i) * (kFiles / kLookups) + 3]);
    }
    return picked;
}

double foldedLookupUs() {
    Flat& f = flat();
    std::vector<std::string> paths;
    // Upper case differs from every picked name on disk, so an exact match cannot answer. The
    // paths are joined before the clock starts, which leaves only the look-ups in the figure.
    for (const std::string& n : lookupNames()) paths.push_back(k32::dospath::join(f.dos, k32::dospath::upper(n)));
    // The first look-up reads the directory; the figure is for the ones after.
    if (!f.fs->resolve(paths.front())) k32::bench::fail("look-up failed");
    Stopwatch w;
    for (const std::string& p : paths) {
        auto r = f.fs->resolve(p);
        // A path that resolves need not exist, so both are checked; a quick answer of "not there"
        // must not count as a look-up.
        if (!r || !r.value().exists) k32::bench::fail("look-up of " + p + " found nothing");
    }
    return w.us() / double(paths.size());
}

double exactFstatatUs() {
    Flat& f = flat();
    const int dir = open(f.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Stopwatch w;
    // prepare has already filled lookupNames(), so the call inside the timed part only returns the
    // vector. The directory is opened before the clock starts, and each name is looked up relative
    // to it.
    for (const std::string& n : lookupNames()) {
        struct stat st {};
        if (fstatat(dir, n.c_str(), &st, 0) != 0) k32::bench::fail("fstatat " + n);
    }
    const double us = w.us() / double(lookupNames().size());
    close(dir);
    return us;
}

// The 1 GiB source and the two copies as host paths, with a file system that maps Y: to their
// folder. Each side has a copy of its own, so neither finds the other's file in its way.
struct Big {
    std::string src, ours, theirs;
    std::unique_ptr<k32::FileSystem> fs;
};

// 1 GiB of real data (no holes).
Big& big() {
    static Big b;
    if (b.fs) return b;
    const std::string root = k32::bench::scratchDir() + "/Y";
    if (mkdir(root.c_str(), 0777) != 0) k32::bench::fail("mkdir " + root);
    b.src = root + "/big.bin";
    b.ours = root + "/ours.bin";
    b.theirs = root + "/cp.bin";
    k32::bench::writeDataFile(b.src, 1024);
    std::vector<std::string> warnings;
    b.fs = std::make_unique<k32::FileSystem>(k32::DriveTable::parse("Y: " + root + "\n", "bench", &warnings));
    return b;
}

double copyOurs() {
    Big& b = big();
    // Each turn starts without a target, so overwriting an old copy is never what is timed. The
    // removal after the clock has stopped frees the gibibyte before the anchor's turn.
    unlink(b.ours.c_str());
    Stopwatch w;
    // The source is big.bin on disk, so asking for BIG.BIN takes the folded look-up along in the
    // timed copy.
    k32::Status s = b.fs->copyFile("Y:\\BIG.BIN", "Y:\\ours.bin");
    const double ms = w.ms();
    if (!s) k32::bench::fail("copy failed: " + s.error().reason);
    unlink(b.ours.c_str());
    return ms;
}

double copyCp() {
    Big& b = big();
    unlink(b.theirs.c_str());
    // runTool times the tool alone, so the removals around it stay out of the figure.
    const double ms = k32::bench::runTool({"cp", b.src, b.theirs});
    unlink(b.theirs.c_str());
    return ms;
}

// Initialising this constant runs the lambda before main, which registers the figures. Nothing is
// built at that point: the fixtures wait for prepare, so --list or an --only that names other
// figures writes no files.
const bool registered = [] {
    using k32::bench::add;
    using k32::bench::Figure;
    // The figures capture this helper by value, as it is gone once registration returns. It calls
    // flat() when it runs, not when it is registered.
    const auto find = [](std::vector<std::string> tests) {
        return k32::bench::runFind(flat().host, k32::bench::FindDepth::Flat, tests, true);
    };
    // A ratio of 0.6 means that if find needs 50 ms, our listing may take 30 ms at most.
    add(Figure{.name = "list 100,000 files *.TXT (10% match) with filters, sum sizes, first listing",
               .prepare = [] { flat(); },
               .ours = [] { return listOnce("*.TXT", Listing::First); },
               .anchor = [find] { return find({"-iname", "*.txt"}); },
               .target = 0.6});
    add(Figure{.name = "list 100,000 files *.* with filters, sum sizes, first listing",
               .prepare = [] { flat(); },
               .ours = [] { return listOnce("*.*", Listing::First); },
               .anchor = [find] { return find({}); },
               .target = 1.4});
    add(Figure{.name = "list 100,000 files *.* with filters, sum sizes, again (attributes remembered)",
               .prepare = [] { flat(); },
               .ours = [] { return listOnce("*.*", Listing::Again); },
               .anchor = [find] { return find({}); },
               .target = 1.0});
    add(Figure{.name = "10,000 upper-case look-ups in 100,000 files (anchor: exact fstatat)",
               .unit = "us/look-up",
               .prepare = [] { lookupNames(); },
               .ours = foldedLookupUs,
               .anchor = exactFstatatUs,
               .target = 1.3,
               .runs = k32::bench::kNoisyRuns});
    // With no anchor and targetIsRatio false, 24 is a plain bound in MiB on the median growth.
    add(Figure{.name = "peak memory of a first listing of 100,000 files",
               .unit = "MiB",
               .prepare = [] { flat(); },
               .ours = listingPeakMiB,
               .anchor = nullptr,
               .target = 24,
               .targetIsRatio = false});
    add(Figure{.name = "copy 1 GiB",
               .prepare = [] { big(); },
               .ours = copyOurs,
               .anchor = copyCp,
               .target = 1.1});
    return true;
}();

}  // namespace
