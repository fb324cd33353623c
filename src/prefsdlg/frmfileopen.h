#pragma once
// The file-open dialog of the preferences dialog's two browse buttons. It is
// a form of this program made of the panes' own controls, so it shows the
// drive-letter world and matches its patterns without regard to case, as the
// panes do:
//
//     FileOpenDialog CDialog1(services);
//     std::optional<std::string> file =
//         CDialog1.showOpen({"*.MID; *.RMI", "Select MIDI file", "*.MID; *.RMI", "MIDI files|*.MID; *.RMI"});
//
// It starts in the directory of a drive-letter file name it is given, else in
// the process's current directory. OK takes what the file name box holds: a
// pattern filters the list, a directory opens, an existing file is the
// answer, anything else is refused with "File not found." and the dialog
// stays. Cancel and the close control answer nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/combobox.h"
#include "platform/controls/commandbutton.h"
#include "platform/controls/dirlist.h"
#include "platform/controls/drivelist.h"
#include "platform/controls/filelist.h"
#include "platform/controls/form.h"
#include "platform/controls/formslot.h"
#include "platform/controls/label.h"
#include "platform/controls/textbox.h"
#include "platform/services.h"

namespace k32 {

struct FileOpenRequest {
    std::string fileName;    // a name, a pattern ("*.MID; *.RMI") or a drive-letter path
    std::string title;
    // Tried behind a typed name without extension that names no file; only a
    // plain extension ("TXT", ".TXT") can be tried, a pattern adds nothing.
    std::string defaultExt;
    std::string filter;      // "description|patterns|description|patterns"
};

struct FilterEntry {
    std::string description;
    std::string patterns;
    bool operator==(const FilterEntry&) const = default;
};

// "MIDI files|*.MID; *.RMI|All|*.*" -> {"MIDI files", "*.MID; *.RMI"}, {"All", "*.*"}.
// A description without its patterns lists every file ("*.*").
std::vector<FilterEntry> parseFilter(std::string_view filter);

// Whether a pattern asks for programs by naming "*.EXE" (in any case) among
// its alternatives. Programs on this platform carry no .EXE, so the file
// list then also shows every file with an execute bit.
bool asksForPrograms(std::string_view patterns);

class frmFileOpen : public Form {
public:
    explicit frmFileOpen(Services& services);

    Label lblFileName;
    TextBox txtFileName;
    FileList File1;
    Label lblFilter;
    ComboBox cmbFilter;
    Label lblFolders;
    DirList Dir1;
    Label lblDrives;
    DriveList Drive1;
    CommandButton cmdOK, cmdCancel;

    // Sets the dialog up for its next showing.
    void prepare(const FileOpenRequest& request);
    // The file taken with OK, as a drive-letter path; nothing after Cancel or
    // the close control.
    const std::optional<std::string>& chosen() const { return chosen_; }
    // What the showing was asked for, and the pattern the file list shows.
    const FileOpenRequest& request() const { return request_; }
    const std::string& pattern() const { return pattern_; }

    void cmdOK_Click();
    void cmdCancel_Click();
    void File1_Click();
    void File1_DblClick();
    void Dir1_Change();
    void Drive1_Change();
    void cmbFilter_Click();
    // A drive or directory the user chose that cannot be opened.
    void List_Error(const Error& error);

protected:
    void Form_Load() override;

private:
    void applyPattern(const std::string& patterns);
    // Opens a directory, the drive list following; the error when it cannot be opened.
    Status openDirectory(const std::string& dir);
    void driveFollowsDir();
    // What a typed name stands for, as a full drive-letter path.
    std::string fullPath(const std::string& typed) const;
    void notFound(const std::string& typed);

    Services& services_;
    FileOpenRequest request_;
    std::vector<FilterEntry> filters_;
    std::string pattern_;
    std::optional<std::string> chosen_;
    bool followingDir_ = false;
};

// The dialog behind a browse button: made at its first showing and kept while
// hidden, made anew after its close control.
class FileOpenDialog {
public:
    explicit FileOpenDialog(Services& services);

    // Shows the dialog modally; the chosen file, nothing on Cancel or close.
    std::optional<std::string> showOpen(const FileOpenRequest& request);
    // The dialog as it stands, nullptr before the first showing.
    frmFileOpen* current() const { return slot_.current(); }

private:
    Services& services_;
    FormSlot<frmFileOpen> slot_;
};

}  // namespace k32
