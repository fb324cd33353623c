#pragma once
// Root passes every permission check, so a test of what an ordinary user
// meets (an unreadable directory, a read-only file) proves nothing when run
// as root. Such a test starts with
//
//     if (rerunUnprivileged()) return;
//
// As root this runs the same test again in a child process as the user
// nobody (setpriv, no groups), with a temporary directory of its own as
// TMPDIR, checks that the child passed, and returns true; as any other user
// it returns false and the test goes on as itself.
//
// Header-only so the support library need not link anything more.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace k32::test {

inline constexpr uid_t kNobody = 65534;

inline bool rerunUnprivileged() {
    if (::geteuid() != 0) {
        // Tells the parent that the filter found this test.
        if (const char* mark = std::getenv("K32_RAN_UNPRIVILEGED")) ::close(::creat(mark, 0644));
        return false;
    }
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();

    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        ADD_FAILURE() << "cannot find the test program: " << std::strerror(errno);
        return true;
    }
    exe[n] = '\0';

    std::string tmp = (std::filesystem::temp_directory_path() / "k32-nobody-XXXXXX").string();
    if (::mkdtemp(tmp.data()) == nullptr || ::chown(tmp.c_str(), kNobody, kNobody) != 0) {
        ADD_FAILURE() << "cannot make a temporary directory for nobody: " << std::strerror(errno);
        return true;
    }

    const std::string mark = tmp + "/ran";
    std::vector<std::string> env = {"TMPDIR=" + tmp, "K32_RAN_UNPRIVILEGED=" + mark};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TMPDIR=", 7) != 0 && std::strncmp(*e, "K32_RAN_UNPRIVILEGED=", 21) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string args[] = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", exe, filter};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int err = ::posix_spawnp(&pid, "setpriv", nullptr, nullptr, argv.data(), envp.data());
    if (err != 0) {
        ADD_FAILURE() << "cannot run setpriv: " << std::strerror(err);
    } else {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the test failed when run as nobody (its output is above)";
        EXPECT_TRUE(std::filesystem::exists(mark)) << "the test did not run as nobody";
    }
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
    return true;
}

}  // namespace k32::test
