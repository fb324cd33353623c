#pragma once
// The file information command of the button column (cmdFileInfo, and the
// pane menus' "FileInfo"): one modal FrmFileInfo per file selected in the
// pane, in the order of the selection list, which it first rebuilds from the
// file list's marks as the file commands do.

#include "platform/controls/formslot.h"
#include "tools/frmfileinfo.h"

namespace k32 {

class frmKorvo32;
class FileCommands;

class FileInfoCommand {
public:
    // The source path of each row comes from the same rule as every other
    // file command's. The program's wiring connects it to both cmdFileInfo
    // buttons (tools/wiring.h).
    FileInfoCommand(frmKorvo32& main, FileCommands& commands);

    void cmdFileInfo_Click(int index);

    // The dialog, made at its first showing.
    FormSlot<FrmFileInfo>& dialog() { return dialog_; }

private:
    frmKorvo32& main_;
    FileCommands& commands_;
    FormSlot<FrmFileInfo> dialog_;
};

}  // namespace k32
