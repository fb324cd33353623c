#pragma once
// A fresh directory per test, and the few host-side tools the file tests need:
// raw bytes in and out, the immutable flag, and a tiny file system to fill up.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace k32::testing {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "korvo32-prefs-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        }
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Names in the directory, to see that no temporary file was left behind.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) out.insert(e.path().filename().string());
        return out;
    }

private:
    std::string path_;
};

inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets the immutable flag on a directory for its lifetime, so that even root
// can create nothing in it. `ok()` is false where the file system has no such flag.
class Immutable {
public:
    explicit Immutable(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        int flags = 0;
        if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return;
        flags |= FS_IMMUTABLE_FL;
        ok_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~Immutable() {
        if (ok_) {
            int flags = 0;
            if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
        }
        if (fd_ >= 0) ::close(fd_);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    bool ok() const { return ok_; }

private:
    int fd_;
    bool ok_ = false;
};

// Makes a directory refuse new entries for its lifetime: the immutable flag
// for root, whom permissions do not stop, its write bits for anyone else.
// `error()` is the errno a write into it then gets (EPERM or EACCES); 0 when
// neither can be done here.
class Unwritable {
public:
    explicit Unwritable(const std::string& dir) : dir_(dir) {
        if (::geteuid() == 0) {
            immutable_.emplace(dir);
            error_ = immutable_->ok() ? EPERM : 0;
            return;
        }
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && ::chmod(dir.c_str(), st.st_mode & 07555) == 0) {
            mode_ = st.st_mode & 07777;
            error_ = EACCES;
        }
    }
    ~Unwritable() {
        if (error_ == EACCES) ::chmod(dir_.c_str(), mode_);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    int error() const { return error_; }

private:
    std::string dir_;
    std::optional<Immutable> immutable_;
    mode_t mode_ = 0;
    int error_ = 0;
};

// A small tmpfs mounted on `dir` for its lifetime; `ok()` is false where the
// test may not mount.
class TinyFileSystem {
public:
    explicit TinyFileSystem(const std::string& dir) : dir_(dir) {
        ok_ = ::mount("korvo32-test", dir.c_str(), "tmpfs", 0, "size=64k,nr_inodes=64") == 0;
        if (!ok_) error_ = errno;
    }
    ~TinyFileSystem() {
        if (ok_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    bool ok() const { return ok_; }
    const char* whyNot() const { return std::strerror(error_); }

    // Writes a filler file until the file system refuses more data.
    void fill() const {
        int fd = ::open((dir_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        ::close(fd);
    }

private:
    std::string dir_;
    bool ok_ = false;
    int error_ = 0;
};

}  // namespace k32::testing
