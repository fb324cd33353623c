#pragma once
// The settings file Korvo32.ini: one line of 22 comma-separated fields, CR LF.
//
//  1 PrefReadOnly  2 PrefHidden  3 PrefSystem  4 PrefSelectingFiles
//  5 PrefChangingDir  6 PrefStartupDir  7 PrefQuery  8 PrefQueryAll
//  9 PrefQueryCopy 10 PrefQueryMove 11 PrefQueryDelete 12 PrefQueryRename
// 13 PrefQueryPack 14 PrefQueryUnpack 15 PrefQueryRun 16 PrefQueryCreate
// 17 PrefDblClickActions 18 PrefBackgroundMusic 19 PrefMusicFile (quoted)
// 20 PrefFetch 21 LastDir1 (quoted) 22 LastDir2 (quoted)
//
// Integers in decimal, texts between double quotes without escapes, UTF-8.
// Reading also takes an integer between quotes ("1", and "" as 0) and skips
// whatever follows a closing quote up to the next comma or line end.

#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/wholefile.h"
#include "prefs/prefs.h"

namespace k32::settings {

inline constexpr const char* kFileName = "Korvo32.ini";
// Where a damaged file is kept for the user, beside it.
inline constexpr const char* kDamagedCopyName = "Korvo32.ini.damaged";
inline constexpr int kFieldCount = 22;

// The first-start values of every persisted item; both last directories are
// `curDir`, the process's working directory as a drive-letter path.
void applyDefaults(Prefs& p, const std::string& curDir);

enum class LoadOutcome {
    Read,        // all 22 fields were there and parsed
    Missing,     // no file: defaults, no message
    Damaged,     // short, too large, or fields of another form: what parsed was taken, defaults for the rest
    Unreadable,  // there but not to be read (no permission, a directory, a pipe): defaults
};

struct Loaded {
    LoadOutcome outcome = LoadOutcome::Read;
    Error error;  // why the file could not be read, for Unreadable
};

// Parses the text of a settings file into `p`. Fields that parse are taken;
// every other persisted item gets its default (curDir for the directories).
LoadOutcome parse(std::string_view text, Prefs& p, const std::string& curDir);

// Reads the file at host path `hostFile` into `p` (defaults first, as parse does).
Loaded read(const std::string& hostFile, Prefs& p, const std::string& curDir);

// Keeps the damaged file at `hostFile` as `copyFile` before a write replaces
// it, whole, replacing an older copy.
Status keepDamaged(const std::string& hostFile, const std::string& copyFile);

// The file's text for `p`. A text holding a double quote cannot be stored in
// this format: LastDir1/LastDir2 are then stored as the nearest parent
// directory whose path holds none, and the music file with its quotes left
// out. A directory holding a carriage return or line feed is stored the same
// way, so the file stays one line.
std::string format(const Prefs& p);

// Replaces the file atomically: a temporary file beside it, fsync, rename
// (through a symbolic link; never over a read-only file: see wholefile::replace).
wholefile::ReplaceStatus write(const std::string& hostFile, const Prefs& p);

// Sets the persisted item named as its Prefs member ("PrefQueryCopy",
// "LastDir1") from text: a decimal number for a switch, the text as it is for
// a path. Refused for a name that is no persisted item and for a switch's
// value that is no 16-bit number; `p` is then left as it was.
Status setByName(Prefs& p, std::string_view name, std::string_view value);

}  // namespace k32::settings
