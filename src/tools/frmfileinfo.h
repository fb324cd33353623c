#pragma once
// The file information dialog: one file's name, location, size and date of
// last change, and its read-only, hidden and system attributes, which the user
// may change. FileInfoCommand opens it once per selected file.

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/controls/checkbox.h"
#include "platform/controls/commandbutton.h"
#include "platform/controls/containers.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/result.h"
#include "platform/services.h"
#include "prefs/prefs.h"

namespace k32 {

class FileSystem;

// The three attribute boxes, each 0 or 1.
struct AttrBoxes {
    int readOnly = 0;
    int hidden = 0;
    int system = 0;
    bool operator==(const AttrBoxes&) const = default;
};

// The boxes for an attribute value as read, each from its own bit (1, 2, 4),
// whatever further bits the value carries: another program's bits (file
// servers write 0x2020) must not hide a read-only file's protection.
AttrBoxes attributeBoxes(int origAttr);
// The value to write back: the value as read with bits 1, 2 and 4 taken from
// the boxes; archive and every other bit stay as the file had them.
int savedAttributes(int origAttr, const AttrBoxes& boxes);

// Date and time in the user's general date form: the locale's short date, a
// blank and its long time (strftime's "%x" and "%X" under the LC_TIME of the
// environment, taken once); a time of exactly midnight shows the date alone.
std::string generalDate(std::time_t when);

// What the dialog shows of a file, read in one go before it opens.
struct FileFacts {
    uint64_t size = 0;
    std::time_t modified = 0;
    int attr = 0;
};
Result<FileFacts> readFileFacts(const FileSystem& fs, const std::string& dosPath);

class FrmFileInfo : public Form {
public:
    FrmFileInfo(Services& services, Prefs& prefs);

    Label lblFilename, LblFilenametxt, LblLocation, LblLocationTxt, LblSize, LblSizeTxt, LblModified, LblModifiedTxt;
    Frame frameAttribs;
    CheckBox chkReadOnly, ChkHidden, ChkSystem;
    CommandButton cmdCancel, cmdOK;

    int16_t OrigAttr = 0;
    int16_t AttrChanged = 0;

    // The facts of the file named by SourceFile, shown at the next activation.
    void prepare(const FileFacts& facts);
    // Writes the boxes back to the file named by SourceFile.
    Status SaveFileAttr();

    void cmdOK_Click();
    void cmdCancel_Click();
    void Attr_Click() { AttrChanged = 1; }

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void fillIn();

    Services& services_;
    Prefs& prefs_;
    FileFacts facts_;
    // Set by prepare(): the dialog is filled in once per showing, so a
    // later activation (back from a message box) keeps the user's clicks.
    bool fillPending_ = false;
};

}  // namespace k32
