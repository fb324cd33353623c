#pragma once
// The file search dialog: finds every file whose name matches a pattern in a
// chosen directory and in every directory below it, lists them with their
// full paths, and hands one of them back to the main window (a fetch, see
// SearchCommand). Loaded at its first opening and afterwards only hidden, so
// criteria, directory, results and captions stay as they were from one
// opening to the next.
//
// States: criteria (Picture1 shown), walking (Picture2 shown, cmdExit reads
// "&Cancel"), results (cmdSearch reads "&Reset"), and the question where a
// fetched file goes (PicAsk in front, Picture2 and Picture3 disabled).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/commandbutton.h"
#include "platform/controls/containers.h"
#include "platform/controls/controlarray.h"
#include "platform/controls/dirlist.h"
#include "platform/controls/drivelist.h"
#include "platform/controls/filelist.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/controls/line.h"
#include "platform/controls/listbox.h"
#include "platform/controls/textbox.h"
#include "platform/services.h"
#include "prefs/prefs.h"

namespace k32 {

// The count label's text for `n` found files: the number with one leading
// blank where a negative number's sign would go (" 12").
std::string foundCountText(long long n);

class frmKorvo32Search : public Form {
public:
    frmKorvo32Search(Services& services, Prefs& prefs);

    // How many results the list holds; the next one brings the message of a
    // full list. Read when a dialog is made.
    static inline int resultsCapacity = 1'000'000;

    // Criteria
    Picture Picture1;
    Label lblCriteria;
    TextBox txtSearchSpec;
    DriveList drvList;
    DirList dirList;
    FileList filList;
    // Results
    Picture Picture2;
    Label lblfound, lblCount;
    ListBox lstFoundFiles;
    // Button row
    Picture Picture3;
    CommandButton cmdFetch, cmdExit, cmdSearch;
    // The question where a fetched file goes, with its raised border
    Picture PicAsk;
    ControlArray<Line> LineAskBorder;
    Frame FrameFetch;
    CommandButton CmdLeftWin, cmdRightWin, cmdWinCancel;

    // True (-1) while a walk runs; cleared by Cancel and by ClearSearch.
    int16_t SearchActive = 0;

    // Prepares the dialog for a new search.
    void ClearSearch();
    // Walks `dir` and the tree below it: depth first, subdirectories in
    // reverse list order, a directory's own files after all of its
    // subdirectories; one yield per directory. True when the walk was
    // abandoned (Cancel, or a full results list).
    bool ScanDir(const std::string& dir);
    // Whether a walk is running now.
    bool walking() const { return walking_; }

    void txtSearchSpec_Change();
    void txtSearchSpec_GotFocus();
    void drvList_Change();
    void dirList_Change();
    void dirList_LostFocus();
    void cmdSearch_Click();
    void cmdExit_Click();
    void cmdFetch_Click() { lstFoundFiles_DblClick(); }
    void lstFoundFiles_DblClick();
    void CmdLeftWin_Click() { answer(20); }
    void cmdRightWin_Click() { answer(21); }
    void cmdWinCancel_Click();

protected:
    void Form_Load() override;
    // The window's close control only hides the dialog, as Close does.
    bool Form_QueryUnload() override;

private:
    void declareLayout();
    void bindHandlers();
    // The results of one directory, added to the list; false when the list is full.
    bool addFound(const std::string& dir, const std::vector<std::string>& files);
    // The question answered with PrefFetch 20 (left) or 21 (right).
    void answer(int16_t where);
    void closeQuestion();

    Services& services_;
    Prefs& prefs_;
    bool walking_ = false;
    bool restoringDrive_ = false;
};

}  // namespace k32
