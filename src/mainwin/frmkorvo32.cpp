/*
 * Runs the two-pane file window: it places the controls, ties menus and events to handlers, and
 * restores and saves where each pane stood. Both sides share one set of procedures that take a
 * pane number, 0 for left and 1 for right, and reach the controls through a Pane record. A drive
 * change moves the directory list, a directory change moves the file list, and a changed selection
 * rebuilds a hidden list of names and the summary line. Form_Load needs the program's directory
 * set before the settings are read, and the settings read before the panes are given their
 * starting places.
 */
#include "mainwin/frmkorvo32.h"

#include <utility>
#include <vector>

#include "mainwin/summary.h"
#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/launcher.h"
#include "platform/ui.h"
#include "prefs/settingsfile.h"

namespace k32 {

// Form_Load selects entry 0 in both boxes, so "*.*" has to stay first. The array's length is fixed
// in its type: with fewer than 17 entries the rest would be null pointers, and Form_Load hands
// each entry to addItem.
const std::array<const char*, 17> frmKorvo32::kPatterns = {
    "*.*",   "*.EXE", "*.BAT", "*.COM", "*.TXT", "*.DOC", "*.INI", "*.GIF", "*.JPG",
    "*.BMP", "*.DIB", "*.PCX", "*.WAV", "*.MID", "*.ZIP", "*.ARJ", "*.RAR",
};

// Each button row is an array of two whose index is the pane number, so cmdCopy[1] belongs to the
// right pane. The constructor leaves the settings unread and the pattern boxes empty; both wait
// for Form_Load.
frmKorvo32::frmKorvo32(Services& services, Prefs& prefs, std::string appDir)
    : Form("frmKorvo32", "Korvo32", 9570, 6180),
      Drive1(*this, "Drive1", services.fs),
      Drive2(*this, "Drive2", services.fs),
      cmbFile1Pattern(*this, "cmbFile1Pattern"),
      cmbFile2Pattern(*this, "cmbFile2Pattern"),
      Dir1(*this, "Dir1", services.fs),
      Dir2(*this, "Dir2", services.fs),
      File1(*this, "File1", services.fs),
      File2(*this, "File2", services.fs),
      LblDirInfo1(*this, "LblDirInfo1"),
      LblDirInfo2(*this, "LblDirInfo2"),
      SSPLogo(*this, "SSPLogo"),
      ImgLogo(*this, "ImgLogo"),
      cmdCopy(*this, "cmdCopy", 2),
      cmdMove(*this, "cmdMove", 2),
      cmdDelete(*this, "cmdDelete", 2),
      cmdRename(*this, "cmdRename", 2),
      cmdRun(*this, "cmdRun", 2),
      cmdView(*this, "cmdView", 2),
      cmdFileInfo(*this, "cmdFileInfo", 2),
      cmdPack(*this, "cmdPack", 2),
      cmdUnpack(*this, "cmdUnpack", 2),
      cmdMakeDir(*this, "cmdMakeDir", 2),
      cmdCopyDir(*this, "cmdCopyDir", 2),
      cmdMoveDir(*this, "cmdMoveDir", 2),
      cmdDelDir(*this, "cmdDelDir", 2),
      cmdRenameDir(*this, "cmdRenameDir", 2),
      LblCopy(*this, "LblCopy"),
      LblMove(*this, "LblMove"),
      LblDelete(*this, "LblDelete"),
      LblRename(*this, "LblRename"),
      LblRun(*this, "LblRun"),
      LblView(*this, "LblView"),
      LblInfo(*this, "LblInfo"),
      LblPack(*this, "LblPack"),
      LblUnpack(*this, "LblUnpack"),
      LblDirectory(*this, "LblDirectory"),
      LblCreate(*this, "LblCreate"),
      LblCopyDir(*this, "LblCopyDir"),
      LblMoveDir(*this, "LblMoveDir"),
      LblDeleteDir(*this, "LblDeleteDir"),
      LblRenameDir(*this, "LblRenameDir"),
      Line1(*this, "Line1"),
      Line2(*this, "Line2"),
      Line3(*this, "Line3"),
      Line4(*this, "Line4"),
      cmdExit(*this, "cmdExit"),
      List1Selected(*this, "List1Selected"),
      List2Selected(*this, "List2Selected"),
      FileCheck(*this, "FileCheck", services.fs),
      mnuFile(*this, "mnuFile", "&File", "mnuFileItem"),
      mnuLeft(*this, "mnuLeft", "&Left Window", "mnuLeftItem"),
      mnuRight(*this, "mnuRight", "&Right Window", "mnuRightItem"),
      mnuHelp(*this, "mnuHelp", "&Help", "mnuHelpItem"),
      services_(services),
      prefs_(prefs),
      appDir_(std::move(appDir)),
      pane1_{0, Drive1, cmbFile1Pattern, Dir1, File1, LblDirInfo1, List1Selected, DirInfo1Shown},
      pane2_{1, Drive2, cmbFile2Pattern, Dir2, File2, LblDirInfo2, List2Selected, DirInfo2Shown} {
    setBorderStyle(BorderStyle::FixedSingle);
    setIcon("korvo32");
    // Back from a dialog or the About box, the pointer is the arrow again.
    setActivation(Activation::WhenActive);
    declareLayout();
    declareMenus();
    bindHandlers();
}

frmKorvo32::~frmKorvo32() = default;

// The form is 9570 wide and divides into three columns: the left pane from 0 to 4095, the buttons
// from 4140 to 5475 and the right pane from 5520 to 9555. The right pane is 60 narrower than the
// left, so its widths cannot simply be copied across.
void frmKorvo32::declareLayout() {
    Drive1.place(0, 0, 2415, 315);
    Drive2.place(5520, 0, 2355, 315);
    cmbFile1Pattern.place(2460, 0, 1635, 315);
    cmbFile2Pattern.place(7920, 0, 1635, 315);
    Dir1.place(0, 360, 2055, 5430);
    Dir2.place(5520, 360, 2055, 5430);
    File1.place(2100, 420, 1995, 5325);
    File2.place(7620, 420, 1935, 5325);
    LblDirInfo1.place(0, 5820, 4095, 315);
    LblDirInfo2.place(5520, 5820, 4035, 315);
    LblDirInfo1.setBordered(true);
    LblDirInfo2.setBordered(true);
    // What a screen reader calls each control of a pane: its side and what it holds.
    for (Pane* p : {&pane1_, &pane2_}) {
        const std::string side = p->index == 0 ? "Left pane " : "Right pane ";
        p->Drive.setAccessibleName(side + "drive");
        p->cmbFilePattern.setAccessibleName(side + "file pattern");
        p->Dir.setAccessibleName(side + "directories");
        p->File.setAccessibleName(side + "files");
        p->LblDirInfo.setAccessibleName(side + "summary");
    }

    SSPLogo.place(4290, 0, 1035, 855);
    // With SSPLogo as container the offsets 90, 40 count from the panel's corner: 90 + 840 = 930
    // fits its width of 1035, and 40 + 750 = 790 its height of 855.
    ImgLogo.setContainer(SSPLogo);
    ImgLogo.place(90, 40, 840, 750);
    ImgLogo.setImage("logo-small");
    ImgLogo.setAccessibleName("Korvo32 logo");

    // `does` is what a screen reader calls the row's buttons, with the pane
    // they act on, or for an arrow row the pane they send to.
    struct Row {
        int top;
        ControlArray<CommandButton>& buttons;
        // True for a row that sends from one pane to the other. It decides both the ">" and "<"
        // captions and the wording of the accessible names.
        bool arrows;
        Label& label;
        const char* text;
        // Applies to the label alone; the loop below leaves the enabled state of the two buttons
        // as it is. The rows with false here are the ones whose menu items are disabled in
        // kPaneMenu.
        bool labelEnabled;
        const char* does;
    };
    // The order of the rows is also the tab order of the centre column, so a new row belongs where
    // its top value puts it on screen, not at the end.
    const Row rows[] = {
        {900, cmdCopy, true, LblCopy, "Copy", true, "Copy"},
        {1200, cmdMove, true, LblMove, "Move", true, "Move"},
        {1500, cmdDelete, false, LblDelete, "Delete", true, "Delete"},
        {1800, cmdRename, false, LblRename, "Rename", true, "Rename"},
        {2160, cmdRun, false, LblRun, "Run", true, "Run"},
        {2520, cmdView, false, LblView, "View", true, "View"},
        {2880, cmdFileInfo, false, LblInfo, "FileInfo", true, "File information"},
        {3240, cmdPack, false, LblPack, "Pack", false, "Pack"},
        {3540, cmdUnpack, true, LblUnpack, "Unpack", false, "Unpack"},
        {4200, cmdMakeDir, false, LblCreate, "Create", true, "Create a directory"},
        {4500, cmdCopyDir, true, LblCopyDir, "Copy", false, "Copy the directory"},
        {4800, cmdMoveDir, true, LblMoveDir, "Move", false, "Move the directory"},
        {5100, cmdDelDir, false, LblDeleteDir, "Delete", false, "Delete the directory"},
        {5400, cmdRenameDir, false, LblRenameDir, "Rename", true, "Rename the directory"},
    };
    // Tab goes the way a person reads the window: the left pane from the top,
    // the centre column row by row, then the right pane.
    std::vector<Control*> tabOrder{&Drive1, &cmbFile1Pattern, &Dir1, &File1};
    for (const Row& r : rows) {
        // Button 0 stands at the edge of the left pane and button 1 at the edge of the right one,
        // with the label between them from 4440 to 5175.
        r.buttons[0].place(4140, r.top, 315, 315);
        r.buttons[1].place(5160, r.top, 315, 315);
        if (r.arrows) {
            r.buttons[0].setCaption(">");
            r.buttons[1].setCaption("<");
        }
        // For Copy, an arrow row, button 0 becomes "Copy to the right pane"; for Delete it becomes
        // "Delete in the left pane". Button 1 gets the opposite side in both cases.
        r.buttons[0].setAccessibleName(std::string(r.does) + (r.arrows ? " to the right pane" : " in the left pane"));
        r.buttons[1].setAccessibleName(std::string(r.does) + (r.arrows ? " to the left pane" : " in the right pane"));
        tabOrder.push_back(&r.buttons[0]);
        tabOrder.push_back(&r.buttons[1]);
        // The label starts 60 lower and is 255 high, so it ends level with its buttons: 60 + 255 =
        // 315.
        r.label.place(4440, r.top + 60, 735, 255);
        r.label.setAlignment(Alignment::Center);
        r.label.setCaption(r.text);
        r.label.setEnabled(r.labelEnabled);
    }

    LblDirectory.place(4425, 3960, 855, 195);
    LblDirectory.setAlignment(Alignment::Center);
    LblDirectory.setCaption("Directory");
    // The four lines form a bracket around the word "Directory": on each side a short horizontal
    // stroke at 4080 and a drop of 60 towards the directory buttons, the first of which stand at
    // 4200.
    Line1.setPoints(4260, 4080, 4380, 4080);
    Line2.setPoints(4260, 4080, 4260, 4140);
    Line3.setPoints(5220, 4080, 5340, 4080);
    Line4.setPoints(5340, 4080, 5340, 4140);

    cmdExit.place(4140, 5820, 1335, 315);
    cmdExit.setCaption("E&xit");
    // These follow the last centre row, so the loop above must have added its buttons already.
    tabOrder.insert(tabOrder.end(), {&cmdExit, &Drive2, &cmbFile2Pattern, &Dir2, &File2});
    setTabOrder(std::move(tabOrder));

    // The two hidden lists serve as storage: SelectionChanged keeps the names of a pane's selected
    // files in them.
    List1Selected.setVisible(false);
    List2Selected.setVisible(false);
    FileCheck.setVisible(false);
}

namespace {

// What a pane menu item runs, for pane 0 (left) or 1 (right).
using PaneCommand = void (*)(frmKorvo32&, int pane);

// A click on the pane's button of the row, exactly as the user's.
template <ControlArray<CommandButton> frmKorvo32::*Row>
void press(frmKorvo32& w, int pane) {
    (w.*Row)[pane].click();
}
// TagAll takes a flag as well as a pane, so these two wrappers fix the flag to give it the
// PaneCommand signature the table needs.
void tagAll(frmKorvo32& w, int pane) { w.TagAll(pane, true); }
void untagAll(frmKorvo32& w, int pane) { w.TagAll(pane, false); }

// The two pane menus, one row per item in menu order: a row's place is the
// item's index in both menus. The right menu's shortcut is the left one's
// with Shift added.
struct PaneMenuRow {
    const char* left;
    const char* right;
    // The left menu's shortcut, empty for a separator. The right menu's is derived from it by
    // withShift, so a key here claims its Shift variant too.
    const char* key;
    bool enabled;
    PaneCommand command;  // nullptr for a separator
};

// Separators count as rows: index 9 is a separator and Create Dir is index 10. Inserting or moving
// a row shifts the indexes of both menus together.
constexpr PaneMenuRow kPaneMenu[] = {
    {"Copy  >", "Copy  <", "F1", true, press<&frmKorvo32::cmdCopy>},
    {"Move  >", "Move  <", "F2", true, press<&frmKorvo32::cmdMove>},
    {"Delete", "Delete", "F3", true, press<&frmKorvo32::cmdDelete>},
    {"Rename", "Rename", "F4", true, press<&frmKorvo32::cmdRename>},
    {"Run", "Run", "F5", true, press<&frmKorvo32::cmdRun>},
    {"View", "View", "F6", true, press<&frmKorvo32::cmdView>},
    {"FileInfo", "FileInfo", "F7", true, press<&frmKorvo32::cmdFileInfo>},
    {"Pack  ", "Pack", "F8", false, press<&frmKorvo32::cmdPack>},
    {"Unpack  >", "Unpack  <", "F9", false, press<&frmKorvo32::cmdUnpack>},
    {"-", "-", "", true, nullptr},
    {"Create Dir", "Create Dir", "Ctrl+F1", true, press<&frmKorvo32::cmdMakeDir>},
    {"Copy Dir  >", "Copy Dir  <", "Ctrl+F2", false, press<&frmKorvo32::cmdCopyDir>},
    {"Move Dir  >", "Move Dir  <", "Ctrl+F3", false, press<&frmKorvo32::cmdMoveDir>},
    {"Delete Dir", "Delete Dir", "Ctrl+F4", false, press<&frmKorvo32::cmdDelDir>},
    {"Rename Dir", "Rename Dir", "Ctrl+F5", true, press<&frmKorvo32::cmdRenameDir>},
    {"-", "-", "", true, nullptr},
    {"Tag All", "Tag All", "F11", true, tagAll},
    {"Untag all", "Untag All", "F12", true, untagAll},
};

// "F1" becomes "Shift+F1" and "Ctrl+F1" becomes "Ctrl+Shift+F1", where substr(5) skips the five
// characters of "Ctrl+". An empty key stays empty, or the separators would end up with a bare
// "Shift+".
std::string withShift(const std::string& key) {
    if (key.empty()) return key;
    return key.rfind("Ctrl+", 0) == 0 ? "Ctrl+Shift+" + key.substr(5) : "Shift+" + key;
}

}  // namespace

// Every row goes into both menus, separators and disabled items included. Skipping one in either
// menu would put its indexes out of step with the table.
void frmKorvo32::declareMenus() {
    for (const PaneMenuRow& row : kPaneMenu) {
        mnuLeft.add(row.left, row.key, row.enabled);
        mnuRight.add(row.right, withShift(row.key), row.enabled);
    }
}

void frmKorvo32::bindHandlers() {
    for (Pane* p : {&pane1_, &pane2_}) {
        // The handlers capture this number by value, because they run long after the loop variable
        // p is gone. They also hold this, so they are valid only while the form lives at the same
        // address.
        const int i = p->index;
        p->Drive.onChange = [this, i] { Drive_Change(i); };
        p->Drive.onError = [this](const Error& e) { List_Error(ListFailure::Drive, {}, e); };
        p->Dir.onChange = [this, i] { Dir_Change(i); };
        p->Dir.onClick = [this, i] { Dir_Click(i); };
        p->Dir.onError = [this](const std::string& dir, const Error& e) { List_Error(ListFailure::Directory, dir, e); };
        p->cmbFilePattern.onClick = [this, i] { cmbFilePattern_Click(i); };
        p->cmbFilePattern.onChange = [this, i] { cmbFilePattern_Change(i); };
        p->File.onMouseDown = [this, i] { File_MouseDown(i); };
        p->File.onMouseUp = [this, i] { File_MouseUp(i); };
        p->File.onDblClick = [this, i] { File_DblClick(i); };
    }
    mnuLeft.onClick = [this](int index) { mnuLeftItem_Click(index); };
    mnuRight.onClick = [this](int index) { mnuRightItem_Click(index); };
    cmdExit.onClick = [this] { cmdExit_Click(); };
}

// Turns the name of a file in the program's directory into a host path. The constructor's appDir_
// stands in until Form_Load has filled prefs_.AppDir. If resolve fails, the path is converted by
// its text alone, and if that fails too the result is empty.
std::string frmKorvo32::appFile(const std::string& name) const {
    const std::string dos = dospath::join(prefs_.AppDir.empty() ? appDir_ : prefs_.AppDir, name);
    auto r = services_.fs.resolve(dos);
    if (r) return r.value().host;
    return services_.fs.drives().toHostLexical(dos).value_or(std::string());
}

// ---- start-up and shut-down ----

std::string frmKorvo32::startDirectory(const std::string& saved, bool atRoot) const {
    // Picks a pane's starting directory in three steps: a candidate from the saved path or the
    // current drive, a cut to the root if atRoot is set, then a climb until a directory can be
    // listed. If C:\WORK\OLD\X was saved and only C:\WORK is left, the walk accepts WORK, stops at
    // OLD and yields C:\WORK.
    const FileSystem& fs = services_.fs;
    std::string dir;
    if (saved.size() < 3 || !dospath::hasDrive(saved) || !fs.drives().find(dospath::driveLetter(saved))) {
        // A drive that is gone, or no saved directory: the current drive's current directory.
        dir = fs.drives().curDirOrFirstRoot();
        // The steps below need a path with a root, so an empty one is handed back at once.
        // Form_Load can still take substr(0, 2) of it, which is then empty as well.
        if (dir.empty()) return dir;
    } else {
        // A directory that is gone: its nearest existing parent, found in one walk
        // down from the root (a walk up tests every level of a path that is gone
        // from the root again, which a very deep saved path makes take minutes).
        const std::string norm = dospath::normalize(saved);
        dir = norm;
        if (!fs.dirExists(norm)) {
            // The first three characters are the drive's root, such as "C:\", and the walk adds
            // one name at a time to it.
            dir = norm.substr(0, 3);
            // rest is a view into norm, so norm must stay unchanged and alive for the whole loop;
            // only dir is reassigned.
            for (std::string_view rest = std::string_view(norm).substr(3); !rest.empty();) {
                const size_t sep = rest.find('\\');
                std::string next = dospath::join(dir, rest.substr(0, sep));
                // Nothing can exist below a missing level, so dir already holds the deepest
                // existing directory.
                if (!fs.dirExists(next)) break;
                dir = std::move(next);
                rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
            }
        }
    }
    if (atRoot) dir = dir.substr(0, 3);
    // One that exists but cannot be read would leave the pane blank: the nearest
    // one above it that can, and past the drive's root the program's directory.
    auto readable = [&](const std::string& d) { return fs.listDirs(d).ok(); };
    // Being readable means that the subdirectories can be listed, which is stricter than the
    // existence test above. The root check ends the climb; the program's directory is then
    // returned without being tested itself.
    while (!readable(dir)) {
        if (dospath::isRoot(dir)) return dospath::normalize(appDir_);
        dir = dospath::parent(dir);
    }
    return dir;
}

void frmKorvo32::Form_Load() {
    Ui& ui = services_.ui;
    // 1. The program's directory, always ending in a backslash.
    prefs_.AppDir = appDir_;
    // The empty test comes first because back() on an empty string is undefined.
    if (prefs_.AppDir.empty() || prefs_.AppDir.back() != '\\') prefs_.AppDir += '\\';
    // 2. Centre the window.
    centreOn(ui.screenWidth(), ui.screenHeight());
    // 3.-5. The patterns, the same in both boxes; choosing entry 0 sets both lists to "*.*".
    for (const char* p : kPatterns) cmbFile1Pattern.addItem(p);
    for (int i = 0; i < cmbFile1Pattern.listCount(); ++i) cmbFile2Pattern.addItem(cmbFile1Pattern.list(i));
    cmbFile1Pattern.setListIndex(0);
    cmbFile2Pattern.setListIndex(0);
    // 6. Settings, applied to the panes.
    LoadPrefs();
    // 7.-8.
    DirInfo1Shown = false;
    // SelectionChanged and Dir_Click write the directory totals only while a pane's flag is false,
    // so clearing both lets the totals be written afresh.
    DirInfo2Shown = false;
    if (Prefs::on(prefs_.PrefChangingDir)) {
        Info1();
        Info2();
    }
    // A saved place that is no longer there, or cannot be read, is replaced
    // quietly by the nearest one that can; PrefStartupDir 0 means its drive's root.
    const std::string start1 = startDirectory(prefs_.LastDir1, prefs_.PrefStartupDir == 0);
    // Only the first two characters, such as "C:", go to the drive boxes. The drives are set
    // before the directories because Drive_Change gives the directory list a path of its own,
    // which could otherwise replace the starting one.
    const std::string start2 = startDirectory(prefs_.LastDir2, prefs_.PrefStartupDir == 0);
    // 9. Drives, then 10. directories.
    (void)Drive1.setDrive(start1.substr(0, 2));
    (void)Drive2.setDrive(start2.substr(0, 2));
    (void)Dir1.setPath(start1);
    (void)Dir2.setPath(start2);
    // 11.
    prefs_.FetchDone = 0;
}

void frmKorvo32::Form_Activate() { setMousePointer(MousePointer::Default); }

// Saving has to come before endProgram. A failed save is reported to the user but does not keep
// the program open; the Exit button takes the same two steps.
void frmKorvo32::Form_Unload() {
    SavePrefs();
    services_.ui.endProgram(0);
}

void frmKorvo32::cmdExit_Click() {
    SavePrefs();
    services_.ui.endProgram(0);
}

// ---- settings ----

void frmKorvo32::LoadPrefs() {
    // ReadPrefs only fills the settings record; UpdatePrefs then carries its values to the
    // controls, so the order matters.
    ReadPrefs();
    UpdatePrefs();
}

void frmKorvo32::ReadPrefs() {
    // Two forms of the same path are used: file is the host path for reading, while shown is the
    // DOS path the user sees in messages.
    const std::string file = appFile(settings::kFileName);
    const settings::Loaded loaded = settings::read(file, prefs_, services_.fs.drives().curDir());
    const std::string shown = displayName(dospath::join(prefs_.AppDir, settings::kFileName));
    if (loaded.outcome == settings::LoadOutcome::Damaged) {
        // The exit writes the file anew; what could not be read stays for the user.
        const Status kept = settings::keepDamaged(file, appFile(settings::kDamagedCopyName));
        services_.ui.msgBox("The settings file " + shown + " was damaged." + "\r" +
                                "Default settings were used for the rest." + "\r" +
                                (kept ? "A copy of it was kept as " +
                                            displayName(dospath::join(prefs_.AppDir, settings::kDamagedCopyName)) + "."
                                      : "No copy of it could be kept." + std::string("\r") +
                                            displayName(kept.error().reason)),
                            MbExclamation, "Settings");
    } else if (loaded.outcome == settings::LoadOutcome::Unreadable) {
        services_.ui.msgBox("The settings file " + shown + " could not be read." + "\r" +
                                displayName(loaded.error.reason) + "\r" + "Default settings were used.",
                            MbExclamation, "Settings");
    }
}

// Returns true once the settings are written; otherwise it tells the user why and returns false,
// so a caller need not report the failure again.
bool frmKorvo32::writeSettings() {
    const auto st = settings::write(appFile(settings::kFileName), prefs_);
    if (st) return true;
    std::string why = displayName(st.error().reason);
    // A read-only file replaces the reason given by the system, whereas an unwritable directory
    // adds a second line to it.
    if (st.obstacle == wholefile::Obstacle::ReadOnlyFile) why = "The file is read-only.";
    if (st.obstacle == wholefile::Obstacle::UnwritableDirectory) why += "\rThe directory that holds it cannot be written.";
    services_.ui.msgBox("The settings could not be saved to " +
                            displayName(dospath::join(prefs_.AppDir, settings::kFileName)) + "\r" + why,
                        MbExclamation, "Settings");
    return false;
}

void frmKorvo32::SavePrefs() {
    // The settings record does not follow the panes as they move, so both paths are copied into it
    // just before it is written.
    prefs_.LastDir1 = Dir1.path();
    prefs_.LastDir2 = Dir2.path();
    (void)writeSettings();
}

// Carries the settings to the controls of both panes: the file filters, then the summary lines. It
// also starts the music player if that setting is on, so each call with it on makes a new attempt
// to start one.
void frmKorvo32::UpdatePrefs() {
    // 1. File filters.
    File1.setShowReadOnly(Prefs::on(prefs_.PrefReadOnly));
    File2.setShowReadOnly(Prefs::on(prefs_.PrefReadOnly));
    File1.setShowHidden(Prefs::on(prefs_.PrefHidden));
    File2.setShowHidden(Prefs::on(prefs_.PrefHidden));
    File1.setShowSystem(Prefs::on(prefs_.PrefSystem));
    File2.setShowSystem(Prefs::on(prefs_.PrefSystem));
    // 2. Summary lines; only the left line is looked at, for both panes.
    if (LblDirInfo1.caption().empty() && Prefs::on(prefs_.PrefChangingDir)) {
        Info1();
        Info2();
    } else if (prefs_.PrefSelectingFiles == 0) {
        LblDirInfo1.setCaption("");
        LblDirInfo2.setCaption("");
    } else {
        SelectionChanged1();
        SelectionChanged2();
    }
    // 3. Background music: the player is not waited for, tracked or stopped.
    if (Prefs::on(prefs_.PrefBackgroundMusic)) {
        // The music file goes to the player as one argument, whatever it holds; quotes
        // typed around it (as a command line once needed) are not part of its name.
        std::string_view music = prefs_.PrefMusicFile;
        // "C:\MY SONG.MID" in quotes becomes C:\MY SONG.MID; only one pair is removed. The length
        // test keeps a lone quote from counting as both the opening and the closing one.
        if (music.size() >= 2 && music.front() == '"' && music.back() == '"') music = music.substr(1, music.size() - 2);
        const char* player = "mplayer.exe /play ";
        // An empty name, or one that was just a pair of quotes, uses the form without a file, so
        // the player gets no empty argument.
        auto started = music.empty()
                           ? services_.launcher.startProgram(player, WindowStyle::MinimizedNoFocus)
                           : services_.launcher.startProgram(player, music, WindowStyle::MinimizedNoFocus);
        if (!started)
            services_.ui.msgBox("The music player could not be started." + std::string("\r") +
                                    displayName(started.error().reason),
                                MbExclamation, "Background music");
    }
}

// ---- pane procedures ----

void frmKorvo32::Info(int index) { Info(index, Lengths::FromDisk); }

// Writes a pane's directory totals: number of directories, kilobytes and number of files.
// FromListing adds up the sizes the file list already holds; FromDisk has the file service sum the
// lengths of the listed names. The pointer is set back at the end, so an early return added in
// between would leave the hourglass showing.
void frmKorvo32::Info(int index, Lengths lengths) {
    Pane& p = pane(index);
    setMousePointer(MousePointer::Hourglass);
    uint64_t total = 0;
    if (lengths == Lengths::FromListing) {
        for (const FileEntry& e : p.File.entries()) total += e.size;
    } else {
        std::vector<std::string> names;
        names.reserve(size_t(p.File.listCount()));
        for (int i = 0; i < p.File.listCount(); ++i) names.push_back(p.File.list(i));
        total = services_.fs.sumLengths(p.File.path(), names);
    }
    p.LblDirInfo.setCaption(directorySummary(p.Dir.listCount(), kbFromBytes(total), p.File.listCount()));
    setMousePointer(MousePointer::Default);
    // Records that the line now holds directory totals, which keeps SelectionChanged and Dir_Click
    // from working them out again.
    p.DirInfoShown = true;
}

// A change of selection by the user takes lengths from disk, since the listing may be old by then.
// Callers that have just read the list pass FromListing instead.
void frmKorvo32::SelectionChanged(int index) { SelectionChanged(index, Lengths::FromDisk); }

// Rebuilds the hidden list of selected names from the file list, in listing order, and then the
// summary line. The hidden list is renewed even when PrefSelectingFiles is off; only the caption
// depends on that setting.
void frmKorvo32::SelectionChanged(int index, Lengths lengths) {
    Pane& p = pane(index);
    p.ListSelected.clear();
    uint64_t listedTotal = 0;
    for (int i = 0; i < p.File.listCount(); ++i) {
        if (!p.File.selected(i)) continue;
        p.ListSelected.addItem(p.File.list(i));
        listedTotal += p.File.listedSize(i);
    }
    if (Prefs::on(prefs_.PrefSelectingFiles)) {
        const uint64_t total = lengths == Lengths::FromListing
                                   ? listedTotal
                                   : services_.fs.sumLengths(p.File.path(), p.ListSelected.items());
        p.LblDirInfo.setCaption(selectionSummary(kbFromBytes(total), p.ListSelected.listCount()));
        p.DirInfoShown = false;
    }
    // With nothing selected the directory totals return. If both settings are on, the flag was
    // cleared just above, so the selection summary is replaced at once; if PrefSelectingFiles is
    // off, totals already on show are left alone.
    if (!p.DirInfoShown && Prefs::on(prefs_.PrefChangingDir) && p.ListSelected.listCount() == 0)
        Info(index, lengths);
}

// Tells whether the hidden list differs from what is selected now, without changing either. With A
// and C selected and A and B stored, the second comparison finds C against B and returns true.
bool frmKorvo32::selectionLags(int index) {
    Pane& p = pane(index);
    int listed = 0;
    for (int i = 0; i < p.File.listCount(); ++i) {
        if (!p.File.selected(i)) continue;
        // The count is checked before list(listed) is read, so a selection longer than the stored
        // list counts as lagging instead of reading past its end.
        if (listed >= p.ListSelected.listCount() || p.ListSelected.list(listed) != p.File.list(i)) return true;
        ++listed;
    }
    // Catches the opposite case: with only A selected and A and B stored, every comparison passes
    // but 1 differs from 2.
    return listed != p.ListSelected.listCount();
}

void frmKorvo32::Refresh(int index) {
    Pane& p = pane(index);
    (void)p.Dir.refresh();
    (void)p.File.refresh();
    // The file list has just been refreshed, so its own sizes are current and the disk need not be
    // asked for each file.
    SelectionChanged(index, Lengths::FromListing);
    // When both panes show the same directory, the other would go on listing files that are gone
    // or miss new ones, so it gets the same treatment. The paths are compared as text, case
    // included.
    if (Dir1.path() == Dir2.path()) {
        Pane& o = otherPane(index);
        (void)o.Dir.refresh();
        (void)o.File.refresh();
        SelectionChanged(o.index, Lengths::FromListing);
    }
}

// SelectionChanged is called here so that the hidden list and the summary follow a selection made
// without the mouse. Untagging leaves the hidden list empty.
void frmKorvo32::TagAll(int index, bool on) {
    Pane& p = pane(index);
    p.File.setAllSelected(on);
    SelectionChanged(index);
}

// ---- pane handlers ----

void frmKorvo32::Drive_Change(int index) {
    Pane& p = pane(index);
    // The drive list keeps the drive just chosen; the rest of the pane stays where it was.
    if (!p.Dir.setPath(p.Drive.drive())) DriveError();
}

void frmKorvo32::DriveError() {
    services_.ui.msgBox(std::string("Drive is unaccessable. Please check any connections") + "\r" +
                            "and that disk is properly inserted. ",
                        MbExclamation, "Drive Error");
}

void frmKorvo32::Dir_Change(int index) {
    Pane& p = pane(index);
    (void)p.File.setPath(p.Dir.path());
    // The file list must have its new path first, because the totals are taken from it.
    // PrefChangingDir wins when both settings are on, and with neither the old directory's line is
    // blanked.
    if (Prefs::on(prefs_.PrefChangingDir)) Info(index, Lengths::FromListing);
    else if (Prefs::on(prefs_.PrefSelectingFiles)) SelectionChanged(index, Lengths::FromListing);
    else p.LblDirInfo.setCaption("");
}

void frmKorvo32::Dir_Click(int index) {
    Pane& p = pane(index);
    // Only with both settings on can a selection summary take the place of the directory totals; a
    // click in the directory list then brings the totals back.
    if (!p.DirInfoShown && Prefs::on(prefs_.PrefSelectingFiles) && Prefs::on(prefs_.PrefChangingDir)) Info(index);
}

void frmKorvo32::cmbFilePattern_Click(int index) {
    Pane& p = pane(index);
    p.File.setPattern(p.cmbFilePattern.text());
}

// Does the same as the click handler, so the file list follows the box's text whichever of the two
// events arrives.
void frmKorvo32::cmbFilePattern_Change(int index) {
    Pane& p = pane(index);
    p.File.setPattern(p.cmbFilePattern.text());
}

// Index -1 means no row: pressing the mouse in the file list takes the highlight off the same
// pane's directory list.
void frmKorvo32::File_MouseDown(int index) { pane(index).Dir.setListIndex(-1); }

// The selection is read when the button is released, so files picked up during the press are
// included.
void frmKorvo32::File_MouseUp(int index) { SelectionChanged(index); }

void frmKorvo32::File_DblClick(int index) {
    // Clicking the pane's own Run button sends a double click down the same path as the button and
    // the Run menu item.
    if (Prefs::on(prefs_.PrefDblClickActions)) cmdRun[index].click();
}

void frmKorvo32::List_Error(ListFailure what, const std::string& dir, const Error& error) {
    // A drive failure comes with an empty dir, so its message is built from the error alone; a
    // directory failure uses the path as well.
    services_.ui.msgBox(what == ListFailure::Drive ? displayName(error.reason) : directoryOpenFailure(dir, error),
                        MbExclamation);
}

// ---- pane menus ----

void frmKorvo32::paneMenuChoice(int index, int item) {
    // For pane 1, item 0 is the "Copy  <" row, whose command clicks cmdCopy[1]. The item number
    // must be a row index of this table, which holds because declareMenus filled both menus from
    // it.
    runMenuRow(kPaneMenu, item, *this, index);
}

}  // namespace k32
