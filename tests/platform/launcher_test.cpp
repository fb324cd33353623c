/*
 * Checks how a command line is split, how the words become a plan of program and arguments, and
 * what a child process then really receives. The fixture builds a drive C: under a temporary root,
 * points PATH at directories of stubs, and hands a FileSystem over that drive to the Launcher. A
 * started stub writes its arguments to a file named after its pid; the tests poll for the matching
 * .done file before they read and compare the record. PATH, the record directory variable and the
 * current directory belong to the whole process, so they are put back after each test, and two of
 * these tests cannot run at once in one process.
 */
#include "platform/launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dospath.h"
#include "platform/drives.h"
#include "platform/filesys.h"

namespace k32 {
namespace {

namespace fsys = std::filesystem;
using Args = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Splitting

struct SplitCase {
    const char* line;
    Args want;
};

TEST(LauncherSplit, FollowsDriveLetterPlatformRules) {
    // Quotes switch blank splitting off and on and are dropped themselves, wherever they stand:
    // a"b c"d is one word, ab cd. A doubled quote is no literal quote, so "a""b" gives ab. An
    // empty pair still makes an empty argument, and an unclosed quote keeps everything to the end,
    // trailing blanks included. Single quotes mean nothing.
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b", {"a", "b"}},
        {"  a   b  ", {"a", "b"}},
        {"a\tb", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"a\"\"b\"", {"ab"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"open to the end  ", {"open to the end  "}},
        {"'single quoted'", {"'single", "quoted'"}},
        // Backslashes are path separators here, never escapes.
        {"C:\\DIR\\ \"C:\\MY DIR\\A.TXT\"", {"C:\\DIR\\", "C:\\MY DIR\\A.TXT"}},
        {"mplayer.exe /play C:\\MUSIC\\MY SONG.MID", {"mplayer.exe", "/play", "C:\\MUSIC\\MY", "SONG.MID"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(Launcher::splitCommandLine(c.line), c.want) << "line: [" << c.line << "]";
    }
}

// ---------------------------------------------------------------------------
// A drive C: in a fresh temporary directory, a PATH of our own, and stub
// programs that record how they were started.

// Records $0 and each argument, each ended by a NUL (an argument may hold a
// line end), then what it found on stdin and whether descriptor 9 was
// inherited; the .done file is written last so the test knows the record is
// complete. Only shell builtins: PATH holds nothing but stubs.
constexpr const char* kStub =
    "#!/bin/sh\n"
    "r=\"$K32_STUB_RECORDS/$$\"\n"
    "for a in \"$0\" \"$@\"; do printf '%s\\000' \"$a\"; done > \"$r\"\n"
    "if read -r line; then echo \"stdin:$line\"; else echo stdin:eof; fi > \"$r.env\"\n"
    "if ( true >&9 ) 2>/dev/null; then echo fd9:open; else echo fd9:closed; fi >> \"$r.env\"\n"
    ": > \"$r.done\"\n";

// Remembers one environment variable when constructed and puts it back when destroyed, so a test
// may change it freely in between.
class SavedEnv {
public:
    explicit SavedEnv(const char* name) : name_(name) {
        // The value is copied at once, because a later setenv may invalidate the pointer getenv
        // returned. A variable that is not set leaves value_ empty, which differs from one set to
        // an empty string.
        if (const char* v = std::getenv(name)) value_ = v;
    }
    ~SavedEnv() {
        // A variable that did not exist before is removed again rather than left behind with an
        // empty value.
        if (value_) ::setenv(name_, value_->c_str(), 1);
        else ::unsetenv(name_);
    }

    // Gives the value from before the test's own changes; the shell test uses it to put the real
    // PATH behind the stubs.
    std::string valueOr(const std::string& fallback) const { return value_.value_or(fallback); }

private:
    // Only the pointer is kept and the destructor still uses it, so the name must outlive the
    // object. String literals do.
    const char* name_;
    std::optional<std::string> value_;
};

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the string must be writable, and root_
        // is taken from it only after success. If it fails, the assertion leaves SetUp with root_
        // empty, which TearDown checks for.
        std::string tmpl = (fsys::temp_directory_path() / "k32-launch-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
        root_ = tmpl;
        // "c" becomes drive C:, "bin" the PATH directory and "records" the place the stubs write
        // to. Names on disk are lower case, while most tests ask for them in upper case.
        for (const char* d : {"c/bin", "c/work", "c/music", "c/my progs", "bin", "records"})
            fsys::create_directories(root_ / d);
        write("c/work/a.txt", "text\n");
        write("c/work/b.doc", "doc\n");
        write("c/music/song.mid", "MThd");
        write("c/work/my notes.txt", "notes\n");
        stub("c/bin/tool");
        stub("c/my progs/run me");

        // Saved before the change of directory, since TearDown has to leave the root again before
        // deleting it.
        oldCwd_ = fsys::current_path();
        fsys::current_path(root_);  // where a shell would have run "touch pwned"
        ::setenv("PATH", (root_ / "bin").c_str(), 1);
        ::setenv("K32_STUB_RECORDS", (root_ / "records").c_str(), 1);

        // The drive table has a single entry, C:, so Q: in the tests is an unknown drive.
        files_ = std::make_unique<FileSystem>(DriveTable::parse("C: " + (root_ / "c").string() + "\n", "test.drv"));
        launcher_ = std::make_unique<Launcher>(*files_);
    }

    // The launcher was built on *files_, so it goes first. The current directory moves out of the
    // root before the root is deleted. Both paths may still be empty when SetUp stopped early, and
    // the error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        launcher_.reset();
        files_.reset();
        if (!oldCwd_.empty()) fsys::current_path(oldCwd_);
        std::error_code ec;
        if (!root_.empty()) fsys::remove_all(root_, ec);
    }

    void write(const std::string& rel, const std::string& text, fsys::perms mode = fsys::perms(0644)) {
        fsys::create_directories((root_ / rel).parent_path());
        // The unnamed stream closes at the end of this statement. The file is thus complete before
        // its mode is set, and no write descriptor of ours is open when a stub is executed, which
        // Linux would refuse with ETXTBSY.
        std::ofstream(root_ / rel) << text;
        // Setting the mode explicitly makes it independent of the umask, which matters for the
        // execute bits of the stubs.
        fsys::permissions(root_ / rel, mode);
    }
    void stub(const std::string& rel) { write(rel, kStub, fsys::perms(0755)); }

    // "@" stands for the temporary root in expected paths.
    std::string at(std::string s) const {
        // The search goes on behind the inserted root, so an "@" inside the root's own path is not
        // replaced again. With root /tmp/r, "@/bin1:@/bin2" becomes "/tmp/r/bin1:/tmp/r/bin2".
        for (size_t i = s.find('@'); i != std::string::npos; i = s.find('@', i + root_.string().size()))
            s.replace(i, 1, root_.string());
        return s;
    }
    Args at(Args v) const {
        for (std::string& s : v) s = at(s);
        return v;
    }

    // Each piece is ended by the given character, so the last terminator adds no empty piece: "a",
    // NUL, NUL gives "a" and "". Empty arguments therefore survive. A file that cannot be opened
    // gives an empty list.
    static std::vector<std::string> lines(const fsys::path& p, char end = '\n') {
        std::ifstream in(p, std::ios::binary);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l, end);) out.push_back(l);
        return out;
    }

    // The stub's argv ($0 first), once its record is complete.
    std::optional<Args> awaitRecord(pid_t pid) const {
        // The stub names its files by $$, its shell's pid. This equals the pid the launcher
        // returned, because exec keeps the pid.
        const fsys::path done = root_ / "records" / (std::to_string(pid) + ".done");
        // The limit only matters on failure: the loop ends as soon as the file appears, and a stub
        // that never ran gives nullopt instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fsys::exists(done)) {
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return lines(root_ / "records" / std::to_string(pid), '\0');
    }
    // Holds two lines, one for stdin and one for descriptor 9. Call it after awaitRecord, as
    // before that the file may be missing or half written.
    Args envRecord(pid_t pid) const { return lines(root_ / "records" / (std::to_string(pid) + ".env")); }

    fsys::path root_;
    fsys::path oldCwd_;
    // These two are initialized with the fixture object, before SetUp changes the variables, and
    // restore them in their destructors, after TearDown.
    SavedEnv savedPath_{"PATH"};
    SavedEnv savedRecords_{"K32_STUB_RECORDS"};
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<Launcher> launcher_;
};

// The state letter of /proc/<pid>/stat, 0 when the process is gone.
char procState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold blanks or a ")", so the last ")"
    // is the one to count from. In "12 (a) b) Z 1" the state is two characters behind it: Z. A
    // missing file leaves the text empty and gives 0.
    size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return 0;
    return text[close + 2];
}

// Waits until the child has ended but nobody has collected it. A child already reaped has state 0
// and can no longer become Z, so this then runs into the time limit and returns false.
bool awaitZombie(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (procState(pid) != 'Z') {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Planning: which program runs with which arguments

struct MapCase {
    const char* line;
    std::vector<const char*> pathStubs;  // stubs put into the PATH directory
    // A leading "@/bin/" means the PATH directory made for this case, not the fixture's own bin.
    const char* program;
    // The first element is the bare name when the program was found on PATH, but the host path
    // when it was given as a drive-letter path.
    Args argv;
};

TEST_F(LauncherTest, MapsProgramAndDriveLetterArguments) {
    // Where an alias has several candidates on PATH, the order of preference decides: with
    // fluidsynth and timidity both present, mplayer.exe starts timidity. Some candidates bring
    // options of their own, such as --writer for libreoffice and -i for fluidsynth, which stand
    // before the file.
    const MapCase cases[] = {
        // The windows pass upper-cased names; the disk holds lower case.
        {"C:\\BIN\\TOOL C:\\WORK\\A.TXT", {}, "@/c/bin/tool", {"@/c/bin/tool", "@/c/work/a.txt"}},
        {"\"C:\\MY PROGS\\RUN ME\" \"C:\\WORK\\MY NOTES.TXT\"",
         {},
         "@/c/my progs/run me",
         {"@/c/my progs/run me", "@/c/work/my notes.txt"}},
        // A file still to be made keeps its typed name inside the found directory.
        {"tool C:\\WORK\\A.TXT C:\\WORK\\NEW.TXT", {"tool"}, "@/bin/tool", {"tool", "@/c/work/a.txt", "@/c/work/NEW.TXT"}},
        // Unknown drives, bare drive letters and switches are not paths to map;
        // only mplayer.exe loses /play.
        {"tool Q:\\X.TXT C: /play", {"tool"}, "@/bin/tool", {"tool", "Q:\\X.TXT", "C:", "/play"}},
        {"notepad.exe C:\\WORK\\A.TXT", {"kate", "gedit"}, "@/bin/gedit", {"gedit", "@/c/work/a.txt"}},
        {"NotePad.EXE C:\\WORK\\A.TXT", {"xdg-open"}, "@/bin/xdg-open", {"xdg-open", "@/c/work/a.txt"}},
        {"wordpad.exe C:\\WORK\\B.DOC", {"abiword", "lowriter"}, "@/bin/lowriter", {"lowriter", "@/c/work/b.doc"}},
        {"wordpad.exe C:\\WORK\\B.DOC",
         {"abiword", "libreoffice"},
         "@/bin/libreoffice",
         {"libreoffice", "--writer", "@/c/work/b.doc"}},
        {"mplayer.exe /play C:\\MUSIC\\SONG.MID", {"fluidsynth", "timidity"}, "@/bin/timidity",
         {"timidity", "@/c/music/song.mid"}},
        {"MPLAYER.EXE /PLAY C:\\MUSIC\\SONG.MID", {"wildmidi"}, "@/bin/wildmidi", {"wildmidi", "@/c/music/song.mid"}},
        {"mplayer.exe /play C:\\MUSIC\\SONG.MID", {"fluidsynth"}, "@/bin/fluidsynth",
         {"fluidsynth", "-i", "@/c/music/song.mid"}},
        // Blanks in the program part separate words, whether they look like a path or not.
        {"mplayer.exe /play C:\\MUSIC\\MY SONG.MID", {"xdg-open"}, "@/bin/xdg-open",
         {"xdg-open", "@/c/music/MY", "SONG.MID"}},
    };
    int n = 0;
    for (const MapCase& c : cases) {
        // A directory per case, path0, path1 and so on, keeps the stubs of earlier cases out of
        // the lookup. Otherwise a preferred player from one case would win in the next.
        const fsys::path dir = root_ / ("path" + std::to_string(n++));
        fsys::create_directories(dir);
        // stub() expects a path relative to root_, while dir is absolute.
        for (const char* s : c.pathStubs) stub(fsys::relative(dir / s, root_).string());
        ::setenv("PATH", dir.c_str(), 1);

        Result<LaunchPlan> p = launcher_->plan(c.line);
        ASSERT_TRUE(p.ok()) << c.line << ": " << p.error().reason;
        std::string wantProgram = c.program;
        // Replaces the five characters "@/bin" with this case's directory, so "@/bin/gedit" in the
        // fifth case ends up as path4/gedit under the root. This must come before at(), which
        // would turn the "@" into the root. "@/c/bin/tool" does not match and is left to at().
        if (wantProgram.starts_with("@/bin/")) wantProgram.replace(0, 5, dir.string());
        wantProgram = at(wantProgram);
        Args wantArgv = at(c.argv);
        EXPECT_EQ(p.value().program, wantProgram) << c.line;
        EXPECT_EQ(p.value().argv, wantArgv) << c.line;
    }
}

TEST_F(LauncherTest, PathLookupSkipsEntriesThatCannotRun) {
    // The first entry holds the right name without an execute bit, the second a directory of that
    // name. Directories normally carry execute bits, so a lookup that tested only those would stop
    // at bin2. Only bin3 holds a file that can run.
    write("bin1/tool", kStub, fsys::perms(0644));
    fsys::create_directories(root_ / "bin2/tool");  // a directory of that name
    stub("bin3/tool");
    ::setenv("PATH", at("@/bin1:@/bin2:@/bin3").c_str(), 1);
    Result<LaunchPlan> p = launcher_->plan("tool");
    ASSERT_TRUE(p.ok()) << p.error().reason;
    EXPECT_EQ(p.value().program, at("@/bin3/tool"));
}

struct ErrorCase {
    const char* line;
    // An errno value, compared exactly, while the reason is only searched for the part below.
    int code;
    const char* reasonPart;
};

TEST_F(LauncherTest, ProgramThatCannotStartIsAnErrorWithReason) {
    write("c/bin/plain.txt", "not runnable\n");
    // Found on PATH but not executable: the lookup has to report EACCES for it, and not that
    // nothing was found.
    write("bin/plain", kStub, fsys::perms(0644));
    const ErrorCase cases[] = {
        {"", EINVAL, "No program"},
        {"   ", EINVAL, "No program"},
        {"no-such-program-k32 C:\\WORK\\A.TXT", ENOENT, "no-such-program-k32: not found on PATH"},
        {"C:\\BIN\\NOPE.EXE", ENOENT, "C:\\BIN\\NOPE.EXE: No such file or directory"},
        {"C:\\NODIR\\TOOL", ENOENT, "C:\\NODIR\\TOOL"},
        {"Q:\\TOOL.EXE", ENOENT, "Q:\\TOOL.EXE"},
        {"C:\\BIN\\PLAIN.TXT", EACCES, "C:\\BIN\\PLAIN.TXT: Permission denied"},
        {"C:\\BIN", EACCES, "Permission denied"},
        {"plain", EACCES, "plain: Permission denied"},
        {"/nonexistent-k32/tool", ENOENT, "No such file or directory"},
        // No candidate on PATH, not even xdg-open.
        {"notepad.exe C:\\WORK\\A.TXT", ENOENT, "xdg-open"},
    };
    for (const ErrorCase& c : cases) {
        Result<LaunchPlan> p = launcher_->plan(c.line);
        ASSERT_FALSE(p.ok()) << c.line;
        EXPECT_EQ(p.error().code, c.code) << c.line << ": " << p.error().reason;
        EXPECT_NE(p.error().reason.find(c.reasonPart), std::string::npos) << c.line << ": " << p.error().reason;

        // Starting must fail with the same code as planning, so that a caller who skips plan()
        // still learns the cause.
        Result<pid_t> started = launcher_->startProgram(c.line);
        ASSERT_FALSE(started.ok()) << c.line;
        EXPECT_EQ(started.error().code, c.code) << c.line;
    }
}

TEST_F(LauncherTest, ExecFailureComesBackFromSpawn) {
    // It has the execute bit but neither a "#!" line nor a binary header. Planning accepts it, and
    // only the kernel refuses it at exec. The ENOEXEC expected below also shows that the file is
    // not handed to a shell instead, as execvp would do.
    write("c/bin/junk", "neither a script nor a binary\n", fsys::perms(0755));
    ASSERT_TRUE(launcher_->plan("C:\\BIN\\JUNK").ok());
    Result<pid_t> started = launcher_->startProgram("C:\\BIN\\JUNK");
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().code, ENOEXEC) << started.error().reason;
    EXPECT_NE(started.error().reason.find("C:\\BIN\\JUNK"), std::string::npos) << started.error().reason;
}

// ---------------------------------------------------------------------------
// Starting for real

TEST_F(LauncherTest, ArgumentsArriveWholeAndNoShellIsInvolved) {
    // The name on disk is lower case. Quoted, the upper-case path finds this file. Unquoted, it
    // breaks at the blank, and C:\WORK\A;TOUCH names no file, so its last part keeps the case it
    // was typed in.
    write("c/work/a;touch pwned", "x");
    // A real touch behind the stubs, so that a shell, had one been used, could
    // carry out the commands hidden in the arguments.
    ::setenv("PATH", (at("@/bin:") + savedPath_.valueOr("/usr/bin:/bin")).c_str(), 1);
    const struct {
        const char* tail;
        Args args;
    } cases[] = {
        {"\"C:\\WORK\\A;TOUCH PWNED\"", {"@/c/work/a;touch pwned"}},
        {"C:\\WORK\\A;TOUCH PWNED", {"@/c/work/A;TOUCH", "PWNED"}},
        {"\"C:\\WORK\\MY NOTES.TXT\"", {"@/c/work/my notes.txt"}},
        {"C:\\WORK\\MY NOTES.TXT", {"@/c/work/MY", "NOTES.TXT"}},
        {"\"a;touch pwned\" a;touch pwned", {"a;touch pwned", "a;touch", "pwned"}},
        {"$(touch pwned) `touch pwned` |touch pwned &&touch >pwned",
         {"$(touch", "pwned)", "`touch", "pwned`", "|touch", "pwned", "&&touch", ">pwned"}},
        {"x;>pwned x >pwned", {"x;>pwned", "x", ">pwned"}},
        {"* $HOME 'x y'", {"*", "$HOME", "'x", "y'"}},
    };
    // A missing record ends the loop but not the test: the check for a
    // "pwned" file below is the point.
    for (const auto& c : cases) {
        const std::string line = std::string("C:\\BIN\\TOOL ") + c.tail;
        Result<pid_t> pid = launcher_->startProgram(line);
        ASSERT_TRUE(pid.ok()) << line << ": " << pid.error().reason;
        std::optional<Args> rec = awaitRecord(pid.value());
        if (!rec) {
            ADD_FAILURE() << line << ": the stub left no record";
            break;
        }
        Args want = at(c.args);
        // The stub records $0 first, and for a program given by its path that is the host path.
        want.insert(want.begin(), at("@/c/bin/tool"));
        EXPECT_EQ(*rec, want) << line;
    }
    // Looks through the whole root, which is also the current directory the children were started
    // from. Complete file names are compared, so "a;touch pwned" itself does not count.
    for (const auto& e : fsys::recursive_directory_iterator(root_))
        EXPECT_NE(e.path().filename(), "pwned") << "a shell ran: " << e.path();
}

// Names a command line would split, unquote or turn into options.
const char* const kHostileNames[] = {
    "\"lead.txt", "mid\"dle.txt", "trail.txt\"", "q\" r.txt", "x\" --injected-option \"y.txt", "\" --opt \"",
    " blank ", "tab\tin", "new\nline.txt", "cr\rname", "\"\"", "a;touch pwned", "$(touch pwned)",
};

TEST_F(LauncherTest, TheFileArrivesAsExactlyOneArgumentWhateverItsNameHolds) {
    stub("bin/k32-editor");
    // With the stub as the only candidate, the alias leads to it whatever editors the machine has.
    launcher_->setAliasCandidates("notepad.exe", {"k32-editor"});
    // Program parts of each kind keep their own words; the file comes last.
    const struct {
        const char* part;
        // What the stub records ahead of the file, starting with $0.
        Args lead;
    } parts[] = {
        {"C:\\BIN\\TOOL", {"@/c/bin/tool"}},
        {"\"C:\\MY PROGS\\RUN ME\" /n C:\\WORK\\A.TXT", {"@/c/my progs/run me", "/n", "@/c/work/a.txt"}},
        {"notepad.exe ", {"@/bin/k32-editor"}},
    };
    for (const char* n : kHostileNames) write(std::string("c/work/") + n, "x");
    for (const auto& part : parts) {
        for (const char* n : kHostileNames) {
            // The windows hand over upper-cased names; the disk decides the case.
            const std::string file = "C:\\WORK\\" + dospath::upper(n);
            SCOPED_TRACE(std::string(part.part) + " + " + file);
            Args want = at(part.lead);
            // The expected file carries the name as it is on disk, although the request below uses
            // the upper-case form.
            want.push_back(at("@/c/work/") + n);
            Result<LaunchPlan> p = launcher_->plan(part.part, file);
            ASSERT_TRUE(p.ok()) << p.error().reason;
            // The first element is left out: for the alias, argv[0] in the plan need not be the
            // full path, whereas the lead holds $0, which the kernel sets to the path of the
            // script it runs.
            EXPECT_EQ(Args(p.value().argv.begin() + 1, p.value().argv.end()), Args(want.begin() + 1, want.end()));
            // The plan alone does not show what arrives. The same request is run for real, so the
            // record proves the argument was not split or unquoted on its way to the child.
            Result<pid_t> pid = launcher_->startProgram(part.part, file);
            ASSERT_TRUE(pid.ok()) << pid.error().reason;
            std::optional<Args> rec = awaitRecord(pid.value());
            ASSERT_TRUE(rec) << "the stub left no record";
            EXPECT_EQ(*rec, want);
        }
    }
    // Not a path on a known drive: as it is, still one argument; a missing file
    // keeps its typed name in the directory found.
    for (const auto& [file, want] : std::vector<std::pair<std::string, std::string>>{
             {"Q:\\A B.TXT", "Q:\\A B.TXT"}, {"-x y", "-x y"}, {"", ""}, {"C:\\WORK\\NEW \"1\".TXT", at("@/c/work/NEW \"1\".TXT")}}) {
        // Both elements must be there even for an empty file name, which still becomes an argument
        // of its own, "".
        Result<LaunchPlan> p = launcher_->plan("C:\\BIN\\TOOL", file);
        ASSERT_TRUE(p.ok()) << p.error().reason;
        EXPECT_EQ(p.value().argv, (Args{at("@/c/bin/tool"), want})) << file;
    }
    for (const auto& e : fsys::recursive_directory_iterator(root_))
        EXPECT_NE(e.path().filename(), "pwned") << "a shell ran: " << e.path();
}

TEST_F(LauncherTest, AProgramFileStartsByItsHostPathNeverSplit) {
    // As command lines these would be split at blanks, lose their quotes or turn into options.
    // Here each is the name of a program.
    const char* const programs[] = {"run\" me", "x\" --opt \"y", " blank ", "new\nline", "b;touch pwned"};
    for (const char* n : programs) stub(std::string("c/work/") + n);
    for (const char* n : programs) {
        const std::string file = "C:\\WORK\\" + dospath::upper(n);
        SCOPED_TRACE(file);
        Result<pid_t> pid = launcher_->startProgramFile(file);
        ASSERT_TRUE(pid.ok()) << pid.error().reason;
        std::optional<Args> rec = awaitRecord(pid.value());
        ASSERT_TRUE(rec) << "the stub left no record";
        // The record has one element only: the program's own path and no arguments, so no part of
        // the name was split off.
        EXPECT_EQ(*rec, Args{at("@/c/work/") + n});
    }
    write("c/work/plain.exe", "not runnable\n");
    // The third case holds two existing paths with a blank between them. Since the text is taken
    // as one file name, it is not found, and the error quotes it whole.
    const ErrorCase errors[] = {
        {"C:\\WORK\\PLAIN.EXE", EACCES, "C:\\WORK\\PLAIN.EXE: Permission denied"},
        {"C:\\WORK\\GONE.EXE", ENOENT, "C:\\WORK\\GONE.EXE"},
        {"C:\\BIN\\TOOL C:\\WORK\\A.TXT", ENOENT, "C:\\BIN\\TOOL C:\\WORK\\A.TXT"},
        {"Q:\\TOOL.EXE", ENOENT, "Q:\\TOOL.EXE"},
    };
    for (const ErrorCase& c : errors) {
        Result<pid_t> started = launcher_->startProgramFile(c.line);
        ASSERT_FALSE(started.ok()) << c.line;
        EXPECT_EQ(started.error().code, c.code) << c.line;
        EXPECT_NE(started.error().reason.find(c.reasonPart), std::string::npos) << started.error().reason;
    }
}

TEST_F(LauncherTest, AliasStartsTheFoundPlayerWithoutPlaySwitch) {
    // It is the only player on PATH, so the alias has to settle on it.
    stub("bin/timidity");
    Result<pid_t> pid = launcher_->startProgram("mplayer.exe /play C:\\MUSIC\\SONG.MID", WindowStyle::MinimizedNoFocus);
    ASSERT_TRUE(pid.ok()) << pid.error().reason;
    std::optional<Args> rec = awaitRecord(pid.value());
    ASSERT_TRUE(rec);
    // The plan's argv starts with the bare name "timidity", but a script sees the path it was run
    // from as $0, hence the full path here.
    EXPECT_EQ(*rec, at(Args{"@/bin/timidity", "@/c/music/song.mid"}));
}

// The child reads nothing of ours, keeps none of our descriptors and leads a
// session of its own, so closing the file manager's terminal leaves it alone.
TEST_F(LauncherTest, ChildIsDetached) {
    // The stub tests descriptor 9. If the test runner already had it open, the dup2 below would
    // close the runner's own file.
    if (::fcntl(9, F_GETFD) != -1) GTEST_SKIP() << "descriptor 9 is already in use by the test runner";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // This short line fits into the pipe's buffer, so the write does not block without a reader. A
    // child that inherited our stdin would read it and record "stdin:leaked" instead of end of
    // file.
    ASSERT_EQ(::write(fds[1], "leaked\n", 7), 7);
    ::close(fds[1]);
    // Kept so that the runner's own stdin can be put back after the start.
    const int savedStdin = ::dup(STDIN_FILENO);
    ASSERT_GE(savedStdin, 0);
    ASSERT_EQ(::dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
    ::close(fds[0]);
    const int inherited = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
    ASSERT_GE(inherited, 0);
    // dup2 clears the close-on-exec flag on the copy, so descriptor 9 would reach the child unless
    // the launcher closes it.
    ASSERT_EQ(::dup2(inherited, 9), 9);
    ::close(inherited);

    // The result is checked only after stdin and descriptor 9 are restored. An assertion placed
    // before that would leave the test function and let later tests run with the pipe as stdin.
    Result<pid_t> pid = launcher_->startProgram("C:\\BIN\\TOOL");

    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    ::close(9);

    ASSERT_TRUE(pid.ok()) << pid.error().reason;
    ASSERT_TRUE(awaitRecord(pid.value()));
    // End of file at once and a closed descriptor 9 show that neither of the two set up above got
    // through.
    EXPECT_EQ(envRecord(pid.value()), (Args{"stdin:eof", "fd9:closed"}));
    // Still unreaped (running or a zombie), so its session can be read.
    EXPECT_EQ(::getsid(pid.value()), pid.value());
}

TEST_F(LauncherTest, FinishedChildrenAreReapedWithoutWaiting) {
    Result<pid_t> first = launcher_->startProgram("C:\\BIN\\TOOL");
    ASSERT_TRUE(first.ok()) << first.error().reason;
    // The .done file would be too early a signal, since the stub writes it while still running.
    // Only a child that has already ended can be collected by the next start.
    ASSERT_TRUE(awaitZombie(first.value())) << "first child never finished";

    // The next start reaps the first.
    Result<pid_t> second = launcher_->startProgram("C:\\BIN\\TOOL");
    ASSERT_TRUE(second.ok()) << second.error().reason;
    // State 0 means the entry in /proc is gone, so the child was reaped; a zombie would still show
    // Z.
    EXPECT_EQ(procState(first.value()), 0) << "first child left as a zombie";

    // So does the launcher's end.
    ASSERT_TRUE(awaitZombie(second.value())) << "second child never finished";
    // Destroys the launcher while the test can still look at the child. The reset in TearDown then
    // finds an empty pointer and does nothing.
    launcher_.reset();
    EXPECT_EQ(procState(second.value()), 0) << "second child left as a zombie";
}

}  // namespace
}  // namespace k32
