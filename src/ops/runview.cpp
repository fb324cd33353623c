// Run and view: starting the selected files through their associations, as
// programs, or in a text viewer.

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/launcher.h"
#include "platform/ui.h"
#include "prefs/associations.h"

namespace k32 {

namespace {

std::string lastThreeUpper(const std::string& s) { return dospath::upper(s.substr(s.size() < 3 ? 0 : s.size() - 3)); }

// A program by its name, as on the drive-letter platform, or by the host's
// execute permission.
bool isProgram(const FileSystem& fs, const std::string& sourceFile) {
    const std::string x = lastThreeUpper(sourceFile);
    return x == "EXE" || x == "BAT" || x == "COM" || fs.isExecutable(sourceFile);
}

}  // namespace

namespace ops {

bool associationMatches(const std::string& extensions, const std::string& sourceFile) {
    const std::string e = dospath::upper(extensions);
    const std::string s = dospath::upper(sourceFile);
    const std::string t = s.substr(s.size() < 3 ? 0 : s.size() - 3);
    return e.find(t) != std::string::npos || s.find(e) != std::string::npos;
}

}  // namespace ops

void FileCommands::runError() {
    win_.services().ui.msgBox(std::string("An error occured when trying to execute this operation.") + "\r" +
                                  "Operation is canceled.",
                              MbCritical, "ERROR: " + win_.prefs().SourceFile);
}

bool FileCommands::started(const Result<pid_t>& launch) {
    if (launch) return true;
    runError();
    return false;
}

bool FileCommands::startable() {
    // Removed since it was listed, or replaced by a FIFO or a device: a
    // program would open a missing path, or wait on the FIFO for good.
    if (win_.services().fs.fileExists(win_.prefs().SourceFile)) return true;
    runError();
    return false;
}

void FileCommands::Runfile() {
    const std::string& sourceFile = win_.prefs().SourceFile;
    if (!startable()) return;
    // Read afresh for every file: an edit in the preferences counts from its OK on.
    Result<associations::FileContents> file = associations::read(win_.appFile(associations::kFileName));
    if (!file) {
        runError();
        return;
    }
    const associations::FileContents& contents = file.value();
    for (const associations::Association& a : contents.entries) {
        if (ops::associationMatches(a.extensions, sourceFile)) {
            (void)started(win_.services().launcher.startProgram(a.program, sourceFile, WindowStyle::NormalFocus));
            return;
        }
    }
    // An empty file, or a last extensions line without its program line,
    // runs out of lines before any entry matched.
    if (contents.entries.empty() || contents.incompleteLastEntry) {
        runError();
        return;
    }
    if (isProgram(win_.services().fs, sourceFile)) {
        (void)started(win_.services().launcher.startProgramFile(sourceFile, WindowStyle::NormalFocus));
        return;
    }
    win_.services().ui.msgBox(std::string("No association is attached to this filetype.") + "\r" +
                                  "Please add it in your preferences and try again.",
                              MbExclamation, "No association");
}

void FileCommands::cmdRun_Click(int Index) {
    auto pass = [&](Pane& p, int i) {
        SPathCheck(Index, i);
        if (!confirmed(win_.prefs().PrefQueryRun, "Run file",
                       "Run file: " + displayName(dospath::upper(p.ListSelected.list(i))) + "\r" + "\r" +
                           "Are you sure?"))
            return;
        Runfile();
    };
    auto afterWalk = [&] {
        // A started program may have made or removed files; re-read only when
        // the count says so.
        Pane& p = win_.pane(Index);
        (void)win_.FileCheck.setPath(p.File.path());
        if (win_.FileCheck.listCount() != p.File.listCount()) win_.Refresh(Index);
    };
    fileCommandFrame(Index, pass, afterWalk);
}

void FileCommands::cmdView_Click(int Index) {
    auto pass = [&](Pane& p, int i) {
        SPathCheck(Index, i);
        if (!confirmed(win_.prefs().PrefQueryRun, "View file",
                       "View file: " + displayName(dospath::upper(p.ListSelected.list(i))) + "\r" + "\r" +
                           "Are you sure?"))
            return;
        if (!startable()) return;
        const std::string& sourceFile = win_.prefs().SourceFile;
        const char* viewer = lastThreeUpper(sourceFile) == "DOC" ? "wordpad.exe " : "notepad.exe ";
        (void)started(win_.services().launcher.startProgram(viewer, sourceFile, WindowStyle::NormalFocus));
    };
    fileCommandFrame(Index, pass, [&] { win_.Refresh(Index); });
}

}  // namespace k32
