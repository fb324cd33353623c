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

#include <string>
#include <string_view>

#include "platform/result.h"
#include "prefs/prefs.h"

namespace k32::settings {

inline constexpr const char* kFileName = "Korvo32.ini";
inline constexpr int kFieldCount = 22;

// The first-start values of every persisted item; both last directories are
// `curDir`, the process's working directory as a drive-letter path.
void applyDefaults(Prefs& p, const std::string& curDir);

enum class LoadOutcome {
    Read,     // all 22 fields were there and parsed
    Missing,  // no file: defaults, no message
    Damaged,  // unreadable, short, or fields of another form: what parsed was taken, defaults for the rest
};

// Parses the text of a settings file into `p`. Fields that parse are taken;
// every other persisted item gets its default (curDir for the directories).
LoadOutcome parse(std::string_view text, Prefs& p, const std::string& curDir);

// Reads the file at host path `hostFile` into `p` (defaults first, as parse does).
LoadOutcome read(const std::string& hostFile, Prefs& p, const std::string& curDir);

// The file's text for `p`. A text holding a double quote cannot be stored in
// this format: LastDir1/LastDir2 are then stored as the nearest parent
// directory whose path holds none, and the music file with its quotes left out.
std::string format(const Prefs& p);

// Replaces the file atomically: a temporary file beside it, fsync, rename.
Status write(const std::string& hostFile, const Prefs& p);

// Sets the persisted item named as its Prefs member ("PrefQueryCopy",
// "LastDir1") from text: a decimal number for a switch, the text as it is for
// a path. Refused for a name that is no persisted item and for a switch's
// value that is no 16-bit number; `p` is then left as it was.
Status setByName(Prefs& p, std::string_view name, std::string_view value);

}  // namespace k32::settings
