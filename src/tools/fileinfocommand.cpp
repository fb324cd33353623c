#include "tools/fileinfocommand.h"

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/displayname.h"
#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

FileInfoCommand::FileInfoCommand(frmKorvo32& main, FileCommands& commands)
    : main_(main),
      commands_(commands),
      dialog_([&main] { return std::make_unique<FrmFileInfo>(main.services(), main.prefs()); }) {}

void FileInfoCommand::cmdFileInfo_Click(int index) {
    if (index != 0 && index != 1) return;
    Pane& pane = main_.pane(index);
    Services& services = main_.services();
    Prefs& prefs = main_.prefs();
    // As every file command: the files the pane shows as selected, whatever
    // the keyboard did since the selection list was last rebuilt.
    main_.catchUpSelection(index);
    // The series has no way out: each file's dialog follows whatever closed the one before.
    const int n = pane.ListSelected.listCount();
    for (int i = 0; i < n; ++i) {
        commands_.SPathCheck(index, i);
        Result<FileFacts> facts = readFileFacts(services.fs, prefs.SourceFile);
        if (!facts) {
            services.ui.msgBox("The file " + displayName(prefs.SourceFile) + " cannot be read." + "\r" +
                                   displayName(facts.error().reason),
                               MbExclamation, "FileInfo");
            continue;
        }
        FrmFileInfo& dlg = dialog_.get();
        dlg.prepare(facts.value());
        services.ui.showModal(dlg);
    }
}

}  // namespace k32
