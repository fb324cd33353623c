/*
 * Opens directories and sorts the entries of each into subdirectory and file names. A drive-letter
 * path is resolved once, for the top directory; below it each child is opened by name through its
 * parent's descriptor, which must therefore still be open. Reading needs that descriptor too, and
 * both fail with EBADF without it.
 */
#include "platform/fs_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/fs_dirents.h"
#include "platform/fs_listrules.h"
#include "platform/fs_resolve.h"

namespace k32 {

Result<WalkDir> WalkDir::open(const FileSystem& fs, std::string_view dosDir) {
    Result<std::string> host = fs.hostPath(dosDir);
    if (!host) return host.error();
    Result<posix::Fd> fd = posix::openDir(host.value());
    if (!fd) return fd.error();
    return WalkDir(std::move(fd).value(), std::move(host).value());
}

Result<WalkDir> WalkDir::openChild(const std::string& name) const {
    if (!fd_.ok()) return Error::fromErrno(EBADF);
    // With O_NOFOLLOW, a name that has become a link since the listing fails here instead of
    // leading the walk elsewhere.
    Result<posix::Fd> fd = posix::openAt(fd_.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (!fd) return fd.error();
    return WalkDir(std::move(fd).value(), fsdetail::hostJoin(host_, name));
}

Status WalkDir::read(const Pattern& pattern, const ListFilters& filters, Listing& out) {
    out.dirs.clear();
    out.dirIsLink.clear();
    out.files.clear();
    if (!fd_.ok()) return Error::fromErrno(EBADF);
    const int fd = fd_.get();
    if (readBefore_ && lseek(fd, 0, SEEK_SET) != 0) return Error::fromErrno(errno);
    // Set before the pass, so that a pass that fails midway is also rewound next time.
    readBefore_ = true;
    std::vector<char> links;
    fsdetail::FileRule rule(fd, host_, pattern, filters);
    Status status = fsdetail::forEachEntry(fd, [&](const char* name, size_t len, unsigned char type) {
        bool link = false;
        if (fsdetail::isListedDir(fd, name, len, type, &link)) {
            out.dirs.emplace_back(name, len);
            links.push_back(link ? 1 : 0);
        } else if (rule.shows(name, len, type, nullptr)) {
            out.files.emplace_back(name, len);
        }
    });
    // Names gathered before the failure are dropped; dirIsLink is still empty here, as the marks
    // wait in `links`.
    if (!status) {
        out.dirs.clear();
        out.files.clear();
        return status;
    }
    fsdetail::sortByName(out.files, [](const std::string& n) -> std::string_view { return n; });
    // The link marks travel with their names through the sort.
    const std::vector<uint32_t> order =
        fsdetail::orderByName(out.dirs.size(), [&](uint32_t i) -> std::string_view { return out.dirs[i]; });
    // Entries read as B (a link), then A give order {1, 0}: dirs becomes A, B and dirIsLink 0, 1.
    std::vector<std::string> dirs;
    dirs.reserve(order.size());
    out.dirIsLink.reserve(order.size());
    for (uint32_t i : order) {
        dirs.push_back(std::move(out.dirs[i]));
        out.dirIsLink.push_back(links[i]);
    }
    out.dirs = std::move(dirs);
    return Status::success();
}

}  // namespace k32
