#pragma once
// A main window with the file commands bound to its buttons as the program
// binds them, over the temporary drive tree
// of MainWindowTest, plus what the command tests keep needing: setting the
// query switches, looking at a pane's lists, and stub programs that record
// how they were started.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ops/filecommands.h"
#include "platform/result.h"
#include "support/mainwinfixture.h"
#include "tools/wiring.h"

namespace k32::test {

inline std::string reason(int err) { return Error::fromErrno(err).reason; }

class OpsTest : public MainWindowTest {
protected:
    ~OpsTest() override {
        bound.clear();  // the buttons lose their handlers before the commands go
        ops.reset();
        if (savedPath_) ::setenv("PATH", savedPath_->c_str(), 1);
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
        ops = std::make_unique<FileCommands>(*win);
        bound = wiring::bindFileCommands(*win, *ops);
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
    std::vector<std::string> namesIn(const std::string& dosDir) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(tree.hostPath(dosDir)))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    ino_t inode(const std::string& dosPath) const {
        struct stat st {};
        return ::stat(tree.hostPath(dosPath).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    // ---- recording stub programs ----

    // Where the stubs write their records; a host directory outside the drives.
    std::string records() {
        const std::string dir = tree.base() + "/records";
        std::filesystem::create_directories(dir);
        return dir;
    }

    // A shell-script stub at host path `host` that writes its $0 and each
    // argument, one per line, to records()/<pid>.
    void writeStub(const std::string& host) {
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::ofstream out(host, std::ios::trunc);
        out << "#!/bin/sh\n"
            << "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" << records()
            << "/$$\"\n";
        out.close();
        ::chmod(host.c_str(), 0755);
    }
    void stubAt(const std::string& dosPath) { writeStub(tree.hostPath(dosPath)); }

    // A stub named `name` in a directory put in front of PATH (restored afterwards).
    void stubOnPath(const std::string& name) {
        const std::string dir = tree.base() + "/bin";
        writeStub(dir + "/" + name);
        if (!savedPath_) {
            const char* p = std::getenv("PATH");
            savedPath_ = p ? p : "";
            ::setenv("PATH", (dir + ":" + *savedPath_).c_str(), 1);
        }
    }

    // Waits for every program the test started to end (with a deadline) and
    // returns how many there were. Blocking waits, no sleeping on a guess.
    int reapStarted() {
        int n = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(-1, &status, WNOHANG);
            if (r > 0) {
                ++n;
                continue;
            }
            if (r < 0 && errno == ECHILD) return n;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "a started program did not end in time";
                return n;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The command lines the stubs recorded (argv[0] first), once every
    // started program has ended, in no particular order.
    std::vector<std::vector<std::string>> recorded() {
        reapStarted();
        std::vector<std::vector<std::string>> out;
        for (const auto& e : std::filesystem::directory_iterator(records())) {
            std::ifstream in(e.path());
            std::vector<std::string> args;
            for (std::string line; std::getline(in, line);) args.push_back(line);
            out.push_back(std::move(args));
            std::filesystem::remove(e.path());
        }
        return out;
    }

    std::unique_ptr<FileCommands> ops;
    // The buttons' handlers, bound as the program binds them.
    Bindings bound;

private:
    std::optional<std::string> savedPath_;
};

}  // namespace k32::test
