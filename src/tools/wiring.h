#pragma once
// The centre column's wiring: which command each row of buttons runs. A
// window binds only its own handlers to its own controls; the commands that
// live outside it are connected by Korvo32App (tools/app.h), the program's one
// wiring point, through these functions, which the command tests and the
// benchmark use as well so that a button runs exactly what it runs in the
// program. Each connection is held by the Bindings returned, which clears the
// handlers when it goes; keep it no longer than the commands it calls:
//
//     FileCommands commands(win);
//     Bindings bound = wiring::bindFileCommands(win, commands);  // goes first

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
