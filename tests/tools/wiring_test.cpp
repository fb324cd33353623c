// The wiring of the centre column: each row's two buttons run their command
// with the pane as index while the bindings last, and nothing at all once the
// bindings (and the commands behind them) are gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ops/filecommands.h"
#include "support/mainwinfixture.h"
#include "tools/fileinfocommand.h"
#include "tools/wiring.h"

namespace k32::test {
namespace {

class WiringTest : public MainWindowTest {
protected:
    // Every button of the centre column, row by row.
    std::vector<CommandButton*> allButtons() {
        std::vector<CommandButton*> out;
        for (auto* row : {&win->cmdCopy, &win->cmdMove, &win->cmdDelete, &win->cmdRename, &win->cmdRun,
                          &win->cmdView, &win->cmdFileInfo, &win->cmdPack, &win->cmdUnpack, &win->cmdMakeDir,
                          &win->cmdCopyDir, &win->cmdMoveDir, &win->cmdDelDir, &win->cmdRenameDir})
            for (auto& b : *row) out.push_back(b.get());
        return out;
    }
};

TEST_F(WiringTest, ButtonsRunTheirCommandsWhileBoundAndNothingOnceTheCommandsAreGone) {
    tree.writeFile("C:\\A.TXT", "a");
    start();
    {
        auto commands = std::make_unique<FileCommands>(*win);
        auto info = std::make_unique<FileInfoCommand>(*win, *commands);
        Bindings bound = wiring::bindFileCommands(*win, *commands);
        bound.add(wiring::bindFileInfo(*win, *info));
        // The file commands of either pane, with no current entry, say so.
        for (auto* row : {&win->cmdCopy, &win->cmdMove, &win->cmdDelete, &win->cmdRename, &win->cmdRun,
                          &win->cmdView}) {
            for (int pane : {0, 1}) {
                SCOPED_TRACE((*row)[pane].name() + " " + std::to_string(pane));
                win->pane(pane).File.setListIndex(-1);
                ui.expectMsgBox("No file selected", MbOkOnly, "Error");
                (*row)[pane].click();
                ui.verifyAllShown();
            }
        }
        for (CommandButton* b : allButtons()) {
            const std::string row = b->name();
            const bool none = row == "cmdPack" || row == "cmdUnpack" || row == "cmdCopyDir" ||
                              row == "cmdMoveDir" || row == "cmdDelDir";
            EXPECT_EQ(bool(b->onClick), !none) << row << " " << b->index();
        }
        // The bindings go before the commands, as in the program.
    }
    const size_t shown = ui.log().size();
    for (CommandButton* b : allButtons()) {
        EXPECT_FALSE(b->onClick) << b->name() << " " << b->index();
        b->click();
    }
    EXPECT_EQ(ui.log().size(), shown) << "a button ran a command that is gone";
}

}  // namespace
}  // namespace k32::test
