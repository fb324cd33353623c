#include "platform/fs_resolve.h"

#include <dirent.h>

#include "platform/dospath.h"

namespace k32::fsdetail {

std::string hostJoin(const std::string& dir, std::string_view name) {
    std::string out = dir;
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

Result<Target> Resolver::locate(std::string_view dosPath) const {
    if (dosPath.find('\0') != std::string_view::npos)
        return Error::custom("A path cannot hold a NUL character", EINVAL);
    if (!dospath::hasDrive(dosPath))
        return Error::custom("\"" + std::string(dosPath) + "\" does not begin with a drive letter", EINVAL);
    const Drive* drive = drives_.find(dosPath[0]);
    if (!drive)
        return Error::custom(std::string("There is no drive ") + dospath::upperChar(dosPath[0]) + ":", ENODEV);

    const std::string norm = dospath::normalize(dosPath);
    std::vector<std::string_view> parts;
    for (std::string_view rest = std::string_view(norm).substr(3); !rest.empty();) {
        const size_t sep = rest.find('\\');
        parts.push_back(rest.substr(0, sep));
        if (sep == std::string_view::npos) break;
        rest.remove_prefix(sep + 1);
    }

    Target t;
    t.drive = drive->letter;
    std::string host = drive->hostRoot;
    struct stat st {};
    if (parts.empty()) {
        if (stat(host.c_str(), &st) != 0) return Error::fromErrno(errno);
        t.root = true;
        t.exists = true;
        t.host = host;
        t.st = st;
        t.haveSt = true;
        return t;
    }
    // The stat of `host` once the walk has made one: the index check reuses it.
    struct stat hostSt {};
    bool haveHostSt = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::string_view part = parts[i];
        std::string candidate = hostJoin(host, part);
        std::vector<std::string> names;
        std::vector<unsigned char> types;
        bool exact = false;
        unsigned char type = DT_UNKNOWN;
        if (last && haveHostSt && index_.peek(host, hostSt, part, names, exact, &types)) {
            // A current index answers for the exact name as well as a stat would.
            for (size_t k = 0; exact && k < names.size(); ++k)
                if (names[k] == part) type = types[k];
        } else {
            // The exact name needs no index; only a miss is looked up by folded case.
            exact = (last ? lstat(candidate.c_str(), &st) : stat(candidate.c_str(), &st)) == 0;
            if (exact && last) {
                type = entryType(st.st_mode);
                t.st = st;
                t.haveSt = true;
            }
            if (!exact) {
                if (errno != ENOENT) return Error::fromErrno(errno);
                Result<std::vector<std::string>> matches =
                    index_.lookup(host, part, haveHostSt ? &hostSt : nullptr, &types);
                if (!matches) return matches.error();
                names = std::move(matches.value());
            }
        }
        std::string found;
        if (exact) {
            found = std::string(part);
        } else {
            if (names.size() > 1 && !last) return ambiguousError(part);
            if (names.empty() && !last) return Error::fromErrno(ENOENT);
            if (names.size() != 1) {
                t.parentHost = host;
                t.name = std::string(part);
                t.host = std::move(candidate);
                t.exists = t.ambiguous = !names.empty();
                t.twins = std::move(names);
                t.parentSt = hostSt;
                t.haveParentSt = haveHostSt;
                return t;
            }
            found = std::move(names.front());
            type = types.front();
            candidate = hostJoin(host, found);
            if (!last && stat(candidate.c_str(), &st) != 0) return Error::fromErrno(errno);
        }
        if (!last) {
            if (!S_ISDIR(st.st_mode)) return Error::fromErrno(ENOTDIR);
            host = std::move(candidate);
            hostSt = st;
            haveHostSt = true;
            continue;
        }
        t.parentHost = std::move(host);
        t.name = std::string(part);
        t.diskName = std::move(found);
        t.diskType = type;
        t.host = std::move(candidate);
        t.exists = true;
        t.parentSt = hostSt;
        t.haveParentSt = haveHostSt;
        return t;
    }
    return t;  // not reached: the loop returns at the last component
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
