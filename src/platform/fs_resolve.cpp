#include "platform/fs_resolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>

#include "platform/dospath.h"

namespace k32::fsdetail {

std::string hostJoin(const std::string& dir, std::string_view name) {
    std::string out;
    out.reserve(dir.size() + 1 + name.size());
    out = dir;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

Error ambiguousError(std::string_view name) {
    return Error::custom("\"" + std::string(name) +
                             "\" is ambiguous: the directory holds several names that differ from it only in case",
                         ENOTUNIQ);
}

Error notRegularError(std::string_view name) {
    return Error::custom("\"" + std::string(name) + "\" is not a regular file", EINVAL);
}

unsigned char entryType(mode_t mode) {
    if (S_ISREG(mode)) return DT_REG;
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISLNK(mode)) return DT_LNK;
    return DT_UNKNOWN;
}

int parentFd(const DirIndexCache& index, const Target& t) {
    return t.haveParentSt ? index.dirFd(t.parentHost, t.parentSt) : -1;
}

Place placeOf(const DirIndexCache& index, const Target& t) {
    const int at = parentFd(index, t);
    return at >= 0 ? Place{at, t.entryName().c_str()} : Place{AT_FDCWD, t.host.c_str()};
}

namespace {

constexpr size_t kBatchDirs = 8;

// string_view::rfind goes byte by byte; every look-up asks this twice.
size_t lastBackslash(std::string_view s) {
    const void* at = memrchr(s.data(), '\\', s.size());
    return at ? size_t(static_cast<const char*>(at) - s.data()) : std::string_view::npos;
}

}  // namespace

void Resolver::endBatch() const {
    if (--batchDepth_ == 0) batchDirs_.clear();
}

Result<Target> Resolver::locate(std::string_view dosPath) const {
    // In a run of look-ups in one directory, its index is fetched first,
    // while the path is checked and walked.
    const size_t hintSep = lastBackslash(dosPath);
    const bool sameParent = hintSep != std::string_view::npos && dosPath.substr(0, hintSep) == lastParentDos_;
    const uint32_t hash = sameParent ? index_.prefetch(lastParentHost_, dosPath.substr(hintSep + 1)) : 0;

    if (dosPath.find('\0') != std::string_view::npos)
        return Error::custom("A path cannot hold a NUL character", EINVAL);
    if (!dospath::hasDrive(dosPath))
        return Error::custom("\"" + std::string(dosPath) + "\" does not begin with a drive letter", EINVAL);
    const Drive* drive = drives_.find(dosPath[0]);
    if (!drive)
        return Error::custom(std::string("There is no drive ") + dospath::upperChar(dosPath[0]) + ":", ENODEV);

    std::string normalized;
    std::string_view norm = dosPath;
    if (!dospath::isNormal(dosPath)) norm = normalized = dospath::normalize(dosPath);
    const std::string_view rest = norm.substr(3);
    Target t;
    t.drive = drive->letter;
    struct stat st;  // filled by each stat before it is read
    if (rest.empty()) {
        if (stat(drive->hostRoot.c_str(), &st) != 0) return Error::fromErrno(errno);
        t.root = true;
        t.exists = true;
        t.host = drive->hostRoot;
        t.st = st;
        t.haveSt = true;
        return t;
    }
    // rest is norm without its first three characters.
    const size_t lastSep = normalized.empty() ? hintSep - 3 : lastBackslash(rest);
    const std::string_view last = lastSep == std::string_view::npos ? rest : rest.substr(lastSep + 1);
    // The directory holding the last component, as a drive-letter path ("C:\" for the root).
    const std::string_view parentDos = norm.substr(0, lastSep == std::string_view::npos ? 3 : 3 + lastSep);

    // The stat of `host` once the walk has made one: the index check reuses it.
    struct stat hostSt;  // read only once haveHostSt says a stat filled it
    bool remembered = false;
    if (batchDepth_ > 0) {
        for (BatchDir& dir : batchDirs_) {
            if (dir.dos != parentDos) continue;
            // Our own changes move the index's version; nothing else of ours
            // can have changed the directory since its last check.
            const uint64_t version = index_.version(dir.host);
            if (version == 0 || version != dir.version) {
                if (!index_.statThroughIndex(dir.host, dir.st)) {
                    dir.version = 0;
                    remembered = true;  // but no longer indexed: walked to again
                    break;
                }
            }
            hostSt = dir.st;
            Status found = finish(t, dir.host, &hostSt, last);
            // An index read anew on the way was not current against that
            // stat: the next call makes a fresh one.
            dir.version = index_.version(dir.host) == version ? version : 0;
            if (!found) return found.error();
            return t;
        }
    }
    // The drive's root, until the walk's first step makes a path of its own.
    std::string host;
    const std::string* at = &drive->hostRoot;
    bool haveHostSt = false;
    std::vector<std::string> names;
    std::vector<unsigned char> types;
    for (std::string_view walk = lastSep == std::string_view::npos ? std::string_view() : rest.substr(0, lastSep);
         !walk.empty();) {
        const size_t sep = walk.find('\\');
        const std::string_view part = walk.substr(0, sep);
        walk = sep == std::string_view::npos ? std::string_view() : walk.substr(sep + 1);
        std::string candidate = hostJoin(*at, part);
        if (walk.empty() && sameParent && candidate == lastParentHost_) index_.prefetchName(candidate, hash);
        // The exact name needs no index; only a miss is looked up by folded case.
        if (stat(candidate.c_str(), &st) != 0) {
            if (errno != ENOENT) return Error::fromErrno(errno);
            Result<std::vector<std::string>> matches = index_.lookup(*at, part, haveHostSt ? &hostSt : nullptr, &types);
            if (!matches) return matches.error();
            names = std::move(matches.value());
            if (names.size() > 1) return ambiguousError(part);
            if (names.empty()) return Error::fromErrno(ENOENT);
            candidate = hostJoin(*at, names.front());
            if (stat(candidate.c_str(), &st) != 0) return Error::fromErrno(errno);
        }
        if (!S_ISDIR(st.st_mode)) return Error::fromErrno(ENOTDIR);
        host = std::move(candidate);
        at = &host;
        hostSt = st;
        haveHostSt = true;
    }
    if (at != &host) host = *at;
    if (!sameParent || parentDos != lastParentDos_) {
        lastParentDos_ = parentDos;
        lastParentHost_ = host;
    }
    if (batchDepth_ > 0 && !remembered && batchDirs_.size() < kBatchDirs)
        batchDirs_.push_back(BatchDir{std::string(parentDos), host});
    if (Status found = finish(t, std::move(host), haveHostSt ? &hostSt : nullptr, last); !found) return found.error();
    return t;
}

Status Resolver::finish(Target& t, std::string host, const struct stat* hostSt, std::string_view part) const {
    std::vector<std::string_view>& names = found_;
    std::vector<unsigned char>& types = types_;
    names.clear();
    types.clear();
    std::vector<std::string> looked;  // owns what `names` shows after a look-up that read the directory
    bool exact = false;
    unsigned char type = DT_UNKNOWN;
    if (hostSt && index_.peek(host, *hostSt, part, names, exact, &types)) {
        // A current index answers for the exact name as well as a stat would.
        for (size_t k = 0; exact && k < names.size(); ++k)
            if (names[k] == part) type = types[k];
    } else {
        const std::string candidate = hostJoin(host, part);
        struct stat st;
        exact = lstat(candidate.c_str(), &st) == 0;
        if (exact) {
            type = entryType(st.st_mode);
            t.st = st;
            t.haveSt = true;
        } else {
            if (errno != ENOENT) return Error::fromErrno(errno);
            Result<std::vector<std::string>> matches = index_.lookup(host, part, hostSt, &types);
            if (!matches) return matches.error();
            looked = std::move(matches.value());
            names.assign(looked.begin(), looked.end());
        }
    }
    t.name = std::string(part);
    if (hostSt) t.parentSt = *hostSt;
    t.haveParentSt = hostSt != nullptr;
    if (!exact && names.size() != 1) {
        t.host = hostJoin(host, part);
        t.parentHost = std::move(host);
        t.exists = t.ambiguous = !names.empty();
        t.twins.assign(names.begin(), names.end());
        return Status::success();
    }
    if (exact) {
        t.diskName = t.name;
    } else {
        t.diskName = std::string(names.front());
        type = types.front();
    }
    t.diskType = type;
    t.host = hostJoin(host, t.diskName);
    t.parentHost = std::move(host);
    t.exists = true;
    return Status::success();
}

Result<Target> Resolver::locateExisting(std::string_view dosPath) const {
    Result<Target> t = locate(dosPath);
    if (!t) return t;
    if (t.value().ambiguous) return ambiguousError(t.value().name);
    if (!t.value().exists) return Error::fromErrno(ENOENT);
    return t;
}

Result<std::pair<Target, Target>> Resolver::locateFromTo(std::string_view from, std::string_view to) const {
    Result<Target> src = locateExisting(from);
    if (!src) return src.error();
    Result<Target> dst = locate(to);
    // The source is there; what is missing is the target's directory, and a
    // bare "No such file or directory" would seem to speak of the source.
    if (!dst && dst.error().code == ENOENT)
        return Error::custom("The directory " + dospath::parent(dospath::normalize(to)) + " does not exist", ENOENT);
    if (!dst) return dst.error();
    return std::pair<Target, Target>(std::move(src).value(), std::move(dst).value());
}

std::string Resolver::dosPath(const Target& t) const {
    std::string out = dospath::rootOf(t.drive);
    const Drive* drive = drives_.find(t.drive);
    if (t.root || !drive) return out;
    // Every component below the root is a name as on disk (or the typed last
    // one), and none holds a backslash: the host path's tail says it all.
    const std::string& root = drive->hostRoot;
    const size_t start = root.size() + (root.empty() || root.back() != '/' ? 1 : 0);
    if (start >= t.host.size()) return out;
    out.append(t.host, start);
    for (size_t i = 3; i < out.size(); ++i)
        if (out[i] == '/') out[i] = '\\';
    return out;
}

}  // namespace k32::fsdetail
