/*
 * Feeds literal paths to the dospath functions and compares the strings or flags they return,
 * without making a file or keeping state between tests. Together the cases fix one form for a
 * path: backslashes as separators, a closing backslash only at a root, and the caller's letter
 * case kept unless a function is asked to change it.
 */
#include "platform/dospath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace k32 {
namespace {

// An input and its expected result, shared by the normalize and parent tests.
struct TextCase {
    const char* in;
    const char* out;
};

TEST(DosPath, JoinPutsOneBackslashBetween) {
    const struct {
        const char* dir;
        const char* name;
        const char* out;
    } cases[] = {
        {"C:\\", "A.TXT", "C:\\A.TXT"},
        {"C:\\DOS", "A.TXT", "C:\\DOS\\A.TXT"},
        {"C:\\DOS\\", "A.TXT", "C:\\DOS\\A.TXT"},
        {"d:\\", "x", "d:\\x"},
    };
    for (const auto& c : cases) EXPECT_EQ(dospath::join(c.dir, c.name), c.out) << c.dir << " + " << c.name;
}

TEST(DosPath, NormalizeFoldsDotsAndNeverClimbsAboveTheRoot) {
    const TextCase cases[] = {
        {"C:\\", "C:\\"},
        {"C:", "C:\\"},
        {"C:\\WORK\\", "C:\\WORK"},
        {"C:\\WORK\\\\SUB", "C:\\WORK\\SUB"},
        {"C:/WORK/SUB", "C:\\WORK\\SUB"},
        {"C:\\WORK\\.\\SUB\\.", "C:\\WORK\\SUB"},
        {"C:\\WORK\\SUB\\..", "C:\\WORK"},
        {"C:\\WORK\\..\\..\\..", "C:\\"},
        {"C:\\..\\A", "C:\\A"},
        {"C:\\..", "C:\\"},
        {"c:\\a\\..\\b", "c:\\b"},
        {"\\A\\..\\..\\B", "\\B"},
        {"A\\..\\..\\B", "..\\B"},  // a relative path keeps what it cannot fold
        {"...\\A", "...\\A"},      // only "." and ".." are special
        {"C:\\WORK\\NOTES.TXT", "C:\\WORK\\NOTES.TXT"},
        {"C:\\.A\\..B\\C..", "C:\\.A\\..B\\C.."},
        {"C:\\WORK\\.", "C:\\WORK"},
        {"C:\\WORK\\..", "C:\\"},
        {"C:\\WORK/SUB", "C:\\WORK\\SUB"},
        {".\\d:", ".\\d:"},          // a relative name that reads as a drive stays relative
        {"./d:", ".\\d:"},
        {"x\\..\\d:\\y", ".\\d:\\y"},
    };
    for (const auto& c : cases) EXPECT_EQ(dospath::normalize(c.in), c.out) << c.in;
}

// directoryPart keeps its closing backslash, parent drops it except at a root. The parent of a
// root is the root itself, so a loop that climbs has to stop there and not wait for an empty
// string.
TEST(DosPath, SplittingKeepsTheRootBackslash) {
    EXPECT_EQ(dospath::fileName("C:\\DOCS\\A.TXT"), "A.TXT");
    EXPECT_EQ(dospath::fileName("C:\\"), "");
    EXPECT_EQ(dospath::directoryPart("C:\\DOCS\\A.TXT"), "C:\\DOCS\\");
    EXPECT_EQ(dospath::directoryPart("C:\\A.TXT"), "C:\\");

    const TextCase parents[] = {
        {"C:\\A\\B", "C:\\A"},
        {"C:\\A", "C:\\"},
        {"C:\\", "C:\\"},
    };
    for (const auto& c : parents) EXPECT_EQ(dospath::parent(c.in), c.out) << c.in;
}

// driveLetter answers in upper case, with 0 for no drive. A bare C: has a drive but is not a root
// until normalize has given it the backslash.
TEST(DosPath, DriveAndRootTests) {
    EXPECT_TRUE(dospath::hasDrive("c:"));
    EXPECT_TRUE(dospath::hasDrive("Z:\\X"));
    EXPECT_FALSE(dospath::hasDrive("1:\\"));
    EXPECT_FALSE(dospath::hasDrive("C"));
    EXPECT_EQ(dospath::driveLetter("d:\\x"), 'D');
    EXPECT_EQ(dospath::driveLetter("\\x"), 0);
    EXPECT_TRUE(dospath::isRoot("c:\\"));
    EXPECT_FALSE(dospath::isRoot("C:"));
    EXPECT_FALSE(dospath::isRoot("C:\\A"));
    EXPECT_EQ(dospath::rootOf('e'), "E:\\");
}

// C:\WORKS starts with the text C:\WORK, but the match ends inside a component and does not count.
// A path lies within itself, and an empty directory contains nothing.
TEST(DosPath, IsWithinFollowsComponentsWithoutRegardToCase) {
    EXPECT_TRUE(dospath::isWithin("C:\\WORK\\A.TXT", "c:\\work"));
    EXPECT_TRUE(dospath::isWithin("C:\\WORK", "C:\\WORK"));
    EXPECT_TRUE(dospath::isWithin("C:\\WORK", "C:\\"));
    EXPECT_FALSE(dospath::isWithin("C:\\WORKS", "C:\\WORK"));
    EXPECT_FALSE(dospath::isWithin("C:\\", "C:\\WORK"));
    EXPECT_FALSE(dospath::isWithin("C:\\WORK", ""));
}

TEST(DosPath, CaseFoldingIsAsciiOnly) {
    EXPECT_EQ(dospath::upper("notes.txt"), "NOTES.TXT");
    EXPECT_EQ(dospath::lower("NOTES.TXT"), "notes.txt");
    EXPECT_EQ(dospath::upper("gr\xc3\xbc\xc3\x9f"), "GR\xc3\xbc\xc3\x9f");  // "grüß": non-ASCII bytes stay
    EXPECT_TRUE(dospath::iequals("Notes.Txt", "NOTES.TXT"));
    EXPECT_FALSE(dospath::iequals("\xc3\xbc", "\xc3\x9c"));  // ü and Ü differ
    EXPECT_FALSE(dospath::iequals("A", "AB"));
}

// std::sort may reorder elements that compare equal, so A.TXT is sure to come before a.txt only if
// iless tells the two apart. The dot (0x2E) sorts before letters, which puts a.txt ahead of Aa.
TEST(DosPath, IlessSortsWithoutRegardToCaseAndStablyForTwins) {
    std::vector<std::string> names = {"b.txt", "A.TXT", "a.txt", "C", "ab", "Aa"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return dospath::iless(a, b); });
    const std::vector<std::string> expected = {"A.TXT", "a.txt", "Aa", "ab", "b.txt", "C"};
    EXPECT_EQ(names, expected);
    // std::sort requires that no element is less than itself.
    EXPECT_FALSE(dospath::iless("a", "a"));
}

}  // namespace
}  // namespace k32
