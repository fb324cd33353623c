#pragma once
// The hidden, system and archive bits kept in the extended attribute
// user.DOSATTRIB as hex text ("0x22"), the form Samba writes. Private to the file services.

#include <cstddef>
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
// used otherwise.
int readDosAttribAt(int dirFd, const std::string& dirPath, const char* name, bool* unsupported);

// Stores `bits` ("0x%x"), or removes the attribute when `bits` is 0.
Status writeDosAttrib(const char* path, int bits);

}  // namespace k32::fsdetail
