// Copy and move: the selected files of one pane into the other pane's directory.

#include <cerrno>

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

void FileCommands::cmdCopy_Click(int Index) { transfer(Index, Transfer::Copy); }

void FileCommands::cmdMove_Click(int Index) { transfer(Index, Transfer::Move); }

void FileCommands::transfer(int Index, Transfer kind) {
    const bool copy = kind == Transfer::Copy;
    const std::string title = copy ? "Copy" : "Move";
    auto pass = [&](Pane& source, int i) {
        SPathCheck(Index, i);
        DPathCheck(Index, i);
        Pane& target = win_.otherPane(Index);
        const std::string& row = source.ListSelected.list(i);
        const std::string shown = dospath::upper(row);
        const int16_t own = copy ? win_.prefs().PrefQueryCopy : win_.prefs().PrefQueryMove;
        // The prompt is built only for a box that is shown: a run of thousands
        // of files without confirmation should not pay for it.
        if (confirmationHolds(win_.prefs(), own) &&
            !confirmed(own, title,
                       title + ": " + shown + "\r" + "To: " + target.Dir.path() + "\r" + "\r" + "Are you sure?"))
            return;

        // Both panes on one directory: the file already is where the move would put it.
        if (!copy && dospath::iequals(source.File.path(), target.File.path())) return;

        FileSystem& fs = win_.services().fs;
        const std::string src = win_.prefs().SourceFile;
        const std::string dst = win_.DestFile;
        // One drive: a rename, which falls back to copy, fsync and delete when
        // the drive spans two file systems. Two drives: copy, fsync, then the
        // delete of the source only after the copy is complete.
        const MoveBy how = win_.Drive1.drive() == win_.Drive2.drive() ? MoveBy::Rename : MoveBy::Copy;
        auto act = [&](Replace replace) {
            return copy ? fs.copyFile(src, dst, replace) : fs.moveFile(src, dst, replace, how);
        };

        Status done = act(Replace::Never);
        if (!done && done.error().code == EEXIST) {
            // Silently replacing a file loses it: ask every time, whatever the
            // query switches say, but only about a target the copy or move may replace.
            done = fs.replaceable(src, dst);
            if (done) {
                const int answer = win_.services().ui.msgBox(
                    shown + " already exists in " + target.Dir.path() + "\r" + "\r" + "Replace it?",
                    MbOkCancel | MbQuestion, title);
                if (answer != IdOk) return;
                done = act(Replace::Allowed);
            }
        }
        if (!done) reportFailure(title, (copy ? "Cannot copy " : "Cannot move ") + shown, done.error());
    };
    // Every file of the command lies in one directory and goes to one other.
    const FileSystem::Batch batch(win_.services().fs);
    fileCommandFrame(Index, pass, [&] { win_.Refresh(1 - Index); });
}

}  // namespace k32
