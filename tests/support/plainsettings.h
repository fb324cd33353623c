#pragma once
// The settings that tests write into a settings file before a start, by name:
// every query switch off, both summaries on, double-click runs, the panes
// start in their saved directories C:\ and D:\. A test changes the items it
// is about and writes the record through the settings file's own table
// (settings::format), so no test but the settings file's knows the fields'
// places. Header-only, for the e2e scripts' settings tool as well.

#include "prefs/prefs.h"

namespace k32::test {

inline Prefs plainSettings() {
    Prefs p;  // every other item 0 or empty
    p.PrefReadOnly = 1;
    p.PrefSelectingFiles = 1;
    p.PrefChangingDir = 1;
    p.PrefStartupDir = 1;
    p.PrefDblClickActions = 1;
    p.PrefFetch = 2;
    p.LastDir1 = "C:\\";
    p.LastDir2 = "D:\\";
    return p;
}

}  // namespace k32::test
