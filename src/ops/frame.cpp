// The operation frame: the path procedures, the confirmation rule, the walk
// over a selection list, and the rules every command shares.

#include <cerrno>
#include <optional>

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/filesys.h"
#include "platform/ui.h"
#include "prefs/prefs.h"

namespace k32 {

bool confirmationHolds(const Prefs& prefs, int16_t ownSwitch) {
    return Prefs::on(prefs.PrefQuery) && (Prefs::on(prefs.PrefQueryAll) || Prefs::on(ownSwitch));
}

FileCommands::FileCommands(frmKorvo32& win, WalkPace pace) : win_(win), pace_(std::move(pace)) {}

FileCommands::~FileCommands() = default;

void FileCommands::SPathCheck(int pane, int i) {
    Pane& p = win_.pane(pane);
    const std::string& dir = p.File.path();
    const std::string& listed = p.ListSelected.list(i);
    std::string name = dospath::upper(listed);
    if (name != listed) {
        // Where the directory holds case twins (a.txt and A.TXT), the upper-cased
        // name would find the other one; the name as listed finds this one.
        Result<Resolved> found = win_.services().fs.resolve(dospath::join(dir, name));
        if (!found || found.value().ambiguous || (found.value().exists && found.value().diskName != listed))
            name = listed;
    }
    win_.prefs().SourceFile = dospath::join(dir, name);
}

void FileCommands::DPathCheck(int pane, int i) {
    win_.DestFile = dospath::join(win_.otherPane(pane).File.path(), win_.pane(pane).ListSelected.list(i));
}

void FileCommands::ErrorNoFileSelected() { win_.services().ui.msgBox("No file selected", MbOkOnly, "Error"); }

void FileCommands::fileCommandFrame(int Index, const std::function<void(Pane&, int)>& pass,
                                    const std::function<void()>& afterWalk, Shown shown) {
    if (Index != 0 && Index != 1) return;
    Pane& p = win_.pane(Index);
    if (p.File.listIndex() < 0) {
        ErrorNoFileSelected();
        return;
    }
    // The selection list may lag behind a selection made with the keyboard;
    // the command acts on what the pane shows as selected. Only once the pane
    // has a current entry: without one the command changes nothing at all.
    win_.catchUpSelection(Index);
    win_.setMousePointer(MousePointer::Hourglass);
    // Read once: the list is not re-read during the walk.
    const int n = p.ListSelected.listCount();
    {
        std::optional<WalkProgress> progress;
        if (shown.title && n > 0) {
            // The sizes the listing found, whatever the summaries show: the
            // selection list holds the marked entries in list order.
            std::vector<uint64_t> sizes;
            if (shown.bytes) {
                sizes.reserve(size_t(n));
                for (int j = 0; j < p.File.listCount(); ++j)
                    if (p.File.selected(j)) sizes.push_back(p.File.listedSize(j));
            }
            auto fileOf = [&p](int i) { return dospath::join(p.File.path(), dospath::upper(p.ListSelected.list(i))); };
            progress.emplace(win_.services().ui, pace_, shown.title, n, fileOf, std::move(sizes));
        }
        walk_ = progress ? &*progress : nullptr;
        struct Clear {
            WalkProgress*& walk;
            ~Clear() { walk = nullptr; }
        } clear{walk_};
        for (int i = 0; i < n; ++i) {
            if (progress && !progress->next(i)) break;
            pass(p, i);
        }
    }
    // The progress window has closed; what the walk did shows in the panes.
    afterWalk();
    win_.setMousePointer(MousePointer::Default);
}

int FileCommands::box(const std::string& prompt, int style, const std::string& title) {
    const int answer = win_.services().ui.msgBox(prompt, style, title);
    if (walk_) walk_->boxClosed();
    return answer;
}

bool FileCommands::confirmed(int16_t ownSwitch, const std::string& title, const std::string& prompt) {
    if (!confirmationHolds(win_.prefs(), ownSwitch)) return true;
    return box(prompt, MbOkCancel | MbQuestion, title) == IdOk;
}

void FileCommands::reportFailure(const std::string& title, const std::string& what, const Error& error) {
    // A reason may quote a name or path: it is one line however it was built.
    box(what + "\r" + displayName(error.reason), MbExclamation, title);
}

namespace ops {

Status checkTypedName(const std::string& typed) {
    if (typed.find('\0') != std::string::npos) return Error::custom("A name cannot hold a NUL character", EINVAL);
    if (typed.find('/') != std::string::npos) return Error::custom("A name cannot hold \"/\"", EINVAL);
    const std::string last = typed.substr(typed.rfind('\\') + 1);
    if (last.empty() || last == "." || last == "..")
        return Error::custom("\"" + typed + "\" names no file or directory", EINVAL);
    return Status::success();
}

}  // namespace ops

}  // namespace k32
