#pragma once
// The associations file Korvo32.dat: pairs of lines, an extensions line then
// the program line, each ended by CR LF, the last one too. No header.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/result.h"

namespace k32::associations {

inline constexpr const char* kFileName = "Korvo32.dat";
// Far more than 32,767 entries take; a larger file is not a list of ours.
inline constexpr std::size_t kMaxFileBytes = std::size_t(4) << 20;

struct Association {
    std::string extensions;  // stored exactly as typed
    std::string program;     // the full association path, exactly as typed
};

struct FileContents {
    std::vector<Association> entries;
    // A last extensions line without its program line (only a hand-edited
    // file has one); it is not in `entries`.
    bool incompleteLastEntry = false;
};

// Reads every whole entry. A line ends at CR LF, LF or CR; a last line without
// a line end is a whole line. A missing or unreadable file is an error, and so
// is a file larger than kMaxFileBytes (EFBIG, "File too large ...").
Result<FileContents> read(const std::string& hostFile);

// Replaces the whole file; an empty list gives a file of 0 bytes. Written
// through a temporary file and a rename so a failure never leaves half a list.
Status write(const std::string& hostFile, const std::vector<Association>& entries);

}  // namespace k32::associations
