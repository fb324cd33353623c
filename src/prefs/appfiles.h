#pragma once
// Where the program's own files live: the settings file Korvo32.ini, the
// associations file Korvo32.dat and the drive table Korvo32.drv. AppDir is the
// drive-letter path of that directory.
//
// Portable mode: a program directory the user may write to holds them, beside
// the executable, exactly as in a build tree or an unpacked copy.
//
// Installed mode: when the executable sits in <prefix>/bin with a directory
// <prefix>/share/korvo32 beside it, or in a directory the user cannot write,
// they live in the user's $XDG_CONFIG_HOME/korvo32 (~/.config/korvo32 when
// that is unset, empty or relative). An installed program's directory belongs
// to nobody's settings: writing there fails for every normal user, and for
// root it would litter /usr/bin. The directory is made on first start and
// gets a copy of the default associations file (from share/korvo32, or from
// beside an unwritable program) when it holds none yet.

#include <string>

#include "platform/result.h"

namespace k32::appfiles {

// What the user's environment says about their own directories.
struct Environment {
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME as set, possibly empty
    std::string home;           // $HOME, or the account's home directory when HOME is unset

    static Environment current();
};

// What the executable's directory looks like.
struct ProgramDir {
    std::string hostDir;          // absolute host directory of the executable
    bool installedLayout = false; // hostDir is .../bin and ../share/korvo32 is a directory
    bool writable = false;        // the user may create files in hostDir

    static ProgramDir probe(const std::string& hostDir);
};

enum class Mode { Portable, Installed };

struct Place {
    Mode mode = Mode::Portable;
    // Host directory of the program's files; empty in installed mode when the
    // environment names no home directory at all.
    std::string dir;
    // Installed mode: the default associations file copied into `dir` when
    // none is there yet.
    std::string seedFrom;
};

// The decision alone, from the facts.
Place choose(const ProgramDir& program, const Environment& env);

// choose(ProgramDir::probe(exeHostDir), env).
Place locate(const std::string& exeHostDir, const Environment& env);

// Makes the place ready to use. Installed mode: creates the directory and its
// missing parents (mode 0700, as the XDG rules ask) and copies the default
// associations file in when nothing of that name is there; a missing default
// is left missing. Portable mode: touches nothing. The error's reason is a
// whole sentence for the user.
Status prepare(const Place& place);

// How a message names the directory: "The program's directory /opt/k32" or
// "The settings directory /home/me/.config/korvo32".
std::string describe(const Place& place);

}  // namespace k32::appfiles
