// Delete and rename of the files selected in a pane.

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

// Delete and rename each supply a pass for one selected row and hand it to fileCommandFrame, which
// calls it down the selection list and then refreshes this pane once. Each pass starts with
// SPathCheck, which leaves the row's path in SourceFile for the file-system call. A return inside
// a pass skips that row only.
void FileCommands::cmdDelete_Click(int Index) {
    auto pass = [&](Pane& p, int i) {
        SPathCheck(Index, i);
        const std::string shown = displayName(dospath::upper(p.ListSelected.list(i)));
        if (!confirmed(win_.prefs().PrefQueryDelete, "Delete",
                       "Delete: " + shown + "\r" + "\r" + "Are you sure?"))
            return;
        const Status done = win_.services().fs.deleteFile(win_.prefs().SourceFile);
        if (!done) reportFailure("Delete", "Cannot delete " + shown, done.error());
    };
    fileCommandFrame(Index, pass, [&] { win_.Refresh(Index); });
}

void FileCommands::cmdRename_Click(int Index) {
    auto pass = [&](Pane& p, int i) {
        SPathCheck(Index, i);
        const std::string shown = displayName(dospath::upper(p.ListSelected.list(i)));
        const std::string typed = win_.services().ui.inputBox("Rename: " + shown + "\r" + "To: ", "Rename file");
        // An empty answer leaves this file alone, and the walk goes on to ask about the next row.
        if (typed.empty()) return;
        win_.DestFile = dospath::join(p.File.path(), typed);
        if (!confirmed(win_.prefs().PrefQueryRename, "Rename",
                       "Rename: " + shown + "\r" + "To: " + displayName(dospath::upper(typed)) + "\r" + "\r" +
                           "Are you sure?"))
            return;
        // A refused name never reaches renameFile; its reason goes through the same failure box as
        // a disk error.
        Status done = ops::checkTypedName(typed);
        if (done) done = win_.services().fs.renameFile(win_.prefs().SourceFile, win_.DestFile);
        if (!done) reportFailure("Rename", "Cannot rename " + shown, done.error());
    };
    fileCommandFrame(Index, pass, [&] { win_.Refresh(Index); });
}

}  // namespace k32
