#pragma once
// A main window with the file commands bound to its buttons as the program
// binds them, over the temporary drive tree
// of MainWindowTest, plus what the command tests keep needing: setting the
// query switches, looking at a pane's lists, and stub programs that record
// how they were started.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ops/filecommands.h"
#include "platform/result.h"
#include "support/mainwinfixture.h"
#include "support/stubprograms.h"
#include "tools/wiring.h"

namespace k32::test {

inline std::string reason(int err) { return Error::fromErrno(err).reason; }

class OpsTest : public MainWindowTest {
protected:
    ~OpsTest() override {
        bound.clear();  // the buttons lose their handlers before the commands go
        ops.reset();
    }

    // Starts the window (anew, when one exists) with the left pane on `left`
    // and the right pane on `right`, every query switch off, and binds the
    // file commands.
    void startIn(const std::string& left, const std::string& right) {
        bound.clear();
        ops.reset();
        win.reset();
        Prefs settings = plainSettings();
        settings.LastDir1 = left;
        settings.LastDir2 = right;
        writeSettings(settings);
        start();
        ops = std::make_unique<FileCommands>(*win, pace());
        bound = wiring::bindFileCommands(*win, *ops);
    }

    // The walks' pace on the test's clock (clockNow), which stands still
    // unless a test moves it: no walk shows its progress window because the
    // machine happens to be slow. The threshold is the program's own.
    WalkPace pace() {
        WalkPace p;
        p.now = [this] { return clockNow; };
        return p;
    }

    // PrefQuery and PrefQueryAll; the commands' own switches are set directly.
    void setQuery(int query, int all = 0) {
        prefs.PrefQuery = int16_t(query);
        prefs.PrefQueryAll = int16_t(all);
    }

    static bool lists(const FileList& f, const std::string& name) {
        for (int i = 0; i < f.listCount(); ++i)
            if (f.list(i) == name) return true;
        return false;
    }
    static bool lists(const DirList& d, const std::string& name) {
        for (int i = 0; i < d.listCount(); ++i)
            if (d.entryName(i) == name) return true;
        return false;
    }

    // Names in a host directory, sorted.
    std::vector<std::string> namesIn(const std::string& dosDir) const { return test::hostNames(tree.hostPath(dosDir)); }

    ino_t inode(const std::string& dosPath) const {
        struct stat st {};
        return ::stat(tree.hostPath(dosPath).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    // ---- recording stub programs (see support/stubprograms.h) ----

    void stubAt(const std::string& dosPath) { stubs.write(tree.hostPath(dosPath)); }
    void stubOnPath(const std::string& name) { (void)stubs.onPath(name); }
    std::vector<std::vector<std::string>> recorded() { return stubs.recorded(); }

    WalkPace::Clock::time_point clockNow{};
    StubPrograms stubs{tree.base()};
    std::unique_ptr<FileCommands> ops;
    // The buttons' handlers, bound as the program binds them.
    Bindings bound;
};

}  // namespace k32::test
