#pragma once
// The changes a command makes to the disk, each made through the call here
// that makes it, so that the directory indexes follow them without anybody
// telling. Private to the file services.

#include <string>

#include "platform/filesys.h"
#include "platform/fs_copy.h"
#include "platform/fs_dirindex.h"
#include "platform/fs_resolve.h"
#include "platform/fs_temp.h"
#include "platform/result.h"

namespace k32::fsdetail {

// One command's changes to at most two host directories. Reading a large
// directory again after each of a run of commands in it would make the run
// quadratic, so its index is checked when the edit begins
// (DirIndexCache::prepare) and, when the edit ends, told which names went and
// came (DirIndexCache::applied). A change that fails leaves what it did
// unknown: the indexes of both directories are then dropped instead. One edit
// follows at most one name going and one coming in each directory; a command
// that needs more is more than it can follow, and drops the indexes too, as
// it does for a change in a directory it was not made for.
class DirEdit {
public:
    // The directories holding the last components of `a` and `b`. What a
    // killed copy of ours left in them goes first (TemporarySweeper).
    DirEdit(DirIndexCache& cache, TemporarySweeper& temps, const Target& a, const Target* b = nullptr);
    ~DirEdit();
    DirEdit(const DirEdit&) = delete;
    DirEdit& operator=(const DirEdit&) = delete;

    // unlink(2) of t's entry: the one on disk, or the one made under its typed name.
    Status remove(const Target& t);
    // mkdir(2) of the missing `t`, in the case typed.
    Status makeDir(const Target& t);
    // The file `src` copied to the missing `dst` (fsdetail::copyToNew).
    Status copyToNew(const Target& src, const Target& dst, bool syncData, const CopyProgress* progress);
    // The file `src` copied over the existing `dst`, whose name stays (fsdetail::copyOver).
    Status copyOver(const Target& src, const Target& dst, bool syncData, const CopyProgress* progress);
    // rename(2) of the existing `from` to `toName` in the directory of `to`;
    // Replace::Never fails with EEXIST rather than replace an entry there.
    // `type` is the DT_ value the entry has. EXDEV, another file system,
    // changes nothing and counts as no failure: the caller copies instead.
    Status rename(const Target& from, const Target& to, const std::string& toName, Replace replace,
                  unsigned char type);

private:
    struct Dir {
        std::string dir, removed, added;
        unsigned char addedType = DT_UNKNOWN;
    };
    Dir* find(const std::string& dir);
    // Records a change that happened, or that the edit cannot follow it.
    void went(const std::string& dir, const std::string& name);
    void came(const std::string& dir, const std::string& name, unsigned char type);
    Status checked(Status result);

    DirIndexCache& cache_;
    Dir dirs_[2];
    bool lost_ = false;  // what the disk holds now is not known
};

}  // namespace k32::fsdetail
