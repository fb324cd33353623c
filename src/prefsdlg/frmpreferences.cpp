/*
 * Builds a settings form of four pages and moves values between its controls and a settings record
 * it holds by reference. The constructor lays out the controls and then binds their handlers;
 * activation sets the boxes from the record, and from then on a click writes its box straight
 * back. OK adds what no click has stored, the music file's name and a changed association list,
 * and has the main window apply the record. Cancel has the main window read the record again,
 * which takes the clicks back. The table switches_ ties each check box to its field, and both
 * binding and activation walk it.
 */
#include "prefsdlg/frmpreferences.h"

#include <exception>

#include "mainwin/frmkorvo32.h"
#include "platform/dospath.h"
#include "platform/ui.h"

namespace k32 {

namespace {
// The values are page numbers and have to follow the order of the captions given to setTabs in
// declareLayout.
enum Tab { Showing = 0, Query = 1, Associations = 2, Other = 3 };
}  // namespace

bool isMidiFileName(const std::string& name) {
    // A name under three characters is taken whole, which keeps the subtraction from wrapping
    // round. "song.mid" has eight characters, so the part from position 5, "mid", is compared as
    // "MID".
    const std::string last = dospath::upper(name.substr(name.size() < 3 ? 0 : name.size() - 3));
    return last == "MID" || last == "RMI";
}

// The check boxes are declared ahead of switches_, so the references it takes already refer to
// built objects. The order of its entries matters to Form_Activate, which counts them off in
// groups of 5, 11 and 1.
frmPreferences::frmPreferences(Services& services, Prefs& prefs, frmKorvo32& main)
    : Form("frmPreferences", "Preferences", 4695, 3525),
      SSTabPrefs(*this, "SSTabPrefs"),
      cmdCancel(*this, "cmdCancel"),
      cmdOk(*this, "cmdOk"),
      FrameShowFiles(*this, "FrameShowFiles"),
      chkReadOnly(*this, "chkReadOnly"),
      chkHidden(*this, "chkHidden"),
      chkSystem(*this, "chkSystem"),
      FrameShowInfo(*this, "FrameShowInfo"),
      ChkChangingDir(*this, "ChkChangingDir"),
      chkSelectingFiles(*this, "chkSelectingFiles"),
      FrameStartup(*this, "FrameStartup"),
      OptStartupDir(*this, "OptStartupDir", 2),
      ChkQuery(*this, "ChkQuery"),
      FrameQuery(*this, "FrameQuery"),
      chkQueryAll(*this, "chkQueryAll"),
      ChkQueryCopy(*this, "ChkQueryCopy"),
      ChkQueryMove(*this, "ChkQueryMove"),
      ChkQueryDelete(*this, "ChkQueryDelete"),
      ChkQueryRename(*this, "ChkQueryRename"),
      chkQueryPack(*this, "chkQueryPack"),
      ChkQueryUnpack(*this, "ChkQueryUnpack"),
      ChkQueryRun(*this, "ChkQueryRun"),
      ChkQueryCreate(*this, "ChkQueryCreate"),
      LblExt(*this, "LblExt"),
      LblPath(*this, "LblPath"),
      ListExt(*this, "ListExt"),
      ListPath(*this, "ListPath"),
      cmdRemove(*this, "cmdRemove"),
      cmdEdit(*this, "cmdEdit"),
      cmdAdd(*this, "cmdAdd"),
      PicEditAss(*this, "PicEditAss"),
      FrameEditAss(*this, "FrameEditAss"),
      LblTxtExt(*this, "LblTxtExt"),
      LblTxtPath(*this, "LblTxtPath"),
      TxtExt(*this, "TxtExt"),
      TxtPath(*this, "TxtPath"),
      cmdAssBrowse(*this, "cmdAssBrowse"),
      cmdAssCancel(*this, "cmdAssCancel"),
      cmdAssOk(*this, "cmdAssOk"),
      FrameOther(*this, "FrameOther"),
      ChkEnableDblClickActions(*this, "ChkEnableDblClickActions"),
      chkBackgroundMusic(*this, "chkBackgroundMusic"),
      LblFile(*this, "LblFile"),
      TxtMusicFile(*this, "TxtMusicFile"),
      cmdBrowse(*this, "cmdBrowse"),
      FrameFetch(*this, "FrameFetch"),
      OptFetch(*this, "OptFetch", 3),
      CDialog1(services),
      services_(services),
      prefs_(prefs),
      main_(main),
      switches_{{
          {chkReadOnly, &Prefs::PrefReadOnly},
          {chkHidden, &Prefs::PrefHidden},
          {chkSystem, &Prefs::PrefSystem},
          {chkSelectingFiles, &Prefs::PrefSelectingFiles},
          {ChkChangingDir, &Prefs::PrefChangingDir},
          {ChkQuery, &Prefs::PrefQuery},
          {chkQueryAll, &Prefs::PrefQueryAll},
          {ChkQueryCopy, &Prefs::PrefQueryCopy},
          {ChkQueryMove, &Prefs::PrefQueryMove},
          {ChkQueryDelete, &Prefs::PrefQueryDelete},
          {ChkQueryRename, &Prefs::PrefQueryRename},
          {chkQueryPack, &Prefs::PrefQueryPack},
          {ChkQueryUnpack, &Prefs::PrefQueryUnpack},
          {ChkQueryRun, &Prefs::PrefQueryRun},
          {ChkQueryCreate, &Prefs::PrefQueryCreate},
          {ChkEnableDblClickActions, &Prefs::PrefDblClickActions},
          {chkBackgroundMusic, &Prefs::PrefBackgroundMusic},
      }} {
    setBorderStyle(BorderStyle::FixedToolWindow);
    declareLayout();
    declareEditor();
    declareTabOrder();
    // Comes last because declareLayout ticks ChkQuery: with the handler bound by then, the tick
    // would be written into PrefQuery before the stored value was ever shown.
    bindHandlers();
}

void frmPreferences::declareTabOrder() {
    // The tabs, the page's controls as a person reads them, then the window's
    // own buttons. Controls of the pages not shown take no focus.
    setTabOrder({&SSTabPrefs,
                 &chkReadOnly, &chkHidden, &chkSystem, &ChkChangingDir, &chkSelectingFiles, &OptStartupDir[0],
                 &OptStartupDir[1],
                 &ChkQuery, &chkQueryAll, &ChkQueryCopy, &ChkQueryMove, &ChkQueryDelete, &ChkQueryRename,
                 &chkQueryPack, &ChkQueryUnpack, &ChkQueryRun, &ChkQueryCreate,
                 &ListExt, &ListPath, &cmdRemove, &cmdEdit, &cmdAdd, &TxtExt, &TxtPath, &cmdAssBrowse, &cmdAssCancel,
                 &cmdAssOk,
                 &ChkEnableDblClickActions, &chkBackgroundMusic, &TxtMusicFile, &cmdBrowse, &OptFetch[0], &OptFetch[1],
                 &OptFetch[2],
                 &cmdCancel, &cmdOk});
}

void frmPreferences::declareLayout() {
    SSTabPrefs.place(0, 0, 4695, 3135);
    SSTabPrefs.setTabs({"Showing", "Query", "Associations", "Other"});
    cmdCancel.place(2385, 3180, 1095, 315);
    cmdCancel.setCaption("&Cancel");
    cmdOk.place(3540, 3180, 1095, 315);
    cmdOk.setCaption("&OK");

    // Positions count from the corner of the container. chkReadOnly at 120, 300 inside a frame at
    // 120, 480 therefore lies at 240, 780 on its page.
    auto onTab = [this](Control& c, int tab, int left, int top, int width, int height) {
        c.setContainer(SSTabPrefs, tab);
        c.place(left, top, width, height);
    };
    auto inFrame = [](Control& c, Frame& frame, int left, int top, int width, int height, const char* caption) {
        c.setContainer(frame);
        c.place(left, top, width, height);
        c.setCaption(caption);
    };

    onTab(FrameShowFiles, Showing, 120, 480, 1635, 1215);
    FrameShowFiles.setCaption("Show files");
    inFrame(chkReadOnly, FrameShowFiles, 120, 300, 1395, 255, "ReadOnly");
    inFrame(chkHidden, FrameShowFiles, 120, 585, 1395, 255, "Hidden");
    inFrame(chkSystem, FrameShowFiles, 120, 870, 1395, 255, "System");
    onTab(FrameShowInfo, Showing, 1875, 480, 2700, 1215);
    FrameShowInfo.setCaption("Show info when");
    inFrame(ChkChangingDir, FrameShowInfo, 120, 300, 2460, 255, "Changing directory");
    inFrame(chkSelectingFiles, FrameShowInfo, 120, 585, 2460, 255, "Selecting files");
    onTab(FrameStartup, Showing, 120, 1815, 4455, 1095);
    FrameStartup.setCaption("At start-up show");
    inFrame(OptStartupDir[0], FrameStartup, 120, 300, 4215, 255, "Root as default");
    inFrame(OptStartupDir[1], FrameStartup, 120, 630, 4215, 255, "Last used directory as default");

    onTab(ChkQuery, Query, 120, 480, 4455, 255);
    ChkQuery.setCaption("Query before actions");
    onTab(FrameQuery, Query, 120, 840, 4455, 2070);
    FrameQuery.setCaption("Query before");
    inFrame(chkQueryAll, FrameQuery, 120, 300, 2040, 255, "All actions");
    CheckBox* left[] = {&ChkQueryCopy, &ChkQueryMove, &ChkQueryDelete, &ChkQueryRename};
    CheckBox* right[] = {&chkQueryPack, &ChkQueryUnpack, &ChkQueryRun, &ChkQueryCreate};
    const char* leftCaptions[] = {"Copy", "Move", "Delete", "Rename"};
    const char* rightCaptions[] = {"Pack", "Unpack", "Run", "Creating Dirs"};
    // Entry i of the four arrays makes up one row, both columns at the same height. The tops are
    // 690, 1005, 1320 and 1635, so the last row ends at 1890, inside the frame's 2070.
    for (int i = 0; i < 4; ++i) {
        inFrame(*left[i], FrameQuery, 360, 690 + i * 315, 1815, 255, leftCaptions[i]);
        inFrame(*right[i], FrameQuery, 2340, 690 + i * 315, 1935, 255, rightCaptions[i]);
    }

    onTab(FrameOther, Other, 120, 420, 4455, 1335);
    inFrame(ChkEnableDblClickActions, FrameOther, 120, 180, 4215, 255, "Enable doubleclick actions");
    inFrame(chkBackgroundMusic, FrameOther, 120, 480, 4215, 255, "Background music on startup");
    inFrame(LblFile, FrameOther, 120, 900, 435, 255, "File:");
    TxtMusicFile.setContainer(FrameOther);
    TxtMusicFile.place(600, 855, 3255, 315);
    TxtMusicFile.setAccessibleName("Music file");
    LblFile.setBuddy(TxtMusicFile);
    inFrame(cmdBrowse, FrameOther, 3915, 855, 420, 315, "...");
    cmdBrowse.setAccessibleName("Browse for a MIDI file");
    onTab(FrameFetch, Other, 120, 1815, 4455, 1095);
    FrameFetch.setCaption("File Search Fetch");
    inFrame(OptFetch[0], FrameFetch, 120, 255, 2100, 255, "To Left window");
    inFrame(OptFetch[1], FrameFetch, 120, 525, 2100, 255, "To Right window");
    inFrame(OptFetch[2], FrameFetch, 120, 795, 2100, 255, "Query");

    // The states of the layout, before the first activation sets anything.
    ChkQuery.setValue(1);
    // Matches an unticked music box. Activation runs the click handling when a value changes, so a
    // box that already has its stored value depends on the enabled states set here.
    setMusicControls(false);
}

void frmPreferences::declareEditor() {
    auto onTab = [this](Control& c, int left, int top, int width, int height) {
        c.setContainer(SSTabPrefs, Associations);
        c.place(left, top, width, height);
    };
    onTab(LblExt, 120, 480, 1515, 255);
    LblExt.setCaption("Extensions");
    onTab(ListExt, 120, 735, 1515, 1815);
    ListExt.setAccessibleName("Extensions");
    onTab(LblPath, 1695, 480, 2775, 255);
    LblPath.setCaption("Full association path");
    onTab(ListPath, 1695, 735, 2775, 1815);
    ListPath.setAccessibleName("Full association path");
    onTab(cmdRemove, 1425, 2640, 975, 315);
    cmdRemove.setCaption("&Remove");
    onTab(cmdEdit, 2460, 2640, 975, 315);
    cmdEdit.setCaption("&Edit");
    onTab(cmdAdd, 3495, 2640, 975, 315);
    cmdAdd.setCaption("&Add");
    LblExt.setBuddy(ListExt);
    LblPath.setBuddy(ListPath);

    // Declared after what it covers, so it lies on top of it.
    onTab(PicEditAss, 120, 420, 4455, 2595);
    PicEditAss.setBackColor(0xC0C0C0);
    // Hiding the panel hides the whole editor, since its frame sits inside the panel and the
    // fields sit inside the frame.
    PicEditAss.setVisible(false);
    FrameEditAss.setContainer(PicEditAss);
    FrameEditAss.place(60, 0, 4335, 2535);
    FrameEditAss.setCaption("Add/Edit");
    auto inFrame = [this](Control& c, int left, int top, int width, int height) {
        c.setContainer(FrameEditAss);
        c.place(left, top, width, height);
    };
    inFrame(LblTxtExt, 120, 420, 1095, 255);
    LblTxtExt.setCaption("Extensions:");
    inFrame(TxtExt, 1260, 360, 2955, 315);
    TxtExt.setAccessibleName("Extensions");
    inFrame(LblTxtPath, 120, 840, 2955, 255);
    LblTxtPath.setCaption("Full association path:");
    inFrame(TxtPath, 120, 1095, 3615, 315);
    TxtPath.setAccessibleName("Full association path");
    inFrame(cmdAssBrowse, 3795, 1095, 420, 315);
    LblTxtExt.setBuddy(TxtExt);
    LblTxtPath.setBuddy(TxtPath);
    cmdAssBrowse.setCaption("...");
    cmdAssBrowse.setAccessibleName("Browse for a program");
    inFrame(cmdAssCancel, 1980, 2040, 1095, 315);
    cmdAssCancel.setCaption("Cancel");
    inFrame(cmdAssOk, 3120, 2040, 1095, 315);
    cmdAssOk.setCaption("OK");
    cmdAssOk.setDefault(true);
}

void frmPreferences::bindHandlers() {
    // Each lambda refers to an element of switches_, which lives as long as the form. With a copy
    // as the loop variable it would refer to something gone after the round.
    for (const Switch& s : switches_) s.box.onClick = [this, &s] { plainClick(s.box, s.setting); };
    // The three whose handling goes further than the plain step.
    ChkQuery.onClick = [this] { ChkQuery_Click(); };
    // These assignments replace the plain handlers set by the loop and so have to follow it. Their
    // methods call plainClick themselves, so the setting is still written.
    chkQueryAll.onClick = [this] { chkQueryAll_Click(); };
    chkBackgroundMusic.onClick = [this] { chkBackgroundMusic_Click(); };
    // The index is captured by value and is also what gets stored: a click on OptStartupDir[1]
    // sets PrefStartupDir to 1.
    for (int i = 0; i < OptStartupDir.size(); ++i) OptStartupDir[i].onClick = [this, i] { OptStartupDir_Click(i); };
    for (int i = 0; i < OptFetch.size(); ++i) OptFetch[i].onClick = [this, i] { OptFetch_Click(i); };
    cmdBrowse.onClick = [this] { cmdBrowse_Click(); };
    cmdOk.onClick = [this] { cmdOk_Click(); };
    cmdCancel.onClick = [this] { cmdCancel_Click(); };

    ListExt.onMouseDown = [this] { ListExt_MouseDown(); };
    ListExt.onMouseUp = [this] { ListExt_MouseUp(); };
    ListPath.onMouseDown = [this] { ListPath_MouseDown(); };
    ListPath.onMouseUp = [this] { ListPath_MouseUp(); };
    // The highlight moved by the keys is mirrored as a mouse move is, so both
    // lists always show one entry.
    ListExt.onClick = [this] { mirrorRow(ListExt, ListPath); };
    ListPath.onClick = [this] { mirrorRow(ListPath, ListExt); };
    ListExt.onDblClick = [this] { cmdEdit_Click(); };
    ListPath.onDblClick = [this] { cmdEdit_Click(); };
    cmdAdd.onClick = [this] { cmdAdd_Click(); };
    cmdEdit.onClick = [this] { cmdEdit_Click(); };
    cmdRemove.onClick = [this] { cmdRemove_Click(); };
    cmdAssOk.onClick = [this] { cmdAssOk_Click(); };
    cmdAssCancel.onClick = [this] { cmdAssCancel_Click(); };
    cmdAssBrowse.onClick = [this] { cmdAssBrowse_Click(); };
}

// ---- load and activation ----

void frmPreferences::Form_Load() {
    centreOn(services_.ui.screenWidth(), services_.ui.screenHeight());
    LoadAssociations();
}

void frmPreferences::setFromSetting(const Switch& s) {
    // A switch is on only when it is 1; anything else shows unticked. The
    // click handling a change runs writes the box's state into the setting,
    // so a stored value other than 0 and 1 is put back: it stays as the file
    // had it until the user clicks the box.
    const int16_t stored = prefs_.*s.setting;
    // With 5 stored and the box ticked, this unticks it, the click handling writes 0 into the
    // setting, and the next line puts the 5 back.
    s.box.setValue(stored == 1 ? 1 : 0);
    prefs_.*s.setting = stored;
}

namespace {
// Selects button `value` of a group; a value that names no button leaves none selected.
void selectOption(ControlArray<OptionButton>& group, int value) {
    // OptFetch has the buttons 0 to 2: a stored 1 selects "To Right window", a stored 3 selects
    // nothing.
    if (group.contains(value)) {
        group[value].setValue(true);
        return;
    }
    for (auto& b : group) b->setValue(false);
}
}  // namespace

void frmPreferences::Form_Activate() {
    SSTabPrefs.setCurrentTab(Showing);
    // The boxes in the order of switches_, the option groups and the music
    // file's text in between.
    auto box = switches_.begin();
    // The counts 5, 11 and 1 add up to the seventeen entries of switches_. A new entry needs a
    // higher count in the group it falls into, or the later boxes are set at the wrong moment and
    // the last one not at all.
    for (int n = 0; n < 5; ++n) setFromSetting(*box++);  // "ReadOnly" .. "Changing directory"
    selectOption(OptStartupDir, prefs_.PrefStartupDir);
    // ChkQuery has to come before chkQueryAll. When both become ticked, the first enables the
    // eight single boxes and the second then disables them; the other way round they would end up
    // enabled.
    for (int n = 0; n < 11; ++n) setFromSetting(*box++);  // "Query before actions" .. "Enable doubleclick actions"
    // Has to be in place before the music box is set: ticking that box runs
    // chkBackgroundMusic_Click, which opens the file dialog when it finds no text.
    TxtMusicFile.setText(prefs_.PrefMusicFile);
    setFromSetting(*box++);  // "Background music on startup"
    selectOption(OptFetch, prefs_.PrefFetch);
}

// ---- click handling ----

void frmPreferences::plainClick(const CheckBox& box, int16_t Prefs::*setting) {
    // Goes straight into the shared record, not into a copy, so the record already differs while
    // the dialog is still open. The member pointer says which field is meant, which lets one
    // function serve every check box.
    prefs_.*setting = int16_t(box.value());
}

void frmPreferences::OptStartupDir_Click(int index) { prefs_.PrefStartupDir = int16_t(index); }

void frmPreferences::OptFetch_Click(int index) { prefs_.PrefFetch = int16_t(index); }

void frmPreferences::QueryEnable() { setPerActionBoxes(true); }

void frmPreferences::QueryDisable() { setPerActionBoxes(false); }

void frmPreferences::setPerActionBoxes(bool enabled) {
    for (CheckBox* b : {&ChkQueryCopy, &ChkQueryMove, &ChkQueryDelete, &ChkQueryRename, &chkQueryPack,
                        &ChkQueryUnpack, &ChkQueryRun, &ChkQueryCreate})
        b->setEnabled(enabled);
}

// The setting is written first, then the tick decides whether the boxes that depend on it can be
// used. Unticking disables them without changing their values or settings.
void frmPreferences::ChkQuery_Click() {
    plainClick(ChkQuery, &Prefs::PrefQuery);
    const bool on = ChkQuery.value() != 0;
    FrameQuery.setEnabled(on);
    chkQueryAll.setEnabled(on);
    if (on) QueryEnable();
    else QueryDisable();
}

void frmPreferences::chkQueryAll_Click() {
    plainClick(chkQueryAll, &Prefs::PrefQueryAll);
    if (chkQueryAll.value() == 1) QueryDisable();
    else QueryEnable();
}

void frmPreferences::setMusicControls(bool enabled) {
    LblFile.setEnabled(enabled);
    TxtMusicFile.setEnabled(enabled);
    cmdBrowse.setEnabled(enabled);
}

void frmPreferences::chkBackgroundMusic_Click() {
    plainClick(chkBackgroundMusic, &Prefs::PrefBackgroundMusic);
    if (chkBackgroundMusic.value() == 0) {
        setMusicControls(false);
        return;
    }
    setMusicControls(true);
    // Ticking the box without a file leads straight to the file dialog. If that is cancelled, the
    // box stays ticked and the text empty.
    if (TxtMusicFile.text().empty()) cmdBrowse_Click();
}

void frmPreferences::cmdBrowse_Click() {
    // A failure of the dialog ends the browse quietly, the box unchanged.
    try {
        // Runs until a MIDI file is chosen or the dialog answers nothing. "SONG.WAV" brings the
        // message and then the dialog again; "SONG.MID" goes into the text box.
        for (;;) {
            const std::optional<std::string> file =
                CDialog1.showOpen({"*.MID; *.RMI", "Select MIDI file", "*.MID; *.RMI", "MIDI files|*.MID; *.RMI"});
            // Cancel and the close control leave as quietly: a loop the user
            // cannot get out of would hold the program.
            if (!file) return;
            // The filter narrows the list only. A name typed into the dialog can be any existing
            // file, so the result is tested here.
            if (isMidiFileName(*file)) {
                TxtMusicFile.setText(*file);
                return;
            }
            services_.ui.msgBox("You have to select a valid MIDI file.", MbExclamation, "Wrong filetype");
        }
    } catch (const std::exception&) {
    }
}

// ---- OK and Cancel ----

void frmPreferences::cmdOk_Click() {
    // An unchanged list is not written, so an OK that concerned other pages leaves the
    // associations file as it is.
    if (AssociationsChanged == -1) SaveAssociations();
    // The clicks have stored the other settings already, but no handler here follows the text as
    // it is typed. It has to be in the record before UpdatePrefs runs.
    prefs_.PrefMusicFile = TxtMusicFile.text();
    services_.ui.hide(*this);
    main_.UpdatePrefs();
}

void frmPreferences::cmdCancel_Click() {
    // Hiding alone would keep the clicked values, since they are in the record already. This
    // relies on prefs_ being the record that ReadPrefs fills.
    main_.ReadPrefs();
    services_.ui.hide(*this);
}

}  // namespace k32
