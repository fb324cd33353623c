/*
 * Runs a modal dialog for choosing an existing file, in which the text of the file name box
 * decides what OK does. showOpen has prepare set up filter, directory and text before the form
 * appears, because the same form is reused while hidden; the answer then comes back through
 * chosen_. Dir1 holds the current directory: a change there reaches the file list through
 * Dir1_Change, and openDirectory brings the drive list in line afterwards. The flag followingDir_
 * keeps that last step from being taken for a drive the user picked.
 */
#include "prefsdlg/frmfileopen.h"

#include <cerrno>

#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// "MID" or ".MID": something a name can be given as its extension.
std::string plainExtension(std::string_view ext) {
    if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
    // An empty result means there is no extension to try. ".MID" gives "MID", while "*.MID; *.RMI"
    // fails on its first character and gives nothing.
    if (ext.empty() || ext.find_first_of("*?;. \\") != std::string_view::npos) return {};
    return std::string(ext);
}

}  // namespace

std::vector<FilterEntry> parseFilter(std::string_view filter) {
    std::vector<FilterEntry> out;
    // Each round takes one description and its patterns off the front: "MIDI files|*.MID;
    // *.RMI|All|*.*" leaves "All|*.*" for the second round and nothing after it. An empty filter
    // gives no entries.
    while (!filter.empty()) {
        const size_t bar = filter.find('|');
        const std::string_view description = filter.substr(0, bar);
        std::string_view patterns;
        if (bar == std::string_view::npos) {
            filter = {};
        } else {
            filter.remove_prefix(bar + 1);
            const size_t next = filter.find('|');
            patterns = filter.substr(0, next);
            filter = next == std::string_view::npos ? std::string_view() : filter.substr(next + 1);
        }
        patterns = trimmed(patterns);
        out.push_back({std::string(trimmed(description)), patterns.empty() ? "*.*" : std::string(patterns)});
    }
    return out;
}

bool asksForPrograms(std::string_view patterns) {
    // The last alternative has no semicolon behind it, so the end is tested only after the
    // comparison. In "*.COM; *.EXE" the second piece is " *.EXE" and matches once its space is
    // trimmed.
    while (true) {
        const size_t semi = patterns.find(';');
        if (dospath::iequals(trimmed(patterns.substr(0, semi)), "*.EXE")) return true;
        if (semi == std::string_view::npos) return false;
        patterns.remove_prefix(semi + 1);
    }
}

// The lists take the file system from the parameter, because services_ is declared behind them and
// is not yet bound while they are built.
frmFileOpen::frmFileOpen(Services& services)
    : Form("frmFileOpen", "Open", 6765, 3540),
      lblFileName(*this, "lblFileName"),
      txtFileName(*this, "txtFileName"),
      File1(*this, "File1", services.fs),
      lblFilter(*this, "lblFilter"),
      cmbFilter(*this, "cmbFilter"),
      lblFolders(*this, "lblFolders"),
      Dir1(*this, "Dir1", services.fs),
      lblDrives(*this, "lblDrives"),
      Drive1(*this, "Drive1", services.fs),
      cmdOK(*this, "cmdOK"),
      cmdCancel(*this, "cmdCancel"),
      services_(services) {
    setBorderStyle(BorderStyle::FixedToolWindow);
    lblFileName.place(120, 120, 2535, 255);
    lblFileName.setCaption("File name:");
    txtFileName.place(120, 375, 2535, 315);
    txtFileName.setAccessibleName("File name");
    File1.place(120, 750, 2535, 1980);
    File1.setMultiSelect(false);
    File1.setAccessibleName("Files");
    lblFilter.place(120, 2850, 2535, 255);
    lblFilter.setCaption("List files of type:");
    cmbFilter.place(120, 3105, 2535, 315);
    cmbFilter.setDropdownList(true);
    cmbFilter.setAccessibleName("List files of type");
    lblFolders.place(2835, 120, 2535, 255);
    lblFolders.setCaption("Folders:");
    Dir1.place(2835, 375, 2535, 2355);
    Dir1.setAccessibleName("Folders");
    lblDrives.place(2835, 2850, 2535, 255);
    lblDrives.setCaption("Drives:");
    Drive1.place(2835, 3105, 2535, 315);
    Drive1.setAccessibleName("Drives");
    cmdOK.place(5550, 375, 1095, 375);
    cmdOK.setCaption("OK");
    cmdOK.setDefault(true);
    cmdCancel.place(5550, 855, 1095, 375);
    cmdCancel.setCaption("Cancel");

    lblFileName.setBuddy(txtFileName);
    lblFilter.setBuddy(cmbFilter);
    lblFolders.setBuddy(Dir1);
    lblDrives.setBuddy(Drive1);

    cmdOK.onClick = [this] { cmdOK_Click(); };
    cmdCancel.onClick = [this] { cmdCancel_Click(); };
    File1.onClick = [this] { File1_Click(); };
    File1.onDblClick = [this] { File1_DblClick(); };
    Dir1.onChange = [this] { Dir1_Change(); };
    Drive1.onChange = [this] { Drive1_Change(); };
    Drive1.onError = [this](const Error& e) { List_Error(e); };
    Dir1.onError = [this](const std::string& dir, const Error& e) {
        services_.ui.msgBox(directoryOpenFailure(dir, e), MbExclamation, request_.title);
    };
    cmbFilter.onClick = [this] { cmbFilter_Click(); };
}

void frmFileOpen::Form_Load() { centreOn(services_.ui.screenWidth(), services_.ui.screenHeight()); }

void frmFileOpen::prepare(const FileOpenRequest& request) {
    request_ = request;
    // A form that was only hidden may still hold the answer of its last showing, which must not
    // come back as the new one.
    chosen_.reset();
    setCaption(request.title);

    filters_ = parseFilter(request.filter);
    cmbFilter.clear();
    for (const FilterEntry& f : filters_) cmbFilter.addItem(f.description);
    // Without entries there is nothing to select, so the pattern is set directly; otherwise
    // cmbFilter_Click applies the patterns of the selected entry.
    if (filters_.empty()) applyPattern("*.*");
    else cmbFilter.setListIndex(0);

    // A drive-letter path names the place to start; a bare name or pattern
    // starts where the process is.
    std::string name = request.fileName;
    std::string dir;
    if (dospath::hasDrive(name)) {
        const std::string path = dospath::normalize(name);
        if (services_.fs.dirExists(path)) {
            dir = path;
            name.clear();
        } else {
            dir = dospath::parent(path);
            name = dospath::fileName(path);
        }
    }
    if (dir.empty() || !openDirectory(dir).ok()) (void)openDirectory(services_.fs.drives().curDirOrFirstRoot());
    // Comes after the filter entry has been selected, so a pattern given as the file name wins
    // over the filter's first patterns.
    if (hasWildcard(name)) applyPattern(name);
    if (!name.empty()) txtFileName.setText(name);
    txtFileName.setSelection(0, int(txtFileName.text().size()));
    txtFileName.setFocus();
}

void frmFileOpen::applyPattern(const std::string& patterns) {
    pattern_ = patterns;
    File1.setShowPrograms(asksForPrograms(patterns));
    File1.setPattern(patterns);
}

Status frmFileOpen::openDirectory(const std::string& dir) {
    // An empty path would open the list's own directory again; a path that is
    // no directory is refused by the list itself.
    if (dir.empty()) return Error::fromErrno(ENOENT);
    if (Status opened = Dir1.setPath(dir); !opened) return opened;
    driveFollowsDir();
    return Status::success();
}

void frmFileOpen::driveFollowsDir() {
    // Without its change handling, which would open the drive's current directory.
    followingDir_ = true;
    (void)Drive1.setDrive(Dir1.path());
    // Must be cleared once the call is over, or Drive1_Change would ignore the drives the user
    // picks from then on.
    followingDir_ = false;
}

std::string frmFileOpen::fullPath(const std::string& typed) const {
    const std::string& here = Dir1.path();
    if (dospath::hasDrive(typed)) {
        // "D:" alone is that drive's current directory.
        if (typed.size() == 2) return services_.fs.drives().currentDir(dospath::driveLetter(typed));
        return dospath::normalize(typed);
    }
    // "\X" typed in "C:\MUSIC" becomes "C:\X": the first two characters of the current directory
    // supply the drive. An empty name must not get here, since front() needs a character;
    // cmdOK_Click returns before that.
    if (typed.front() == '\\') return dospath::normalize(here.substr(0, 2) + typed);
    return dospath::normalize(dospath::join(here, typed));
}

void frmFileOpen::cmdOK_Click() {
    const std::string typed = txtFileName.text();
    if (typed.empty()) return;
    const std::string path = fullPath(typed);
    const std::string name = dospath::fileName(path);

    // Only the last part is tested for wildcards: "SUB\*.MID" typed in "C:\MUSIC" gives the
    // directory "C:\MUSIC\SUB" and the pattern "*.MID".
    if (hasWildcard(name)) {
        // A pattern, perhaps behind a directory: open that, then filter by it.
        const std::string dir = dospath::parent(path);
        if (dospath::iequals(dir, Dir1.path()) || openDirectory(dir).ok()) {
            applyPattern(name);
            txtFileName.setText(name);
            return;
        }
        notFound(typed);
        return;
    }
    if (services_.fs.dirExists(path)) {
        if (Status opened = openDirectory(path); !opened) {
            List_Error(opened.error());
            return;
        }
        // With the pattern back in the box, a second OK filters the list here instead of looking
        // for the directory's name inside itself.
        txtFileName.setText(pattern_);
        return;
    }
    if (services_.fs.fileExists(path)) {
        chosen_ = path;
        services_.ui.hide(*this);
        return;
    }
    // Reached when the name itself is neither directory nor file. "SONG" with the extension "MID"
    // is tried as "SONG.MID"; a name with a dot, such as "SONG.V2", is left as typed.
    const std::string ext = plainExtension(request_.defaultExt);
    if (!ext.empty() && name.find('.') == std::string::npos && services_.fs.fileExists(path + "." + ext)) {
        chosen_ = path + "." + ext;
        services_.ui.hide(*this);
        return;
    }
    notFound(typed);
}

void frmFileOpen::notFound(const std::string& typed) {
    services_.ui.msgBox(displayName(typed) + "\r" + "File not found.", MbExclamation, request_.title);
}

void frmFileOpen::cmdCancel_Click() {
    chosen_.reset();
    services_.ui.hide(*this);
}

void frmFileOpen::File1_Click() {
    const int i = File1.listIndex();
    if (i >= 0) txtFileName.setText(File1.list(i));
}

void frmFileOpen::File1_DblClick() {
    // OK reads the text box and not the list, so the entry has to be copied there first. Without a
    // selected entry the double click confirms nothing.
    File1_Click();
    if (File1.listIndex() >= 0) cmdOK_Click();
}

// The file list is given its directory nowhere else, so a change of directory has to go through
// Dir1 to be seen there.
void frmFileOpen::Dir1_Change() { (void)File1.setPath(Dir1.path()); }

void frmFileOpen::Drive1_Change() {
    if (followingDir_) return;
    const Status opened = Dir1.setPath(Drive1.drive());
    if (opened) return;
    services_.ui.msgBox("Drive " + dospath::upper(Drive1.drive().substr(0, 2)) + " cannot be read." + "\r" +
                            displayName(opened.error().reason),
                        MbExclamation, request_.title);
    // The list goes back to the drive the directory list still shows.
    driveFollowsDir();
}

void frmFileOpen::List_Error(const Error& error) {
    services_.ui.msgBox(displayName(error.reason), MbExclamation, request_.title);
}

void frmFileOpen::cmbFilter_Click() {
    const int i = cmbFilter.listIndex();
    // The entries of filters_ and of the combo box share their numbering, because prepare fills
    // both in one order.
    if (i < 0 || i >= int(filters_.size())) return;
    applyPattern(filters_[size_t(i)].patterns);
    txtFileName.setText(filters_[size_t(i)].patterns);
}

// Stores just the recipe for the form. The lambda keeps a reference to services, which therefore
// has to outlive this object.
FileOpenDialog::FileOpenDialog(Services& services)
    : services_(services), slot_([&services] { return std::make_unique<frmFileOpen>(services); }) {}

std::optional<std::string> FileOpenDialog::showOpen(const FileOpenRequest& request) {
    frmFileOpen& dlg = slot_.get();
    dlg.prepare(request);
    services_.ui.showModal(dlg);
    if (dlg.unloaded()) return std::nullopt;
    return dlg.chosen();
}

}  // namespace k32
