#pragma once
// The file and directory commands of the main window's centre column: copy,
// move, delete, rename, run, view, create and rename directory. It must not
// outlive the window it was given; the program's wiring connects it to the
// buttons (tools/wiring.h), and so to the pane menus and the double-click,
// which press the same buttons.
//
// Every file command runs in one frame: pane from the button's index, the
// "No file selected" test, the pane's selection list rebuilt from its file
// list's marks (SelectionChanged, as a mouse release does), the busy pointer,
// a walk over that list with the source (and target) path of each row, the
// confirmation where the settings want it, the action, and the re-read of the
// pane that changed.
// A failed action is reported in a box naming the file and the system's
// reason; the walk then goes on with the next row.

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "platform/result.h"

namespace k32 {

class frmKorvo32;
struct Pane;
struct Prefs;

// A command asks first when PrefQuery is 1 and PrefQueryAll or the command's
// own switch is 1; any other value counts as off.
bool confirmationHolds(const Prefs& prefs, int16_t ownSwitch);

class FileCommands {
public:
    explicit FileCommands(frmKorvo32& win);
    ~FileCommands();
    FileCommands(const FileCommands&) = delete;
    FileCommands& operator=(const FileCommands&) = delete;

    // SourceFile := the pane's directory + row i of its selection list, the
    // name upper-cased (unless that would name another file than the listed one).
    void SPathCheck(int pane, int i);
    void SPath1Check(int i) { SPathCheck(0, i); }
    void SPath2Check(int i) { SPathCheck(1, i); }
    // DestFile := the other pane's directory + row i of this pane's selection
    // list, the name as listed.
    void DPathCheck(int pane, int i);
    void DPath1Check(int i) { DPathCheck(0, i); }
    void DPath2Check(int i) { DPathCheck(1, i); }

    void ErrorNoFileSelected();

    void cmdCopy_Click(int Index);
    void cmdMove_Click(int Index);
    void cmdDelete_Click(int Index);
    void cmdRename_Click(int Index);
    void cmdRun_Click(int Index);
    void cmdView_Click(int Index);
    void cmdMakeDir_Click(int Index);
    void cmdRenameDir_Click(int Index);

    // Starts SourceFile through the first matching entry of the associations
    // file, or directly when it is itself a program.
    void Runfile();

private:
    // The frame shared by the file commands. `pass` handles row i; `afterWalk`
    // re-reads what changed. The pointer is busy from the first pass to the end.
    void fileCommandFrame(int Index, const std::function<void(Pane&, int)>& pass,
                          const std::function<void()>& afterWalk);
    // The confirmation box when the rule holds for `ownSwitch`; true for OK or no box.
    bool confirmed(int16_t ownSwitch, const std::string& title, const std::string& prompt);
    // The failure box: "Cannot copy NOTES.TXT" and the reason, exclamation icon.
    void reportFailure(const std::string& title, const std::string& what, const Error& error);

    // Copy and move share everything but the file-system call. `act` is
    // called with Replace::Never first, and again with Replace::Allowed once
    // the user agreed to replace an existing target.
    enum class Transfer { Copy, Move };
    void transfer(int Index, Transfer kind);

    // Whether the program started; the "ERROR: " box with the title's file when not.
    bool started(const Result<pid_t>& launch);
    // Whether SourceFile is a file a program may be given; the "ERROR: " box when not.
    bool startable();
    void runError();

    frmKorvo32& win_;
};

namespace ops {

// Whether an entry of the associations file matches `sourceFile`: its
// extensions line holds the file's last three characters, or the file's path
// holds the whole extensions line; both without regard to case.
bool associationMatches(const std::string& extensions, const std::string& sourceFile);

// A name typed for rename, create directory or rename directory: refused
// when the host cannot hold it (a "/", a NUL) or it names no entry (an empty,
// "." or ".." last component).
Status checkTypedName(const std::string& typed);

}  // namespace ops

}  // namespace k32
