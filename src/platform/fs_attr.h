#pragma once
// The hidden, system and archive bits kept in the extended attribute
// user.DOSATTRIB as hex text ("0x22"), the form Samba writes. Private to the file services.

#include <sys/types.h>

#include <ctime>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/result.h"

namespace k32::fsdetail {

constexpr int kAttrDirectory = 16;

// Bits of the text's leading "0x" hex number; 0 for anything else. What follows
// the number (a NUL, Samba's binary tail) is ignored.
int parseDosAttrib(const char* data, size_t len);

// The attribute of the file `path` (links followed); 0 when it has none.
// `unsupported` is set when the file system keeps no user attributes.
int readDosAttrib(const char* path, bool* unsupported, bool* present = nullptr);

// The same for `name` inside the open directory `dirFd`, without walking the
// directory's path again where the kernel allows (getxattrat); `dirPath` is
// used otherwise. `settled`, when given, tells whether the file system gave
// an answer that holds until the file changes: the attribute, or that it has none.
int readDosAttribAt(int dirFd, const std::string& dirPath, const char* name, bool* unsupported,
                    bool* settled = nullptr);

// A file's attribute as last read, and the inode and change time it was read
// under. Every write of an attribute moves the file's change time, so while
// the file shows both unchanged the attribute needs no reading again.
struct AttrMemo {
    ino_t ino = 0;
    int64_t ctimeNs = 0;
    int bits = -1;  // -1: nothing remembered
};

// A time stamp in nanoseconds since the epoch, as the memos and the indexes compare them.
inline int64_t toNs(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Stores `bits` ("0x%x"), or removes the attribute when `bits` is 0.
Status writeDosAttrib(const char* path, int bits);

}  // namespace k32::fsdetail
