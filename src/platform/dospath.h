#pragma once
// Drive-letter paths as the windows see them: "C:\", "C:\WORK\NOTES.TXT".
// A directory path ends in a backslash only at a drive's root. Pure text rules,
// no file system access.

#include <cstdint>
#include <string>
#include <string_view>

namespace k32::dospath {

// ASCII-only case folding: the same folding upper-cases names everywhere, so a
// name that is not ASCII keeps its bytes and compares exactly. Inline: the
// indexes and sorts of large directories fold every byte of every name.
inline char upperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
// The same for the eight bytes of `w` at once.
inline uint64_t upperWord(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    const uint64_t low7 = w & ~high;  // no sum below carries into the next byte
    const uint64_t atLeastA = low7 + (0x80 - 'a') * ones;
    const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * ones;
    const uint64_t lower = atLeastA & ~pastZ & ~w & high;
    return w - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}
std::string upper(std::string_view s);
std::string lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
// Case-insensitive ordering used by every sorted listing.
bool iless(std::string_view a, std::string_view b);

// "C:" or "c:" at the start (a letter and a colon).
bool hasDrive(std::string_view path);
// The drive letter in upper case, or 0 when the path has none.
char driveLetter(std::string_view path);
// "C:\" exactly (any case of the letter).
bool isRoot(std::string_view path);
// "C:\" for a letter.
std::string rootOf(char letter);

// Joins a directory and a name: a backslash is put between them unless the
// directory already ends in one (C:\ + A.TXT = C:\A.TXT; C:\DOS + A.TXT = C:\DOS\A.TXT).
std::string join(std::string_view dir, std::string_view name);

// Folds "." and "..", collapses repeated separators, accepts "/" as a separator,
// and drops a trailing backslash except at the root. ".." never climbs above the
// drive's root. A path without a drive comes back unchanged but for those rules.
std::string normalize(std::string_view path);
// True when normalize gives `path` back unchanged and it has a drive: every
// component a plain name after one backslash.
bool isNormal(std::string_view path);

// Everything after the last backslash ("" for a root).
std::string fileName(std::string_view path);
// Everything before the last backslash, as a directory path (root keeps its
// backslash): C:\A\B -> C:\A, C:\A -> C:\, C:\ -> C:\.
std::string parent(std::string_view path);
// Everything up to and including the last backslash: C:\DOCS\A.TXT -> C:\DOCS\.
std::string directoryPart(std::string_view path);

// True when `path` lies inside `dir` or is `dir` itself, by case-insensitive text.
bool isWithin(std::string_view path, std::string_view dir);

}  // namespace k32::dospath
