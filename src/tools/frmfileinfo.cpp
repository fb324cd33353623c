/*
 * Shows one file's facts and writes changed attributes back. A caller reads the facts with
 * readFileFacts, hands them to prepare and shows the form; the next activation copies them into
 * the controls. A click on a box only raises AttrChanged, and OK writes to the file if that flag
 * is set. The path is not part of the facts: filling and saving both take it from the shared
 * prefs_.SourceFile, which must name the same file from prepare until the dialog closes.
 */
#include "tools/frmfileinfo.h"

#include <clocale>
#include <mutex>

#include "platform/displayname.h"
#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

// Each mask test is reduced to 0 or 1, the values the check boxes take: 0x21 gives readOnly 1,
// hidden 0 and system 0.
AttrBoxes attributeBoxes(int origAttr) {
    return {origAttr & AttrReadOnly ? 1 : 0, origAttr & AttrHidden ? 1 : 0, origAttr & AttrSystem ? 1 : 0};
}

// The three bits are cleared first so that an unticked box really removes its attribute. With 0x21
// as read, read-only unticked and hidden ticked, 0x21 becomes 0x20 and then 0x22.
int savedAttributes(int origAttr, const AttrBoxes& boxes) {
    int attrs = origAttr & ~(AttrReadOnly | AttrHidden | AttrSystem);
    if (boxes.hidden) attrs |= AttrHidden;
    if (boxes.system) attrs |= AttrSystem;
    if (boxes.readOnly) attrs |= AttrReadOnly;
    return attrs;
}

// Gives an empty string when the time cannot be converted to local time, and also when the text
// does not fit the buffer, since strftime then returns 0.
std::string generalDate(std::time_t when) {
    // The program otherwise runs in the C locale; only dates follow the user's.
    static std::once_flag localeTaken;
    std::call_once(localeTaken, [] { std::setlocale(LC_TIME, ""); });
    std::tm tm{};
    if (!localtime_r(&when, &tm)) return {};
    const bool midnight = tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0;
    char buf[128];
    const size_t n = std::strftime(buf, sizeof buf, midnight ? "%x" : "%x %X", &tm);
    return std::string(buf, n);
}

// The first read that fails ends the function with its error, so a caller gets either all three
// facts or none.
Result<FileFacts> readFileFacts(const FileSystem& fs, const std::string& dosPath) {
    FileFacts f;
    Result<uint64_t> size = fs.fileLen(dosPath);
    if (!size) return size.error();
    f.size = size.value();
    Result<std::time_t> when = fs.fileDateTime(dosPath);
    if (!when) return when.error();
    f.modified = when.value();
    Result<int> attr = fs.getAttr(dosPath);
    if (!attr) return attr.error();
    f.attr = attr.value();
    return f;
}

FrmFileInfo::FrmFileInfo(Services& services, Prefs& prefs)
    : Form("FrmFileInfo", "FileInfo", 5280, 2595),
      lblFilename(*this, "lblFilename"),
      LblFilenametxt(*this, "LblFilenametxt"),
      LblLocation(*this, "LblLocation"),
      LblLocationTxt(*this, "LblLocationTxt"),
      LblSize(*this, "LblSize"),
      LblSizeTxt(*this, "LblSizeTxt"),
      LblModified(*this, "LblModified"),
      LblModifiedTxt(*this, "LblModifiedTxt"),
      frameAttribs(*this, "frameAttribs"),
      chkReadOnly(*this, "chkReadOnly"),
      ChkHidden(*this, "ChkHidden"),
      ChkSystem(*this, "ChkSystem"),
      cmdCancel(*this, "cmdCancel"),
      cmdOK(*this, "cmdOK"),
      services_(services),
      prefs_(prefs) {
    setBorderStyle(BorderStyle::FixedToolWindow);
    lblFilename.place(120, 120, 855, 255);
    lblFilename.setCaption("Filename:");
    LblFilenametxt.place(1020, 120, 3195, 255);
    LblFilenametxt.setUseMnemonic(false);
    LblLocation.place(120, 480, 855, 255);
    LblLocation.setCaption("Location:");
    LblLocationTxt.place(1020, 480, 4215, 255);
    LblLocationTxt.setUseMnemonic(false);
    LblSize.place(480, 1020, 495, 255);
    LblSize.setCaption("Size:");
    LblSizeTxt.place(1020, 1020, 2415, 255);
    LblModified.place(120, 1380, 855, 255);
    LblModified.setCaption("Modified:");
    LblModifiedTxt.place(1020, 1380, 2475, 255);

    // The boxes are placed relative to this frame, not to the form: chkReadOnly at 180, 300 lies
    // inside a frame that itself starts at 3660, 840.
    frameAttribs.place(3660, 840, 1515, 1215);
    frameAttribs.setCaption("Attributes");
    chkReadOnly.setContainer(frameAttribs);
    chkReadOnly.place(180, 300, 1215, 195);
    chkReadOnly.setCaption("ReadOnly");
    ChkHidden.setContainer(frameAttribs);
    ChkHidden.place(180, 540, 975, 255);
    ChkHidden.setCaption("Hidden");
    ChkSystem.setContainer(frameAttribs);
    ChkSystem.place(180, 780, 975, 315);
    ChkSystem.setCaption("System");

    cmdCancel.place(1320, 2160, 1035, 375);
    cmdCancel.setCaption("&Cancel");
    cmdOK.place(2460, 2160, 1035, 375);
    cmdOK.setCaption("&OK");

    chkReadOnly.onClick = [this] { Attr_Click(); };
    ChkHidden.onClick = [this] { Attr_Click(); };
    ChkSystem.onClick = [this] { Attr_Click(); };
    cmdOK.onClick = [this] { cmdOK_Click(); };
    cmdCancel.onClick = [this] { cmdCancel_Click(); };
}

// Only stores the facts; no control changes until Form_Activate finds fillPending_ set. Showing
// the form again without this call would leave the previous file's texts in place.
void FrmFileInfo::prepare(const FileFacts& facts) {
    facts_ = facts;
    fillPending_ = true;
}

void FrmFileInfo::Form_Load() { centreOn(services_.ui.screenWidth(), services_.ui.screenHeight()); }

void FrmFileInfo::Form_Activate() {
    if (!fillPending_) return;
    fillPending_ = false;
    fillIn();
}

void FrmFileInfo::fillIn() {
    AttrChanged = 0;
    const std::string& src = prefs_.SourceFile;
    // The name starts behind the last backslash, and the location keeps that backslash. For
    // C:\DOCS\A.TXT cut is 7 and nameStart 8, giving "C:\DOCS\" and "A.TXT"; a path without a
    // backslash is all name and has an empty location.
    const size_t cut = src.rfind('\\');
    const size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    LblFilenametxt.setCaption(displayName(src.substr(nameStart)));
    LblLocationTxt.setCaption(displayName(src.substr(0, nameStart)));
    LblSizeTxt.setCaption(std::to_string(facts_.size) + " bytes");
    LblModifiedTxt.setCaption(generalDate(facts_.modified));

    chkReadOnly.setValue(0);
    ChkHidden.setValue(0);
    ChkSystem.setValue(0);
    // Kept for the whole showing, because SaveFileAttr builds the new value on it rather than
    // reading the file's attributes again.
    OrigAttr = int16_t(facts_.attr);
    const AttrBoxes boxes = attributeBoxes(OrigAttr);
    chkReadOnly.setValue(boxes.readOnly);
    ChkHidden.setValue(boxes.hidden);
    ChkSystem.setValue(boxes.system);
    // Ticking the boxes from code ran their click handling; that is no change by the user.
    AttrChanged = 0;
}

Status FrmFileInfo::SaveFileAttr() {
    const AttrBoxes boxes{chkReadOnly.value(), ChkHidden.value(), ChkSystem.value()};
    return services_.fs.setAttr(prefs_.SourceFile, savedAttributes(OrigAttr, boxes));
}

// AttrChanged records that a box was clicked, not that the result differs: ticking a box and
// unticking it again still writes. After a failed write the flag stays 1, so another OK tries
// again.
void FrmFileInfo::cmdOK_Click() {
    if (AttrChanged == 1) {
        const Status st = SaveFileAttr();
        if (!st) {
            // The file keeps what it had; the dialog stays so the user can
            // change the boxes again or cancel.
            services_.ui.msgBox("The attributes of " + displayName(prefs_.SourceFile) + " could not be changed." +
                                    "\r" + displayName(st.error().reason),
                                MbExclamation, "FileInfo");
            return;
        }
    }
    services_.ui.hide(*this);
}

// Hiding discards the clicks without writing; the form object may be shown again, and fillIn then
// resets the boxes and AttrChanged for the next prepared file.
void FrmFileInfo::cmdCancel_Click() { services_.ui.hide(*this); }

}  // namespace k32
