#pragma once
// The whole program over the main window fixture's drive tree, with the
// preferences dialog opened as File > Preferences opens it and the file-open
// dialog answered as a user answers it: a name typed into its box and OK, or
// Cancel.
//
//     writeSettings(plainSettings());
//     startApp();
//     expectFileOpen(kMidiBrowse, "C:\\MUSIC\\SONG.MID");
//     open([&](frmPreferences& d) {
//         d.chkBackgroundMusic.userClick();   // opens the file-open dialog
//         d.cmdOk.click();
//     });

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "prefsdlg/frmfileopen.h"
#include "prefsdlg/frmpreferences.h"
#include "tools/appfixture.h"

namespace k32::test {

inline const FileOpenRequest kMidiBrowse{"*.MID; *.RMI", "Select MIDI file", "*.MID; *.RMI",
                                         "MIDI files|*.MID; *.RMI"};
inline const FileOpenRequest kProgramBrowse{"*.EXE", "Select association", "*.EXE", "Programs|*.EXE"};

class PrefsTest : public AppTest {
protected:
    // File > Preferences; `script` runs while the dialog is shown and must close it.
    void open(std::function<void(frmPreferences&)> script) {
        ui.expectModal("frmPreferences", [script = std::move(script)](Form& f) {
            script(static_cast<frmPreferences&>(f));
        });
        main().mnuFile.choose(4);
        ui.verifyAllShown();
    }
    // Opens the dialog and leaves it with OK (or Cancel), after `script`.
    void openAndOk(const std::function<void(frmPreferences&)>& script = {}) {
        open([&](frmPreferences& d) {
            if (script) script(d);
            d.cmdOk.click();
        });
    }
    void openAndCancel(const std::function<void(frmPreferences&)>& script = {}) {
        open([&](frmPreferences& d) {
            if (script) script(d);
            d.cmdCancel.click();
        });
    }
    frmPreferences* dialog() { return app->preferences().current(); }

    // The next showing of the file-open dialog must be asked for `request`;
    // `answer` is typed into its name box and taken with OK (it must name a
    // file, or the dialog says "File not found." and stays), nothing is Cancel.
    void expectFileOpen(const FileOpenRequest& request, std::optional<std::string> answer) {
        ui.expectModal("frmFileOpen", [request, answer](Form& f) {
            auto& d = static_cast<frmFileOpen&>(f);
            EXPECT_EQ(d.request().fileName, request.fileName);
            EXPECT_EQ(d.request().title, request.title);
            EXPECT_EQ(d.request().defaultExt, request.defaultExt);
            EXPECT_EQ(d.request().filter, request.filter);
            EXPECT_EQ(d.caption(), request.title);
            if (!answer) {
                d.cmdCancel.click();
                return;
            }
            d.txtFileName.userEdit(*answer);
            d.cmdOK.click();
            EXPECT_FALSE(d.visible()) << *answer << " was not taken";
        });
    }

    // The associations file's bytes.
    std::string datText() const { return tree.readFile("C:\\APP\\Korvo32.dat"); }
    void writeDat(const std::string& bytes) { tree.writeFile("C:\\APP\\Korvo32.dat", bytes); }

    // A click on a row of a list box, as the mouse gives it: press, the new highlight, release.
    static void clickRow(ListBox& list, int row) {
        list.mouseDown();
        list.userClick(row);
        list.mouseUp();
    }
};

}  // namespace k32::test
