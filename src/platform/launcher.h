#pragma once
// Starting other programs from a command line as the windows build them
// ("C:\EDIT\ED.EXE C:\WORK\A.TXT", "notepad.exe C:\WORK\A.TXT").
//
// The text is split by the drive-letter platform's rules: blanks separate
// arguments, double quotes group (and are removed). The program is mapped:
//   - a drive-letter path -> its host path;
//   - notepad.exe, wordpad.exe, mplayer.exe -> a text editor, a word processor
//     and a MIDI player found on PATH, xdg-open last; mplayer.exe's "/play" is dropped;
//   - a bare name -> looked up through PATH.
// Each argument that is a drive-letter path on a known drive becomes its host
// path. The program is started detached with posix_spawn: never a shell, so no
// file name can become a command.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/result.h"

namespace k32 {

class FileSystem;

enum class WindowStyle { NormalFocus, MinimizedNoFocus };

struct LaunchPlan {
    std::string program;            // host path of the executable
    std::vector<std::string> argv;  // argv[0] included
};

class Launcher {
public:
    explicit Launcher(const FileSystem& fs);
    ~Launcher();

    static std::vector<std::string> splitCommandLine(std::string_view commandLine);

    // What startProgram would run, without running it.
    Result<LaunchPlan> plan(std::string_view commandLine) const;
    // Starts the program without waiting for it; the pid when it started.
    Result<pid_t> startProgram(std::string_view commandLine, WindowStyle style = WindowStyle::NormalFocus);

    // Candidates tried in order for each alias (overridable for tests).
    void setAliasCandidates(std::string alias, std::vector<std::string> programs);

private:
    void reapFinished();
    const FileSystem& fs_;
    std::vector<std::pair<std::string, std::vector<std::string>>> aliases_;
    std::vector<pid_t> children_;
};

}  // namespace k32
