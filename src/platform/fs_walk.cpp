#include "platform/fs_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <numeric>
#include <utility>

#include "platform/fs_dirents.h"
#include "platform/fs_listrules.h"

namespace k32 {

Result<WalkDir> WalkDir::open(const FileSystem& fs, std::string_view dosDir) {
    Result<std::string> host = fs.hostPath(dosDir);
    if (!host) return host.error();
    const int fd = ::open(host.value().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Error::fromErrno(errno);
    return WalkDir(fd, std::move(host).value());
}

WalkDir::WalkDir(WalkDir&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), host_(std::move(other.host_)), readBefore_(other.readBefore_) {}

WalkDir& WalkDir::operator=(WalkDir&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        host_ = std::move(other.host_);
        readBefore_ = other.readBefore_;
    }
    return *this;
}

WalkDir::~WalkDir() { close(); }

void WalkDir::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Result<WalkDir> WalkDir::openChild(const std::string& name) const {
    if (fd_ < 0) return Error::fromErrno(EBADF);
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Error::fromErrno(errno);
    std::string host = host_;
    if (host.back() != '/') host += '/';
    host += name;
    return WalkDir(fd, std::move(host));
}

Status WalkDir::read(const Pattern& pattern, const ListFilters& filters, Listing& out) {
    out.dirs.clear();
    out.dirIsLink.clear();
    out.files.clear();
    if (fd_ < 0) return Error::fromErrno(EBADF);
    if (readBefore_ && lseek(fd_, 0, SEEK_SET) != 0) return Error::fromErrno(errno);
    readBefore_ = true;
    std::vector<char> links;
    fsdetail::FileRule rule(fd_, host_, pattern, filters);
    Status status = fsdetail::forEachEntry(fd_, [&](const char* name, size_t len, unsigned char type) {
        bool link = false;
        if (fsdetail::isListedDir(fd_, name, len, type, &link)) {
            out.dirs.emplace_back(name, len);
            links.push_back(link ? 1 : 0);
        } else if (rule.shows(name, len, type, nullptr)) {
            out.files.emplace_back(name, len);
        }
    });
    if (!status) {
        out.dirs.clear();
        out.files.clear();
        return status;
    }
    fsdetail::sortByName(out.files, [](const std::string& n) -> std::string_view { return n; });
    // The link marks travel with their names through the sort.
    std::vector<uint32_t> order(out.dirs.size());
    std::iota(order.begin(), order.end(), 0u);
    fsdetail::sortByName(order, [&](uint32_t i) -> std::string_view { return out.dirs[i]; });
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
