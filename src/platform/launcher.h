#pragma once
// Starting other programs. The windows hand over two things: the program part
// of a command line as text (an association's program line "C:\EDIT\ED.EXE /n",
// a viewer's name "notepad.exe ", the music player's "mplayer.exe /play ") and,
// apart from it, the one file the program is to open.
//
// The program part is split by the drive-letter platform's rules: blanks
// (space, tab) separate arguments and a run of them is one separator; double
// quotes group and are removed, also in the middle of a word (a"b c"d is
// "ab cd"); "" is an empty argument; backslashes are plain characters. The
// program is mapped:
//   - a drive-letter path -> its host path;
//   - notepad.exe, wordpad.exe, mplayer.exe -> a text editor, a word processor
//     and a MIDI player found on PATH, xdg-open last; mplayer.exe's "/play" is dropped;
//   - a bare name -> looked up through PATH.
// Each further word that is a drive-letter path on a known drive becomes its
// host path, its case resolved without regard to ASCII case (the windows pass
// names upper-cased).
//
// The file is mapped to its host path the same way and appended as exactly
// one argument, never split and never quoted: no byte of a file's name (a
// quote, a blank, a line end) can make it another file, an option or a second
// argument. A program file started as itself is named by its host path and
// never split either.
//
// The program is started detached with posix_spawn in a session of its own,
// stdin from /dev/null, no inherited descriptor above 2: never a shell, so no
// file name can become a command.
//
// Errors name the program in their reason ("tool: not found on PATH",
// "C:\BIN\TOOL: Permission denied") with the errno in code.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/result.h"

namespace k32 {

class FileSystem;

// How the started program's window should appear. Linux offers a program no
// portable way to ask this of another program's window, so MinimizedNoFocus is
// a request the desktop may ignore; the program starts either way.
enum class WindowStyle { NormalFocus, MinimizedNoFocus };

struct LaunchPlan {
    std::string program;            // host path of the executable
    std::vector<std::string> argv;  // argv[0] included
};

class Launcher {
public:
    explicit Launcher(const FileSystem& fs);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    static std::vector<std::string> splitCommandLine(std::string_view commandLine);

    // What the start functions below would run, without running it.
    Result<LaunchPlan> plan(std::string_view programPart) const;
    Result<LaunchPlan> plan(std::string_view programPart, std::string_view file) const;
    Result<LaunchPlan> planProgramFile(std::string_view dosPath) const;

    // Each starts without waiting and gives the pid when the program started.
    // Finished children are reaped here and in the destructor, without blocking.
    // The program part alone:
    Result<pid_t> startProgram(std::string_view programPart, WindowStyle style = WindowStyle::NormalFocus);
    // The program part with `file` as its last argument:
    Result<pid_t> startProgram(std::string_view programPart, std::string_view file,
                               WindowStyle style = WindowStyle::NormalFocus);
    // The program file at drive-letter path `dosPath` itself, without arguments:
    Result<pid_t> startProgramFile(std::string_view dosPath, WindowStyle style = WindowStyle::NormalFocus);

    // Candidates tried in order for each alias (overridable for tests). A
    // candidate is a program name looked up on PATH, optionally followed by
    // leading arguments split like a command line ("libreoffice --writer").
    // The alias is compared without regard to ASCII case.
    void setAliasCandidates(std::string alias, std::vector<std::string> programs);

private:
    // The program part already split into its words; `file`, when given, as
    // the last argument.
    Result<LaunchPlan> plan(std::vector<std::string> words, std::optional<std::string_view> file) const;
    Result<pid_t> start(std::string_view programPart, std::optional<std::string_view> file);
    // The host path of the program file at a drive-letter path, when it can run.
    Result<std::string> programFile(std::string_view dosPath) const;
    // A drive-letter path on a known drive as its host path; anything else as it is.
    std::string hostArgument(std::string arg) const;
    Result<pid_t> spawn(const Result<LaunchPlan>& planned, std::string_view shownName);
    void reapFinished();
    const FileSystem& fs_;
    std::vector<std::pair<std::string, std::vector<std::string>>> aliases_;
    std::vector<pid_t> children_;
};

}  // namespace k32
