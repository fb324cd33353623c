/*
 * Builds drive tables from text, from a file beside the program, from the mounts and from literal
 * lists, then checks letters, host roots, warnings and the mapping of paths both ways. Parsing
 * goes on past bad lines and collects its complaints in the caller's vector, which warningBoxText
 * then shortens for display. Tests that need real directories take them from a DriveTree.
 * WorkingDir changes the directory of the whole process, so it sits in an inner block that ends
 * before the tree is removed.
 */
#include "platform/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "support/drivetree.h"

namespace k32 {
namespace {

using test::DriveTree;

// Runs a test with the process's working directory elsewhere, and back.
class WorkingDir {
public:
    // getcwd with a null buffer allocates the result, hence the free; if it fails, the way back is
    // the root. EXPECT is used since a gtest ASSERT returns from its function and cannot stand in
    // a constructor.
    explicit WorkingDir(const std::string& dir) {
        char* old = getcwd(nullptr, 0);
        old_ = old ? old : "/";
        free(old);
        EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
    }
    // Runs on an early return from a failed ASSERT too, so the next test starts in the old
    // directory. The negation uses the result, which a cast to void alone does not do for every
    // compiler.
    ~WorkingDir() { (void)!chdir(old_.c_str()); }

private:
    std::string old_;
};

TEST(DriveFile, GoodLinesCommentsAndBlankLines) {
    DriveTree t({'C', 'D'});
    // D comes before C, in lower case and with a CR LF ending. The table must still list C first,
    // in upper case, with neither the carriage return nor the trailing slash left in a root.
    const std::string text = "# drives for the test\n"
                             "\n"
                             "   \n"
                             "d: " + t.host('D') + "\r\n" +
                             "C: " + t.host('C') + "/\n";  // a trailing slash is fine
    std::vector<std::string> warnings;
    const DriveTable table = DriveTable::parse(text, "Korvo32.drv", &warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_EQ(table.drives().size(), 2u);
    EXPECT_EQ(table.drives()[0].letter, 'C');
    EXPECT_EQ(table.drives()[0].hostRoot, t.host('C'));
    EXPECT_EQ(table.drives()[0].label, "C");
    EXPECT_EQ(table.drives()[1].letter, 'D');
    EXPECT_EQ(table.drives()[1].hostRoot, t.host('D'));
    // Before a current directory has been set, a drive answers with its root.
    EXPECT_EQ(table.currentDir('d'), "D:\\");
}

// Good lines stand first and last, so a parser that gave up at the first bad line would lose D.
// For the duplicate letter the first line wins: C keeps its own root, not that of D.
TEST(DriveFile, MalformedLinesAreSkippedAndReportedWithFileAndLine) {
    DriveTree t({'C', 'D'});
    const std::string text = "C: " + t.host('C') + "\n" +  // 1 good
                             "C: " + t.host('D') + "\n" +  // 2 duplicate letter
                             "E: relative/dir\n"           // 3 not absolute
                             "F: " + t.base() + "/nowhere\n" +  // 4 missing directory
                             "G:\n"                        // 5 no directory
                             "H:" + t.host('D') + "\n" +   // 6 no blank
                             "7: /tmp\n"                   // 7 no letter
                             "D: " + t.host('D') + "\n";   // 8 good
    std::vector<std::string> warnings;
    const DriveTable table = DriveTable::parse(text, "/opt/k32/Korvo32.drv", &warnings);
    ASSERT_EQ(table.drives().size(), 2u);
    EXPECT_EQ(table.find('C')->hostRoot, t.host('C'));
    EXPECT_EQ(table.find('D')->hostRoot, t.host('D'));
    ASSERT_EQ(warnings.size(), 6u);
    const char* lines[] = {"line 2:", "line 3:", "line 4:", "line 5:", "line 6:", "line 7:"};
    for (size_t i = 0; i < warnings.size(); ++i) {
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        EXPECT_EQ(warnings[i].rfind("/opt/k32/Korvo32.drv: ", 0), 0u) << warnings[i];
        EXPECT_NE(warnings[i].find(lines[i]), std::string::npos) << warnings[i];
    }
    EXPECT_NE(warnings[0].find("twice"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("absolute"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("does not exist"), std::string::npos) << warnings[2];
}

TEST(DriveFile, LoadUsesTheFileBesideTheProgramOrFallsBackToTheMounts) {
    DriveTree t({'C', 'D'});
    const std::string appDir = t.base();
    {
        // The stream is a temporary that ends with the statement, so the text is written out and
        // the file closed before load opens it.
        std::ofstream(appDir + "/Korvo32.drv") << "E: " << t.host('D') << "\n";
        std::vector<std::string> warnings;
        const DriveTable table = DriveTable::load(appDir, &warnings);
        EXPECT_TRUE(warnings.empty());
        ASSERT_EQ(table.drives().size(), 1u);
        EXPECT_EQ(table.drives()[0].letter, 'E');
    }
    {
        std::ofstream(appDir + "/Korvo32.drv") << "# nothing usable\nQ: not/absolute\n";
        std::vector<std::string> warnings;
        const DriveTable table = DriveTable::load(appDir, &warnings);
        ASSERT_FALSE(table.empty());
        EXPECT_EQ(table.drives()[0].letter, 'C');
        EXPECT_EQ(table.drives()[0].hostRoot, "/");
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_NE(warnings[0].find("Korvo32.drv: line 2:"), std::string::npos) << warnings[0];
    }
    {
        // A missing file is a normal case: the same fallback, but without a warning.
        std::remove((appDir + "/Korvo32.drv").c_str());
        std::vector<std::string> warnings;
        const DriveTable table = DriveTable::load(appDir, &warnings);
        EXPECT_TRUE(warnings.empty());
        ASSERT_NE(table.find('C'), nullptr);
        EXPECT_EQ(table.find('C')->hostRoot, "/");
    }
}

// A file that cannot be a drive table (far too large, or not a file to read)
// is reported once, and the mounts give the table; nothing waits or fills memory.
TEST(DriveFile, AFileTooLargeOrUnreadableIsReportedAndTheMountsAreUsed) {
    DriveTree t({'C', 'D'});
    const std::string file = t.base() + "/Korvo32.drv";
    const std::string good = "E: " + t.host('D') + "\n";
    const std::string comment = "# " + std::string(78, '-') + "\n";
    // Writes one usable line, then whole comment lines of 81 bytes until the size is reached, so
    // the file can end up to 80 bytes beyond what was asked. Asking for the limit less one comment
    // line therefore stays below the limit.
    auto writeTable = [&](size_t bytes) {
        std::ofstream out(file, std::ios::trunc);
        out << good;
        for (size_t n = good.size(); n < bytes; n += comment.size()) out << comment;
    };
    struct Case {
        const char* label;
        // Returns void because the ASSERT macros used in some of these functions need that.
        std::function<void()> make;
        const char* why;  // in the warning; nullptr: the file is used
    };
    // The cases work on one file and depend on their order: truncate stretches what the case
    // before wrote, and the pipe can be made only after that file is removed. The off_t keeps the
    // shift out of int, where 2 GB does not fit. Opening a pipe for reading normally waits for a
    // writer, so a load that did so would hang here.
    const Case cases[] = {
        {"good lines up to the limit", [&] { writeTable(DriveTable::kMaxFileBytes - comment.size()); }, nullptr},
        {"good lines beyond the limit", [&] { writeTable(DriveTable::kMaxFileBytes + 1); }, "too large"},
        {"a sparse 2 GB file", [&] { ASSERT_EQ(truncate(file.c_str(), off_t(2) << 30), 0); }, "too large"},
        {"a pipe", [&] { std::remove(file.c_str()); ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.make();
        std::vector<std::string> warnings;
        const DriveTable table = DriveTable::load(t.base(), &warnings);
        if (!c.why) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            ASSERT_EQ(table.drives().size(), 1u);
            EXPECT_EQ(table.drives()[0].letter, 'E');
            continue;
        }
        // Just one warning, although the oversized files begin with a good line: the file is
        // refused as a whole and its E drive is not used.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind(file + ": ", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("using the mounted drives"), std::string::npos) << warnings[0];
        ASSERT_NE(table.find('C'), nullptr);
        EXPECT_EQ(table.find('C')->hostRoot, "/");
    }
}

// Thousands of bad lines must not make a box taller than the screen: ten
// lines at most, the last of them counting the rest.
TEST(DriveFile, TheWarningBoxShowsAtMostTenLines) {
    // Each junk line gives one warning, so the argument is also the number of warnings.
    auto warningsFor = [](int badLines) {
        std::string text;
        for (int i = 0; i < badLines; ++i) text += "junk\n";
        std::vector<std::string> warnings;
        (void)DriveTable::parse(text, "Korvo32.drv", &warnings);
        return warnings;
    };
    // Splits at carriage returns, which separate the lines of the box. The piece after the last
    // one is added too, so a text without any gives one line.
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 1)
            out.push_back(text.substr(start, cr - start));
        out.push_back(text.substr(start));
        return out;
    };
    // Up to ten warnings are shown in full, with no counting line.
    for (int n : {1, 10}) {
        const std::vector<std::string> warnings = warningsFor(n);
        EXPECT_EQ(lines(DriveTable::warningBoxText(warnings)), warnings) << n;
    }
    // With 11 warnings nine are shown and the tenth line says 2 more; with 5000 it says 4991. The
    // count starts at 2, so the plural always fits.
    for (int n : {11, 5000}) {
        const std::vector<std::string> warnings = warningsFor(n);
        const std::vector<std::string> shown = lines(DriveTable::warningBoxText(warnings));
        ASSERT_EQ(shown.size(), 10u) << n;
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end() - 1),
                  std::vector<std::string>(warnings.begin(), warnings.begin() + 9));
        EXPECT_EQ(shown.back(), "… and " + std::to_string(n - 9) + " more lines");
    }
}

// A line's own carriage return (one not at its end) stays in the warning; in
// the box it is shown as a picture, not as a break into one more line.
TEST(DriveFile, AControlCharacterInABadLineIsNoLineBreakInTheBox) {
    // The path is absolute but names no directory, so the line is refused and its text is quoted
    // in the warning. With a single warning the box needs no separator, and a carriage return
    // found in it could come only from the line itself.
    std::vector<std::string> warnings;
    (void)DriveTable::parse("C: /no\rwhere\tat all\n", "Korvo32.drv", &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    const std::string text = DriveTable::warningBoxText(warnings);
    EXPECT_EQ(text.find_first_of("\r\n\t"), std::string::npos) << text;
    EXPECT_NE(text.find("/no\u240Dwhere\u2409at all"), std::string::npos) << text;
}

TEST(DriveTable, AutomaticTableHasTheRootAsC) {
    const DriveTable table = DriveTable::automatic();
    ASSERT_FALSE(table.empty());
    const Drive& c = table.drives().front();
    EXPECT_EQ(c.letter, 'C');
    EXPECT_EQ(c.hostRoot, "/");
    EXPECT_FALSE(c.label.empty());
    // Letters follow the sorted host roots without a gap: index 1 is D, index 2 is E. The strict
    // comparison also rules out the same root under two letters.
    for (size_t i = 1; i < table.drives().size(); ++i) {
        EXPECT_EQ(table.drives()[i].letter, char('C' + i));
        EXPECT_LT(table.drives()[i - 1].hostRoot, table.drives()[i].hostRoot);
    }
}

// The label stands in brackets after the letter; an empty one leaves out the brackets and the
// blank as well. Lookups take either case, and find gives nullptr for a letter not in the table.
TEST(DriveTable, DriveTextStartsWithLetterAndColon) {
    const DriveTable table({Drive{'C', "/", "host", ""}, Drive{'D', "/media/usb", "usb", ""}, Drive{'E', "/x", "", ""}});
    EXPECT_EQ(table.driveText('D'), "d: [usb]");
    EXPECT_EQ(table.driveText('c'), "c: [host]");
    EXPECT_EQ(table.driveText('E'), "e:");
    EXPECT_EQ(table.find('d')->letter, 'D');
    EXPECT_EQ(table.find('Q'), nullptr);
}

TEST(DriveTable, HostAndDrivePathsMapBothWays) {
    const DriveTable table({Drive{'C', "/", "root", ""}, Drive{'D', "/media/usb", "usb", ""},
                            Drive{'E', "/media/usb/inner", "inner", ""}});
    const struct {
        const char* dos;
        const char* host;
    } lexical[] = {
        {"C:\\", "/"},
        {"C:\\ETC\\passwd", "/ETC/passwd"},
        {"d:\\", "/media/usb"},
        {"D:\\Music\\..\\..\\a.mid", "/media/usb/a.mid"},
        {"D:\\x\\", "/media/usb/x"},
    };
    // The drive path is folded before the host root goes in front. D:\Music\..\..\a.mid thus stops
    // at the root of D and gives /media/usb/a.mid, not /media/a.mid. A missing result becomes "?",
    // which matches no expected path.
    for (const auto& c : lexical) EXPECT_EQ(table.toHostLexical(c.dos).value_or("?"), c.host) << c.dos;
    EXPECT_FALSE(table.toHostLexical("Q:\\x"));
    EXPECT_FALSE(table.toHostLexical("\\x"));

    const struct {
        const char* host;
        const char* dos;  // nullptr: lies on no drive or cannot be written
    } toDos[] = {
        {"/", "C:\\"},
        {"/etc/passwd", "C:\\etc\\passwd"},
        {"/media/usb", "D:\\"},
        {"/media/usb/", "D:\\"},
        {"/media/usb/a/b.txt", "D:\\a\\b.txt"},
        {"/media/usbstick/a", "C:\\media\\usbstick\\a"},  // prefixes count on component boundaries
        {"/media/usb/inner/x", "E:\\x"},                  // the longest root wins
        {"/media//usb/./a", "D:\\a"},
        {"/tmp/back\\slash", nullptr},
        {"relative", nullptr},
    };
    // A host name with a backslash has no drive form, since the backslash would read as a
    // separator. A relative host path has none either.
    for (const auto& c : toDos) {
        const std::optional<std::string> got = table.toDos(c.host);
        if (c.dos) {
            EXPECT_EQ(got.value_or("?"), c.dos) << c.host;
        } else {
            EXPECT_FALSE(got) << c.host << " -> " << got.value_or("");
        }
    }
    // Without a drive at / there is no catch-all, and a path outside the listed roots maps to
    // nothing.
    const DriveTable noRoot({Drive{'D', "/media/usb", "usb", ""}});
    EXPECT_FALSE(noRoot.toDos("/etc"));
}

TEST(DriveTable, CurrentDirectoryIsTheWorkingDirectoryOnItsDrive) {
    DriveTree t({'C', 'D'});
    t.mkdir("D:\\Work\\Sub");
    DriveTable table = t.table();
    {
        // The call gives D the process's directory, while C, where the process is not, has its
        // root. An unknown letter answers with an empty string.
        WorkingDir cwd(t.host('D') + "/Work/Sub");
        table.setCurrentDirsFromProcess();
        EXPECT_EQ(table.curDir(), "D:\\Work\\Sub");
        EXPECT_EQ(table.currentDir('D'), "D:\\Work\\Sub");
        EXPECT_EQ(table.currentDir('C'), "C:\\");
        table.setCurrentDir('c', "C:\\X");
        EXPECT_EQ(table.currentDir('C'), "C:\\X");
        EXPECT_EQ(table.currentDir('Q'), "");
    }
    {
        // The host root lies on neither drive of the tree. The second call therefore empties
        // curDir and puts D back to its root; nothing remains of the earlier Work\Sub.
        WorkingDir cwd("/");
        table.setCurrentDirsFromProcess();
        EXPECT_EQ(table.curDir(), "");
        EXPECT_EQ(table.currentDir('D'), "D:\\");
    }
}

// The table is const and setCurrentDirsFromProcess is not called, so the answer follows the
// working directory at the time of the call. From / it falls back to D, the first drive, and an
// empty table gives an empty string.
TEST(DriveTable, WithoutAWorkingDirectoryOnADriveTheFirstDrivesRootStandsIn) {
    DriveTree t({'D', 'E'});
    t.mkdir("E:\\Work");
    const DriveTable table = t.table();
    {
        WorkingDir cwd(t.host('E') + "/Work");
        EXPECT_EQ(table.curDirOrFirstRoot(), "E:\\Work");
    }
    {
        WorkingDir cwd("/");
        EXPECT_EQ(table.curDirOrFirstRoot(), "D:\\");
    }
    EXPECT_EQ(DriveTable().curDirOrFirstRoot(), "");
}

TEST(DriveTreeFixture, RemovesEverythingItMadeEvenLockedFiles) {
    // Declared outside the block so that the path is still known after the tree is gone.
    std::string base;
    {
        DriveTree t({'C', 'D'});
        base = t.base();
        t.writeFile("C:\\Deep\\Er\\f.txt", "data");
        EXPECT_EQ(t.readFile("C:\\Deep\\Er\\f.txt"), "data");
        EXPECT_TRUE(t.exists("C:\\Deep\\Er"));
        EXPECT_FALSE(t.exists("C:\\deep"));  // the helpers map paths lexically
        t.setReadOnly("C:\\Deep\\Er\\f.txt", true);
        // Without write permission on the directory an ordinary user cannot delete the file in it,
        // so the cleanup has to give the permission back first.
        ASSERT_EQ(chmod(t.hostPath("C:\\Deep\\Er").c_str(), 0555), 0);
        t.writeFile("D:\\locked.txt");
        // The flag and the mount below depend on the file system and on privileges. Where they are
        // refused, the test goes on with the rest.
        const bool immutable = t.setImmutable("D:\\locked.txt", true);
        if (!immutable) std::printf("note: the immutable flag is not available here\n");
        if (t.mountFileSystem('D', "tmpfs", "1m")) {
            t.writeFile("D:\\on-tmpfs.txt", "x");
            EXPECT_TRUE(t.exists("D:\\on-tmpfs.txt"));
            EXPECT_FALSE(t.exists("D:\\locked.txt"));  // hidden under the mount
        }
        EXPECT_EQ(t.table().find('D')->hostRoot, t.host('D'));
    }
    struct stat st {};
    // lstat does not follow links, so even a dangling link left at this path would be noticed.
    EXPECT_NE(lstat(base.c_str(), &st), 0) << base << " is still there";
}

}  // namespace
}  // namespace k32
