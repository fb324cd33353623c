#pragma once
// What the crash-injection driver writes and what the test expects to find:
// one write operation each, from an old state of the disk to a new one.
// Shared by the driver and the test so that both mean the same bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "prefs/associations.h"
#include "prefs/prefs.h"

namespace k32::inject {

// The operations the driver runs, by the name given on its command line.
inline constexpr const char* kSettings = "settings";          // <base>/APP/Korvo32.ini replaced
inline constexpr const char* kAssociations = "associations";  // <base>/APP/Korvo32.dat replaced
inline constexpr const char* kCopyReplace = "copy-replace";   // C:\SRC\DATA.BIN over D:\DST\DATA.BIN
inline constexpr const char* kMoveDrives = "move-drives";     // C:\SRC\DATA.BIN to D:\DST\DATA.BIN, another drive
inline constexpr const char* kRename = "rename";              // C:\SRC\DATA.BIN to C:\SRC\RENAMED.BIN

// The driver touches this path just before the operation, so that the test
// can tell the operation's system calls from those of the program's start.
inline constexpr const char* kMarker = "/k32-inject: the operation starts here";

// The driver's exit status when the operation reports a failure; it then
// writes "<errno>\t<reason>\n" to its standard error.
inline constexpr int kFailedStatus = 3;

inline Prefs settingsRecord(bool newer) {
    Prefs p;
    p.PrefReadOnly = 1;
    p.PrefQueryDelete = newer ? 0 : 1;
    p.PrefFetch = newer ? 1 : 2;
    p.PrefMusicFile = newer ? "C:\\MUSIC\\CANYON.MID" : "";
    p.LastDir1 = newer ? "C:\\WORK\\A LONGER DIRECTORY NAME" : "C:\\";
    p.LastDir2 = newer ? "D:\\GAMES" : "D:\\";
    return p;
}

inline std::vector<associations::Association> associationList(bool newer) {
    if (!newer) return {{"TXT", "C:\\EDIT\\ED.EXE"}};
    return {{"TXT DOC", "C:\\EDIT\\ED.EXE"}, {"BMP;PCX", "C:\\PAINT\\PAINT.EXE"}, {"MID", "C:\\MUSIC\\PLAY.EXE"}};
}

// File data: the new data spans several chunks of the copy's read/write
// fallback, and the two differ in length and in every block, so that any
// mixture of them, or a cut, shows.
inline std::string fileData(bool newer) {
    const size_t size = newer ? (5u << 19) + 123 : (1u << 20) + 7;
    std::string out(size, '\0');
    unsigned x = newer ? 2463534242u : 88675123u;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return out;
}

}  // namespace k32::inject
