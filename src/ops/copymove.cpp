// Copy and move: the selected files of one pane into the other pane's directory.

#include <cerrno>

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

void FileCommands::cmdCopy_Click(int Index) { transfer(Index, Transfer::Copy); }

void FileCommands::cmdMove_Click(int Index) { transfer(Index, Transfer::Move); }

void FileCommands::transfer(int Index, Transfer kind) {
    const bool copy = kind == Transfer::Copy;
    const std::string title = copy ? "Copy" : "Move";
    bool failed = false;
    auto pass = [&](Pane& source, int i) {
        SPathCheck(Index, i);
        DPathCheck(Index, i);
        Pane& target = win_.otherPane(Index);
        const std::string& row = source.ListSelected.list(i);
        // Only a box names the file and the target directory.
        auto shown = [&row] { return displayName(dospath::upper(row)); };
        auto targetShown = [&target] { return displayName(target.Dir.path()); };
        const int16_t own = copy ? win_.prefs().PrefQueryCopy : win_.prefs().PrefQueryMove;
        // The prompt is built only for a box that is shown: a run of thousands
        // of files without confirmation should not pay for it.
        if (confirmationHolds(win_.prefs(), own) &&
            !confirmed(own, title,
                       title + ": " + shown() + "\r" + "To: " + targetShown() + "\r" + "\r" + "Are you sure?"))
            return;

        // Both panes on one directory needs no test of its own: the file
        // services refuse a target that is the source itself by its inode, so
        // C:\WORK and its case twin C:\work stay two directories.
        FileSystem& fs = win_.services().fs;
        const std::string src = win_.prefs().SourceFile;
        const std::string dst = win_.DestFile;
        // One drive: a rename, which falls back to copy, fsync and delete when
        // the drive spans two file systems. Two drives: copy, fsync, then the
        // delete of the source only after the copy is complete.
        const MoveBy how = win_.Drive1.drive() == win_.Drive2.drive() ? MoveBy::Rename : MoveBy::Copy;
        auto act = [&](Replace replace) {
            return copy ? fs.copyFile(src, dst, replace, copyProgress())
                        : fs.moveFile(src, dst, replace, how, copyProgress());
        };

        Status done = act(Replace::Never);
        if (!done && done.error().code == EEXIST) {
            // Silently replacing a file loses it: ask every time, whatever the
            // query switches say, but only about a target the copy or move may replace.
            done = fs.replaceable(src, dst);
            if (done) {
                // The file that would go, as the disk spells it.
                const Result<std::string> onDisk = fs.findName(target.File.path(), row);
                const std::string existing = onDisk && !onDisk.value().empty() ? displayName(onDisk.value()) : shown();
                const int answer = box(existing + " already exists in " + targetShown() + "\r" + "\r" + "Replace it?",
                                       MbOkCancel | MbQuestion, title);
                if (answer != IdOk) return;
                done = act(Replace::Allowed);
            }
        }
        // Called off by the progress window's Cancel: the pane shows what happened.
        if (!done && !walkCancelled()) {
            failed = true;
            reportFailure(title, (copy ? "Cannot copy " : "Cannot move ") + shown(), done.error());
        }
    };
    // Every file of the command lies in one directory and goes to one other.
    const FileSystem::Batch batch(win_.services().fs);
    auto afterWalk = [&] {
        // A target directory removed while shown: the pane opens what is left
        // of its path rather than go on showing a directory that is not there.
        Pane& target = win_.otherPane(Index);
        if (failed && !win_.services().fs.dirExists(target.Dir.path()))
            (void)target.Dir.setPath(win_.startDirectory(target.Dir.path(), false));
        win_.Refresh(1 - Index);
    };
    fileCommandFrame(Index, pass, afterWalk, Shown{copy ? "Copying" : "Moving", true});
}

}  // namespace k32
