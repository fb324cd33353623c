#pragma once
// The one place where commands are connected to the main window's buttons,
// menu items and logo. A window binds only its own handlers to its own
// controls; whatever lives outside the window (the file commands, the file
// information command, the program's dialogs) is connected here, and each
// connection is held by the Bindings returned, which clears the handlers
// when it goes. Keep the Bindings no longer than the commands they call:
//
//     FileCommands commands(win);
//     Bindings bound = wiring::bindFileCommands(win, commands);  // goes first
//
// Korvo32App holds everything the program binds (tools/app.h).

#include "platform/controls/connection.h"

namespace k32 {

class frmKorvo32;
class FileCommands;
class FileInfoCommand;

namespace wiring {

// The file and directory commands of the centre column (cmdCopy ... cmdRenameDir),
// and with them the pane menus and the double-click, which press the same
// buttons. Pack, unpack and the whole-directory rows run nothing.
Bindings bindFileCommands(frmKorvo32& win, FileCommands& commands);

// The file information command (cmdFileInfo).
Bindings bindFileInfo(frmKorvo32& win, FileInfoCommand& command);

}  // namespace wiring

}  // namespace k32
