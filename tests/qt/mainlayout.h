#pragma once
// The main window's controls where its layout puts them, in twips of the
// client area (left, top, width, height), for the tests that check them on
// screens of different scales.

namespace k32::test {

struct LayoutPlace {
    const char* name;
    int l, t, w, h;
};

inline constexpr LayoutPlace kMainWindowLayout[] = {
    {"Drive1", 0, 0, 2415, 315},          {"Drive2", 5520, 0, 2355, 315},
    {"cmbFile1Pattern", 2460, 0, 1635, 315}, {"cmbFile2Pattern", 7920, 0, 1635, 315},
    {"Dir1", 0, 360, 2055, 5430},         {"Dir2", 5520, 360, 2055, 5430},
    {"File1", 2100, 420, 1995, 5325},     {"File2", 7620, 420, 1935, 5325},
    {"LblDirInfo1", 0, 5820, 4095, 315},  {"LblDirInfo2", 5520, 5820, 4035, 315},
    {"cmdCopy_0", 4140, 900, 315, 315},   {"cmdCopy_1", 5160, 900, 315, 315},
    {"LblCopy", 4440, 960, 735, 255},     {"cmdRenameDir_1", 5160, 5400, 315, 315},
    {"cmdExit", 4140, 5820, 1335, 315},   {"SSPLogo", 4290, 0, 1035, 855},
};

}  // namespace k32::test
