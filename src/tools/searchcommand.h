#pragma once
// File > File Search: the search dialog, shown modally, and then the main
// window's side of a fetch: the file the dialog handed back (SourceFile,
// FetchDone) is shown and selected in the pane that PrefFetch names.

#include "platform/controls/formslot.h"
#include "tools/frmkorvo32search.h"

namespace k32 {

class frmKorvo32;

class SearchCommand {
public:
    explicit SearchCommand(frmKorvo32& main);

    // Shows the dialog modally, then fetches what it handed back.
    void run();
    // The pane opens the fetched file's drive and directory, and the first of
    // its files whose name is the file's, without regard to case, is selected
    // beside whatever was selected already. A directory gone since the search
    // leaves the pane in its nearest existing parent with nothing selected; a
    // drive gone says so in the "Drive Error" box.
    void fetchIntoPane();

    // The dialog, made at its first showing.
    FormSlot<frmKorvo32Search>& dialog() { return dialog_; }

private:
    frmKorvo32& main_;
    FormSlot<frmKorvo32Search> dialog_;
};

}  // namespace k32
