// Create directory and rename directory.

#include <cerrno>

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

// Creating and renaming a directory both ask for a name, confirm it if the settings require that,
// check it with checkTypedName and only then call the file system. They act on one directory
// rather than a list of files, so they run outside fileCommandFrame and test the index themselves.
// A failure is reported before the pane is refreshed.
void FileCommands::cmdMakeDir_Click(int Index) {
    if (Index != 0 && Index != 1) return;
    Pane& p = win_.pane(Index);
    Ui& ui = win_.services().ui;
    const std::string typed =
        ui.inputBox("Name new directory to be created in " + displayName(dospath::upper(p.File.path())),
                    "Make new directory");
    // An empty name skips the refresh too, whereas a declined confirmation still reaches it.
    if (!typed.empty()) {
        win_.setMousePointer(MousePointer::Hourglass);
        win_.DestFile = dospath::join(p.Dir.path(), typed);
        const std::string shown = displayName(dospath::upper(typed));
        if (confirmed(win_.prefs().PrefQueryCreate, "Create Directory",
                      "Create Directory: " + shown + "\r" + "In: " + displayName(p.Dir.path()) + "\r" + "\r" +
                          "Are you sure?")) {
            Status done = ops::checkTypedName(typed);
            if (done) done = win_.services().fs.makeDir(win_.DestFile);
            if (!done) reportFailure("Create Directory", "Cannot create directory " + shown, done.error());
        }
        win_.Refresh(Index);
    }
    win_.setMousePointer(MousePointer::Default);
}

void FileCommands::cmdRenameDir_Click(int Index) {
    if (Index != 0 && Index != 1) return;
    Pane& p = win_.pane(Index);
    // A copy of the old path, which the loop below still needs after setPath has moved a pane.
    const std::string h = p.Dir.list(p.Dir.listIndex());
    const std::string shown = displayName(dospath::upper(h));
    const std::string typed = win_.services().ui.inputBox("Rename: " + shown + "\r" + "To: ", "Rename directory");
    if (typed.empty()) return;
    if (confirmed(win_.prefs().PrefQueryRename, "Rename Directory",
                  "Rename Directory: " + shown + "\r" + "To: " + displayName(dospath::upper(typed)) + "\r" + "\r" +
                      "Are you sure?")) {
        // The new name replaces the last component only: C:\WORK\OLD with NEW typed gives
        // C:\WORK\NEW.
        const std::string renamed = dospath::normalize(dospath::join(dospath::parent(h), typed));
        // The root test comes first, so a drive's root is refused whatever name was typed.
        Status done = dospath::isRoot(h) ? Status(Error::custom("A drive's root cannot be renamed", EBUSY))
                                         : ops::checkTypedName(typed);
        if (done) done = win_.services().fs.renameDir(h, renamed);
        if (done) {
            // A pane open on the renamed directory, or below it, follows it to
            // its new place, so the re-read finds a path that exists.
            for (int k : {0, 1}) {
                DirList& dir = win_.pane(k).Dir;
                // Cutting off the old path keeps the part below it: with C:\WORK\OLD (11
                // characters) renamed to C:\WORK\NEW, a pane on C:\WORK\OLD\SUB moves to
                // C:\WORK\NEW\SUB. A pane on the directory itself has nothing left to append.
                if (dospath::isWithin(dir.path(), h)) (void)dir.setPath(renamed + dir.path().substr(h.size()));
            }
        } else {
            reportFailure("Rename Directory", "Cannot rename directory " + shown, done.error());
        }
    }
    win_.Refresh(Index);
}

}  // namespace k32
