/*
 * Keeps a file's DOS attribute bits as hex text in an extended attribute of the host file. The
 * writer stores the text or removes the attribute, and both readers hand the bytes they get to one
 * parser. A reader returns 0 for a missing value as well as for a failure, so optional out-flags
 * tell these apart. The directory-relative reader tries a newer system call first and falls back
 * to the path reader.
 */
#include "platform/fs_attr.h"

#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include <cstdio>
#include <string>
#include <vector>

namespace k32::fsdetail {

namespace {

constexpr const char* kName = "user.DOSATTRIB";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unsupportedErr(int err) { return err == ENOTSUP || err == ENOSYS; }

#if !defined(__NR_getxattrat) && (defined(__x86_64__) || defined(__aarch64__))
#define __NR_getxattrat 464  // Linux 6.13; the C library may not know it yet
#endif

#ifdef __NR_getxattrat
// Shared by all threads and cleared for good at the first ENOSYS. Relaxed order is enough because
// the flag guards no other data: a late reader just makes one more failing call.
std::atomic<bool> haveGetxattrat{true};

struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};
#endif

// Must run before anything else can change errno. ENODATA settles the answer as 0, while other
// errors return 0 unsettled. unsupported is only ever set, so the caller clears it beforehand.
int parseResult(ssize_t n, const char* buf, bool* unsupported, bool* settled) {
    if (n < 0) {
        if (unsupportedErr(errno) && unsupported) *unsupported = true;
        if (settled) *settled = errno == ENODATA;
        return 0;
    }
    if (settled) *settled = true;
    return parseDosAttrib(buf, size_t(n));
}

}  // namespace

// Stops at the first non-hex character, so data needs no terminator. "0x22" gives 2 * 16 + 2 = 34,
// which is AttrHidden plus AttrArchive.
int parseDosAttrib(const char* data, size_t len) {
    if (len < 3 || data[0] != '0' || (data[1] != 'x' && data[1] != 'X')) return 0;
    unsigned value = 0;
    // Eight digits fill the 32 bits; a longer run is garbage, not a bigger number.
    for (size_t i = 2; i < len && i < 10; ++i) {
        const int d = hexDigit(data[i]);
        if (d < 0) break;
        value = value * 16 + unsigned(d);
    }
    // Dropping the top bit keeps the result from going negative.
    return int(value & 0x7FFFFFFF);
}

int readDosAttrib(const char* path, bool* unsupported, bool* present) {
    if (present) *present = false;
    char buf[128];
    ssize_t n = getxattr(path, kName, buf, sizeof buf);
    if (n < 0 && errno == ERANGE) {
        // Samba's binary form can be longer than the text we care about.
        const ssize_t size = getxattr(path, kName, nullptr, 0);
        if (size > 0) {
            // The 16 spare bytes leave room for a value that grows between the size query and the
            // second read.
            std::vector<char> big(size_t(size) + 16);
            n = getxattr(path, kName, big.data(), big.size());
            if (n >= 0) {
                if (present) *present = true;
                return parseDosAttrib(big.data(), size_t(n));
            }
        }
    }
    if (n < 0) {
        if (unsupportedErr(errno) && unsupported) *unsupported = true;
        return 0;
    }
    if (present) *present = true;
    return parseDosAttrib(buf, size_t(n));
}

int readDosAttribAt(int dirFd, const std::string& dirPath, const char* name, bool* unsupported, bool* settled) {
    if (settled) *settled = false;
    char buf[128];
#ifdef __NR_getxattrat
    if (haveGetxattrat.load(std::memory_order_relaxed)) {
        XattrArgs args{uint64_t(uintptr_t(buf)), sizeof buf, 0};
        const long n = syscall(__NR_getxattrat, dirFd, name, 0, kName, &args, sizeof args);
        // Only ENOSYS goes on to switch the call off; other errors concern this one file. The path
        // retry below leaves settled false.
        if (n >= 0 || errno != ENOSYS) {
            // ERANGE: a long Samba value; EPERM: possibly a sandbox that
            // filters system calls it does not know. The path form copes with both.
            if (n < 0 && (errno == ERANGE || errno == EPERM))
                return readDosAttrib((dirPath + "/" + name).c_str(), unsupported);
            return parseResult(ssize_t(n), buf, unsupported, settled);
        }
        haveGetxattrat.store(false, std::memory_order_relaxed);
    }
#else
    (void)dirFd;
#endif
    bool present = false;
    const int bits = readDosAttrib((dirPath + "/" + name).c_str(), unsupported, &present);
    if (settled) *settled = present || errno == ENODATA;
    return bits;
}

Status writeDosAttrib(const char* path, int bits) {
    int rc;
    if (bits == 0) {
        // Absence already reads as 0, so removing a missing attribute counts as success.
        rc = removexattr(path, kName);
        if (rc != 0 && errno == ENODATA) rc = 0;
    } else {
        char text[16];
        // 34 becomes "0x22", stored as four bytes without the terminator.
        const int len = std::snprintf(text, sizeof text, "0x%x", unsigned(bits));
        rc = setxattr(path, kName, text, size_t(len), 0);
    }
    if (rc == 0) return Status::success();
    if (unsupportedErr(errno))
        return Error::custom("This drive cannot store the hidden, system and archive attributes", errno);
    return Error::fromErrno(errno);
}

}  // namespace k32::fsdetail
