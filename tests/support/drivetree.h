#pragma once
// A fresh temporary directory tree with one host folder per drive, and the
// drive table over it. Everything is removed again in the destructor, including
// files made read-only or immutable and tmpfs drives mounted by the test.
//
//     k32::test::DriveTree t({'C', 'D'});       // <tmp>/C and <tmp>/D
//     k32::FileSystem fs(t.table());
//     t.writeFile("C:\\WORK\\NOTES.TXT", "hi"); // parents are created
//     EXPECT_TRUE(t.exists("C:\\WORK\\NOTES.TXT"));
//
// Paths given to the helpers are mapped lexically: the case typed is the case
// on disk. A helper that fails records a test failure (ADD_FAILURE) and goes on.

#include <initializer_list>
#include <string>
#include <vector>
#include <string_view>

#include "platform/drives.h"

namespace k32::test {

class DriveTree {
public:
    explicit DriveTree(std::initializer_list<char> letters = {'C'});
    ~DriveTree();
    DriveTree(const DriveTree&) = delete;
    DriveTree& operator=(const DriveTree&) = delete;

    // The temporary directory holding the drive folders.
    const std::string& base() const { return base_; }
    // The host folder of a drive, e.g. <tmp>/C.
    std::string host(char letter) const;
    // The host path of a drive-letter path, lexically ("C:\A\b.txt" -> <tmp>/C/A/b.txt).
    std::string hostPath(std::string_view dosPath) const;

    const DriveTable& table() const { return table_; }
    // The text of a drive file for this tree ("C: <tmp>/C" lines), for tests
    // that write Korvo32.drv themselves.
    const std::string& driveFileText() const { return driveFile_; }

    void writeFile(std::string_view dosPath, std::string_view content = {});
    std::string readFile(std::string_view dosPath) const;
    void mkdir(std::string_view dosPath);
    bool exists(std::string_view dosPath) const;

    // Clears the owner's write permission (the read-only attribute) or gives it back.
    void setReadOnly(std::string_view dosPath, bool on);
    // Sets or clears the immutable flag (as `chattr +i` does); false when the
    // file system or the process's privileges do not allow it.
    bool setImmutable(std::string_view dosPath, bool on);
    // Makes a directory refuse new entries, or takes that back: the immutable
    // flag for root, whom permissions do not stop, its write bits for anyone
    // else. The errno a write into it then gets (EPERM or EACCES); 0 when
    // neither can be done here.
    int setUnwritable(std::string_view dosPath, bool on);
    // Writes user.DOSATTRIB as another program would, the file read-only or
    // not; false when the file system keeps no user attributes (ENOTSUP), a
    // test failure as well for any other refusal.
    bool setDosAttrib(std::string_view dosPath, std::string_view value);
    // Mounts a file system of its own on the drive's (empty) folder: a tmpfs
    // of `size` bytes ("64k", "16m"), or with type "ramfs" one that keeps no
    // extended attributes. False when mounting is not permitted (not root).
    bool mountFileSystem(char letter, std::string_view type = "tmpfs", std::string_view size = "16m");

private:
    std::string base_;
    std::string letters_;
    std::string driveFile_;
    DriveTable table_;
    std::string mounted_;  // letters of drives with a tmpfs of ours
};

// The names in host directory `dir`, sorted, "." and ".." left out (none
// when it cannot be read): for checking that nothing else appeared.
std::vector<std::string> hostNames(const std::string& dir);

}  // namespace k32::test
