#include "prefs/appfiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/wholefile.h"
#include "prefs/associations.h"

namespace k32::appfiles {

namespace {

constexpr const char* kName = "korvo32";

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string parentOf(const std::string& dir) {
    const auto slash = dir.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return dir.substr(0, slash);
}

std::string baseName(const std::string& dir) {
    const auto slash = dir.find_last_of('/');
    return slash == std::string::npos ? dir : dir.substr(slash + 1);
}

bool isDirectory(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The XDG rules say a relative path in these variables is to be ignored.
bool usable(const std::string& path) { return !path.empty() && path.front() == '/'; }

// mkdir -p, each new level private to the user.
Status makeDirectories(const std::string& dir) {
    std::vector<std::string> missing;
    for (std::string d = dir; !isDirectory(d); d = parentOf(d)) {
        missing.push_back(d);
        if (d == "/") break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) == 0) continue;
        const int err = errno;
        // Someone else may have made it meanwhile; a file of that name is no good.
        if (err == EEXIST && isDirectory(*it)) continue;
        return Error::fromErrno(err == EEXIST ? ENOTDIR : err);
    }
    return Status::success();
}

Status seed(const std::string& from, const std::string& to) {
    struct stat st{};
    // Anything already there under that name is the user's, even a dangling link.
    if (::lstat(to.c_str(), &st) == 0) return Status::success();
    if (errno != ENOENT) return Error::fromErrno(errno);
    auto contents = wholefile::read(from, associations::kMaxFileBytes);
    if (!contents) {
        // No default shipped: the program runs without associations, as it
        // would with a deleted file.
        if (contents.error().code == ENOENT) return Status::success();
        return contents.error();
    }
    // Through a temporary file and a rename: an interrupted copy never leaves
    // half a list that would then never be replaced.
    return wholefile::replace(to, contents.value().bytes).status;
}

}  // namespace

Environment Environment::current() {
    Environment env;
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) env.xdgConfigHome = v;
    if (const char* v = std::getenv("HOME")) env.home = v;
    if (env.home.empty()) {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buf(size > 0 ? std::size_t(size) : std::size_t(16384));
        struct passwd pw{};
        struct passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
            env.home = found->pw_dir;
    }
    return env;
}

ProgramDir ProgramDir::probe(const std::string& hostDir) {
    ProgramDir p;
    p.hostDir = withoutTrailingSlashes(hostDir);
    p.installedLayout = baseName(p.hostDir) == "bin" && isDirectory(join(parentOf(p.hostDir), "share/korvo32"));
    // The effective ids decide what the program itself may do; creating a
    // file needs search permission too.
    p.writable = ::faccessat(AT_FDCWD, p.hostDir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    return p;
}

Place choose(const ProgramDir& program, const Environment& env) {
    Place place;
    const std::string programDir = withoutTrailingSlashes(program.hostDir);
    if (!program.installedLayout && program.writable) {
        place.mode = Mode::Portable;
        place.dir = programDir;
        return place;
    }
    place.mode = Mode::Installed;
    std::string base;
    if (usable(env.xdgConfigHome))
        base = withoutTrailingSlashes(env.xdgConfigHome);
    else if (usable(env.home))
        base = join(withoutTrailingSlashes(env.home), ".config");
    if (!base.empty()) place.dir = join(base, kName);
    place.seedFrom = program.installedLayout
                         ? join(join(parentOf(programDir), "share/korvo32"), associations::kFileName)
                         : join(programDir, associations::kFileName);
    return place;
}

Place locate(const std::string& exeHostDir, const Environment& env) {
    return choose(ProgramDir::probe(exeHostDir), env);
}

Status prepare(const Place& place) {
    if (place.mode == Mode::Portable) return Status::success();
    if (place.dir.empty())
        return Error::custom(
            "Korvo32 keeps its settings in your home directory, but neither XDG_CONFIG_HOME nor HOME names one.");
    if (Status s = makeDirectories(place.dir); !s)
        return Error::custom("Korvo32 cannot create its settings directory " + place.dir + ": " + s.error().reason + ".",
                             s.error().code);
    const std::string dat = join(place.dir, associations::kFileName);
    if (Status s = seed(place.seedFrom, dat); !s)
        return Error::custom("Korvo32 cannot copy the default associations file " + place.seedFrom + " to " + dat +
                                 ": " + s.error().reason + ".",
                             s.error().code);
    return Status::success();
}

std::string describe(const Place& place) {
    return (place.mode == Mode::Portable ? "The program's directory " : "The settings directory ") + place.dir;
}

}  // namespace k32::appfiles
