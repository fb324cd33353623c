#pragma once
// The preferences dialog: every setting of the settings record on four tabs
// ("Showing", "Query", "Associations", "Other"), and on the third the
// association editor over the lists ListExt and ListPath.
//
// Each check box and option button writes its setting the moment it is
// clicked; OK saves the association list when it changed, takes the music
// file from its box and has the main window apply the record (UpdatePrefs);
// Cancel reads the settings file back as the start-up did. Both only hide the
// dialog, which keeps its lists and texts; its close control destroys it.
//
// The editor's handlers and the associations file live in associationeditor.cpp.

#include <array>
#include <cstdint>
#include <string>

#include "platform/controls/checkbox.h"
#include "platform/controls/commandbutton.h"
#include "platform/controls/containers.h"
#include "platform/controls/controlarray.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/controls/listbox.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/textbox.h"
#include "platform/services.h"
#include "prefs/prefs.h"
#include "prefsdlg/frmfileopen.h"

namespace k32 {

class frmKorvo32;

// The test of the music browse: the last three characters, in any case, are
// "MID" or "RMI".
bool isMidiFileName(const std::string& name);

class frmPreferences : public Form {
public:
    frmPreferences(Services& services, Prefs& prefs, frmKorvo32& main);

    TabPanel SSTabPrefs;
    CommandButton cmdCancel, cmdOk;

    // "Showing"
    Frame FrameShowFiles;
    CheckBox chkReadOnly, chkHidden, chkSystem;
    Frame FrameShowInfo;
    CheckBox ChkChangingDir, chkSelectingFiles;
    Frame FrameStartup;
    ControlArray<OptionButton> OptStartupDir;

    // "Query"
    CheckBox ChkQuery;
    Frame FrameQuery;
    CheckBox chkQueryAll, ChkQueryCopy, ChkQueryMove, ChkQueryDelete, ChkQueryRename, chkQueryPack, ChkQueryUnpack,
        ChkQueryRun, ChkQueryCreate;

    // "Associations"
    Label LblExt, LblPath;
    ListBox ListExt, ListPath;
    CommandButton cmdRemove, cmdEdit, cmdAdd;
    Picture PicEditAss;
    Frame FrameEditAss;
    Label LblTxtExt, LblTxtPath;
    TextBox TxtExt, TxtPath;
    CommandButton cmdAssBrowse, cmdAssCancel, cmdAssOk;

    // "Other"
    Frame FrameOther;
    CheckBox ChkEnableDblClickActions, chkBackgroundMusic;
    Label LblFile;
    TextBox TxtMusicFile;
    CommandButton cmdBrowse;
    Frame FrameFetch;
    ControlArray<OptionButton> OptFetch;

    FileOpenDialog CDialog1;
    // -1 while the lists differ from the associations file, 0 otherwise.
    int16_t AssociationsChanged = 0;

    void QueryEnable();
    void QueryDisable();
    void LoadAssociations();
    void SaveAssociations();

    void OptStartupDir_Click(int index);
    void OptFetch_Click(int index);
    void ChkQuery_Click();
    void chkQueryAll_Click();
    void chkBackgroundMusic_Click();
    void cmdBrowse_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    // Association editor
    void ListExt_MouseDown() { mirrorRow(ListExt, ListPath); }
    void ListExt_MouseUp() { mirrorRow(ListExt, ListPath); }
    void ListPath_MouseDown() { mirrorRow(ListPath, ListExt); }
    void ListPath_MouseUp() { mirrorRow(ListPath, ListExt); }
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdRemove_Click();
    void cmdAssOk_Click();
    void cmdAssCancel_Click();
    void cmdAssBrowse_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    // A check box with the setting it holds.
    struct Switch {
        CheckBox& box;
        int16_t Prefs::*setting;
    };

    void declareLayout();
    void declareEditor();
    void declareTabOrder();
    void bindHandlers();
    // The first step of every box's click handling.
    void plainClick(const CheckBox& box, int16_t Prefs::*setting);
    // Sets a box from its setting at activation.
    void setFromSetting(const Switch& s);
    void setMusicControls(bool enabled);
    // The eight per-action boxes, in the order "Copy" .. "Creating Dirs"; ticks stay.
    void setPerActionBoxes(bool enabled);
    // The other list takes the row of the one under the mouse or the keys.
    static void mirrorRow(const ListBox& from, ListBox& to) { to.setListIndex(from.listIndex()); }
    // The edit panel lies over the lists and their buttons; while it is
    // open they take no input at all, the keyboard's included.
    void showEditPanel(bool open);
    // The associations file, as a host path and as the user knows it.
    std::string associationsHostFile() const;
    std::string associationsFileName() const;

    Services& services_;
    Prefs& prefs_;
    frmKorvo32& main_;
    // Every check box, in the order activation sets them.
    std::array<Switch, 17> switches_;
};

}  // namespace k32
