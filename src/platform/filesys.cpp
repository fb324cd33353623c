#include "platform/filesys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dospath.h"
#include "platform/fs_attr.h"
#include "platform/fs_copy.h"
#include "platform/fs_dirindex.h"
#include "platform/fs_dirents.h"
#include "platform/fs_temp.h"

namespace k32 {

using fsdetail::DirIndexCache;
using fsdetail::TemporarySweeper;

struct FileSystem::Cache {
    DirIndexCache index;
    TemporarySweeper temps;

    // fsdetail::forEachEntry over the open directory `fd` at `hostDir`.
    template <class F>
    Status forEachEntry(int fd, const std::string& hostDir, F&& f);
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

unsigned char entryType(mode_t mode) {
    if (S_ISREG(mode)) return DT_REG;
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISLNK(mode)) return DT_LNK;
    return DT_UNKNOWN;
}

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

private:
    int fd_;
};

// One command's own change to at most two host directories: their indexes are
// checked before and brought up to date after (DirIndexCache::prepare), or
// dropped when the command failed half-way and what it left is not known.
class DirEdit {
public:
    // The directories holding the targets' last components. What a killed
    // copy left in them goes first.
    template <class Target>
    DirEdit(DirIndexCache& cache, TemporarySweeper& temps, const Target& a, const Target* b = nullptr)
        : cache_(cache) {
        if (temps.sweep(a.parentHost)) cache_.invalidate(a.parentHost);
        dirs_[0].dir = a.parentHost;
        cache_.prepare(a.parentHost, a.haveParentSt ? &a.parentSt : nullptr);
        if (b && b->parentHost != a.parentHost) {
            if (temps.sweep(b->parentHost)) cache_.invalidate(b->parentHost);
            dirs_[1].dir = b->parentHost;
            cache_.prepare(b->parentHost, b->haveParentSt ? &b->parentSt : nullptr);
        }
    }
    DirEdit(const DirEdit&) = delete;
    DirEdit& operator=(const DirEdit&) = delete;
    ~DirEdit() {
        if (!finished_) (void)finish(Error::custom("unfinished"));
    }

    void removed(const std::string& dir, std::string_view name) { find(dir).removed = name; }
    // `type`: the DT_ value the entry now has, DT_UNKNOWN when not known.
    void added(const std::string& dir, std::string_view name, unsigned char type) {
        Dir& d = find(dir);
        d.added = name;
        d.addedType = type;
    }

    Status finish(Status result) {
        finished_ = true;
        for (const Dir& d : dirs_) {
            if (d.dir.empty()) continue;
            if (result)
                cache_.applied(d.dir, d.removed, d.added, d.addedType);
            else
                cache_.invalidate(d.dir);
        }
        return result;
    }

private:
    struct Dir {
        std::string dir, removed, added;
        unsigned char addedType = DT_UNKNOWN;
    };
    Dir& find(const std::string& dir) { return dirs_[1].dir == dir && !dir.empty() ? dirs_[1] : dirs_[0]; }

    DirIndexCache& cache_;
    Dir dirs_[2];
    bool finished_ = false;
};

}  // namespace

// Where a drive-letter path lands on the host, component by component.
struct FileSystem::Target {
    std::string parentHost;  // directory holding the last component ("" for a root)
    std::string name;        // last component as typed ("" for a root)
    std::string diskName;    // last component as on disk, when it exists and is not ambiguous
    std::string host;        // parentHost + diskName, or + name when missing or ambiguous
    std::vector<std::string> twins;  // the folded candidates of an ambiguous last component
    // The last component's entry type (a DT_ value) as the walk saw it, from
    // the directory's current index or its own lstat; DT_UNKNOWN otherwise.
    unsigned char diskType = DT_UNKNOWN;
    bool exists = false;
    bool ambiguous = false;
    bool root = false;
    bool haveParentSt = false;  // parentSt holds a stat of parentHost made by the walk
    struct stat parentSt {};

    std::string existingHost(size_t twin) const { return hostJoin(parentHost, twins[twin]); }
};

FileSystem::FileSystem(DriveTable drives) : drives_(std::move(drives)), cache_(std::make_unique<Cache>()) {}

FileSystem::~FileSystem() = default;

void FileSystem::dropCaches() const {
    cache_->index.clear();
    cache_->temps.clear();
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
        std::vector<std::string> names;
        std::vector<unsigned char> types;
        bool exact = false;
        unsigned char type = DT_UNKNOWN;
        if (last && haveHostSt && cache_->index.peek(host, hostSt, part, names, exact, &types)) {
            // A current index answers for the exact name as well as a stat would.
            for (size_t k = 0; exact && k < names.size(); ++k)
                if (names[k] == part) type = types[k];
        } else {
            // The exact name needs no index; only a miss is looked up by folded case.
            exact = (last ? lstat(candidate.c_str(), &st) : stat(candidate.c_str(), &st)) == 0;
            if (exact && last) type = entryType(st.st_mode);
            if (!exact) {
                if (errno != ENOENT) return Error::fromErrno(errno);
                Result<std::vector<std::string>> matches =
                    cache_->index.lookup(host, part, haveHostSt ? &hostSt : nullptr, &types);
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

Result<FileSystem::Target> FileSystem::locateExisting(std::string_view dosPath) const {
    Result<Target> t = locate(dosPath);
    if (!t) return t;
    if (t.value().ambiguous) return ambiguousError(t.value().name);
    if (!t.value().exists) return Error::fromErrno(ENOENT);
    return t;
}

Result<std::pair<FileSystem::Target, FileSystem::Target>> FileSystem::locateFromTo(std::string_view from,
                                                                                   std::string_view to) const {
    Result<Target> src = locateExisting(from);
    if (!src) return src.error();
    Result<Target> dst = locate(to);
    if (!dst) return dst.error();
    return std::pair<Target, Target>(std::move(src).value(), std::move(dst).value());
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
    // The walk to the name proves the directory: a missing or ambiguous one
    // fails there as it would on its own.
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

template <class F>
Status FileSystem::Cache::forEachEntry(int fd, const std::string& hostDir, F&& f) {
    // Moves and copies into a large directory keep its index current; after
    // them the pane lists it from the index rather than reading it again.
    struct stat st {};
    if (fstat(fd, &st) == 0 &&
        index.forEachName(hostDir, st, [&](const std::string& n, unsigned char type) { f(n.c_str(), n.size(), type); }))
        return Status::success();
    return fsdetail::forEachEntry(fd, f);
}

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
    const std::string& host = dir.value().host;
    Status status = cache_->forEachEntry(fd.get(), host, [&](const char* name, size_t len, unsigned char type) {
        if (type == DT_DIR || type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK) return;
        const std::string_view nameView(name, len);
        if (nameView.find('\\') != std::string_view::npos || fsdetail::isTemporaryName(nameView)) return;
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
    const std::string& host = dir.value().host;
    Status status = cache_->forEachEntry(fd.get(), host, [&](const char* name, size_t len, unsigned char type) {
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
    if (names.empty()) return 0;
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
    // Writing the attribute needs write permission on the file (only root
    // goes without), so a read-only file gets its owner's write bit for the
    // write and, when it stays read-only, its own mode back after.
    const bool lifted = readOnlyNow && (attrChange || !readOnlyWanted);
    if (lifted && chmod(host, (st.st_mode & 07777) | S_IWUSR) != 0) return Error::fromErrno(errno);
    if (attrChange) {
        Status s = fsdetail::writeDosAttrib(host, (stored & ~(AttrHidden | AttrSystem | AttrArchive)) | wanted);
        if (!s) {
            // Refused: the file keeps every attribute it had, read-only included.
            if (lifted) (void)chmod(host, st.st_mode & 07777);
            return s;
        }
    }
    if (lifted && readOnlyWanted && chmod(host, st.st_mode & 07777) != 0) return Error::fromErrno(errno);
    if (!readOnlyNow && readOnlyWanted && chmod(host, st.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        return Error::fromErrno(errno);
    return Status::success();
}

Status FileSystem::copyFile(std::string_view src, std::string_view dst, Replace replace) {
    Result<std::pair<Target, Target>> found = locateFromTo(src, dst);
    if (!found) return found.error();
    const auto& [s, d] = found.value();
    if (d.root) return Error::fromErrno(EISDIR);

    if (!d.exists) {
        // copyToNew refuses a directory as its source itself.
        DirEdit edit(cache_->index, cache_->temps, d);
        Status st = fsdetail::copyToNew(s.host, d.parentHost, d.host, /*syncData=*/false);
        if (st) edit.added(d.parentHost, d.name, DT_REG);
        return edit.finish(st);
    }
    struct stat sst {};
    if (stat(s.host.c_str(), &sst) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(sst.st_mode)) return Error::fromErrno(EISDIR);
    if (d.ambiguous) {
        for (size_t i = 0; i < d.twins.size(); ++i)
            if (fsdetail::sameFile(sst, d.existingHost(i))) return sameFileError();
        return replace == Replace::Never ? Error::fromErrno(EEXIST) : ambiguousError(d.name);
    }
    if (fsdetail::sameFile(sst, d.host)) return sameFileError();
    if (replace == Replace::Never) return Error::fromErrno(EEXIST);
    Status ok = fsdetail::checkReplaceable(d.host);
    if (!ok) return ok;
    // The existing name stays, now on a regular file; only a temporary name comes and goes.
    DirEdit edit(cache_->index, cache_->temps, d);
    edit.added(d.parentHost, d.diskName, DT_REG);
    return edit.finish(fsdetail::copyOver(s.host, d.parentHost, d.host, /*syncData=*/false));
}

Status FileSystem::moveFile(std::string_view src, std::string_view dst, Replace replace, MoveBy how) {
    Result<std::pair<Target, Target>> found = locateFromTo(src, dst);
    if (!found) return found.error();
    const auto& [s, d] = found.value();
    if (s.root || d.root) return Error::fromErrno(EISDIR);

    if (d.exists) {
        struct stat sst {};
        if (stat(s.host.c_str(), &sst) != 0) return Error::fromErrno(errno);
        if (S_ISDIR(sst.st_mode)) return Error::fromErrno(EISDIR);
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
        DirEdit edit(cache_->index, cache_->temps, s, &d);
        if (how == MoveBy::Rename) {
            if (rename(s.host.c_str(), d.host.c_str()) == 0) {
                edit.removed(s.parentHost, s.diskName);
                edit.added(d.parentHost, d.diskName, s.diskType);
                return edit.finish(Status::success());
            }
            if (errno != EXDEV) return edit.finish(Error::fromErrno(errno));
        }
        Status copied = fsdetail::copyOver(s.host, d.parentHost, d.host, /*syncData=*/true);
        if (!copied) return edit.finish(copied);
        // The old target is gone already; a source that cannot be deleted
        // stays beside its copy.
        edit.added(d.parentHost, d.diskName, DT_REG);
        if (unlink(s.host.c_str()) != 0) return edit.finish(Error::fromErrno(errno));
        edit.removed(s.parentHost, s.diskName);
        return edit.finish(Status::success());
    }

    DirEdit edit(cache_->index, cache_->temps, s, &d);
    // A run of moves spends its time here: with both directories indexed,
    // names relative to their descriptors spare the kernel two path walks.
    const int srcDir = s.haveParentSt ? cache_->index.dirFd(s.parentHost, s.parentSt) : -1;
    const int dstDir = d.haveParentSt ? cache_->index.dirFd(d.parentHost, d.parentSt) : -1;
    const char* srcName = srcDir >= 0 ? s.diskName.c_str() : s.host.c_str();
    const char* dstName = dstDir >= 0 ? d.name.c_str() : d.host.c_str();
    // The walk has just seen the entry's type in a current index or by lstat;
    // only a link or an entry of unknown type needs a look at what it shows.
    if (s.diskType == DT_DIR) return edit.finish(Error::fromErrno(EISDIR));
    if (s.diskType != DT_REG) {
        struct stat sst {};
        if (fstatat(srcDir >= 0 ? srcDir : AT_FDCWD, srcName, &sst, 0) != 0)
            return edit.finish(Error::fromErrno(errno));
        if (S_ISDIR(sst.st_mode)) return edit.finish(Error::fromErrno(EISDIR));
    }
    const int rc = how == MoveBy::Copy ? EXDEV
                                       : fsdetail::renameNoReplace(srcDir >= 0 ? srcDir : AT_FDCWD, srcName,
                                                                   dstDir >= 0 ? dstDir : AT_FDCWD, dstName);
    if (rc != 0 && rc != EXDEV) return edit.finish(Error::fromErrno(rc));
    unsigned char movedType = s.diskType;
    if (rc == EXDEV) {
        movedType = DT_REG;
        Status copied = fsdetail::copyToNew(s.host, d.parentHost, d.host, /*syncData=*/true);
        if (!copied) return edit.finish(copied);
        // The copy is on disk; only now may the source go. When it cannot,
        // the move has not happened and the copy goes again.
        if (unlink(s.host.c_str()) != 0) {
            const int err = errno;
            unlink(d.host.c_str());
            return edit.finish(Error::fromErrno(err));
        }
    }
    edit.removed(s.parentHost, s.diskName);
    edit.added(d.parentHost, d.name, movedType);
    return edit.finish(Status::success());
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
    DirEdit edit(cache_->index, cache_->temps, target);
    if (unlink(target.host.c_str()) != 0) return edit.finish(Error::fromErrno(errno));
    edit.removed(target.parentHost, target.diskName);
    return edit.finish(Status::success());
}

Status FileSystem::renameEntry(std::string_view from, std::string_view to, bool wantDir) {
    Result<std::pair<Target, Target>> found = locateFromTo(from, to);
    if (!found) return found.error();
    const auto& [s, d] = found.value();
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
    DirEdit edit(cache_->index, cache_->temps, s, &d);
    // A case change renames the entry onto itself; on a case-insensitive file
    // system the no-replace form would see the target as taken.
    const int rc = d.exists ? (rename(s.host.c_str(), target.c_str()) == 0 ? 0 : errno)
                            : fsdetail::renameNoReplace(s.host, target);
    if (rc != 0) return edit.finish(Error::fromErrno(rc));
    edit.removed(s.parentHost, s.diskName);
    edit.added(d.parentHost, d.name, entryType(st.st_mode));
    return edit.finish(Status::success());
}

Status FileSystem::renameFile(std::string_view from, std::string_view to) { return renameEntry(from, to, false); }

Status FileSystem::renameDir(std::string_view from, std::string_view to) { return renameEntry(from, to, true); }

Status FileSystem::makeDir(std::string_view dosPath) {
    Result<Target> t = locate(dosPath);
    if (!t) return t.error();
    if (t.value().exists) return Error::fromErrno(EEXIST);
    DirEdit edit(cache_->index, cache_->temps, t.value());
    if (mkdir(t.value().host.c_str(), 0777) != 0) return edit.finish(Error::fromErrno(errno));
    edit.added(t.value().parentHost, t.value().name, DT_DIR);
    return edit.finish(Status::success());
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
