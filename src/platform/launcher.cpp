#include "platform/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dospath.h"
#include "platform/filesys.h"

extern char** environ;

namespace k32 {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// An absolute drive-letter path ("C:\..."), the only form the windows hand over.
bool looksLikeDosPath(std::string_view s) { return dospath::hasDrive(s) && s.size() >= 3 && s[2] == '\\'; }

Error namedError(int err, std::string_view name) {
    return Error::custom(std::string(name) + ": " + Error::fromErrno(err).reason, err);
}

// Whether `path` is something execve can run: a regular file with an execute
// bit for us. Root passes access(X_OK) on any file with one x bit, as execve does.
Status checkExecutable(const std::string& path, std::string_view shownName) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return namedError(errno, shownName);
    if (!S_ISREG(st.st_mode)) return namedError(EACCES, shownName);
    if (::access(path.c_str(), X_OK) != 0) return namedError(errno, shownName);
    return Status::success();
}

std::string searchPath() {
    if (const char* p = std::getenv("PATH")) return p;
    // What execvp falls back on when PATH is unset.
    size_t n = ::confstr(_CS_PATH, nullptr, 0);
    if (n == 0) return "/usr/bin:/bin";
    std::string buf(n, '\0');
    ::confstr(_CS_PATH, buf.data(), n);
    buf.resize(n - 1);
    return buf;
}

// The first executable `name` along PATH, skipping entries that exist but
// cannot run (as execvp does). EACCES when only such entries were found.
Result<std::string> findOnPath(std::string_view name) {
    const std::string path = searchPath();
    bool sawUnrunnable = false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) dir = ".";  // an empty entry means the working directory
        std::string candidate = dir + "/" + std::string(name);
        struct stat st;
        if (::stat(candidate.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        sawUnrunnable = true;
    }
    if (sawUnrunnable) return namedError(EACCES, name);
    return Error::custom(std::string(name) + ": not found on PATH", ENOENT);
}

}  // namespace

Launcher::Launcher(const FileSystem& fs) : fs_(fs) {
    aliases_ = {
        {"notepad.exe",
         {"gnome-text-editor", "gedit", "mousepad", "kate", "kwrite", "pluma", "xed", "featherpad", "leafpad",
          "xdg-open"}},
        {"wordpad.exe", {"lowriter", "libreoffice --writer", "abiword", "xdg-open"}},
        // fluidsynth would otherwise wait on its command shell after the song.
        {"mplayer.exe", {"timidity", "fluidsynth -i", "wildmidi", "xdg-open"}},
    };
}

Launcher::~Launcher() { reapFinished(); }

std::vector<std::string> Launcher::splitCommandLine(std::string_view commandLine) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;  // also true for an argument that is so far only ""
    bool quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (isBlank(c) && !quoted) {
            if (inArgument) {
                args.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) args.push_back(std::move(current));
    return args;
}

void Launcher::setAliasCandidates(std::string alias, std::vector<std::string> programs) {
    for (auto& [name, candidates] : aliases_) {
        if (dospath::iequals(name, alias)) {
            candidates = std::move(programs);
            return;
        }
    }
    aliases_.emplace_back(std::move(alias), std::move(programs));
}

Result<std::string> Launcher::programFile(std::string_view dosPath) const {
    const std::string given(dosPath);
    if (!dospath::hasDrive(given) || !fs_.drives().find(dospath::driveLetter(given)))
        return Error::custom(given + ": no such drive", ENOENT);
    Result<Resolved> r = fs_.resolve(given);
    if (!r) return Error::custom(given + ": " + r.error().reason, r.error().code);
    if (!r.value().exists) return namedError(ENOENT, given);
    if (Status s = checkExecutable(r.value().host, given); !s) return s.error();
    return std::move(r.value().host);
}

std::string Launcher::hostArgument(std::string arg) const {
    if (looksLikeDosPath(arg) && fs_.drives().find(dospath::driveLetter(arg))) {
        if (Result<Resolved> r = fs_.resolve(arg)) return std::move(r.value().host);
        // A missing directory on the way: hand over the path as typed.
        if (auto lexical = fs_.drives().toHostLexical(arg)) return *lexical;
    }
    return arg;
}

Result<LaunchPlan> Launcher::plan(std::string_view programPart) const {
    return plan(splitCommandLine(programPart), std::nullopt);
}

Result<LaunchPlan> Launcher::plan(std::string_view programPart, std::string_view file) const {
    return plan(splitCommandLine(programPart), file);
}

Result<LaunchPlan> Launcher::plan(std::vector<std::string> words, std::optional<std::string_view> file) const {
    if (words.empty()) return Error::custom("No program given", EINVAL);

    const std::string& given = words.front();
    LaunchPlan out;
    std::vector<std::string> rest(words.begin() + 1, words.end());

    const std::vector<std::string>* candidates = nullptr;
    for (const auto& [name, list] : aliases_) {
        if (dospath::iequals(name, given)) {
            candidates = &list;
            break;
        }
    }

    if (candidates) {
        if (dospath::iequals(given, "mplayer.exe")) {
            std::erase_if(rest, [](const std::string& a) { return dospath::iequals(a, "/play"); });
        }
        std::string tried;
        for (const std::string& candidate : *candidates) {
            std::vector<std::string> lead = splitCommandLine(candidate);
            if (lead.empty()) continue;
            Result<std::string> found = findOnPath(lead.front());
            if (found) {
                out.program = std::move(found).value();
                out.argv = std::move(lead);
                break;
            }
            if (!tried.empty()) tried += ", ";
            tried += lead.front();
        }
        if (out.program.empty()) {
            return Error::custom(given + ": none of " + (tried.empty() ? std::string("its programs") : tried) +
                                     " found on PATH",
                                 ENOENT);
        }
    } else if (dospath::hasDrive(given)) {
        Result<LaunchPlan> own = planProgramFile(given);
        if (!own) return own;
        out = std::move(own).value();
    } else if (given.find('/') != std::string::npos) {
        // A host path, as a Linux association line may hold.
        if (Status s = checkExecutable(given, given); !s) return s.error();
        out.program = given;
        out.argv.push_back(given);
    } else {
        Result<std::string> found = findOnPath(given);
        if (!found) return found.error();
        out.program = std::move(found).value();
        out.argv.push_back(given);
    }

    for (std::string& arg : rest) out.argv.push_back(hostArgument(std::move(arg)));
    if (file) out.argv.push_back(hostArgument(std::string(*file)));
    return out;
}

Result<LaunchPlan> Launcher::planProgramFile(std::string_view dosPath) const {
    Result<std::string> program = programFile(dosPath);
    if (!program) return program.error();
    LaunchPlan out;
    out.program = std::move(program).value();
    out.argv.push_back(out.program);
    return out;
}

// No portable way exists to ask for a minimized window without focus; the
// program starts normally and the desktop decides.
Result<pid_t> Launcher::startProgram(std::string_view programPart, WindowStyle) {
    return start(programPart, std::nullopt);
}

Result<pid_t> Launcher::startProgram(std::string_view programPart, std::string_view file, WindowStyle) {
    return start(programPart, file);
}

Result<pid_t> Launcher::start(std::string_view programPart, std::optional<std::string_view> file) {
    std::vector<std::string> words = splitCommandLine(programPart);
    // Name the program as the windows typed it, not as it was found.
    const std::string shown = words.empty() ? std::string() : words.front();
    return spawn(plan(std::move(words), file), shown);
}

Result<pid_t> Launcher::startProgramFile(std::string_view dosPath, WindowStyle) {
    return spawn(planProgramFile(dosPath), dosPath);
}

Result<pid_t> Launcher::spawn(const Result<LaunchPlan>& planned, std::string_view shown) {
    reapFinished();
    if (!planned) return planned.error();
    const LaunchPlan& p = planned.value();

    std::vector<char*> argv;
    argv.reserve(p.argv.size() + 1);
    for (const std::string& a : p.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (int err = posix_spawn_file_actions_init(&actions)) return namedError(err, shown);
    if (int err = posix_spawnattr_init(&attr)) {
        posix_spawn_file_actions_destroy(&actions);
        return namedError(err, shown);
    }

    // The child must not read our terminal or keep our files, sockets or pipes
    // open, and must outlive us without taking our signals.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    int err = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!err) err = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!err) err = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (!err) err = posix_spawnattr_setsigmask(&attr, &none);
    if (!err) err = posix_spawnattr_setsigdefault(&attr, &all);

    pid_t pid = -1;
    if (!err) err = posix_spawn(&pid, p.program.c_str(), &actions, &attr, argv.data(), environ);

    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (err) return namedError(err, shown);

    children_.push_back(pid);
    return pid;
}

void Launcher::reapFinished() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        // ECHILD: someone else reaped it; nothing left to wait for.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace k32
