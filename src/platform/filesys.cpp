#include "platform/filesys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dospath.h"
#include "platform/fs_attr.h"
#include "platform/fs_copy.h"
#include "platform/fs_dirindex.h"
#include "platform/fs_dirents.h"

namespace k32 {

using fsdetail::DirIndexCache;

struct FileSystem::Cache {
    DirIndexCache index;
};

namespace {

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

Error sameFileError() { return Error::custom("Source and target are the same file", EINVAL); }

bool isDotName(std::string_view name) { return !name.empty() && name.front() == '.'; }

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now so that a late write error (network file systems) is seen.
    int closeNow() {
        const int rc = close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

}  // namespace

// Where a drive-letter path lands on the host, component by component.
struct FileSystem::Target {
    std::string parentHost;  // directory holding the last component ("" for a root)
    std::string name;        // last component as typed ("" for a root)
    std::string diskName;    // last component as on disk, when it exists and is not ambiguous
    std::string host;        // parentHost + diskName, or + name when missing or ambiguous
    std::vector<std::string> twins;  // the folded candidates of an ambiguous last component
    bool exists = false;
    bool ambiguous = false;
    bool root = false;

    std::string existingHost(size_t twin) const { return hostJoin(parentHost, twins[twin]); }
};

FileSystem::FileSystem(DriveTable drives) : drives_(std::move(drives)), cache_(std::make_unique<Cache>()) {}

FileSystem::~FileSystem() = default;

void FileSystem::dropCaches() const { cache_->index.clear(); }

void FileSystem::changed(const std::string& hostDir) const {
    if (!hostDir.empty()) cache_->index.invalidate(hostDir);
}

Result<FileSystem::Target> FileSystem::locate(std::string_view dosPath) const {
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
    std::string host = drive->hostRoot;
    struct stat st {};
    if (parts.empty()) {
        if (stat(host.c_str(), &st) != 0) return Error::fromErrno(errno);
        t.root = true;
        t.exists = true;
        t.host = host;
        return t;
    }
    // The stat of `host` once the walk has made one: the index check reuses it.
    struct stat hostSt {};
    bool haveHostSt = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::string_view part = parts[i];
        std::string candidate = hostJoin(host, part);
        // The exact name needs no index; only a miss is looked up by folded case.
        int rc;
        if (last) {
            const int dirFd = haveHostSt ? cache_->index.dirFd(host, hostSt) : -1;
            rc = dirFd >= 0 ? fstatat(dirFd, candidate.c_str() + candidate.size() - part.size(), &st,
                                      AT_SYMLINK_NOFOLLOW)
                            : lstat(candidate.c_str(), &st);
        } else {
            rc = stat(candidate.c_str(), &st);
        }
        std::string found;
        if (rc == 0) {
            found = std::string(part);
        } else {
            if (errno != ENOENT) return Error::fromErrno(errno);
            Result<std::vector<std::string>> matches =
                cache_->index.lookup(host, part, haveHostSt ? &hostSt : nullptr);
            if (!matches) return matches.error();
            std::vector<std::string>& names = matches.value();
            if (names.size() > 1) {
                if (!last) return ambiguousError(part);
                t.parentHost = host;
                t.name = std::string(part);
                t.host = std::move(candidate);
                t.twins = std::move(names);
                t.exists = true;
                t.ambiguous = true;
                return t;
            }
            if (names.empty()) {
                if (!last) return Error::fromErrno(ENOENT);
                t.parentHost = host;
                t.name = std::string(part);
                t.host = std::move(candidate);
                return t;
            }
            found = std::move(names.front());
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
        t.host = std::move(candidate);
        t.exists = true;
        return t;
    }
    return t;  // not reached: the loop returns at the last component
}

Result<FileSystem::Target> FileSystem::locateExisting(std::string_view dosPath) const {
    Result<Target> t = locate(dosPath);
    if (!t) return t;
    if (t.value().ambiguous) return ambiguousError(t.value().name);
    if (!t.value().exists) return Error::fromErrno(ENOENT);
    return t;
}

Result<Resolved> FileSystem::resolve(std::string_view dosPath) const {
    Result<Target> t = locate(dosPath);
    if (!t) return t.error();
    Resolved r;
    r.host = std::move(t.value().host);
    r.exists = t.value().exists;
    r.ambiguous = t.value().ambiguous;
    r.diskName = std::move(t.value().diskName);
    return r;
}

Result<std::string> FileSystem::hostPath(std::string_view dosPath) const {
    Result<Target> t = locateExisting(dosPath);
    if (!t) return t.error();
    return std::move(t.value().host);
}

Result<std::string> FileSystem::findName(std::string_view dosDir, std::string_view name) const {
    if (name.empty() || name.find_first_of("\\/") != std::string_view::npos)
        return Error::custom("\"" + std::string(name) + "\" is not a file name", EINVAL);
    Result<Target> dir = locateExisting(dosDir);
    if (!dir) return dir.error();
    Result<Target> t = locate(dospath::join(dospath::normalize(dosDir), name));
    if (!t) return t.error();
    if (t.value().ambiguous) return ambiguousError(name);
    return std::move(t.value().diskName);
}

bool FileSystem::isAmbiguous(std::string_view dosDir, std::string_view name) const {
    Result<Target> t = locate(dospath::join(dospath::normalize(dosDir), name));
    return t && t.value().ambiguous;
}

bool FileSystem::isKind(std::string_view dosPath, bool wantDir) const {
    Result<Target> t = locate(dosPath);
    if (!t || !t.value().exists) return false;
    auto kindOk = [&](const std::string& host) {
        struct stat st {};
        return stat(host.c_str(), &st) == 0 && (wantDir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
    };
    if (!t.value().ambiguous) return kindOk(t.value().host);
    for (size_t i = 0; i < t.value().twins.size(); ++i)
        if (kindOk(t.value().existingHost(i))) return true;
    return false;
}

bool FileSystem::dirExists(std::string_view dosPath) const { return isKind(dosPath, true); }

bool FileSystem::fileExists(std::string_view dosPath) const { return isKind(dosPath, false); }

Result<std::vector<FileEntry>> FileSystem::listFiles(std::string_view dosDir, const Pattern& pattern,
                                                      const ListFilters& filters) const {
    Result<Target> dir = locateExisting(dosDir);
    if (!dir) return dir.error();
    const Fd fd(open(dir.value().host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok()) return Error::fromErrno(errno);

    // Hidden and system live in an extended attribute; read it only for a
    // filter that is off, and stop asking once the file system says it has none.
    bool readAttrs = !filters.hidden || !filters.system;

    std::vector<FileEntry> out;
    Status status = fsdetail::forEachEntry(fd.get(), [&](const char* name, size_t len, unsigned char type) {
        if (type == DT_DIR || type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK) return;
        const std::string_view nameView(name, len);
        if (nameView.find('\\') != std::string_view::npos) return;
        if (!pattern.matches(nameView)) return;
        if (!filters.hidden && name[0] == '.') return;
        struct stat st {};
        if (fstatat(fd.get(), name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return;
        if (!filters.readOnly && !(st.st_mode & S_IWUSR)) return;
        if (readAttrs) {
            bool unsupported = false;
            const int attrs = fsdetail::readDosAttribAt(fd.get(), dir.value().host, name, &unsupported);
            if (unsupported) readAttrs = false;
            if (!filters.hidden && (attrs & AttrHidden)) return;
            if (!filters.system && (attrs & AttrSystem)) return;
        }
        out.push_back(FileEntry{std::string(nameView), uint64_t(st.st_size)});
    });
    if (!status) return status.error();
    fsdetail::sortByName(out, [](const FileEntry& e) -> std::string_view { return e.name; });
    return out;
}

Result<std::vector<std::string>> FileSystem::listDirs(std::string_view dosDir) const {
    Result<Target> dir = locateExisting(dosDir);
    if (!dir) return dir.error();
    const Fd fd(open(dir.value().host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok()) return Error::fromErrno(errno);
    std::vector<std::string> out;
    Status status = fsdetail::forEachEntry(fd.get(), [&](const char* name, size_t len, unsigned char type) {
        if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) return;
        const std::string_view nameView(name, len);
        if (nameView == "." || nameView == ".." || nameView.find('\\') != std::string_view::npos) return;
        if (type != DT_DIR) {
            struct stat st {};
            if (fstatat(fd.get(), name, &st, 0) != 0 || !S_ISDIR(st.st_mode)) return;
        }
        out.emplace_back(nameView);
    });
    if (!status) return status.error();
    fsdetail::sortByName(out, [](const std::string& n) -> std::string_view { return n; });
    return out;
}

Result<uint64_t> FileSystem::fileLen(std::string_view dosPath) const {
    Result<Target> t = locateExisting(dosPath);
    if (!t) return t.error();
    struct stat st {};
    if (stat(t.value().host.c_str(), &st) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(st.st_mode)) return Error::fromErrno(EISDIR);
    return uint64_t(st.st_size);
}

uint64_t FileSystem::sumLengths(std::string_view dosDir, const std::vector<std::string>& names) const {
    Result<Target> dir = locateExisting(dosDir);
    if (!dir) return 0;
    const Fd fd(open(dir.value().host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok()) return 0;
    uint64_t total = 0;
    for (const std::string& name : names) {
        struct stat st {};
        if (name.find('/') == std::string::npos && fstatat(fd.get(), name.c_str(), &st, 0) == 0 &&
            S_ISREG(st.st_mode))
            total += uint64_t(st.st_size);
    }
    return total;
}

Result<std::time_t> FileSystem::fileDateTime(std::string_view dosPath) const {
    Result<Target> t = locateExisting(dosPath);
    if (!t) return t.error();
    struct stat st {};
    if (stat(t.value().host.c_str(), &st) != 0) return Error::fromErrno(errno);
    return std::time_t(st.st_mtime);
}

Result<int> FileSystem::getAttr(std::string_view dosPath) const {
    Result<Target> t = locateExisting(dosPath);
    if (!t) return t.error();
    const Target& target = t.value();
    struct stat st {};
    if (stat(target.host.c_str(), &st) != 0) return Error::fromErrno(errno);
    bool unsupported = false;
    // Read-only comes from the permission bits alone, whatever the attribute says.
    int attrs = fsdetail::readDosAttrib(target.host.c_str(), &unsupported) & ~AttrReadOnly & 0xFFFF;
    if (!(st.st_mode & S_IWUSR)) attrs |= AttrReadOnly;
    if (isDotName(target.diskName)) attrs |= AttrHidden;
    if (S_ISDIR(st.st_mode)) attrs |= fsdetail::kAttrDirectory;
    return attrs;
}

Status FileSystem::setAttr(std::string_view dosPath, int attrs) {
    Result<Target> t = locateExisting(dosPath);
    if (!t) return t.error();
    const Target& target = t.value();
    const char* host = target.host.c_str();
    struct stat st {};
    if (stat(host, &st) != 0) return Error::fromErrno(errno);

    if (isDotName(target.diskName) && !(attrs & AttrHidden))
        return Error::custom("\"" + target.diskName + "\" begins with a dot, so it is always hidden", EINVAL);

    bool unsupported = false;
    const int stored = fsdetail::readDosAttrib(host, &unsupported, /*present=*/nullptr);
    const int storedBits = stored & (AttrHidden | AttrSystem | AttrArchive);
    int wanted = attrs & (AttrHidden | AttrSystem | AttrArchive);
    // A dot name is hidden already; it needs no attribute for that.
    if (isDotName(target.diskName) && !(storedBits & AttrHidden)) wanted &= ~AttrHidden;
    const bool attrChange = wanted != storedBits;
    if (attrChange && unsupported)
        return Error::custom("This drive cannot store the hidden, system and archive attributes", ENOTSUP);

    const bool readOnlyNow = !(st.st_mode & S_IWUSR);
    const bool readOnlyWanted = attrs & AttrReadOnly;
    // A read-only file may refuse its attribute being written, so write
    // permission is given back before and taken away after.
    if (readOnlyNow && !readOnlyWanted && chmod(host, (st.st_mode & 07777) | S_IWUSR) != 0)
        return Error::fromErrno(errno);
    if (attrChange) {
        Status s = fsdetail::writeDosAttrib(host, (stored & ~(AttrHidden | AttrSystem | AttrArchive)) | wanted);
        if (!s) return s;
    }
    if (!readOnlyNow && readOnlyWanted && chmod(host, st.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        return Error::fromErrno(errno);
    return Status::success();
}

Status FileSystem::copyFile(std::string_view src, std::string_view dst, Replace replace) {
    Result<Target> from = locateExisting(src);
    if (!from) return from.error();
    Result<Target> to = locate(dst);
    if (!to) return to.error();
    const Target& s = from.value();
    const Target& d = to.value();

    struct stat sst {};
    if (stat(s.host.c_str(), &sst) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(sst.st_mode)) return Error::fromErrno(EISDIR);
    if (d.root) return Error::fromErrno(EISDIR);

    if (!d.exists) {
        Status st = fsdetail::copyToNew(s.host, d.host, /*syncData=*/false);
        changed(d.parentHost);
        return st;
    }
    if (d.ambiguous) {
        for (size_t i = 0; i < d.twins.size(); ++i)
            if (fsdetail::sameFile(sst, d.existingHost(i))) return sameFileError();
        return replace == Replace::Never ? Error::fromErrno(EEXIST) : ambiguousError(d.name);
    }
    if (fsdetail::sameFile(sst, d.host)) return sameFileError();
    if (replace == Replace::Never) return Error::fromErrno(EEXIST);
    Status ok = fsdetail::checkReplaceable(d.host);
    if (!ok) return ok;
    Status st = fsdetail::copyOver(s.host, d.parentHost, d.host, /*syncData=*/false);
    changed(d.parentHost);
    return st;
}

Status FileSystem::moveFile(std::string_view src, std::string_view dst, Replace replace) {
    Result<Target> from = locateExisting(src);
    if (!from) return from.error();
    Result<Target> to = locate(dst);
    if (!to) return to.error();
    const Target& s = from.value();
    const Target& d = to.value();

    struct stat sst {};
    if (stat(s.host.c_str(), &sst) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(sst.st_mode)) return Error::fromErrno(EISDIR);
    if (s.root || d.root) return Error::fromErrno(EISDIR);

    std::string target = d.host;
    if (d.exists) {
        if (d.ambiguous) {
            for (size_t i = 0; i < d.twins.size(); ++i)
                if (fsdetail::sameFile(sst, d.existingHost(i))) return sameFileError();
            return replace == Replace::Never ? Error::fromErrno(EEXIST) : ambiguousError(d.name);
        }
        if (d.parentHost == s.parentHost && d.diskName == s.diskName) {
            // The target is this very entry: a move can only change its case.
            if (d.name == s.diskName) return sameFileError();
            return renameEntry(src, dst, /*wantDir=*/false);
        }
        if (fsdetail::sameFile(sst, d.host)) return sameFileError();
        if (replace == Replace::Never) return Error::fromErrno(EEXIST);
        Status ok = fsdetail::checkReplaceable(d.host);
        if (!ok) return ok;
        if (rename(s.host.c_str(), d.host.c_str()) == 0) {
            changed(s.parentHost);
            changed(d.parentHost);
            return Status::success();
        }
        if (errno != EXDEV) return Error::fromErrno(errno);
        Status copied = fsdetail::copyOver(s.host, d.parentHost, d.host, /*syncData=*/true);
        changed(d.parentHost);
        if (!copied) return copied;
    } else {
        const int rc = fsdetail::renameNoReplace(s.host, target);
        if (rc == 0) {
            changed(s.parentHost);
            changed(d.parentHost);
            return Status::success();
        }
        if (rc != EXDEV) return Error::fromErrno(rc);
        Status copied = fsdetail::copyToNew(s.host, target, /*syncData=*/true);
        changed(d.parentHost);
        if (!copied) return copied;
    }
    // The copy is on disk; only now may the source go.
    if (unlink(s.host.c_str()) != 0) return Error::fromErrno(errno);
    changed(s.parentHost);
    return Status::success();
}

Status FileSystem::deleteFile(std::string_view dosPath) {
    Result<Target> t = locateExisting(dosPath);
    if (!t) return t.error();
    const Target& target = t.value();
    if (target.root) return Error::fromErrno(EISDIR);
    struct stat st {};
    if (lstat(target.host.c_str(), &st) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(st.st_mode)) return Error::fromErrno(EISDIR);
    // A link is judged by the file it shows in the list.
    struct stat shown {};
    if (stat(target.host.c_str(), &shown) == 0 && S_ISREG(shown.st_mode) && !(shown.st_mode & S_IWUSR))
        return Error::fromErrno(EACCES);
    if (unlink(target.host.c_str()) != 0) return Error::fromErrno(errno);
    changed(target.parentHost);
    return Status::success();
}

Status FileSystem::renameEntry(std::string_view from, std::string_view to, bool wantDir) {
    Result<Target> src = locateExisting(from);
    if (!src) return src.error();
    Result<Target> dst = locate(to);
    if (!dst) return dst.error();
    const Target& s = src.value();
    const Target& d = dst.value();
    if (s.root || d.root) return Error::fromErrno(EBUSY);

    struct stat st {};
    if (lstat(s.host.c_str(), &st) != 0) return Error::fromErrno(errno);
    const bool isDir = S_ISDIR(st.st_mode);
    if (wantDir && !isDir) return Error::fromErrno(ENOTDIR);
    if (!wantDir && isDir) return Error::fromErrno(EISDIR);

    if (d.exists) {
        // Another entry holds the name in some case: never replace it.
        if (d.ambiguous || d.parentHost != s.parentHost || d.diskName != s.diskName)
            return Error::fromErrno(EEXIST);
        if (d.name == s.diskName) return Status::success();
        // Only the case changes. The folded name is this entry's own, so the
        // typed name is free as an exact name.
    }
    const std::string target = hostJoin(d.parentHost, d.name);
    // A case change renames the entry onto itself; on a case-insensitive file
    // system the no-replace form would see the target as taken.
    const int rc = d.exists ? (rename(s.host.c_str(), target.c_str()) == 0 ? 0 : errno)
                            : fsdetail::renameNoReplace(s.host, target);
    changed(s.parentHost);
    changed(d.parentHost);
    if (rc != 0) return Error::fromErrno(rc);
    return Status::success();
}

Status FileSystem::renameFile(std::string_view from, std::string_view to) { return renameEntry(from, to, false); }

Status FileSystem::renameDir(std::string_view from, std::string_view to) { return renameEntry(from, to, true); }

Status FileSystem::makeDir(std::string_view dosPath) {
    Result<Target> t = locate(dosPath);
    if (!t) return t.error();
    if (t.value().exists) return Error::fromErrno(EEXIST);
    if (mkdir(t.value().host.c_str(), 0777) != 0) return Error::fromErrno(errno);
    changed(t.value().parentHost);
    return Status::success();
}

Result<FreeSpace> FileSystem::freeSpace(std::string_view dosPath) const {
    if (!dospath::hasDrive(dosPath)) return Error::custom("\"" + std::string(dosPath) + "\" names no drive", EINVAL);
    const Drive* drive = drives_.find(dosPath[0]);
    if (!drive)
        return Error::custom(std::string("There is no drive ") + dospath::upperChar(dosPath[0]) + ":", ENODEV);
    // A path below the root may lie on a file system mounted inside the drive.
    std::string host = drive->hostRoot;
    if (Result<Target> t = locate(dosPath); t && t.value().exists && !t.value().ambiguous) host = t.value().host;
    struct statvfs vfs {};
    if (statvfs(host.c_str(), &vfs) != 0) return Error::fromErrno(errno);
    FreeSpace fs;
    fs.sectorsPerCluster = 1;
    fs.bytesPerSector = uint32_t(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
    fs.freeClusters = uint64_t(vfs.f_bavail);
    fs.totalClusters = uint64_t(vfs.f_blocks);
    return fs;
}

}  // namespace k32
