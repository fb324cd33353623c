#pragma once
// The whole program's windows: the main window with the commands bound to its
// buttons and menus, and the dialogs of the File and Help menus.
//
//     k32::Korvo32App app(services, prefs, appDir);
//     app.start();          // the About box as splash; the main window loads behind it
//     return ui.exec();
//
// Everything the program connects to the main window is connected here, in the
// constructor (with tools/wiring.h for the centre column), and held by one
// Bindings that goes before any command or window does.

#include <memory>
#include <string>

#include "platform/controls/connection.h"
#include "platform/services.h"
#include "prefs/prefs.h"
#include "platform/controls/formslot.h"

namespace k32 {

class frmKorvo32;
class frmKorvo32About;
class frmFreeHDSpace;
class frmPreferences;
class FileInfoCommand;
class FileCommands;
class SearchCommand;

class Korvo32App {
public:
    // `appDir` is the program's directory as a drive-letter path.
    Korvo32App(Services& services, Prefs& prefs, std::string appDir);
    ~Korvo32App();
    Korvo32App(const Korvo32App&) = delete;
    Korvo32App& operator=(const Korvo32App&) = delete;

    // Loads and shows the About box; its first activation loads the main window.
    void start();

    // The File and Help menus' choice handlers: the command of the item at `index`.
    void mnuFileItem_Click(int index);
    void mnuHelpItem_Click(int index);

    // The commands of the File and Help menus.
    // Help > About and the main window's logo: the About box without modality.
    void showAbout();
    // File > File Search: the search dialog, then the fetch of what it found.
    void fileSearch();
    // File > Free Drive Space: the dialog, modally.
    void showFreeSpace();
    // File > Exit: the same as the main window's Exit button.
    void exitProgram();
    // File > Preferences: the preferences dialog, modally.
    void showPreferences();

    frmKorvo32& mainWindow() { return *main_; }
    FormSlot<frmKorvo32About>& about() { return about_; }
    FormSlot<frmFreeHDSpace>& freeSpace() { return freeSpace_; }
    FormSlot<frmPreferences>& preferences() { return preferences_; }
    FileCommands& commands() { return *commands_; }
    FileInfoCommand& fileInfo() { return *fileInfo_; }
    SearchCommand& search() { return *search_; }

private:
    void declareMenus();
    void bindCommands();

    Services& services_;
    Prefs& prefs_;
    std::unique_ptr<frmKorvo32> main_;
    std::unique_ptr<FileCommands> commands_;
    std::unique_ptr<FileInfoCommand> fileInfo_;
    std::unique_ptr<SearchCommand> search_;
    FormSlot<frmKorvo32About> about_;
    FormSlot<frmFreeHDSpace> freeSpace_;
    FormSlot<frmPreferences> preferences_;
    // Last, so that every handler is cleared before what it calls goes.
    Bindings bindings_;
};

}  // namespace k32
