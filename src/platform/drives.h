#pragma once
// The drive table: which host directory each drive letter stands for.
//
// Without a file Korvo32.drv beside the program, C: is "/" and each further
// mounted file system on a block device or a network share below /media, /mnt
// or /run/media gets the next letter from D:, in order of mount point. With the
// file, its lines replace the table:
//     C: /srv/data
// (letter, colon, one blank, host directory to the end of the line); blank lines
// and lines starting with '#' are skipped.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k32 {

struct Drive {
    char letter = 0;          // upper case
    std::string hostRoot;     // absolute host directory, no trailing slash except "/"
    std::string label;        // shown in brackets in a drive list
    std::string currentDir;   // drive-letter path of the drive's current directory
};

class DriveTable {
public:
    // Far more than 26 drive lines and their comments take; a larger file is not a drive table.
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

    DriveTable() = default;
    explicit DriveTable(std::vector<Drive> drives);

    // The table for a program living in host directory `appHostDir`: from
    // appHostDir/Korvo32.drv when that file exists and holds a usable line,
    // otherwise automatic. Each malformed line is reported once in `warnings`
    // ("<file>: line <n>: <what is wrong>"), and so is a file that cannot be
    // read or is larger than kMaxFileBytes (its lines are then not looked at).
    // Current directories are set from the process's working directory.
    static DriveTable load(const std::string& appHostDir, std::vector<std::string>* warnings = nullptr);
    // The text of the one box that reports `warnings` at start-up: a line each
    // (joined by a carriage return), but never more than ten lines; beyond
    // that the tenth says "… and N more lines".
    static std::string warningBoxText(const std::vector<std::string>& warnings);
    // Parses the text of a drive file; `fileName` names it in warnings.
    static DriveTable parse(std::string_view text, const std::string& fileName,
                            std::vector<std::string>* warnings = nullptr);
    // The automatic table from the current mounts.
    static DriveTable automatic();

    const std::vector<Drive>& drives() const { return drives_; }
    bool empty() const { return drives_.empty(); }
    const Drive* find(char letter) const;
    Drive* find(char letter);

    // "c: [label]": lower-case letter, colon, blank, label in brackets. The
    // first two characters are always the letter and the colon.
    std::string driveText(char letter) const;

    // Drive-letter path -> host path, lexically (no case resolution; see
    // FileSystem::resolve for that). Empty when the drive is unknown.
    std::optional<std::string> toHostLexical(std::string_view dosPath) const;
    // Host path -> drive-letter path, through the drive whose root is the
    // longest prefix. Empty when the path lies on no drive.
    std::optional<std::string> toDos(std::string_view hostPath) const;

    // Each drive's current directory: its root, except the drive holding the
    // process's working directory, whose current directory is that directory.
    void setCurrentDirsFromProcess();
    std::string currentDir(char letter) const;
    void setCurrentDir(char letter, const std::string& dosPath);

    // The process's working directory as a drive-letter path (empty when it
    // lies on no drive).
    std::string curDir() const;
    // Where a window opens when it has no directory of its own: the working
    // directory, else the first drive's root (empty without drives).
    std::string curDirOrFirstRoot() const;

private:
    std::vector<Drive> drives_;
};

}  // namespace k32
