#pragma once
// Where a drive-letter path lands on the host, component by component: exact
// name first, then folded case through the directory indexes. Private to the
// file services.

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drives.h"
#include "platform/fs_dirindex.h"
#include "platform/result.h"

namespace k32::fsdetail {

std::string hostJoin(const std::string& dir, std::string_view name);
Error ambiguousError(std::string_view name);
// The refusal of an entry a file command does not act on: a FIFO, a socket, a
// device, or a link to one. The list shows regular files (and links to them)
// only, so such an entry has taken a listed file's place since the listing.
Error notRegularError(std::string_view name);
// The DT_ value of a stat mode (DT_UNKNOWN for what no listing cares about).
unsigned char entryType(mode_t mode);

struct Target {
    char drive = 0;          // the drive letter, upper case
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
    bool haveSt = false;  // st holds the walk's lstat of the last component (or a stat of a root)
    struct stat st {};

    std::string existingHost(size_t twin) const { return hostJoin(parentHost, twins[twin]); }
    // The last component's name in its directory: as on disk, or as it would be created.
    const std::string& entryName() const { return exists && !ambiguous ? diskName : name; }
};

// A descriptor of the directory holding t's last component while its index
// is current against the walk's stat of it, so that the entry can be named
// relative to it instead of walking the whole path again; -1 otherwise
// (AT_FDCWD and the host path serve then). Valid until the cache changes.
int parentFd(const DirIndexCache& index, const Target& t);

// A file named relative to a descriptor of its directory, or by its whole
// host path when `at` is AT_FDCWD: a run of commands in one directory then
// spares the kernel a walk of the whole path for each.
struct Place {
    int at;
    const char* name;
};
// Where the existing t's entry is named: relative to parentFd when there is
// one, else by its host path. Valid as long as parentFd's descriptor and t.
Place placeOf(const DirIndexCache& index, const Target& t);

class Resolver {
public:
    Resolver(const DriveTable& drives, DirIndexCache& index) : drives_(drives), index_(index) {}

    // Intermediate components must exist (else ENOENT) and be directories; the
    // last one may be missing or ambiguous.
    Result<Target> locate(std::string_view dosPath) const;
    // The same, refusing a missing (ENOENT) or ambiguous (ENOTUNIQ) last component.
    Result<Target> locateExisting(std::string_view dosPath) const;
    // The existing source and the (possibly missing) target of a copy, move or rename.
    Result<std::pair<Target, Target>> locateFromTo(std::string_view from, std::string_view to) const;

    // The drive-letter path as the disk spells it: the drive's root, then each
    // component's name as on disk (a missing or ambiguous last one as typed).
    std::string dosPath(const Target& t) const;

    // Between these, the walk to the directory holding a path's last
    // component is made once per directory and then taken as found: one
    // command over many files of a directory walks its path once. What the
    // directory holds is checked against its index through the index's
    // descriptor, again whenever the index has changed since. They nest.
    void beginBatch() const { ++batchDepth_; }
    void endBatch() const;
    // A directory renamed during a batch leaves the walks made so far wrong.
    void forgetBatch() const { batchDirs_.clear(); }

private:
    // The last component of `t` in the directory `host`; `hostSt`, when
    // given, is a stat of it the walk has just made.
    Status finish(Target& t, std::string host, const struct stat* hostSt, std::string_view part) const;

    const DriveTable& drives_;
    DirIndexCache& index_;
    mutable int batchDepth_ = 0;
    // A directory walked to in a batch: the drive-letter path as given, its
    // host path, and the stat its index was last checked against, with the
    // index's version then. A command's paths lie in one or two directories.
    struct BatchDir {
        std::string dos, host;
        uint64_t version = 0;  // 0: not checked yet
        struct stat st {};
    };
    mutable std::vector<BatchDir> batchDirs_;
    // The directory of the last walk, only to fetch its index early for a
    // run of look-ups there: every answer comes from the walk of its own.
    mutable std::string lastParentDos_, lastParentHost_;
    // Reused by every walk, so that a look-up allocates only what it returns.
    mutable std::vector<std::string_view> found_;
    mutable std::vector<unsigned char> types_;
};

}  // namespace k32::fsdetail
