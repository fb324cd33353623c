/*
 * Writes lists of file extensions and programs into a temporary directory and checks both the
 * exact bytes on disk and the rows that come back. An entry is two CR LF lines, extensions first
 * and program second, with no header or count, so position alone tells which line is which. One
 * table goes from rows to bytes and back, a second starts from hand-made bytes. Plain tests cover
 * the errors: a missing file, a directory, an oversized file, and writes that must leave the old
 * list untouched.
 */
#include "prefs/associations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/unwritable.h"
#include "tempdir.h"

namespace k32::associations {

// Comparing whole Entries vectors finds this operator through the namespace of Association; inside
// the unnamed namespace it would not be found and EXPECT_EQ on a list would not compile.
bool operator==(const Association& a, const Association& b) {
    return a.extensions == b.extensions && a.program == b.program;
}
void PrintTo(const Association& a, std::ostream* os) { *os << "{\"" << a.extensions << "\", \"" << a.program << "\"}"; }

namespace {

using Entries = std::vector<Association>;
using testing::TempDir;

// --- writing and reading back ------------------------------------------

struct RoundTripCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold nothing
    // but letters, digits and underscores.
    const char* name;
    Entries entries;
    std::string bytes;  // the file exactly
};

class AssociationsRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(AssociationsRoundTrip, WritesTheseBytesAndReadsTheSameRows) {
    TempDir dir;
    const std::string file = dir.file(kFileName);
    // A longer old list must leave no tail behind.
    testing::writeBytes(file, std::string(300, 'x') + "\r\n");

    ASSERT_TRUE(write(file, GetParam().entries).ok());
    // Comparing bytes catches what reading back would hide, such as a different line end: the
    // reader accepts CR or LF alone too.
    EXPECT_EQ(testing::readBytes(file), GetParam().bytes);

    auto back = read(file);
    ASSERT_TRUE(back.ok()) << back.error().reason;
    EXPECT_EQ(back.value().entries, GetParam().entries);
    EXPECT_FALSE(back.value().incompleteLastEntry);
}

// Texts are neither trimmed nor normalised: "  bmp pcx " returns with its blanks, and an extension
// listed twice stays in both rows, in order.
INSTANTIATE_TEST_SUITE_P(
    Lists, AssociationsRoundTrip,
    ::testing::Values(
        RoundTripCase{"ThreeEntriesWithCaseAndBlanks",
                      {{"TXT", "C:\\WINDOWS\\NOTEPAD.EXE"},
                       {"  bmp pcx ", "C:\\Paint Shop\\psp.exe  "},
                       {"Doc", " C:\\WORD\\winword.exe"}},
                      "TXT\r\nC:\\WINDOWS\\NOTEPAD.EXE\r\n"
                      "  bmp pcx \r\nC:\\Paint Shop\\psp.exe  \r\n"
                      "Doc\r\n C:\\WORD\\winword.exe\r\n"},
        RoundTripCase{"EmptyListIsZeroBytes", {}, ""},
        RoundTripCase{"SeparatorsDotsAndAsterisksKept",
                      {{"*.TXT, .ini; *.log  *.*", "C:\\ED.EXE"}},
                      "*.TXT, .ini; *.log  *.*\r\nC:\\ED.EXE\r\n"},
        RoundTripCase{"SameExtensionTwiceKeepsItsOrder",
                      {{"MID", "C:\\FIRST.EXE"}, {"WAV MID", "C:\\SECOND.EXE"}},
                      "MID\r\nC:\\FIRST.EXE\r\nWAV MID\r\nC:\\SECOND.EXE\r\n"},
        RoundTripCase{"QuotesAndUtf8Unchanged",
                      {{"ÄÖÜ", "\"C:\\Program Files\\Zeichner.exe\" /n"}},
                      "ÄÖÜ\r\n\"C:\\Program Files\\Zeichner.exe\" /n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- reading hand-made files ---------------------------------------------

struct ReadCase {
    const char* name;
    std::string bytes;
    Entries entries;
    // True when the file ends with an extensions line that has no program line; that line is
    // dropped from the entries.
    bool incomplete;
};

class AssociationsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AssociationsRead, FindsTheseEntries) {
    TempDir dir;
    const std::string file = dir.file(kFileName);
    testing::writeBytes(file, GetParam().bytes);

    auto got = read(file);
    ASSERT_TRUE(got.ok()) << got.error().reason;
    EXPECT_EQ(got.value().entries, GetParam().entries);
    EXPECT_EQ(got.value().incompleteLastEntry, GetParam().incomplete);
}

const Entries kTwo = {{"TXT", "C:\\ED.EXE"}, {"BMP", "C:\\PAINT.EXE"}};

// Lines are paired strictly by position. TXT CR CR LF C:\ED.EXE makes three lines, TXT, an empty
// one and the program, so TXT gets an empty program and C:\ED.EXE is left over as an extensions
// line. An unfinished last entry is still a successful read, reported by the flag and not as an
// error.
INSTANTIATE_TEST_SUITE_P(
    Files, AssociationsRead,
    ::testing::Values(
        ReadCase{"ZeroBytes", "", {}, false},
        ReadCase{"CrLf", "TXT\r\nC:\\ED.EXE\r\nBMP\r\nC:\\PAINT.EXE\r\n", kTwo, false},
        ReadCase{"LastLineWithoutLineEnd", "TXT\r\nC:\\ED.EXE\r\nBMP\r\nC:\\PAINT.EXE", kTwo, false},
        ReadCase{"LoneLfAndLoneCr", "TXT\nC:\\ED.EXE\rBMP\r\nC:\\PAINT.EXE\n", kTwo, false},
        // Each line end is one line end: CR CR LF is an empty line in between.
        ReadCase{"CrBeforeCrLfEndsAnEmptyLine", "TXT\r\r\nC:\\ED.EXE\r\n", {{"TXT", ""}}, true},
        ReadCase{"EmptyLinesAreLines", "TXT\r\n\r\n\r\nC:\\ED.EXE\r\n", {{"TXT", ""}, {"", "C:\\ED.EXE"}}, false},
        ReadCase{"LoneExtensionsLineAtTheEnd", "TXT\r\nC:\\ED.EXE\r\nBMP\r\nC:\\PAINT.EXE\r\nWAV\r\n", kTwo, true},
        ReadCase{"LoneExtensionsLineWithoutLineEnd", "TXT\r\nC:\\ED.EXE\r\nWAV", {{"TXT", "C:\\ED.EXE"}}, true},
        ReadCase{"OnlyAnExtensionsLine", "TXT\r\n", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- failures -------------------------------------------------------------

TEST(AssociationsRead, MissingOrUnreadableFileIsAnErrorWithTheReason) {
    TempDir dir;
    auto missing = read(dir.file(kFileName));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_FALSE(missing.error().reason.empty());

    ASSERT_EQ(::mkdir(dir.file("asdir").c_str(), 0755), 0);
    auto directory = read(dir.file("asdir"));
    ASSERT_FALSE(directory.ok());
    EXPECT_EQ(directory.error().code, EISDIR);
}

// A stray huge file in place of the list must take neither the memory nor the
// time to read it whole; one that only fills the limit is still a list.
TEST(AssociationsRead, AFileLargerThanAnyListIsRefusedAsTooLarge) {
    TempDir dir;
    const std::string file = dir.file(kFileName);
    const std::string head = "TXT\r\nC:\\ED.EXE";
    // head has 14 bytes and the line end 2, so the padding brings the file to exactly
    // kMaxFileBytes. The blanks become part of the program text.
    testing::writeBytes(file, head + std::string(kMaxFileBytes - head.size() - 2, ' ') + "\r\n");
    auto atLimit = read(file);
    ASSERT_TRUE(atLimit.ok()) << atLimit.error().reason;
    ASSERT_EQ(atLimit.value().entries.size(), 1u);
    EXPECT_EQ(atLimit.value().entries[0].extensions, "TXT");

    // One byte over the limit tests the comparison itself; 64 << 30 is 64 GiB, which truncate
    // makes without writing data, so a reader that took in the whole file would show by its memory
    // and time.
    for (off_t size : {off_t(kMaxFileBytes) + 1, off_t(64) << 30}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(::truncate(file.c_str(), size), 0) << std::strerror(errno);
        auto tooLarge = read(file);
        ASSERT_FALSE(tooLarge.ok());
        EXPECT_EQ(tooLarge.error().code, EFBIG);
        EXPECT_NE(tooLarge.error().reason.find("too large"), std::string::npos) << tooLarge.error().reason;
    }
}

TEST(AssociationsWrite, IntoAMissingDirectoryFailsWithTheReason) {
    TempDir dir;
    Status s = write(dir.file("gone/Korvo32.dat"), kTwo);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ENOENT);
    EXPECT_FALSE(s.error().reason.empty());
}

TEST(AssociationsWrite, RefusedByTheDirectoryLeavesTheOldList) {
    TempDir dir;
    const std::string file = dir.file(kFileName);
    const std::string old = "TXT\r\nC:\\ED.EXE\r\n";
    testing::writeBytes(file, old);
    // Must come after writeBytes, which needs the directory writable. Its error() is the errno the
    // refused write has to report, or zero when the test has to be skipped.
    test::Unwritable guard(dir.path());
    if (!guard.error()) GTEST_SKIP() << "cannot make a directory unwritable here";

    Status s = write(file, {});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, guard.error());
    EXPECT_EQ(testing::readBytes(file), old);
    EXPECT_EQ(dir.names(), std::set<std::string>{kFileName});
}

// A line break inside a text would pair every later extensions line with the
// wrong program, so such a list is refused as a whole.
TEST(AssociationsWrite, TextWithALineBreakIsRefusedBeforeTheFileIsTouched) {
    TempDir dir;
    const std::string file = dir.file(kFileName);
    const std::string old = "TXT\r\nC:\\ED.EXE\r\n";
    testing::writeBytes(file, old);

    // Written as it is, "BMP\nPCX" would read back as the lines BMP and PCX, making PCX the
    // program of BMP. In the first list the bad text comes second, so a check made entry by entry
    // while writing would already have put out the TXT row.
    for (const Entries& bad : {Entries{{"TXT", "C:\\ED.EXE"}, {"BMP\nPCX", "C:\\PAINT.EXE"}},
                               Entries{{"TXT", "C:\\ED\r.EXE"}}}) {
        Status s = write(file, bad);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().code, EINVAL);
        EXPECT_EQ(testing::readBytes(file), old);
    }
    EXPECT_EQ(dir.names(), std::set<std::string>{kFileName});
}

}  // namespace
}  // namespace k32::associations
