#include "tools/app.h"

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/ui.h"
#include "tools/fileinfocommand.h"
#include "tools/frmfreehdspace.h"
#include "tools/frmkorvo32about.h"
#include "tools/searchcommand.h"

namespace k32 {

namespace {
// File menu items, by index; 3 and 5 are separators.
enum FileItem { FormatDisk = 0, FileSearch = 1, FreeDriveSpace = 2, Preferences = 4, Exit = 6 };
}  // namespace

Korvo32App::Korvo32App(Services& services, Prefs& prefs, std::string appDir)
    : services_(services),
      prefs_(prefs),
      main_(std::make_unique<frmKorvo32>(services, prefs, std::move(appDir))),
      about_([this] { return std::make_unique<frmKorvo32About>(services_, prefs_, *main_); }),
      freeSpace_([this] { return std::make_unique<frmFreeHDSpace>(services_); }) {
    commands_ = std::make_unique<FileCommands>(*main_);
    fileInfo_ = std::make_unique<FileInfoCommand>(*main_, *commands_);
    search_ = std::make_unique<SearchCommand>(*main_);
    main_->mnuFile.onClick = [this](int index) { mnuFileItem_Click(index); };
    main_->showAbout = [this] { showAbout(); };
}

Korvo32App::~Korvo32App() = default;

void Korvo32App::start() {
    frmKorvo32About& box = about_.get();
    services_.ui.load(box);
    services_.ui.show(box);
}

void Korvo32App::mnuFileItem_Click(int index) {
    switch (index) {
    case FormatDisk:
        break;
    case FileSearch:
        fileSearch();
        break;
    case FreeDriveSpace:
        services_.ui.showModal(freeSpace_.get());
        break;
    case Preferences:
        // The preferences dialog is not part of the program yet.
        break;
    case Exit:
        main_->cmdExit_Click();
        break;
    default:
        break;
    }
}

void Korvo32App::showAbout() { services_.ui.show(about_.get()); }

void Korvo32App::fileSearch() { search_->run(); }

}  // namespace k32
