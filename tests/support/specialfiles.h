#pragma once
// Entries that are not regular files, for the tests of what a command does
// when a selected file has been replaced by one:
//
//     if (!replaceBySpecial(Special::Fifo, host)) continue;  // a device needs root
//     FifoReleaser releaser(host);   // a reader blocked on the FIFO is let go
//
// A program that opens a FIFO for reading the ordinary way waits for a
// writer forever; FifoReleaser's thread opens the write end whenever a reader
// waits and closes it at once, so such a reader sees an empty stream and the
// test fails on what the program did next instead of hanging.
//
// Header-only so the support library need not link anything more.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace k32::test {

enum class Special { Fifo, Socket, Device };

inline const char* specialName(Special kind) {
    switch (kind) {
    case Special::Fifo:
        return "a FIFO";
    case Special::Socket:
        return "a socket";
    case Special::Device:
        return "a character device";
    }
    return "?";
}

// Makes `kind` at the host path `host`; false, with the reason in `why`,
// where it cannot be made (a device node needs root).
inline bool makeSpecial(Special kind, const std::string& host, std::string* why) {
    int rc = -1;
    switch (kind) {
    case Special::Fifo:
        rc = ::mkfifo(host.c_str(), 0644);
        break;
    case Special::Socket: {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (host.size() >= sizeof addr.sun_path) {
            *why = "the path is too long for a socket: " + host;
            return false;
        }
        std::memcpy(addr.sun_path, host.c_str(), host.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        const int err = errno;
        ::close(fd);  // the socket's entry stays
        errno = err;
        break;
    }
    case Special::Device:
        // The numbers of /dev/null: opening it does nothing anywhere.
        rc = ::mknod(host.c_str(), S_IFCHR | 0666, makedev(1, 3));
        break;
    }
    if (rc == 0) return true;
    *why = std::string("cannot make ") + specialName(kind) + ": " + std::strerror(errno);
    return false;
}

// Puts `kind` in the place of the file at `host`, as another program would
// between a listing and a command. Where it cannot be made, says why in the
// test's output (that row of a table is skipped) and returns false.
inline bool replaceBySpecial(Special kind, const std::string& host) {
    ::unlink(host.c_str());
    std::string why;
    if (makeSpecial(kind, host, &why)) return true;
    std::cout << "[ SKIPPED  ] " << why << "\n";
    return false;
}

class FifoReleaser {
public:
    explicit FifoReleaser(std::string host) : host_(std::move(host)), thread_([this] { run(); }) {}
    ~FifoReleaser() {
        stop_ = true;
        thread_.join();
    }
    FifoReleaser(const FifoReleaser&) = delete;
    FifoReleaser& operator=(const FifoReleaser&) = delete;

private:
    void run() {
        // A non-blocking open for writing succeeds exactly while a reader has it open.
        while (!stop_) {
            const int fd = ::open(host_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            std::this_thread::yield();
        }
    }
    std::string host_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace k32::test
