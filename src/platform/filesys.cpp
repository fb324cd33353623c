// The rules of each file service. The walk from a drive-letter path to the
// host is fs_resolve's; every change to the disk goes through fs_edit, which
// keeps the folded-name indexes (fs_dirindex) in step; copying data is
// fs_copy's, the DOS attribute fs_attr's, reading directories fs_dirents'.

#include "platform/filesys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>

#include <algorithm>
#include <exception>
#include <thread>

#include "platform/dospath.h"
#include "platform/fs_attr.h"
#include "platform/fs_copy.h"
#include "platform/fs_dirents.h"
#include "platform/fs_dirindex.h"
#include "platform/fs_edit.h"
#include "platform/fs_resolve.h"
#include "platform/fs_temp.h"
#include "platform/posix.h"
#include "platform/fs_listrules.h"

namespace k32 {

using fsdetail::ambiguousError;
using fsdetail::AttrMemo;
using fsdetail::DirEdit;
using fsdetail::notRegularError;
using fsdetail::Target;

struct FileSystem::Cache {
    Cache(const DriveTable& drives, std::chrono::nanoseconds indexSlack)
        : index(indexSlack.count()), resolver(drives, index) {}

    fsdetail::DirIndexCache index;
    fsdetail::Resolver resolver;
    fsdetail::TemporarySweeper temps;
    uint64_t attributeReads = 0;
};

namespace {

// A listing that looks at thousands of files spends nearly all its time in
// the kernel, one file after the other; the calls for different files do not
// wait for each other, so the files of a large directory are shared out
// among a few threads. A thread takes some tens of microseconds to start
// against 3 to 5 microseconds per file, so a share of 1,024 files pays for
// it many times over: a pane of 10,000 files re-read after a command that
// moved them all in gets eight threads, not four.
constexpr size_t kFilesPerWorker = 1024;
constexpr unsigned kMaxWorkers = 8;

// At least one: the calling thread.
unsigned listingWorkers(size_t files) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::max<size_t>(1, std::min<size_t>({files / kFilesPerWorker, kMaxWorkers, cores})));
}

// Runs part(worker, begin, end) for `workers` consecutive runs of the
// positions [0, count), the first on this thread. A run whose thread cannot
// be started, for whatever reason, is made here too (an escaping failure
// would leave started threads unjoined); what a part throws is thrown on.
template <class Part>
void shareOut(size_t count, unsigned workers, Part&& part) {
    std::vector<std::exception_ptr> failed(workers);
    auto run = [&](unsigned w) {
        try {
            part(w, count * w / workers, count * (w + 1) / workers);
        } catch (...) {
            failed[w] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    std::vector<unsigned> here;
    here.reserve(workers);  // recording a run to make here must not throw
    here.push_back(0);
    for (unsigned w = 1; w < workers; ++w) {
        try {
            threads.emplace_back(run, w);
        } catch (...) {
            here.push_back(w);
        }
    }
    for (unsigned w : here) run(w);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

Error sameFileError() { return Error::custom("Source and target are the same file", EINVAL); }

bool isDotName(std::string_view name) { return !name.empty() && name.front() == '.'; }

EntryKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Directory;
    return EntryKind::Other;
}

// What the existing entry `t` shows, links followed; false for a link to nothing.
bool statShown(const Target& t, struct stat& st) {
    // The walk's lstat answers unless the entry is a link.
    if (t.haveSt && !S_ISLNK(t.st.st_mode)) {
        st = t.st;
        return true;
    }
    return ::stat(t.host.c_str(), &st) == 0;
}

Resolved describe(const fsdetail::Resolver& resolver, Target& t, Detail detail) {
    Resolved r;
    r.exists = t.exists;
    r.ambiguous = t.ambiguous;
    if (detail == Detail::Entry) {
        r.dosPath = resolver.dosPath(t);
        struct stat st {};
        if (t.exists && !t.ambiguous && statShown(t, st)) {
            r.kind = kindOf(st.st_mode);
            r.mode = unsigned(st.st_mode & 07777);
        }
    }
    r.host = std::move(t.host);
    r.diskName = std::move(t.diskName);
    return r;
}

// True when `host` is the file described by `st`.
bool sameFile(const struct stat& st, const std::string& host) {
    struct stat other {};
    return ::stat(host.c_str(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

// What an existing target is to a copy or move that may go ahead.
enum class Existing { Replaceable, SameEntry };

// The rules for a target that exists, the same for a copy and a move of `s`:
// no directory or other non-file as the source; never onto the source itself
// (a move may only change its case, SameEntry); never a pick among case
// twins; under Replace::Never nothing more (EEXIST); else only a regular file
// that is not read-only as the target.
Result<Existing> checkExisting(const Target& s, const Target& d, Replace replace) {
    struct stat sst {};
    if (Status st = posix::stat(s.host, sst); !st) return st.error();
    if (S_ISDIR(sst.st_mode)) return Error::fromErrno(EISDIR);
    if (!S_ISREG(sst.st_mode)) return notRegularError(s.diskName);
    if (d.ambiguous) {
        for (size_t i = 0; i < d.twins.size(); ++i)
            if (sameFile(sst, d.existingHost(i))) return sameFileError();
        return replace == Replace::Never ? Error::fromErrno(EEXIST) : ambiguousError(d.name);
    }
    if (d.parentHost == s.parentHost && d.diskName == s.diskName) {
        if (d.name == s.diskName) return sameFileError();
        return Existing::SameEntry;
    }
    if (sameFile(sst, d.host)) return sameFileError();
    if (replace == Replace::Never) return Error::fromErrno(EEXIST);
    struct stat dst {};
    if (::stat(d.host.c_str(), &dst) == 0) {  // a dangling link may go
        if (S_ISDIR(dst.st_mode)) return Error::fromErrno(EISDIR);
        if (!S_ISREG(dst.st_mode))
            return Error::custom("The target \"" + d.diskName + "\" is not a regular file", EINVAL);
        if (!(dst.st_mode & S_IWUSR)) return Error::custom("The target \"" + d.diskName + "\" is read-only", EACCES);
    }
    return Existing::Replaceable;
}

// Whether a delete or rename may act on the entry `t`, whose lstat is `st`:
// a regular file, or a link to one, whose stat goes to `shown`. A link to
// nothing may go too (there is nothing behind it to harm, and `shown` keeps
// the link's own stat); a directory, or a link to one, is EISDIR.
Status fileEntry(const Target& t, const struct stat& st, struct stat& shown) {
    shown = st;
    if (S_ISLNK(st.st_mode) && ::stat(t.host.c_str(), &shown) != 0) {
        shown = st;
        return Status::success();
    }
    if (S_ISREG(shown.st_mode)) return Status::success();
    if (S_ISDIR(shown.st_mode)) return Error::fromErrno(EISDIR);
    return notRegularError(t.diskName);
}

}  // namespace

FileSystem::FileSystem(DriveTable drives, std::chrono::nanoseconds indexSlack)
    : drives_(std::move(drives)), cache_(std::make_unique<Cache>(drives_, indexSlack)) {}

FileSystem::~FileSystem() = default;

FileSystem::Batch::Batch(const FileSystem& fs) : fs_(fs) { fs_.cache_->resolver.beginBatch(); }

FileSystem::Batch::~Batch() { fs_.cache_->resolver.endBatch(); }

void FileSystem::dropCaches() const {
    cache_->index.clear();
    cache_->temps.clear();
}

uint64_t FileSystem::indexReads() const { return cache_->index.reads(); }

uint64_t FileSystem::attributeReads() const { return cache_->attributeReads; }

Result<Resolved> FileSystem::resolve(std::string_view dosPath, Detail detail) const {
    Result<Target> t = cache_->resolver.locate(dosPath);
    if (!t) return t.error();
    return describe(cache_->resolver, t.value(), detail);
}

Result<Resolved> FileSystem::resolveExisting(std::string_view dosPath, Detail detail) const {
    Result<Target> t = cache_->resolver.locateExisting(dosPath);
    if (!t) return t.error();
    return describe(cache_->resolver, t.value(), detail);
}

Result<std::string> FileSystem::hostPath(std::string_view dosPath) const {
    Result<Target> t = cache_->resolver.locateExisting(dosPath);
    if (!t) return t.error();
    return std::move(t.value().host);
}

Result<std::string> FileSystem::findName(std::string_view dosDir, std::string_view name) const {
    if (name.empty() || name.find_first_of("\\/") != std::string_view::npos)
        return Error::custom("\"" + std::string(name) + "\" is not a file name", EINVAL);
    // The walk to the name proves the directory: a missing or ambiguous one
    // fails there as it would on its own.
    Result<Target> t = cache_->resolver.locate(dospath::join(dospath::normalize(dosDir), name));
    if (!t) return t.error();
    if (t.value().ambiguous) return ambiguousError(name);
    return std::move(t.value().diskName);
}

bool FileSystem::isAmbiguous(std::string_view dosDir, std::string_view name) const {
    Result<Target> t = cache_->resolver.locate(dospath::join(dospath::normalize(dosDir), name));
    return t && t.value().ambiguous;
}

bool FileSystem::isKind(std::string_view dosPath, EntryKind kind) const {
    Result<Target> t = cache_->resolver.locate(dosPath);
    if (!t || !t.value().exists) return false;
    struct stat st {};
    if (!t.value().ambiguous) return statShown(t.value(), st) && kindOf(st.st_mode) == kind;
    // Some twin of that kind holds the name.
    for (size_t i = 0; i < t.value().twins.size(); ++i)
        if (::stat(t.value().existingHost(i).c_str(), &st) == 0 && kindOf(st.st_mode) == kind) return true;
    return false;
}

bool FileSystem::dirExists(std::string_view dosPath) const { return isKind(dosPath, EntryKind::Directory); }

bool FileSystem::fileExists(std::string_view dosPath) const { return isKind(dosPath, EntryKind::File); }

bool FileSystem::isExecutable(std::string_view dosPath) const {
    Result<Resolved> r = resolve(dosPath, Detail::Entry);
    return r && r.value().kind == EntryKind::File && (r.value().mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

Result<std::vector<FileEntry>> FileSystem::listFiles(std::string_view dosDir, const Pattern& pattern,
                                                      const ListFilters& filters, AlsoList also) const {
    Result<Target> dir = cache_->resolver.locateExisting(dosDir);
    if (!dir) return dir.error();
    Result<posix::Fd> opened = posix::openDir(dir.value().host);
    if (!opened) return opened.error();
    const posix::Fd fd = std::move(opened).value();
    struct stat dirSt {};
    if (fstat(fd.get(), &dirSt) != 0) return Error::fromErrno(errno);
    // Taken before any file is looked at: a file changed later than the
    // slack before it may yet change within the same clock tick.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);

    const std::string& host = dir.value().host;
    const int64_t changedBeforeNs = fsdetail::toNs(now) - cache_->index.stampSlackNs();
    // Moves and copies into a large directory keep its index current; after
    // them the pane lists it from the index rather than reading it again.
    Result<fsdetail::DirIndexCache::Entries> entries = cache_->index.entries(host, fd.get(), dirSt, true);
    if (!entries) return entries.error();
    const fsdetail::DirIndexCache::Entries& all = entries.value();
    const bool ordered = all.arrange(pattern.matchesAll());
    const size_t positions = all.positions();
    const unsigned workers = listingWorkers(positions);
    std::vector<fsdetail::FileRule> rules;
    rules.reserve(workers);
    for (unsigned w = 0; w < workers; ++w) {
        rules.emplace_back(fd.get(), host, pattern, filters, also);
        rules.back().rememberAttributes(dirSt.st_dev, changedBeforeNs);
    }
    // Each thread marks what it shows by position; the list is then made
    // here in the index's order, as one thread would have made it.
    constexpr uint64_t kNotShown = UINT64_MAX;  // no file is that long
    std::vector<uint64_t> sizes(positions, kNotShown);
    shareOut(positions, workers, [&](unsigned w, size_t begin, size_t end) {
        all.visit(begin, end, [&](size_t i, const char* name, size_t len, unsigned char type, AttrMemo* memo) {
            uint64_t size = 0;
            if (rules[w].shows(name, len, type, &size, memo)) sizes[i] = size;
        });
    });
    std::vector<FileEntry> out;
    // A pattern that names every file is the common case; a narrower one
    // would hold on to room it never fills.
    if (pattern.matchesAll()) out.reserve(all.size());
    all.visit(0, positions, [&](size_t i, const char* name, size_t len, unsigned char, AttrMemo*) {
        if (sizes[i] != kNotShown) out.push_back(FileEntry{std::string(name, len), sizes[i]});
    });
    for (const fsdetail::FileRule& rule : rules) cache_->attributeReads += rule.attributeReads();
    if (!ordered) fsdetail::sortByName(out, [](const FileEntry& e) -> std::string_view { return e.name; });
    return out;
}

Result<std::vector<std::string>> FileSystem::listDirs(std::string_view dosDir) const {
    Result<Target> dir = cache_->resolver.locateExisting(dosDir);
    if (!dir) return dir.error();
    Result<posix::Fd> opened = posix::openDir(dir.value().host);
    if (!opened) return opened.error();
    const posix::Fd fd = std::move(opened).value();
    struct stat dirSt {};
    if (fstat(fd.get(), &dirSt) != 0) return Error::fromErrno(errno);
    // The file list that follows in a pane lists the same directory from this reading.
    Result<fsdetail::DirIndexCache::Entries> entries =
        cache_->index.entries(dir.value().host, fd.get(), dirSt, false);
    if (!entries) return entries.error();
    std::vector<std::string> out;
    const bool ordered = entries.value().forEach(
        [&](const char* name, size_t len, unsigned char type, AttrMemo*) {
            if (fsdetail::isListedDir(fd.get(), name, len, type)) out.emplace_back(name, len);
        },
        false);
    if (!ordered) fsdetail::sortByName(out, [](const std::string& n) -> std::string_view { return n; });
    return out;
}

Result<uint64_t> FileSystem::fileLen(std::string_view dosPath) const {
    Result<Target> t = cache_->resolver.locateExisting(dosPath);
    if (!t) return t.error();
    struct stat st {};
    if (stat(t.value().host.c_str(), &st) != 0) return Error::fromErrno(errno);
    if (S_ISDIR(st.st_mode)) return Error::fromErrno(EISDIR);
    if (!S_ISREG(st.st_mode)) return notRegularError(t.value().diskName);
    return uint64_t(st.st_size);
}

uint64_t FileSystem::sumLengths(std::string_view dosDir, const std::vector<std::string>& names) const {
    if (names.empty()) return 0;
    Result<Target> dir = cache_->resolver.locateExisting(dosDir);
    if (!dir) return 0;
    Result<posix::Fd> fd = posix::openDir(dir.value().host);
    if (!fd) return 0;
    uint64_t total = 0;
    for (const std::string& name : names) {
        struct stat st {};
        if (name.find('/') == std::string::npos && fstatat(fd.value().get(), name.c_str(), &st, 0) == 0 &&
            S_ISREG(st.st_mode))
            total += uint64_t(st.st_size);
    }
    return total;
}

Result<std::time_t> FileSystem::fileDateTime(std::string_view dosPath) const {
    Result<Target> t = cache_->resolver.locateExisting(dosPath);
    if (!t) return t.error();
    struct stat st {};
    if (stat(t.value().host.c_str(), &st) != 0) return Error::fromErrno(errno);
    return std::time_t(st.st_mtime);
}

Result<int> FileSystem::getAttr(std::string_view dosPath) const {
    Result<Target> t = cache_->resolver.locateExisting(dosPath);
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
    Result<Target> t = cache_->resolver.locateExisting(dosPath);
    if (!t) return t.error();
    const Target& target = t.value();
    const char* host = target.host.c_str();
    struct stat st {};
    if (stat(host, &st) != 0) return Error::fromErrno(errno);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return notRegularError(target.diskName);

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

    const mode_t mode = st.st_mode & 07777;
    const bool readOnlyNow = !(mode & S_IWUSR);
    const bool readOnlyWanted = attrs & AttrReadOnly;
    // Only root may write the attribute of a file without write permission,
    // so a read-only file gets it back first, and loses it again after when
    // it is to stay read-only.
    const bool unlocked = readOnlyNow && (attrChange || !readOnlyWanted);
    if (unlocked) {
        if (Status s = posix::chmod(target.host, mode | S_IWUSR); !s) return s;
    }
    if (attrChange) {
        Status s = fsdetail::writeDosAttrib(host, (stored & ~(AttrHidden | AttrSystem | AttrArchive)) | wanted);
        if (!s) {
            // Refused: the file keeps every attribute it had, read-only included.
            if (unlocked) (void)posix::chmod(target.host, mode);
            return s;
        }
    }
    if (readOnlyWanted && unlocked) return posix::chmod(target.host, mode);
    if (readOnlyWanted && !readOnlyNow) return posix::chmod(target.host, mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    return Status::success();
}

Status FileSystem::replaceable(std::string_view src, std::string_view dst) const {
    Result<std::pair<Target, Target>> found = cache_->resolver.locateFromTo(src, dst);
    if (!found) return found.error();
    const auto& [s, d] = found.value();
    if (s.root || d.root) return Error::fromErrno(EISDIR);
    if (!d.exists) return Status::success();
    Result<Existing> existing = checkExisting(s, d, Replace::Allowed);
    if (!existing) return existing.error();
    // Only a move may take its own entry, and it replaces nothing then.
    if (existing.value() == Existing::SameEntry) return sameFileError();
    return Status::success();
}

Status FileSystem::copyFile(std::string_view src, std::string_view dst, Replace replace,
                            const CopyProgress* progress) {
    Result<std::pair<Target, Target>> found = cache_->resolver.locateFromTo(src, dst);
    if (!found) return found.error();
    const auto& [s, d] = found.value();
    if (d.root) return Error::fromErrno(EISDIR);
    if (!d.exists) return DirEdit(cache_->index, cache_->temps, d).copyToNew(s, d, /*syncData=*/false, progress);
    Result<Existing> existing = checkExisting(s, d, replace);
    if (!existing) return existing.error();
    if (existing.value() == Existing::SameEntry) return sameFileError();
    return DirEdit(cache_->index, cache_->temps, d).copyOver(s, d, /*syncData=*/false, progress);
}

Status FileSystem::moveFile(std::string_view src, std::string_view dst, Replace replace, MoveBy how,
                            const CopyProgress* progress) {
    Result<std::pair<Target, Target>> found = cache_->resolver.locateFromTo(src, dst);
    if (!found) return found.error();
    const auto& [s, d] = found.value();
    if (s.root || d.root) return Error::fromErrno(EISDIR);

    if (d.exists) {
        Result<Existing> existing = checkExisting(s, d, replace);
        if (!existing) return existing.error();
        if (existing.value() == Existing::SameEntry) return renameEntry(src, dst, /*wantDir=*/false);
    } else if (s.diskType != DT_REG) {
        // The walk has just seen the entry's type in a current index or by
        // lstat; only a link or an entry of unknown type needs a look at what it shows.
        if (s.diskType == DT_DIR) return Error::fromErrno(EISDIR);
        const fsdetail::Place source = fsdetail::placeOf(cache_->index, s);
        struct stat sst {};
        if (fstatat(source.at, source.name, &sst, 0) != 0) return Error::fromErrno(errno);
        if (S_ISDIR(sst.st_mode)) return Error::fromErrno(EISDIR);
        // A rename would carry a FIFO or a device into the target unseen.
        if (!S_ISREG(sst.st_mode)) return notRegularError(s.diskName);
    }

    DirEdit edit(cache_->index, cache_->temps, s, &d);
    if (how == MoveBy::Rename) {
        Status renamed = edit.rename(s, d, d.entryName(), d.exists ? Replace::Allowed : Replace::Never, s.diskType);
        if (renamed || renamed.error().code != EXDEV) return renamed;
    }
    Status copied = d.exists ? edit.copyOver(s, d, /*syncData=*/true, progress)
                             : edit.copyToNew(s, d, /*syncData=*/true, progress);
    if (!copied) return copied;
    // The copy is on disk; only now may the source go.
    Status removed = edit.remove(s);
    // When it cannot, a new target goes again: the move has not happened. An
    // old target is gone already, and the source stays beside its copy.
    if (!removed && !d.exists) (void)edit.remove(d);
    return removed;
}

Status FileSystem::deleteFile(std::string_view dosPath) {
    Result<Target> t = cache_->resolver.locateExisting(dosPath);
    if (!t) return t.error();
    const Target& target = t.value();
    if (target.root) return Error::fromErrno(EISDIR);
    struct stat st = target.st;
    if (!target.haveSt) {
        if (Status s = posix::lstat(target.host, st); !s) return s;
    }
    // A link is judged by the file it shows in the list.
    struct stat shown {};
    if (Status kind = fileEntry(target, st, shown); !kind) return kind;
    if (S_ISREG(shown.st_mode) && !(shown.st_mode & S_IWUSR)) return Error::fromErrno(EACCES);
    return DirEdit(cache_->index, cache_->temps, target).remove(target);
}

Status FileSystem::renameEntry(std::string_view from, std::string_view to, bool wantDir) {
    Result<std::pair<Target, Target>> found = cache_->resolver.locateFromTo(from, to);
    if (!found) return found.error();
    const auto& [s, d] = found.value();
    if (s.root || d.root) return Error::fromErrno(EBUSY);

    struct stat st = s.st;
    if (!s.haveSt) {
        if (Status ls = posix::lstat(s.host, st); !ls) return ls;
    }
    if (wantDir && !S_ISDIR(st.st_mode)) return Error::fromErrno(ENOTDIR);
    if (!wantDir) {
        struct stat shown {};
        if (Status kind = fileEntry(s, st, shown); !kind) return kind;
    }

    if (d.exists) {
        // Another entry holds the name in some case: never replace it.
        if (d.ambiguous || d.parentHost != s.parentHost || d.diskName != s.diskName)
            return Error::fromErrno(EEXIST);
        if (d.name == s.diskName) return Status::success();
        // Only the case changes. The folded name is this entry's own, so the
        // typed name is free as an exact name.
    }
    // A case change renames the entry onto itself; on a case-insensitive file
    // system the no-replace form would see the target as taken.
    Status renamed = DirEdit(cache_->index, cache_->temps, s, &d)
                         .rename(s, d, d.name, d.exists ? Replace::Allowed : Replace::Never, fsdetail::entryType(st.st_mode));
    if (wantDir) cache_->resolver.forgetBatch();
    return renamed;
}

Status FileSystem::renameFile(std::string_view from, std::string_view to) { return renameEntry(from, to, false); }

Status FileSystem::renameDir(std::string_view from, std::string_view to) { return renameEntry(from, to, true); }

Status FileSystem::makeDir(std::string_view dosPath) {
    Result<Target> t = cache_->resolver.locate(dosPath);
    if (!t) return t.error();
    if (t.value().exists) return Error::fromErrno(EEXIST);
    return DirEdit(cache_->index, cache_->temps, t.value()).makeDir(t.value());
}

Result<FreeSpace> FileSystem::freeSpace(std::string_view dosPath) const {
    if (!dospath::hasDrive(dosPath)) return Error::custom("\"" + std::string(dosPath) + "\" names no drive", EINVAL);
    const Drive* drive = drives_.find(dosPath[0]);
    if (!drive)
        return Error::custom(std::string("There is no drive ") + dospath::upperChar(dosPath[0]) + ":", ENODEV);
    // A path below the root may lie on a file system mounted inside the drive.
    std::string host = drive->hostRoot;
    if (Result<Target> t = cache_->resolver.locate(dosPath); t && t.value().exists && !t.value().ambiguous)
        host = t.value().host;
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
