#pragma once
// Host directories that refuse new entries, for the tests of what a write
// meets there. Root passes every permission check, so for root it is the
// immutable flag (as `chattr +i` sets it), for anyone else the write bits.
//
//     k32::test::Unwritable guard(dir);
//     if (!guard.error()) GTEST_SKIP() << "cannot make a directory unwritable here";
//     EXPECT_EQ(write(dir + "/f").error().code, guard.error());

#include <string>
#include <utility>

namespace k32::test {

// Sets or clears the immutable flag of a host file or directory; false when
// the file system or the process's privileges do not allow it.
bool setImmutable(const std::string& host, bool on);

// Makes host directory `dir` refuse new entries, or takes that back. The
// errno a write into it then gets (EPERM or EACCES); 0 when neither can be
// done here.
int setUnwritable(const std::string& dir, bool on);

// The same for the guard's lifetime.
class Unwritable {
public:
    explicit Unwritable(std::string dir) : dir_(std::move(dir)), error_(setUnwritable(dir_, true)) {}
    ~Unwritable() {
        if (error_) setUnwritable(dir_, false);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    int error() const { return error_; }

private:
    std::string dir_;
    int error_;
};

}  // namespace k32::test
