#pragma once
// Stub programs that record how they were started, for the tests of the
// commands that start programs.
//
//     StubPrograms stubs(tree.base());
//     stubs.write(tree.hostPath("C:\\EDIT\\ED.EXE"));
//     stubs.onPath("k32-notepad");          // found through PATH, restored afterwards
//     ... start something ...
//     EXPECT_EQ(stubs.recorded(), (std::vector<Args>{{host, arg}}));
//
// A stub writes its $0 and each argument, each ended by a NUL (an argument may
// hold a line end), to <base>/records/<pid>. recorded() waits (with blocking
// waits, against a deadline) for every child of the test process to end first.
//
// Header-only so the support library need not link anything more.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace k32::test {

class StubPrograms {
public:
    using Args = std::vector<std::string>;

    explicit StubPrograms(std::string base) : base_(std::move(base)) {}
    ~StubPrograms() {
        if (savedPath_) ::setenv("PATH", savedPath_->c_str(), 1);
    }
    StubPrograms(const StubPrograms&) = delete;
    StubPrograms& operator=(const StubPrograms&) = delete;

    // Where the stubs write their records; a host directory outside the drives.
    std::string records() const {
        const std::string dir = base_ + "/records";
        std::filesystem::create_directories(dir);
        return dir;
    }

    // A shell-script stub at host path `host`.
    void write(const std::string& host) const {
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::ofstream out(host, std::ios::trunc);
        out << "#!/bin/sh\n"
            << "for a in \"$0\" \"$@\"; do printf '%s\\000' \"$a\"; done > \"" << records() << "/$$\"\n";
        out.close();
        ::chmod(host.c_str(), 0755);
    }

    // A stub named `name` in a directory put in front of PATH; the host path of the stub.
    std::string onPath(const std::string& name) {
        const std::string dir = base_ + "/bin";
        write(dir + "/" + name);
        if (!savedPath_) {
            const char* p = std::getenv("PATH");
            savedPath_ = p ? p : "";
            ::setenv("PATH", (dir + ":" + *savedPath_).c_str(), 1);
        }
        return dir + "/" + name;
    }

    // Waits for every program the test started to end (with a deadline) and
    // returns how many there were.
    int reapStarted() const {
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

    // The argument vectors the stubs recorded ($0 first), once every started
    // program has ended, in no particular order; the records are consumed.
    std::vector<Args> recorded() const {
        reapStarted();
        std::vector<Args> out;
        for (const auto& e : std::filesystem::directory_iterator(records())) {
            std::ifstream in(e.path(), std::ios::binary);
            Args args;
            for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
            out.push_back(std::move(args));
            std::filesystem::remove(e.path());
        }
        return out;
    }

private:
    std::string base_;
    std::optional<std::string> savedPath_;
};

}  // namespace k32::test
