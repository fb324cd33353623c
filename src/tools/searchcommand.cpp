#include "tools/searchcommand.h"

#include "mainwin/frmkorvo32.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

SearchCommand::SearchCommand(frmKorvo32& main)
    : main_(main), dialog_([&main] { return std::make_unique<frmKorvo32Search>(main.services(), main.prefs()); }) {}

void SearchCommand::run() {
    main_.services().ui.showModal(dialog_.get());
    fetchIntoPane();
}

void SearchCommand::fetchIntoPane() {
    Prefs& prefs = main_.prefs();
    if (prefs.FetchDone != -1) return;
    // The directory keeps its last backslash (C:\DOCS\ for C:\DOCS\A.TXT).
    const std::string dir = dospath::directoryPart(prefs.SourceFile);
    const std::string name = prefs.SourceFile.substr(dir.size());
    int index;
    if (prefs.PrefFetch == 0 || prefs.PrefFetch == 20) {
        index = 0;
    } else if (prefs.PrefFetch == 1 || prefs.PrefFetch == 21) {
        index = 1;
    } else {
        // The dialog asks for any other value, so this is no fetch; none is left waiting either.
        prefs.FetchDone = 0;
        return;
    }
    Pane& pane = main_.pane(index);
    const FileSystem& fs = main_.services().fs;

    const char letter = dospath::driveLetter(dir);
    const bool driveThere = letter && fs.drives().find(letter) && fs.dirExists(dospath::rootOf(letter));
    bool shown = false;
    if (driveThere) {
        // The pane's own change handling re-reads it and updates its summary line.
        (void)pane.Drive.setDrive(dir.substr(0, 2));
        shown = pane.Dir.setPath(dir).ok();
        // Gone since the search: the nearest parent that can be opened, and nothing is selected there.
        if (!shown) (void)pane.Dir.setPath(main_.startDirectory(dir, false));
    } else {
        main_.DriveError();
    }
    if (prefs.PrefFetch == 20 || prefs.PrefFetch == 21) prefs.PrefFetch = 2;
    prefs.FetchDone = 0;
    if (!shown) return;
    for (int i = 0; i < pane.File.listCount(); ++i) {
        if (!dospath::iequals(pane.File.list(i), name)) continue;
        pane.File.setSelected(i, true);
        main_.SelectionChanged(index);
        break;
    }
}

}  // namespace k32
