/*
 * Makes each change to the disk first and, once it has succeeded, notes in memory which name went
 * or came in which directory. The notes reach the index cache only when the edit is destroyed. The
 * constructor has to run before the first change, because there the cache checks its indexes
 * against directories the edit has not yet altered.
 */
#include "platform/fs_edit.h"

#include <fcntl.h>

#include "platform/fs_copy.h"
#include "platform/posix.h"

namespace k32::fsdetail {

DirEdit::DirEdit(DirIndexCache& cache, TemporarySweeper& temps, const Target& a, const Target* b) : cache_(cache) {
    if (temps.sweep(a.parentHost)) cache_.invalidate(a.parentHost);
    dirs_[0].dir = a.parentHost;
    cache_.prepare(a.parentHost, a.haveParentSt ? &a.parentSt : nullptr);
    // With one shared parent the second slot stays empty and is skipped later: renaming a to b
    // there puts both names in one slot, for a single `applied` call.
    if (b && b->parentHost != a.parentHost) {
        if (temps.sweep(b->parentHost)) cache_.invalidate(b->parentHost);
        dirs_[1].dir = b->parentHost;
        cache_.prepare(b->parentHost, b->haveParentSt ? &b->parentSt : nullptr);
    }
}

DirEdit::~DirEdit() {
    for (const Dir& d : dirs_) {
        if (d.dir.empty()) continue;
        if (lost_)
            cache_.invalidate(d.dir);
        else if (!d.removed.empty() || !d.added.empty())
            cache_.applied(d.dir, d.removed, d.added, d.addedType);
    }
}

DirEdit::Dir* DirEdit::find(const std::string& dir) {
    for (Dir& d : dirs_)
        if (!d.dir.empty() && d.dir == dir) return &d;
    return nullptr;
}

// A name that came in this edit and then goes counts as lost, since one removed and one added name
// cannot tell which happened last.
void DirEdit::went(const std::string& dir, const std::string& name) {
    Dir* d = find(dir);
    if (!d)
        cache_.invalidate(dir);
    else if (!d->removed.empty() || d->added == name)
        lost_ = true;
    else
        d->removed = name;
}

void DirEdit::came(const std::string& dir, const std::string& name, unsigned char type) {
    Dir* d = find(dir);
    if (!d) {
        cache_.invalidate(dir);
    } else if (!d->added.empty()) {
        lost_ = true;
    } else {
        d->added = name;
        d->addedType = type;
    }
}

Status DirEdit::checked(Status result) {
    if (!result) lost_ = true;
    return result;
}

Status DirEdit::remove(const Target& t) {
    Status s = checked(posix::unlink(t.host));
    if (s) went(t.parentHost, t.entryName());
    return s;
}

Status DirEdit::makeDir(const Target& t) {
    Status s = checked(posix::mkdir(t.host, 0777));
    if (s) came(t.parentHost, t.name, DT_DIR);
    return s;
}

Status DirEdit::copyToNew(const Target& src, const Target& dst, bool syncData, const CopyProgress* progress) {
    // Refuses a directory, or anything else but a regular file, as its source itself.
    Status s = checked(
        fsdetail::copyToNew(placeOf(cache_, src), dst.parentHost, parentFd(cache_, dst), dst.host, syncData, progress));
    if (s) came(dst.parentHost, dst.name, DT_REG);
    return s;
}

Status DirEdit::copyOver(const Target& src, const Target& dst, bool syncData, const CopyProgress* progress) {
    // Only a temporary name comes and goes; the existing one now holds a regular file.
    Status s = checked(fsdetail::copyOver(placeOf(cache_, src), dst.parentHost, dst.host, syncData, progress));
    // Reports the spelling on disk: copying over README.txt typed as readme.TXT must not add a
    // second name to the index.
    if (s) came(dst.parentHost, dst.diskName, DT_REG);
    return s;
}

Status DirEdit::rename(const Target& from, const Target& to, const std::string& toName, Replace replace,
                       unsigned char type) {
    // A run of moves spends its time here: with both directories indexed,
    // names relative to their descriptors spare the kernel two path walks.
    const Place source = placeOf(cache_, from);
    // Each side falls back to a full path on its own. toHost has to outlive the call, as newName
    // may point into it.
    const int toDir = parentFd(cache_, to);
    const std::string toHost = toDir >= 0 ? std::string() : hostJoin(to.parentHost, toName);
    const char* newName = toDir >= 0 ? toName.c_str() : toHost.c_str();
    const int toAt = toDir >= 0 ? toDir : AT_FDCWD;
    Status s = replace == Replace::Never ? posix::renameNoReplace(source.at, source.name, toAt, newName)
                                         : posix::renameAt(source.at, source.name, toAt, newName);
    if (!s) {
        // Nothing is noted for EXDEV, so this same edit can still follow the copy and removal that
        // replace the rename.
        if (s.error().code != EXDEV) lost_ = true;
        return s;
    }
    // The order matters for a name renamed to itself: noted as come first, its going would set
    // lost_.
    went(from.parentHost, from.diskName);
    came(to.parentHost, toName, type);
    return s;
}

}  // namespace k32::fsdetail
