#pragma once
// The settings record shared by every window. A preference switch is on only
// when it equals 1; flags hold -1 for true and 0 for false.

#include <cstdint>
#include <string>

namespace k32 {

struct Prefs {
    std::string AppDir;      // the program's directory, always ending in a backslash
    std::string SourceFile;  // the file the current operation works on

    int16_t PrefReadOnly = 0;
    int16_t PrefHidden = 0;
    int16_t PrefSystem = 0;
    int16_t PrefSelectingFiles = 0;
    int16_t PrefChangingDir = 0;
    int16_t PrefStartupDir = 0;
    int16_t PrefQuery = 0;
    int16_t PrefQueryAll = 0;
    int16_t PrefQueryCopy = 0;
    int16_t PrefQueryMove = 0;
    int16_t PrefQueryDelete = 0;
    int16_t PrefQueryRename = 0;
    int16_t PrefQueryPack = 0;
    int16_t PrefQueryUnpack = 0;
    int16_t PrefQueryRun = 0;
    int16_t PrefQueryCreate = 0;
    int16_t PrefDblClickActions = 0;
    int16_t PrefBackgroundMusic = 0;
    int16_t PrefFetch = 0;
    std::string PrefMusicFile;
    std::string LastDir1;
    std::string LastDir2;

    int16_t FetchDone = 0;
    int16_t SplashPending = 0;

    static bool on(int v) { return v == 1; }
};

}  // namespace k32
