#pragma once
// The few POSIX pieces every host-file user here needs: a descriptor that
// closes itself, a temporary file nobody else can have opened, and system
// calls that say why they failed. Host paths only; no drive letters.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace k32::posix {

// Owns a file descriptor; closes it on every path out. An error of an explicit
// close() is the caller's: take the descriptor back with release() or call close().
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and reports what close(2) said.
    Status close();

private:
    void reset();
    int fd_;
};

// Opens `path` as open(2) does, always close-on-exec: no started program
// inherits a descriptor of ours.
Result<Fd> open(const std::string& path, int flags, mode_t mode = 0);
// The same for `name` relative to the directory open as `dir` (openat(2)).
Result<Fd> openAt(int dir, const char* name, int flags, mode_t mode = 0);
// Opens a directory for reading its entries and for naming them relative to it.
Result<Fd> openDir(const std::string& path);

struct TempFile {
    Fd fd;             // open for writing
    std::string path;  // prefix + a name part of our own + suffix
};

// Gives `make` the names `prefix` + "<pid>-<n>" + `suffix` for n = 0, 1, ...
// while it fails with EEXIST, and returns the name it succeeded with: the one
// way of finding a name of ours that nobody else holds. The pid tells whose
// a name left behind is.
Result<std::string> uniqueName(std::string_view prefix, std::string_view suffix,
                               const std::function<Status(const std::string&)>& make);

// The pid in `name` when uniqueName made it with `prefix` and `suffix`; 0 otherwise.
pid_t uniqueNameOwner(std::string_view name, std::string_view prefix, std::string_view suffix);

// Whether `pid` is another process that still runs: a name of its making may
// be in the middle of being written. This process never counts, as it makes
// such names only within a call; nor does a pid of 0, which names no process.
bool otherProcessRuns(pid_t pid);

// Creates a new file `prefix` + "<pid>-<n>" + `suffix` with O_EXCL, trying
// further numbers while the name is taken, so that neither two writers nor a
// stale file of a crashed run can ever share one temporary file.
Result<TempFile> createTemporary(std::string_view prefix, std::string_view suffix, mode_t mode);

// read(2) of at most `size` bytes, again after an interruption; 0 at the end.
Result<size_t> read(int fd, char* buf, size_t size);
// write(2) until every byte is written, again after an interruption.
Status writeAll(int fd, std::string_view bytes);

// The same calls, with the system's reason on failure.
Status stat(const std::string& path, struct stat& st);   // links followed
Status lstat(const std::string& path, struct stat& st);  // a link itself
Status unlink(const std::string& path);
Status rename(const std::string& from, const std::string& to);
// rename(2) relative to directory descriptors (or AT_FDCWD).
Status renameAt(int fromDir, const char* from, int toDir, const char* to);
Status mkdir(const std::string& path, mode_t mode);
Status chmod(const std::string& path, mode_t mode);
// rename(2) relative to directory descriptors (or AT_FDCWD) that fails with
// EEXIST rather than replace `to`, also where the file system takes no flags.
Status renameNoReplace(int fromDir, const char* from, int toDir, const char* to);

}  // namespace k32::posix
