/*
 * Runs a test body without root's rights: directly for an ordinary user, otherwise in a forked
 * child whose exit status carries the result. Changes the body makes to variables in the child do
 * not reach the parent.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace k32::test {

namespace {
constexpr uid_t kNobody = 65534;
}

void runUnprivileged(const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    // Otherwise the child would inherit buffered output and print it a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
        // The user goes last, since the group calls need root.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0 || geteuid() != kNobody) {
            std::fprintf(stderr, "cannot become the unprivileged user\n");
            std::_Exit(3);
        }
        // The temporary directory of root's environment may be closed to nobody.
        if (const char* tmp = std::getenv("TMPDIR"); tmp && access(tmp, W_OK | X_OK) != 0) setenv("TMPDIR", "/tmp", 1);
        body();
        std::fflush(nullptr);
        // Skips static destructors and exit handlers inherited from the parent.
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (its messages are above)";
}

}  // namespace k32::test
