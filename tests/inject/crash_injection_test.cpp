// Kills each write operation of the program at every system call it makes,
// and fails each of its data calls with EIO and ENOSPC, through strace, and
// looks at the disk after every run: the old state or the new one, whole,
// never a mixture, never an empty or missing file; a failure comes back with
// its reason and leaves the disk as it was. Temporary files that a kill
// leaves carry a name of ours; those of the file services are not listed and
// go with our next change in their directory.
//
// The driver (driver/inject_driver.cpp) runs one operation per start. strace
// counts each system call separately from the program's start, so every
// step is addressed as "the j-th call of that name", read off a first run
// that is only traced.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cases.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "prefs/associations.h"
#include "prefs/settingsfile.h"

extern char** environ;

namespace k32 {
namespace {

namespace fsys = std::filesystem;
using State = std::map<std::string, std::string>;  // path below the base -> bytes; directories end in '/'

// Every call that changes the disk, and the opens, closes and reads between
// them: each is a step at which the operation is killed.
const std::set<std::string> kSteps = {
    "openat", "open", "creat", "close", "read", "pread64", "write", "pwrite64", "writev",
    "copy_file_range", "sendfile", "fchmod", "fchmodat", "chmod", "utimensat", "fsetxattr", "setxattr",
    "removexattr", "fremovexattr", "fsync", "fdatasync", "rename", "renameat", "renameat2", "unlink",
    "unlinkat", "mkdir", "mkdirat", "link", "linkat", "ftruncate", "fallocate"};
// The calls that are failed, and with what.
// linkat gives a new copy its name, as rename does a replacing one.
const char* const kFailedCalls[] = {"copy_file_range", "read", "write", "fsync",
                                    "rename", "renameat", "renameat2", "linkat"};
const int kErrors[] = {EIO, ENOSPC};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, std::string_view bytes) {
    fsys::create_directories(fsys::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::optional<std::string> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// The driver lies beside this test program (also where the unprivileged pass
// copies both).
std::string driverPath() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        const std::string beside = fsys::path(std::string(buf, size_t(n))).parent_path() / "inject_driver";
        if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
    return K32_INJECT_DRIVER;
}

struct TraceLine {
    std::string name;  // the system call's name; empty for signal and exit lines
    std::string text;
};

struct Outcome {
    bool killed = false;
    int exitStatus = -1;
    std::string errors;  // the driver's standard error
    std::vector<TraceLine> trace;

    bool injected() const {
        return std::any_of(trace.begin(), trace.end(),
                           [](const TraceLine& l) { return l.text.find("(INJECTED)") != std::string::npos; });
    }
    std::string lastCall() const {
        for (auto it = trace.rbegin(); it != trace.rend(); ++it)
            if (!it->name.empty()) return it->text;
        return {};
    }
};

std::vector<TraceLine> parseTrace(const std::string& text) {
    std::vector<TraceLine> out;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t i = line.find_first_not_of("0123456789");  // strace -f puts the pid first
        i = line.find_first_not_of(' ', i == std::string::npos ? 0 : i);
        if (i == std::string::npos) continue;
        TraceLine t;
        t.text = line.substr(i);
        const size_t paren = t.text.find('(');
        if (t.text.rfind("---", 0) != 0 && t.text.rfind("+++", 0) != 0 && paren != std::string::npos)
            t.name = t.text.substr(0, paren);
        out.push_back(std::move(t));
    }
    return out;
}

class Tree {
public:
    Tree() {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/k32-inject-XXXXXX";
        if (!::mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        base_ = fsys::weakly_canonical(templ).string();
    }
    ~Tree() {
        std::error_code ec;
        fsys::remove_all(base_, ec);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    const std::string& base() const { return base_; }
    std::string path(const std::string& below) const { return base_ + "/" + below; }

    void lay(const State& state) {
        std::error_code ec;
        for (const auto& entry : fsys::directory_iterator(base_, ec)) fsys::remove_all(entry.path(), ec);
        for (const char* dir : {"C/", "D/", "APP/"}) fsys::create_directories(path(dir));
        for (const auto& [name, bytes] : state) {
            if (name.back() == '/')
                fsys::create_directories(path(name));
            else
                writeAll(path(name), bytes);
        }
    }

    State snapshot() const {
        State out;
        for (const auto& e : fsys::recursive_directory_iterator(base_)) {
            std::string name = e.path().string().substr(base_.size() + 1);
            if (e.is_directory())
                out[name + "/"] = {};
            else
                out[name] = readAll(e.path().string());
        }
        return out;
    }

    // strace -f over the driver, with these -e options.
    Outcome run(const std::string& op, const std::vector<std::string>& options) const {
        static const std::optional<std::string> strace = onPath("strace");
        const std::string log = path("../" + fsys::path(base_).filename().string() + ".trace");
        const std::string err = log + ".err";
        std::vector<std::string> args = {*strace, "-f", "-y", "-o", log};
        for (const std::string& o : options) {
            args.push_back("-e");
            args.push_back(o);
        }
        args.insert(args.end(), {"--", driverPath(), op, base_});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        // LeakSanitizer cannot work under ptrace and would fail every run of a
        // sanitizer build; the driver's leaks are the unit tests' concern.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        Outcome out;
        if (rc != 0) {
            ADD_FAILURE() << "cannot start strace: " << std::strerror(rc);
            return out;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const std::string traced = readAll(log);
        out.trace = parseTrace(traced);
        out.killed = traced.find("+++ killed by SIGKILL") != std::string::npos;
        out.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        out.errors = readAll(err);
        ::unlink(log.c_str());
        ::unlink(err.c_str());
        return out;
    }

private:
    std::string base_;
};

// One step of an operation: the `occurrence`-th call of `name` since the start.
struct Step {
    std::string name;
    int occurrence = 0;
    std::string text;
};

std::string describe(const State& s) {
    std::string out;
    for (const auto& [name, bytes] : s) out += "  " + name + " (" + std::to_string(bytes.size()) + " bytes)\n";
    return out;
}

// How an operation is judged after each run.
struct Operation {
    std::string op;
    State before, after;
    // Whether a state found after a kill is allowed; else why not.
    std::function<std::string(const State&)> afterKill;
    // A temporary left by a kill, in this operation's own naming.
    std::function<bool(const std::string& name)> isTemporary;
    // Where the file services' temporaries may be left (a drive-letter
    // directory), for the listing and clean-up checks; empty for the writers
    // of the program's own files.
    std::string dosDir;
    std::string hostDir;  // the same below the base
};

struct Mode {
    const char* name;
    std::vector<std::string> injections;  // -e options in force in every run
    std::set<std::string> tracedAlso;
    std::set<std::string> untouchable;  // calls the mode itself fails already
};

const Mode kDirect{"as it runs", {}, {}, {}};
const Mode kFallback{"read/write fallback", {"inject=copy_file_range:error=EXDEV"}, {"copy_file_range"}, {"copy_file_range"}};

std::string joinNames(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
}

struct Tally {
    int kills = 0;
    int killsLeavingTemporaries = 0;
    int failures = 0;
};

class CrashInjection : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("strace")) FAIL() << "strace is missing (scripts/install-deps.sh installs it)";
        tree.lay({});
        Outcome probe = tree.run("none", {"trace=faccessat,faccessat2"});
        if (probe.trace.empty()) GTEST_SKIP() << "strace cannot trace here: " << probe.errors;
    }

    // The operation's steps in a run that is only traced, and checks that
    // run ends in the new state.
    std::vector<Step> stepsOf(const Operation& o, const Mode& m) {
        tree.lay(o.before);
        std::set<std::string> traced = kSteps;
        traced.insert({"faccessat", "faccessat2"});
        traced.insert(m.tracedAlso.begin(), m.tracedAlso.end());
        std::vector<std::string> options = {"trace=" + joinNames(traced)};
        options.insert(options.end(), m.injections.begin(), m.injections.end());
        Outcome plain = tree.run(o.op, options);
        EXPECT_EQ(plain.exitStatus, 0) << plain.errors;
        EXPECT_EQ(tree.snapshot(), o.after) << "uninterrupted\n" << describe(tree.snapshot());
        plainTrace = plain.trace;

        std::map<std::string, int> seen;
        std::vector<Step> steps;
        bool started = false;
        for (const TraceLine& l : plain.trace) {
            if (l.name.empty()) continue;
            if (l.name.rfind("faccessat", 0) == 0 && l.text.find(inject::kMarker) != std::string::npos) {
                started = true;
                continue;
            }
            if (!kSteps.count(l.name) && !m.tracedAlso.count(l.name)) continue;
            const int occurrence = ++seen[l.name];
            if (started && kSteps.count(l.name)) steps.push_back({l.name, occurrence, l.text});
        }
        EXPECT_TRUE(started) << "the driver never reached its operation";
        EXPECT_FALSE(steps.empty());
        return steps;
    }

    std::vector<std::string> options(const Mode& m, const std::string& call, const std::string& what, int when) {
        std::set<std::string> traced = m.tracedAlso;
        traced.insert(call);
        std::vector<std::string> out = {"trace=" + joinNames(traced)};
        out.insert(out.end(), m.injections.begin(), m.injections.end());
        out.push_back("inject=" + call + ":" + what + ":when=" + std::to_string(when));
        return out;
    }

    void killAtEveryStep(const Operation& o, const Mode& m, Tally& tally) {
        for (const Step& step : stepsOf(o, m)) {
            if (m.untouchable.count(step.name)) continue;
            SCOPED_TRACE(std::string(m.name) + ": killed at " + step.text);
            tree.lay(o.before);
            Outcome run = tree.run(o.op, options(m, step.name, "signal=KILL", step.occurrence));
            ASSERT_TRUE(run.killed) << "not killed: the steps differ from the first run; last call " << run.lastCall();
            ++tally.kills;
            State found = tree.snapshot();
            // Temporaries aside, the disk is in the old state or the new one.
            std::vector<std::string> temporaries;
            for (auto it = found.begin(); it != found.end();) {
                const std::string name = fsys::path(it->first).filename().string();
                if (it->first.back() != '/' && o.isTemporary(name)) {
                    temporaries.push_back(it->first);
                    it = found.erase(it);
                } else {
                    ++it;
                }
            }
            const std::string wrong = o.afterKill(found);
            EXPECT_TRUE(wrong.empty()) << wrong << "\nfound\n" << describe(found);
            if (temporaries.empty()) continue;
            ++tally.killsLeavingTemporaries;
            if (o.dosDir.empty()) continue;
            for (const std::string& t : temporaries)
                EXPECT_EQ(fsys::path(t).parent_path().string() + "/", o.hostDir) << "a temporary elsewhere: " << t;
            checkTemporariesGo(o);
        }
    }

    // The panes never list what a kill left, and our next change in that
    // directory removes it.
    void checkTemporariesGo(const Operation& o) {
        const DriveTable table = DriveTable::parse("C: " + tree.base() + "/C\nD: " + tree.base() + "/D\n", "drives");
        FileSystem fs(table);
        auto listed = fs.listFiles(o.dosDir, Pattern(), ListFilters{true, true, true});
        ASSERT_TRUE(listed) << listed.error().reason;
        for (const FileEntry& e : listed.value()) EXPECT_FALSE(o.isTemporary(e.name)) << "listed: " << e.name;
        ASSERT_TRUE(fs.makeDir(dospath::join(o.dosDir, "AFTER")));
        for (const auto& e : fsys::directory_iterator(tree.path(o.hostDir)))
            EXPECT_FALSE(o.isTemporary(e.path().filename().string())) << "left after our next change: " << e.path();
    }

    void failEveryDataCall(const Operation& o, const Mode& m, Tally& tally) {
        stepsOf(o, m);
        // The occurrences of each failed call within the operation.
        std::map<std::string, std::vector<int>> occurrences;
        std::map<std::string, int> seen;
        std::map<std::pair<std::string, int>, std::string> texts;
        bool started = false;
        for (const TraceLine& l : plainTrace) {
            if (l.name.empty()) continue;
            if (l.name.rfind("faccessat", 0) == 0 && l.text.find(inject::kMarker) != std::string::npos) started = true;
            const int n = ++seen[l.name];
            if (!started) continue;
            for (const char* call : kFailedCalls)
                if (l.name == call && !m.untouchable.count(call)) {
                    occurrences[call].push_back(n);
                    texts[{call, n}] = l.text;
                }
        }
        for (const auto& [call, list] : occurrences) {
            for (int when : list) {
                for (int err : kErrors) {
                    const std::string& failed = texts[{call, when}];
                    SCOPED_TRACE(std::string(m.name) + ": " + strerrorname_np(err) + " at " + failed);
                    tree.lay(o.before);
                    Outcome run = tree.run(o.op, options(m, call, std::string("error=") + strerrorname_np(err), when));
                    ASSERT_TRUE(run.injected()) << "nothing failed: the steps differ from the first run";
                    ++tally.failures;
                    const State found = tree.snapshot();
                    // Only a directory's sync after the rename may fail without
                    // failing the save: the file is in place by then.
                    const std::string dir = tree.path(o.hostDir);
                    const bool directorySync =
                        call == "fsync" && failed.find('<' + dir.substr(0, dir.size() - 1) + '>') != std::string::npos;
                    if (directorySync && run.exitStatus == 0) {
                        EXPECT_EQ(found, o.after) << describe(found);
                        continue;
                    }
                    ASSERT_EQ(run.exitStatus, inject::kFailedStatus) << "the failure was not reported; " << run.errors;
                    const std::string expected = std::to_string(err) + "\t";
                    EXPECT_EQ(run.errors.rfind(expected, 0), 0u) << run.errors;
                    EXPECT_NE(run.errors.find(std::strerror(err)), std::string::npos) << run.errors;
                    EXPECT_EQ(found, o.before) << "the disk changed\n" << describe(found);
                }
            }
        }
    }

    void report(const char* what, const Tally& t) {
        std::cout << "[ INJECTED ] " << what << ": killed at " << t.kills << " steps (" << t.killsLeavingTemporaries
                  << " left a temporary file), " << t.failures << " system calls failed with EIO or ENOSPC\n";
        RecordProperty("kills", t.kills);
        RecordProperty("failures", t.failures);
    }

    Tree tree;
    std::vector<TraceLine> plainTrace;
};

std::string oneOf(const State& found, const State& a, const State& b) {
    return found == a || found == b ? std::string() : "neither the old state nor the new one";
}

bool isFileServiceTemporary(const std::string& name) {
    // .k32-copy-<pid>-<n>.tmp
    const std::string prefix = ".k32-copy-", suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t dash = middle.find('-');
    return dash != std::string::npos && dash > 0 && dash + 1 < middle.size() &&
           middle.find_first_not_of("0123456789-") == std::string::npos && middle.find('-', dash + 1) == std::string::npos;
}

// The writers of the program's own files name theirs after the file.
std::function<bool(const std::string&)> writerTemporary(const std::string& file) {
    return [file](const std::string& name) {
        const std::string prefix = file + ".tmp-";
        return name.rfind(prefix, 0) == 0 && name.size() > prefix.size() &&
               name.find_first_not_of("0123456789-", prefix.size()) == std::string::npos;
    };
}

Operation ownFileWrite(const char* op, const std::string& file, const std::string& oldBytes, const std::string& newBytes) {
    Operation o;
    o.op = op;
    o.before = {{"APP/", ""}, {"C/", ""}, {"D/", ""}, {"APP/" + file, oldBytes}};
    o.after = {{"APP/", ""}, {"C/", ""}, {"D/", ""}, {"APP/" + file, newBytes}};
    o.afterKill = [before = o.before, after = o.after](const State& s) { return oneOf(s, before, after); };
    o.isTemporary = writerTemporary(file);
    o.hostDir = "APP/";
    return o;
}

std::string associationsText(bool newer) {
    std::string text;
    for (const auto& a : inject::associationList(newer)) text += a.extensions + "\r\n" + a.program + "\r\n";
    return text;
}

const State kDrives = {{"APP/", ""}, {"C/", ""}, {"D/", ""}, {"C/SRC/", ""}, {"D/DST/", ""}};

State with(State s, const State& more) {
    for (const auto& [k, v] : more) s[k] = v;
    return s;
}

TEST_F(CrashInjection, SettingsFileWrite) {
    Operation o = ownFileWrite(inject::kSettings, settings::kFileName, settings::format(inject::settingsRecord(false)),
                               settings::format(inject::settingsRecord(true)));
    Tally t;
    killAtEveryStep(o, kDirect, t);
    failEveryDataCall(o, kDirect, t);
    report("settings file write", t);
}

TEST_F(CrashInjection, AssociationsFileWrite) {
    Operation o = ownFileWrite(inject::kAssociations, associations::kFileName, associationsText(false),
                               associationsText(true));
    Tally t;
    killAtEveryStep(o, kDirect, t);
    failEveryDataCall(o, kDirect, t);
    report("associations file write", t);
}

TEST_F(CrashInjection, CopyOverAnExistingTarget) {
    Operation o;
    o.op = inject::kCopyReplace;
    o.before = with(kDrives, {{"C/SRC/DATA.BIN", inject::fileData(true)}, {"D/DST/DATA.BIN", inject::fileData(false)}});
    o.after = with(kDrives, {{"C/SRC/DATA.BIN", inject::fileData(true)}, {"D/DST/DATA.BIN", inject::fileData(true)}});
    o.afterKill = [&](const State& s) { return oneOf(s, o.before, o.after); };
    o.isTemporary = isFileServiceTemporary;
    o.dosDir = "D:\\DST";
    o.hostDir = "D/DST/";
    Tally t;
    for (const Mode* m : {&kDirect, &kFallback}) {
        killAtEveryStep(o, *m, t);
        failEveryDataCall(o, *m, t);
    }
    report("copy over an existing target", t);
}

TEST_F(CrashInjection, MoveToAnotherDrive) {
    Operation o;
    o.op = inject::kMoveDrives;
    o.before = with(kDrives, {{"C/SRC/DATA.BIN", inject::fileData(true)}});
    o.after = with(kDrives, {{"D/DST/DATA.BIN", inject::fileData(true)}});
    // Between the two the copy may be whole beside its source, never half.
    const State both = with(o.before, {{"D/DST/DATA.BIN", inject::fileData(true)}});
    o.afterKill = [&](const State& s) {
        if (s == o.before || s == both || s == o.after) return std::string();
        if (!s.count("C/SRC/DATA.BIN")) return std::string("the source is gone but its copy is not whole");
        return std::string("neither the old state, nor a whole copy beside the source, nor the new state");
    };
    o.isTemporary = isFileServiceTemporary;
    o.dosDir = "D:\\DST";
    o.hostDir = "D/DST/";
    Tally t;
    // Where the file system has no unnamed files, the copy is made under a
    // temporary name: the open of the unnamed file is refused for that run.
    stepsOf(o, kDirect);
    int unnamed = 0;
    for (const TraceLine& l : plainTrace)
        if (l.name == "openat" && (++unnamed, l.text.find("O_TMPFILE") != std::string::npos)) break;
    const Mode named{"without unnamed files",
                     {"inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed)}, {"openat"}, {"openat"}};
    for (const Mode* m : {&kDirect, &kFallback, &named}) {
        killAtEveryStep(o, *m, t);
        failEveryDataCall(o, *m, t);
        // The source goes only after its copy is synced and in place.
        int synced = -1, placed = -1, deleted = -1;
        for (int i = 0; i < int(plainTrace.size()); ++i) {
            const std::string& text = plainTrace[size_t(i)].text;
            const std::string& name = plainTrace[size_t(i)].name;
            if (name == "fsync" && text.find(tree.path("D/DST/")) != std::string::npos && synced < 0) synced = i;
            // The name is given whole, or relative to the directory's descriptor.
            const std::string dst = tree.path("D/DST");
            const bool namesTarget = text.find(dst + "/DATA.BIN") != std::string::npos ||
                                     (text.find('<' + dst + '>') != std::string::npos &&
                                      text.find("\"DATA.BIN\"") != std::string::npos);
            if ((name.rfind("rename", 0) == 0 || name == "linkat") && namesTarget) placed = i;
            if (name.rfind("unlink", 0) == 0 && text.find(tree.path("C/SRC/DATA.BIN")) != std::string::npos) deleted = i;
        }
        EXPECT_GE(synced, 0) << m->name << ": the copy is never synced";
        EXPECT_LT(synced, placed) << m->name;
        EXPECT_LT(placed, deleted) << m->name;
    }
    report("move to another drive", t);
}

TEST_F(CrashInjection, Rename) {
    Operation o;
    o.op = inject::kRename;
    o.before = with(kDrives, {{"C/SRC/DATA.BIN", inject::fileData(true)}});
    o.after = with(kDrives, {{"C/SRC/RENAMED.BIN", inject::fileData(true)}});
    o.afterKill = [&](const State& s) { return oneOf(s, o.before, o.after); };
    o.isTemporary = isFileServiceTemporary;
    o.dosDir = "C:\\SRC";
    o.hostDir = "C/SRC/";
    Tally t;
    killAtEveryStep(o, kDirect, t);
    failEveryDataCall(o, kDirect, t);
    report("rename", t);
}

}  // namespace
}  // namespace k32
