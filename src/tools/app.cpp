/*
 * Two constant tables describe the File and Help menus and serve both for showing and for running
 * them: declareMenus adds one item per row, and a click handler hands the index it gets to
 * runMenuRow with the same table. The row's position is the only link between item and command, so
 * both tables must stay in step with what addItems puts in the menu. The dialogs come from
 * factories held in form slots, while the main window and the command objects are built in the
 * constructor, before any handler is bound.
 */
#include "tools/app.h"

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/ui.h"
#include "prefsdlg/frmpreferences.h"
#include "tools/fileinfocommand.h"
#include "tools/frmfreehdspace.h"
#include "tools/frmkorvo32about.h"
#include "tools/searchcommand.h"
#include "tools/wiring.h"

namespace k32 {

namespace {

// One item of the File or Help menu with the command it runs; a menu is a
// table of these in menu order, and a row's place is the item's index.
struct MenuRow {
    const char* caption;  // "-" for a separator
    const char* shortcut;
    bool enabled;
    void (Korvo32App::*command)();  // nullptr: the item does nothing
};

constexpr MenuRow kFileMenu[] = {
    {"&Format Disk", "Ctrl+F", false, nullptr},  // nothing enables it
    {"File &Search", "Ctrl+S", true, &Korvo32App::fileSearch},
    {"Free &Drive Space", "Ctrl+D", true, &Korvo32App::showFreeSpace},
    {"-", "", true, nullptr},
    {"&Preferences", "Ctrl+P", true, &Korvo32App::showPreferences},
    {"-", "", true, nullptr},
    {"E&xit", "Ctrl+X", true, &Korvo32App::exitProgram},
};

constexpr MenuRow kHelpMenu[] = {
    {"&About", "Ctrl+A", true, &Korvo32App::showAbout},
};

// N is deduced from the table, so no row count is kept by hand. Separators are added like other
// rows; skipping them would shift the indexes after them, as Exit is row 6 only with both
// separators counted.
template <size_t N>
void addItems(Menu& menu, const MenuRow (&rows)[N]) {
    for (const MenuRow& row : rows) menu.add(row.caption, row.shortcut, row.enabled);
}

}  // namespace

Korvo32App::Korvo32App(Services& services, Prefs& prefs, std::string appDir)
    : services_(services),
      prefs_(prefs),
      main_(std::make_unique<frmKorvo32>(services, prefs, std::move(appDir))),
      about_([this] { return std::make_unique<frmKorvo32About>(services_, prefs_, *main_); }),
      freeSpace_([this] { return std::make_unique<frmFreeHDSpace>(services_); }),
      preferences_([this] { return std::make_unique<frmPreferences>(services_, prefs_, *main_); }) {
    // The order matters: FileInfoCommand keeps a reference to the FileCommands object, and
    // bindCommands dereferences both.
    commands_ = std::make_unique<FileCommands>(*main_);
    fileInfo_ = std::make_unique<FileInfoCommand>(*main_, *commands_);
    search_ = std::make_unique<SearchCommand>(*main_);
    declareMenus();
    bindCommands();
}

// Defined here, where the window and command types are complete; the header only declares them,
// and unique_ptr needs the full type to delete.
Korvo32App::~Korvo32App() = default;

void Korvo32App::declareMenus() {
    addItems(main_->mnuFile, kFileMenu);
    main_->mnuShortcutsItem = {MenuItem{"&Edit Shortcuts", "", true, false}, MenuItem{"-", "", true, false}};
    addItems(main_->mnuHelp, kHelpMenu);
}

void Korvo32App::bindCommands() {
    frmKorvo32& w = *main_;
    bindings_.add(wiring::bindFileCommands(w, *commands_));
    bindings_.add(wiring::bindFileInfo(w, *fileInfo_));
    bindings_.bind(w.mnuFile.onClick, [this](int index) { mnuFileItem_Click(index); });
    bindings_.bind(w.mnuHelp.onClick, [this](int index) { mnuHelpItem_Click(index); });
    // The logo and its panel show the About box, as Help > About does.
    bindings_.bind(w.ImgLogo.onClick, [this] { showAbout(); });
    bindings_.bind(w.SSPLogo.onClick, [this] { showAbout(); });
}

// The box's Form_Load sets SplashPending to -1 and its Form_Activate loads the main window on
// seeing that value, so the load is done before the show.
void Korvo32App::start() {
    frmKorvo32About& box = about_.get();
    services_.ui.load(box);
    services_.ui.show(box);
}

void Korvo32App::mnuFileItem_Click(int index) { runMenuRow(kFileMenu, index, *this); }

void Korvo32App::mnuHelpItem_Click(int index) { runMenuRow(kHelpMenu, index, *this); }

void Korvo32App::showAbout() { services_.ui.show(about_.get()); }

void Korvo32App::fileSearch() { search_->run(); }

void Korvo32App::showFreeSpace() { services_.ui.showModal(freeSpace_.get()); }

void Korvo32App::exitProgram() { main_->cmdExit_Click(); }

void Korvo32App::showPreferences() { services_.ui.showModal(preferences_.get()); }

}  // namespace k32
