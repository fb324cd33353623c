#include "tools/frmkorvo32search.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/fs_walk.h"
#include "platform/pattern.h"
#include "platform/ui.h"

namespace k32 {

namespace {

constexpr long kLightGrey = 0xC0C0C0;
constexpr long kDarkRed = 0x800000;
constexpr long kWhite = 0xFFFFFF;
constexpr long kDarkGrey = 0x808080;

}  // namespace

std::string foundCountText(long long n) { return " " + std::to_string(n); }

frmKorvo32Search::frmKorvo32Search(Services& services, Prefs& prefs)
    : Form("frmKorvo32Search", "File Search", 5415, 3015),
      Picture1(*this, "Picture1"),
      lblCriteria(*this, "lblCriteria"),
      txtSearchSpec(*this, "txtSearchSpec"),
      drvList(*this, "drvList", services.fs),
      dirList(*this, "dirList", services.fs),
      filList(*this, "filList", services.fs),
      Picture2(*this, "Picture2"),
      lblfound(*this, "lblfound"),
      lblCount(*this, "lblCount"),
      lstFoundFiles(*this, "lstFoundFiles"),
      Picture3(*this, "Picture3"),
      cmdFetch(*this, "cmdFetch"),
      cmdExit(*this, "cmdExit"),
      cmdSearch(*this, "cmdSearch"),
      PicAsk(*this, "PicAsk"),
      LineAskBorder(*this, "LineAskBorder", 4),
      FrameFetch(*this, "FrameFetch"),
      CmdLeftWin(*this, "CmdLeftWin"),
      cmdRightWin(*this, "cmdRightWin"),
      cmdWinCancel(*this, "cmdWinCancel"),
      services_(services),
      prefs_(prefs) {
    setBorderStyle(BorderStyle::FixedToolWindow);
    setColours(kLightGrey, kDarkRed);
    declareLayout();
    bindHandlers();
}

void frmKorvo32Search::declareLayout() {
    Picture1.place(0, 0, 5415, 2595);
    Picture1.setAccessibleName("Criteria");
    for (Control* c : std::initializer_list<Control*>{&lblCriteria, &txtSearchSpec, &drvList, &dirList, &filList})
        c->setContainer(Picture1);
    lblCriteria.place(1080, 120, 1335, 255);
    lblCriteria.setCaption("Search &Criteria:");
    txtSearchSpec.place(2520, 120, 1695, 285);
    txtSearchSpec.setText("*.*");
    txtSearchSpec.setAccessibleName("Search criteria");
    drvList.place(60, 480, 2355, 315);
    drvList.setAccessibleName("Drive");
    dirList.place(60, 900, 2355, 1605);
    dirList.setAccessibleName("Directory to search");
    filList.place(2520, 480, 2835, 2010);
    filList.setAccessibleName("Matching files in the directory");

    Picture2.place(0, 0, 5415, 2655);
    Picture2.setAccessibleName("Results");
    Picture2.setVisible(false);
    for (Control* c : std::initializer_list<Control*>{&lblfound, &lblCount, &lstFoundFiles}) c->setContainer(Picture2);
    lblfound.place(60, 60, 1095, 255);
    lblfound.setCaption("&Files Found:");
    lblCount.place(1200, 60, 1095, 255);
    lblCount.setCaption("0");
    lstFoundFiles.place(60, 360, 5295, 2205);
    lstFoundFiles.setCapacity(resultsCapacity);
    lstFoundFiles.setAccessibleName("Files found");

    Picture3.place(0, 2640, 5415, 435);
    Picture3.setAccessibleName("Buttons");
    for (Control* c : std::initializer_list<Control*>{&cmdFetch, &cmdExit, &cmdSearch}) c->setContainer(Picture3);
    cmdFetch.place(1500, 0, 1215, 315);
    cmdFetch.setCaption("&Fetch");
    cmdFetch.setVisible(false);
    cmdExit.place(2820, 0, 1200, 315);
    cmdExit.setCaption("&Close");
    cmdSearch.place(4140, 0, 1200, 315);
    cmdSearch.setCaption("&Search");
    cmdSearch.setDefault(true);

    PicAsk.place(1140, 480, 3375, 1815);
    PicAsk.setVisible(false);
    PicAsk.setAccessibleName("Where to fetch");
    // A raised border: lines three pixels wide, light along the top and left
    // edges, dark along the bottom and right, each band just inside the edge.
    const int w = 3375, h = 1815, mid = 15, far = 30;
    const struct {
        int x1, y1, x2, y2;
        long colour;
    } border[] = {
        {0, mid, w, mid, kWhite},
        {mid, 0, mid, h, kWhite},
        {0, h - far, w, h - far, kDarkGrey},
        {w - far, 0, w - far, h, kDarkGrey},
    };
    for (int i = 0; i < LineAskBorder.size(); ++i) {
        Line& line = LineAskBorder[i];
        line.setContainer(PicAsk);
        line.setPoints(border[i].x1, border[i].y1, border[i].x2, border[i].y2);
        line.setBorderWidth(3);
        line.setColor(unsigned(border[i].colour));
    }
    FrameFetch.setContainer(PicAsk);
    FrameFetch.place(120, 60, 3135, 1635);
    FrameFetch.setCaption("Fetch filepath to");
    for (Control* c : std::initializer_list<Control*>{&CmdLeftWin, &cmdRightWin, &cmdWinCancel})
        c->setContainer(FrameFetch);
    CmdLeftWin.place(180, 420, 1335, 375);
    CmdLeftWin.setCaption("&Left window");
    cmdRightWin.place(1620, 420, 1335, 375);
    cmdRightWin.setCaption("&Right window");
    cmdWinCancel.place(960, 1080, 1335, 375);
    cmdWinCancel.setCaption("&Cancel");
}

void frmKorvo32Search::bindHandlers() {
    txtSearchSpec.onChange = [this] { txtSearchSpec_Change(); };
    txtSearchSpec.onGotFocus = [this] { txtSearchSpec_GotFocus(); };
    drvList.onChange = [this] { drvList_Change(); };
    // A drive that cannot be chosen leaves the lists as they are, without a word.
    drvList.onError = [](const Error&) {};
    dirList.onChange = [this] { dirList_Change(); };
    dirList.onError = [this](const std::string& dir, const Error& e) {
        services_.ui.msgBox(directoryOpenFailure(dir, e), MbExclamation);
    };
    dirList.onLostFocus = [this] { dirList_LostFocus(); };
    cmdSearch.onClick = [this] { cmdSearch_Click(); };
    cmdExit.onClick = [this] { cmdExit_Click(); };
    cmdFetch.onClick = [this] { cmdFetch_Click(); };
    lstFoundFiles.onDblClick = [this] { lstFoundFiles_DblClick(); };
    CmdLeftWin.onClick = [this] { CmdLeftWin_Click(); };
    cmdRightWin.onClick = [this] { cmdRightWin_Click(); };
    cmdWinCancel.onClick = [this] { cmdWinCancel_Click(); };
}

void frmKorvo32Search::Form_Load() {
    // The lists start on the program's working directory, as the drive list already does.
    (void)dirList.setPath(services_.fs.drives().curDir());

    centreOn(services_.ui.screenWidth(), services_.ui.screenHeight());
    for (Picture* p : {&Picture2, &Picture1}) {
        p->place(0, 0, width(), p->rect().height);
        p->setBackColor(backColor());
    }
    for (Label* l : {&lblCount, &lblCriteria, &lblfound}) l->setBackColor(backColor());
}

bool frmKorvo32Search::Form_QueryUnload() {
    // Closing the window must not end the program: it is Close, and during a
    // walk Cancel first.
    if (walking_) SearchActive = 0;
    services_.ui.hide(*this);
    return false;
}

// ---- criteria ----

void frmKorvo32Search::txtSearchSpec_Change() { filList.setPattern(txtSearchSpec.text()); }

void frmKorvo32Search::txtSearchSpec_GotFocus() { txtSearchSpec.setSelection(0, int(txtSearchSpec.text().size())); }

void frmKorvo32Search::drvList_Change() {
    if (restoringDrive_) return;
    if (dirList.setPath(drvList.drive())) return;
    // A drive that cannot be read: the drive list shows the directory list's
    // drive again, and the lists stay where they are, without a word.
    restoringDrive_ = true;
    (void)drvList.setDrive(dirList.path());
    restoringDrive_ = false;
}

void frmKorvo32Search::dirList_Change() { (void)filList.setPath(dirList.path()); }

void frmKorvo32Search::dirList_LostFocus() { (void)dirList.setPath(dirList.list(dirList.listIndex())); }

// ---- search ----

void frmKorvo32Search::cmdSearch_Click() {
    // Search is the default button, so Enter can come during a walk: it does nothing then.
    if (walking_) return;
    if (cmdSearch.caption() == "&Reset") {
        cmdFetch.setVisible(false);
        ClearSearch();
        txtSearchSpec.setFocus();
        return;
    }
    // A highlight moved with the keyboard, then Enter: the list opens it, and
    // the next press searches from there.
    const std::string highlighted = dirList.list(dirList.listIndex());
    if (dirList.path() != highlighted) {
        (void)dirList.setPath(highlighted);
        return;
    }
    Picture2.place(0, 0, Picture2.rect().width, Picture2.rect().height);
    Picture1.setVisible(false);
    Picture2.setVisible(true);
    cmdExit.setCaption("&Cancel");
    filList.setPattern(txtSearchSpec.text());
    {
        struct Walking {
            bool& on;
            explicit Walking(bool& flag) : on(flag) { on = true; }
            ~Walking() { on = false; }
        } walking(walking_);
        (void)ScanDir(dirList.path());
    }
    // Whichever way the walk ended, the results can be fetched.
    cmdFetch.setVisible(true);
    (void)filList.setPath(dirList.path());
    cmdSearch.setCaption("&Reset");
    cmdSearch.setFocus();
    cmdExit.setCaption("&Close");
}

bool frmKorvo32Search::ScanDir(const std::string& dir) {
    const Pattern pattern(filList.pattern());
    const ListFilters filters{filList.showReadOnly(), filList.showHidden(), filList.showSystem()};

    // The directories being walked, the starting one at the bottom. Each was
    // read once when it was entered; its files wait until its subdirectories
    // are done.
    struct Frame {
        WalkDir dir;
        std::string path;  // as the directory list reports it
        WalkDir::Listing listing;
        size_t unwalked;  // subdirectories still to walk, the last in list order first
    };
    std::vector<Frame> stack;
    std::string stoppedAt;

    // The visit of one directory: the yield where Cancel is taken, then its reading.
    auto visit = [&](WalkDir opened, std::string path) {
        SearchActive = -1;
        services_.ui.doEvents();
        if (SearchActive == 0) {
            cmdFetch.setVisible(true);
            stoppedAt = std::move(path);
            return false;
        }
        Frame f{std::move(opened), std::move(path), {}, 0};
        // One that cannot be read (removed meanwhile, say) counts as empty.
        (void)f.dir.read(pattern, filters, f.listing);
        f.unwalked = f.listing.dirs.size();
        if (f.unwalked == 0) f.dir.close();
        stack.push_back(std::move(f));
        return true;
    };

    Result<WalkDir> top = WalkDir::open(services_.fs, dir);
    bool abandoned = !visit(top ? std::move(top).value() : WalkDir(), dir);
    while (!abandoned && !stack.empty()) {
        Frame& f = stack.back();
        if (f.unwalked > 0 && SearchActive) {
            const size_t i = --f.unwalked;
            // A link to a directory is listed but not entered, so no link can
            // make the walk endless or find a file twice.
            if (f.listing.dirIsLink[i]) continue;
            Result<WalkDir> child = f.dir.openChild(f.listing.dirs[i]);
            std::string childPath = dospath::join(f.path, f.listing.dirs[i]);
            if (f.unwalked == 0) f.dir.close();
            // A directory that cannot be entered is skipped; the walk goes on.
            if (!child) continue;
            abandoned = !visit(std::move(child).value(), std::move(childPath));
            continue;
        }
        if (!addFound(f.path, f.listing.files)) {
            abandoned = true;
            stoppedAt = f.path;
            break;
        }
        // The first finished directory brings the Fetch button.
        cmdFetch.setVisible(true);
        stack.pop_back();
    }
    if (abandoned) {
        // The directory list stays where the walk stopped, or as near it as it can open.
        bool placed = dirList.setPath(stoppedAt).ok();
        for (auto it = stack.rbegin(); !placed && it != stack.rend(); ++it) placed = dirList.setPath(it->path).ok();
    }
    return abandoned;
}

bool frmKorvo32Search::addFound(const std::string& dir, const std::vector<std::string>& files) {
    if (files.empty()) return true;
    std::vector<std::string> found;
    found.reserve(files.size());
    for (const std::string& name : files) found.push_back(dospath::join(dir, name));
    const size_t wanted = found.size();
    const size_t added = lstFoundFiles.addItems(std::move(found));
    // The list holds exactly what was found since the last ClearSearch.
    lblCount.setCaption(foundCountText(lstFoundFiles.listCount()));
    if (added == wanted) return true;
    services_.ui.msgBox("You've filled the list box. Abandoning search...", MbOkOnly, kProgramTitle);
    return false;
}

void frmKorvo32Search::ClearSearch() {
    lstFoundFiles.clear();
    lblCount.setCaption("0");
    SearchActive = 0;
    Picture2.setVisible(false);
    cmdSearch.setCaption("&Search");
    cmdExit.setCaption("&Close");
    Picture1.setVisible(true);
    (void)dirList.setPath(services_.fs.drives().curDir());
    (void)drvList.setDrive(dirList.path());
}

void frmKorvo32Search::cmdExit_Click() {
    if (cmdExit.caption() == "&Close") services_.ui.hide(*this);
    else SearchActive = 0;
}

// ---- fetch ----

void frmKorvo32Search::lstFoundFiles_DblClick() {
    const int i = lstFoundFiles.listIndex();
    // Nothing highlighted, nothing to fetch.
    if (i < 0) return;
    // A fetch during a walk ends it first, as Cancel does.
    if (walking_) SearchActive = 0;
    prefs_.SourceFile = lstFoundFiles.list(i);
    // Only 0 (left) and 1 (right) need no question; anything else a settings
    // file may hold asks, as 2 does, so that a fetch never goes nowhere.
    if (prefs_.PrefFetch != 0 && prefs_.PrefFetch != 1) {
        PicAsk.setVisible(true);
        Picture2.setEnabled(false);
        Picture3.setEnabled(false);
        PicAsk.bringToFront();
        return;
    }
    prefs_.FetchDone = -1;
    services_.ui.hide(*this);
}

void frmKorvo32Search::closeQuestion() {
    PicAsk.setVisible(false);
    Picture2.setEnabled(true);
    Picture3.setEnabled(true);
}

void frmKorvo32Search::answer(int16_t where) {
    prefs_.PrefFetch = where;
    closeQuestion();
    prefs_.FetchDone = -1;
    services_.ui.hide(*this);
}

void frmKorvo32Search::cmdWinCancel_Click() { closeQuestion(); }

}  // namespace k32
