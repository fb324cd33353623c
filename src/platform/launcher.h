#pragma once
// Starting other programs from a command line as the windows build them
// ("C:\EDIT\ED.EXE C:\WORK\A.TXT", "notepad.exe C:\WORK\A.TXT").
//
// The text is split by the drive-letter platform's rules: blanks (space, tab)
// separate arguments and a run of them is one separator; double quotes group
// and are removed, also in the middle of a word (a"b c"d is "ab cd"); "" is an
// empty argument; backslashes are plain characters. The program is mapped:
//   - a drive-letter path -> its host path;
//   - notepad.exe, wordpad.exe, mplayer.exe -> a text editor, a word processor
//     and a MIDI player found on PATH, xdg-open last; mplayer.exe's "/play" is dropped;
//   - a bare name -> looked up through PATH.
// Each argument that is a drive-letter path on a known drive becomes its host
// path, its case resolved without regard to ASCII case (the windows pass names
// upper-cased). The program is started detached with posix_spawn in a session
// of its own, stdin from /dev/null, no inherited descriptor above 2: never a
// shell, so no file name can become a command.
//
// Errors name the program in their reason ("tool: not found on PATH",
// "C:\BIN\TOOL: Permission denied") with the errno in code.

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
    // A path as one argument of a command line: in double quotes when it
    // holds a blank, as it is otherwise (the inverse of the splitting above).
    static std::string quoteArgument(std::string_view path);

    // What startProgram would run, without running it.
    Result<LaunchPlan> plan(std::string_view commandLine) const;
    // Starts the program without waiting for it; the pid when it started.
    // Finished children are reaped here and in the destructor, without blocking.
    Result<pid_t> startProgram(std::string_view commandLine, WindowStyle style = WindowStyle::NormalFocus);

    // Candidates tried in order for each alias (overridable for tests). A
    // candidate is a program name looked up on PATH, optionally followed by
    // leading arguments split like a command line ("libreoffice --writer").
    // The alias is compared without regard to ASCII case.
    void setAliasCandidates(std::string alias, std::vector<std::string> programs);

private:
    void reapFinished();
    const FileSystem& fs_;
    std::vector<std::pair<std::string, std::vector<std::string>>> aliases_;
    std::vector<pid_t> children_;
};

}  // namespace k32
