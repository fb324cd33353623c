#pragma once
// The main window: two file panes side by side and, between them, the column
// of paired command buttons. Element 0 of a button pair acts on the left pane,
// element 1 on the right pane.
//
// The window owns the settings procedures (LoadPrefs, SavePrefs, UpdatePrefs),
// the pane procedures (Info, Refresh, SelectionChanged) and the pane menus,
// whose items press the buttons of their rows. It binds its own handlers to
// its own controls; the commands behind the buttons, the File and Help menus
// and the logo are connected by Korvo32App, the program's one wiring point
// (tools/app.h).

#include <array>
#include <string>

#include "platform/controls/checkbox.h"
#include "platform/controls/combobox.h"
#include "platform/controls/commandbutton.h"
#include "platform/controls/containers.h"
#include "platform/controls/controlarray.h"
#include "platform/controls/dirlist.h"
#include "platform/controls/drivelist.h"
#include "platform/controls/filelist.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/controls/line.h"
#include "platform/controls/listbox.h"
#include "platform/controls/menu.h"
#include "platform/services.h"
#include "prefs/prefs.h"

namespace k32 {

// The controls of one pane, so each procedure exists once for both panes.
struct Pane {
    int index;  // 0 left, 1 right
    DriveList& Drive;
    ComboBox& cmbFilePattern;
    DirList& Dir;
    FileList& File;
    Label& LblDirInfo;
    ListBox& ListSelected;
    bool& DirInfoShown;
};

class frmKorvo32 : public Form {
public:
    // `appDir` is the program's directory as a drive-letter path.
    frmKorvo32(Services& services, Prefs& prefs, std::string appDir);
    ~frmKorvo32() override;

    // Settings. ReadPrefs is LoadPrefs without UpdatePrefs: the settings file
    // into the record, with the start-up's box for a damaged file (the
    // preferences dialog's Cancel reads it the same way).
    void LoadPrefs();
    void ReadPrefs();
    void SavePrefs();
    void UpdatePrefs();

    // Pane procedures (0 left, 1 right)
    void Info(int pane);
    void Refresh(int pane);
    void SelectionChanged(int pane);
    void Info1() { Info(0); }
    void Info2() { Info(1); }
    void Refresh1() { Refresh(0); }
    void Refresh2() { Refresh(1); }
    void SelectionChanged1() { SelectionChanged(0); }
    void SelectionChanged2() { SelectionChanged(1); }
    // What a command acts on: the selection list made to hold what the pane
    // shows selected, which a selection made with the keyboard leaves behind.
    // A list that is up to date stays, with its summary: reading the lengths
    // of thousands of selected files again would only slow the command.
    void catchUpSelection(int pane) {
        if (selectionLags(pane)) SelectionChanged(pane);
    }

    Pane& pane(int i) { return i == 0 ? pane1_ : pane2_; }
    Pane& otherPane(int i) { return i == 0 ? pane2_ : pane1_; }
    Services& services() { return services_; }
    Prefs& prefs() { return prefs_; }

    // Tag All / Untag All of a pane's file list.
    void TagAll(int pane, bool on);

    // Where a pane whose saved directory is `saved` opens now (see Form_Load),
    // and where one opens whose fetched directory has gone since the search;
    // `atRoot` for the root of its drive rather than the directory itself.
    std::string startDirectory(const std::string& saved, bool atRoot) const;
    // The box that says a drive cannot be read.
    void DriveError();

    // Host path of a file in the program's directory.
    std::string appFile(const std::string& name) const;

    // The 17 patterns of the pattern boxes, in order.
    static const std::array<const char*, 17> kPatterns;

    // Panes
    DriveList Drive1, Drive2;
    ComboBox cmbFile1Pattern, cmbFile2Pattern;
    DirList Dir1, Dir2;
    FileList File1, File2;
    Label LblDirInfo1, LblDirInfo2;

    // Centre column
    Panel SSPLogo;
    Picture ImgLogo;
    ControlArray<CommandButton> cmdCopy, cmdMove, cmdDelete, cmdRename, cmdRun, cmdView, cmdFileInfo, cmdPack,
        cmdUnpack, cmdMakeDir, cmdCopyDir, cmdMoveDir, cmdDelDir, cmdRenameDir;
    Label LblCopy, LblMove, LblDelete, LblRename, LblRun, LblView, LblInfo, LblPack, LblUnpack, LblDirectory,
        LblCreate, LblCopyDir, LblMoveDir, LblDeleteDir, LblRenameDir;
    Line Line1, Line2, Line3, Line4;
    CommandButton cmdExit;

    // Hidden
    ListBox List1Selected, List2Selected;
    FileList FileCheck;

    // Menus. The pane menus are declared here; the File and Help menus, whose
    // commands open the program's dialogs, by Korvo32App.
    Menu mnuFile, mnuLeft, mnuRight, mnuHelp;
    // "&Edit Shortcuts" and the separator after it: File menu items that are
    // never visible and do nothing (indexes 1 and 2).
    std::array<MenuItem, 2> mnuShortcutsItem;

    bool DirInfo1Shown = false;
    bool DirInfo2Shown = false;
    // The target path of the current pass of a command.
    std::string DestFile;

    void mnuLeftItem_Click(int index) { paneMenuChoice(0, index); }
    void mnuRightItem_Click(int index) { paneMenuChoice(1, index); }
    void cmdExit_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void declareLayout();
    void declareMenus();
    void bindHandlers();
    void paneMenuChoice(int pane, int index);

    void Drive_Change(int pane);
    void Dir_Change(int pane);
    void Dir_Click(int pane);
    void cmbFilePattern_Click(int pane);
    void cmbFilePattern_Change(int pane);
    void File_MouseDown(int pane);
    void File_MouseUp(int pane);
    void File_DblClick(int pane);
    // What a pane's list could not open: the drive chosen in its drive list,
    // or the directory `dir` chosen in its directory list.
    enum class ListFailure { Drive, Directory };
    void List_Error(ListFailure what, const std::string& dir, const Error& error);

    // Writes the settings file; false after telling the user it failed.
    bool writeSettings();

    // Where the summaries take the files' lengths from: the disk, or the
    // listing the handler has just made (the same lengths, read a moment
    // before; a large directory is then read once per refresh, not twice).
    enum class Lengths { FromDisk, FromListing };
    void Info(int pane, Lengths lengths);
    void SelectionChanged(int pane, Lengths lengths);
    // Whether the pane's selection list differs from the entries its file list shows selected.
    bool selectionLags(int pane);

    Services& services_;
    Prefs& prefs_;
    std::string appDir_;
    Pane pane1_, pane2_;
};

}  // namespace k32
