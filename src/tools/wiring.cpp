/*
 * Tables pair a button array of the main window with a command's method, and one template walks a
 * table and hooks each button's click to its method. The connections gather in one Bindings
 * object, which the caller receives and must hold for the clicks to keep working.
 */
#include "tools/wiring.h"

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "tools/fileinfocommand.h"

namespace k32::wiring {

namespace {

// A row of the centre column and the command its two buttons run, with the
// button's index as the pane.
template <class Command>
struct Row {
    // A member pointer names the array without a window, so the tables can be constants.
    ControlArray<CommandButton> frmKorvo32::*buttons;
    void (Command::*handler)(int pane);
};

template <class Command, size_t N>
Bindings bindRows(frmKorvo32& win, Command& command, const Row<Command> (&rows)[N]) {
    Bindings bound;
    for (const Row<Command>& row : rows) {
        ControlArray<CommandButton>& buttons = win.*row.buttons;
        // The method pointer and index are copied because `row` and `i` are gone when a click
        // comes; `command` is held by reference. Button 1 of cmdCopy calls cmdCopy_Click(1).
        for (int i = 0; i < buttons.size(); ++i)
            bound.bind(buttons[i].onClick, [&command, handler = row.handler, i] { (command.*handler)(i); });
    }
    return bound;
}

constexpr Row<FileCommands> kFileCommandRows[] = {
    {&frmKorvo32::cmdCopy, &FileCommands::cmdCopy_Click},
    {&frmKorvo32::cmdMove, &FileCommands::cmdMove_Click},
    {&frmKorvo32::cmdDelete, &FileCommands::cmdDelete_Click},
    {&frmKorvo32::cmdRename, &FileCommands::cmdRename_Click},
    {&frmKorvo32::cmdRun, &FileCommands::cmdRun_Click},
    {&frmKorvo32::cmdView, &FileCommands::cmdView_Click},
    {&frmKorvo32::cmdMakeDir, &FileCommands::cmdMakeDir_Click},
    {&frmKorvo32::cmdRenameDir, &FileCommands::cmdRenameDir_Click},
};

constexpr Row<FileInfoCommand> kFileInfoRows[] = {
    {&frmKorvo32::cmdFileInfo, &FileInfoCommand::cmdFileInfo_Click},
};

}  // namespace

Bindings bindFileCommands(frmKorvo32& win, FileCommands& commands) { return bindRows(win, commands, kFileCommandRows); }

Bindings bindFileInfo(frmKorvo32& win, FileInfoCommand& command) { return bindRows(win, command, kFileInfoRows); }

}  // namespace k32::wiring
