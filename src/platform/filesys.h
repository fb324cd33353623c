#pragma once
// File services on drive-letter paths. Every call returns its error with the
// system's reason; nothing throws. Names are found by exact name first, then
// without regard to ASCII case. The drive-letter world has one name per file
// whatever its case: a target "exists" when any entry matches it without regard
// to case, so no command ever creates a case twin.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drives.h"
#include "platform/pattern.h"
#include "platform/result.h"

namespace k32 {

enum Attr : int {
    AttrReadOnly = 1,
    AttrHidden = 2,
    AttrSystem = 4,
    AttrArchive = 32,
};

// What a file list shows of files carrying read-only, hidden or system. A file
// carrying several of these is listed only when every matching filter is on.
struct ListFilters {
    bool readOnly = true;
    bool hidden = false;
    bool system = false;
};

// What a listing takes besides the files its pattern names.
enum class AlsoList { Nothing, Programs };

struct FileEntry {
    std::string name;   // as on disk
    uint64_t size = 0;  // bytes
};

struct FreeSpace {
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint64_t freeClusters = 0;
    uint64_t totalClusters = 0;
    uint64_t freeBytes() const { return uint64_t(sectorsPerCluster) * bytesPerSector * freeClusters; }
    uint64_t totalBytes() const { return uint64_t(sectorsPerCluster) * bytesPerSector * totalClusters; }
};

// What a resolved entry shows, links followed.
enum class EntryKind { None, File, Directory, Other };

// The file commands act on regular files and links to them, the entries a
// listing shows. Anything else that has taken a listed file's name since (a
// FIFO, a socket, a device, or a link to one) is refused by name ("x.txt" is
// not a regular file), never waited on and never moved, removed or changed.

// Outcome of resolving one drive-letter path.
// An ambiguous path counts as existing (some entry holds the name), but names
// no entry in particular: diskName is empty and host ends in the typed name.
struct Resolved {
    std::string host;        // host path; for a missing last component, the typed name joined to the resolved parent
    bool exists = false;     // the whole path names an existing entry
    bool ambiguous = false;  // the last component matched only by folded case, and more than one entry folds to it
    std::string diskName;    // the last component's name as on disk ("" when missing)

    // Asked for with Detail::Entry:
    // the path as the disk spells it (C:\Work\notes.txt for c:\WORK\NOTES.TXT),
    // a missing or ambiguous last component as typed;
    std::string dosPath;
    // what the entry shows, links followed (None when missing, ambiguous or a
    // link to nothing), and its permission bits (07777; 0 with None).
    EntryKind kind = EntryKind::None;
    unsigned mode = 0;
};

// What a resolve reports besides the host path and the names: Detail::Entry
// adds the drive-letter spelling and the entry's kind and mode, at the cost
// of a stat where the walk has not seen the entry.
enum class Detail { Host, Entry };

enum class Replace { Never, Allowed };
enum class MoveBy { Rename, Copy };

// What a copy tells of its way through a file's data, so that a long one can
// let the windows breathe and be called off: after each `chunk` bytes but the
// last, `copied` hears how many bytes are done. Its false abandons the copy
// the way a failure does (ECANCELED): a new target never appears, an existing
// one stays as it was, a move's source stays where it is.
struct CopyProgress {
    static constexpr uint64_t kChunk = uint64_t(32) << 20;
    uint64_t chunk = kChunk;
    std::function<bool(uint64_t copied)> copied;
};

class FileSystem {
public:
    // A directory's time stamps come from a coarse clock, so an index of it
    // read within `indexSlack` of its last change may miss the next one: it
    // is used once and not kept. Tests that need every index kept pass 0.
    explicit FileSystem(DriveTable drives, std::chrono::nanoseconds indexSlack = std::chrono::milliseconds(50));
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    DriveTable& drives() { return drives_; }
    const DriveTable& drives() const { return drives_; }

    // Resolves each component: exact name first, then folded case. Intermediate
    // components must exist (else ENOENT); the last one may be missing.
    Result<Resolved> resolve(std::string_view dosPath, Detail detail = Detail::Host) const;
    // The same for an existing entry: a missing (ENOENT) or ambiguous
    // (ENOTUNIQ) last component is an error.
    Result<Resolved> resolveExisting(std::string_view dosPath, Detail detail = Detail::Host) const;
    // Host path of an existing entry, or the error.
    Result<std::string> hostPath(std::string_view dosPath) const;
    // The name on disk that `name` finds in `dosDir` (exact, else folded), "" when
    // none; an error (ENOTUNIQ) when folding finds several.
    Result<std::string> findName(std::string_view dosDir, std::string_view name) const;
    // True when exact-case `name` is absent from `dosDir` and folding finds
    // more than one entry (the windows then must not act on a folded name).
    bool isAmbiguous(std::string_view dosDir, std::string_view name) const;

    bool dirExists(std::string_view dosPath) const;
    bool fileExists(std::string_view dosPath) const;
    // A regular file (links followed) with an execute bit for anybody: what
    // the host would start as a program.
    bool isExecutable(std::string_view dosPath) const;

    // Files of a directory (regular files, and links to them), sorted without
    // regard to case, matching `pattern` and passing `filters`. AlsoList::Programs
    // adds every file with an execute bit that the pattern does not name (the
    // filters still apply to it).
    Result<std::vector<FileEntry>> listFiles(std::string_view dosDir, const Pattern& pattern,
                                             const ListFilters& filters, AlsoList also = AlsoList::Nothing) const;
    // Subdirectory names of a directory, sorted without regard to case.
    Result<std::vector<std::string>> listDirs(std::string_view dosDir) const;

    // Refuses a directory (EISDIR) and anything else that is not a regular file.
    Result<uint64_t> fileLen(std::string_view dosPath) const;
    // Sum of the lengths of `names` inside `dosDir`; a name that is gone counts 0.
    uint64_t sumLengths(std::string_view dosDir, const std::vector<std::string>& names) const;
    Result<std::time_t> fileDateTime(std::string_view dosPath) const;

    Result<int> getAttr(std::string_view dosPath) const;
    Status setAttr(std::string_view dosPath, int attrs);

    // Copies src to dst. A new target is created exclusively and removed when
    // the copy fails. An existing target (found without regard to case) is
    // refused with EEXIST under Replace::Never; under Replace::Allowed it is
    // replaced through a temporary file and a rename and keeps its on-disk
    // name, unless it is read-only (EACCES, "The target ... is read-only"), a
    // directory (EISDIR) or no regular file. A copy onto the source itself
    // (same inode) is refused. A target directory that is missing is named in
    // the error. Mode bits, times and the DOS attribute go with the data.
    // `progress`, when given, hears of the data's way in chunks and may call
    // the copy off.
    Status copyFile(std::string_view src, std::string_view dst, Replace replace = Replace::Never,
                    const CopyProgress* progress = nullptr);
    // Moves by rename(2); across file systems by copy, fsync, then delete of
    // the source. The source stays in place when any step before the delete
    // fails. An existing target is treated as by copyFile; a target that is
    // the source under another case only changes the file's case.
    // MoveBy::Copy skips the rename: a move between two drives is a copy, an
    // fsync and the delete, even where both drives lie on one host file system.
    // `progress` is told of a copy as by copyFile; a rename has none.
    Status moveFile(std::string_view src, std::string_view dst, Replace replace = Replace::Never,
                    MoveBy how = MoveBy::Rename, const CopyProgress* progress = nullptr);
    // The check copyFile and moveFile make of an existing target before they
    // replace it, for a caller that asks the user first: success when dst is
    // missing or Replace::Allowed would replace it; otherwise the refusal both
    // would come back with under Replace::Allowed (the same file, an ambiguous
    // name, a directory, a read-only file, a source that is a directory). The
    // source itself under another case counts as the same file, although a
    // move there changes only the case.
    Status replaceable(std::string_view src, std::string_view dst) const;
    // Deletes exactly this file (never a pattern); refuses a read-only file.
    Status deleteFile(std::string_view dosPath);
    // Renames a file; never replaces another file. A new name that differs only
    // in case from the same file works and gives it the typed case.
    Status renameFile(std::string_view from, std::string_view to);
    // Creates a directory in the case typed; refuses an existing name in any case.
    Status makeDir(std::string_view dosPath);
    // Renames a directory under the same rules as renameFile.
    Status renameDir(std::string_view from, std::string_view to);

    // Free space of the drive holding `dosPath`, from statvfs.
    Result<FreeSpace> freeSpace(std::string_view dosPath) const;

    // While a Batch lives, the directories that paths lead to are walked to
    // once and then taken as found: the calls of one command over many files
    // of one or two directories walk each directory's path once, not once per
    // file. What the directories hold is still checked at every call, so files
    // that come and go meanwhile are seen; a directory that another program
    // renames or replaces during the command is seen by the next command.
    class Batch {
    public:
        explicit Batch(const FileSystem& fs);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        const FileSystem& fs_;
    };

    // Drops cached directory indexes (for tests and after external changes).
    void dropCaches() const;
    // How many times a directory has been read into an index so far: tests
    // show with it that look-ups and commands keep to the index they have.
    uint64_t indexReads() const;
    // How many times a listing has read a file's hidden and system attribute
    // so far: tests show with it that a listing takes what it remembers of an
    // unchanged file and reads a changed one again.
    uint64_t attributeReads() const;

private:
    struct Cache;
    bool isKind(std::string_view dosPath, EntryKind kind) const;
    Status renameEntry(std::string_view from, std::string_view to, bool wantDir);

    DriveTable drives_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace k32
