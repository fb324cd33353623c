#pragma once
// Reading a directory tree one directory at a time, for a walk that visits
// each directory once. A directory stays open while the walk is below it, so
// that the directories under it are opened relative to it rather than by
// their whole paths; each directory is read in a single pass that gives both
// what a directory list shows of it (its subdirectories) and what a file list
// with a given pattern and filters shows (its files), each in that list's order.
//
//     Result<WalkDir> top = WalkDir::open(fs, "C:\\WORK");
//     WalkDir::Listing listing;
//     Status read = top.value().read(Pattern("*.TXT"), ListFilters{}, listing);
//     Result<WalkDir> sub = top.value().openChild(listing.dirs[0]);

#include <string>
#include <string_view>
#include <vector>

#include "platform/filesys.h"
#include "platform/pattern.h"
#include "platform/posix.h"
#include "platform/result.h"

namespace k32 {

class WalkDir {
public:
    struct Listing {
        // Subdirectory names, as FileSystem::listDirs gives them.
        std::vector<std::string> dirs;
        // For each of `dirs`: 1 when it is a link to a directory, which a walk
        // that must end on any tree does not enter.
        std::vector<char> dirIsLink;
        // File names, as FileSystem::listFiles gives them under the same pattern and filters.
        std::vector<std::string> files;
    };

    // The directory a drive-letter path names, found as the file services find it.
    static Result<WalkDir> open(const FileSystem& fs, std::string_view dosDir);
    // A directory that is not open: it reads as empty and has no children.
    WalkDir() = default;


    // The subdirectory `name` (as listed), opened relative to this one; a link
    // is not followed.
    Result<WalkDir> openChild(const std::string& name) const;
    // One pass over the directory's entries. `out` is replaced.
    Status read(const Pattern& pattern, const ListFilters& filters, Listing& out);
    // Gives the descriptor back once no further child is to be opened, so that
    // a deep walk holds only the directories it still needs.
    void close() { fd_ = posix::Fd(); }

    const std::string& hostPath() const { return host_; }

private:
    WalkDir(posix::Fd fd, std::string host) : fd_(std::move(fd)), host_(std::move(host)) {}

    posix::Fd fd_;
    std::string host_;
    bool readBefore_ = false;  // a second reading starts again at the first entry
};

}  // namespace k32
