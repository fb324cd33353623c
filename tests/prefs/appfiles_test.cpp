/*
 * Checks how the program decides where its settings live and how it makes that place ready.
 * ProgramDir::probe looks at the program's directory, choose combines the result with the
 * environment into a Place, and prepare creates the directory of that Place and copies the default
 * associations file into it. The choose tables use made-up paths, while the probe tests and nearly
 * all the prepare tests build real trees in a temporary directory. An empty directory in a Place
 * means that no home was found, and prepare turns that into an error message.
 */
#include "prefs/appfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/unwritable.h"
#include "tempdir.h"

namespace k32::appfiles {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// --- the decision ----------------------------------------------------------

struct ChooseCase {
    // Becomes part of the test's name through the function at the end of the table, so it must be
    // unique and hold only characters GoogleTest accepts there.
    const char* name;
    // The rows fill this as directory, installed layout, writable.
    ProgramDir program;
    // The rows fill this as the value of XDG_CONFIG_HOME, then that of HOME.
    Environment env;
    Mode mode;
    std::string dir;
    // Empty when there is nothing to copy, as in portable mode.
    std::string seedFrom;
};

// The leading :: is needed: inside this namespace plain "testing" finds the test helpers'
// namespace, not GoogleTest's.
class ChooseAppFiles : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseAppFiles, PicksTheDirectoryAndTheDefaultToCopy) {
    const ChooseCase& c = GetParam();
    const Place place = choose(c.program, c.env);
    EXPECT_EQ(place.mode, c.mode);
    EXPECT_EQ(place.dir, c.dir);
    EXPECT_EQ(place.seedFrom, c.seedFrom);
}

const Environment kUser{"/home/me/cfg", "/home/me"};

// Portable needs a writable directory that is not an installed layout; everything else uses the
// user's directory. That is XDG_CONFIG_HOME if absolute, else .config under an absolute HOME, else
// nothing. An installed layout swaps the last part of its path for share/korvo32, so "/usr/bin"
// gives "/usr/share/korvo32/Korvo32.dat" and "/bin" gives "/share/korvo32/Korvo32.dat" without a
// doubled slash. An unwritable copy elsewhere takes the default from beside the program.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ChooseAppFiles,
    ::testing::Values(
        ChooseCase{"WritableBuildTreeKeepsEverythingBesideTheProgram",
                   {"/work/k32/build", false, true}, kUser, Mode::Portable, "/work/k32/build", ""},
        ChooseCase{"WritableRootDirectoryIsPortable", {"/", false, true}, kUser, Mode::Portable, "/", ""},
        ChooseCase{"InstalledLayoutUsesTheUsersDirectory",
                   {"/usr/bin", true, false}, kUser, Mode::Installed, "/home/me/cfg/korvo32",
                   "/usr/share/korvo32/Korvo32.dat"},
        // Root may write to /usr/local/bin, but its settings do not belong there.
        ChooseCase{"InstalledLayoutEvenWhenWritable",
                   {"/usr/local/bin", true, true}, kUser, Mode::Installed, "/home/me/cfg/korvo32",
                   "/usr/local/share/korvo32/Korvo32.dat"},
        ChooseCase{"InstalledUnderTheRootPrefix",
                   {"/bin", true, false}, kUser, Mode::Installed, "/home/me/cfg/korvo32",
                   "/share/korvo32/Korvo32.dat"},
        ChooseCase{"UnwritableCopySeedsFromBesideTheProgram",
                   {"/opt/k32", false, false}, kUser, Mode::Installed, "/home/me/cfg/korvo32",
                   "/opt/k32/Korvo32.dat"},
        ChooseCase{"NoXdgConfigHomeMeansDotConfig",
                   {"/usr/bin", true, false}, {"", "/home/me"}, Mode::Installed, "/home/me/.config/korvo32",
                   "/usr/share/korvo32/Korvo32.dat"},
        ChooseCase{"RelativeXdgConfigHomeIsIgnored",
                   {"/usr/bin", true, false}, {"cfg", "/home/me"}, Mode::Installed, "/home/me/.config/korvo32",
                   "/usr/share/korvo32/Korvo32.dat"},
        ChooseCase{"TrailingSlashesAreDropped",
                   {"/usr/bin/", true, false}, {"/home/me/cfg//", "/home/me/"}, Mode::Installed,
                   "/home/me/cfg/korvo32", "/usr/share/korvo32/Korvo32.dat"},
        ChooseCase{"HomeAtTheRoot",
                   {"/usr/bin", true, false}, {"", "/"}, Mode::Installed, "/.config/korvo32",
                   "/usr/share/korvo32/Korvo32.dat"},
        ChooseCase{"NoHomeAtAllNamesNoDirectory",
                   {"/usr/bin", true, false}, {"", ""}, Mode::Installed, "", "/usr/share/korvo32/Korvo32.dat"},
        ChooseCase{"RelativeHomeNamesNoDirectory",
                   {"/usr/bin", true, false}, {"", "me"}, Mode::Installed, "", "/usr/share/korvo32/Korvo32.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

// The mode picks the opening words, and the path of the default file is left out even when it is
// set.
TEST(AppFilesDescribe, NamesTheDirectoryByWhatItIs) {
    EXPECT_EQ(describe({Mode::Portable, "/opt/k32", ""}), "The program's directory /opt/k32");
    EXPECT_EQ(describe({Mode::Installed, "/home/me/.config/korvo32", "/usr/share/korvo32/Korvo32.dat"}),
              "The settings directory /home/me/.config/korvo32");
}

// --- looking at the program's directory ------------------------------------

struct LayoutCase {
    const char* name;
    const char* programDir;  // relative to the temporary directory
    const char* dataDir;     // made beside it; nullptr for none
    // Puts a regular file where the data directory would be, to show that the name alone is not
    // enough.
    bool dataIsFile;
    bool installed;
};

class ProbeLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ProbeLayout, SeesAnInstalledLayoutOnlyWithItsDataDirectory) {
    const LayoutCase& c = GetParam();
    TempDir tmp;
    const std::string program = tmp.file(c.programDir);
    fs::create_directories(program);
    if (c.dataDir) {
        const fs::path data = fs::path(tmp.path()) / c.dataDir;
        if (c.dataIsFile) {
            // Only the parent is made, so that the name itself stays free for the file.
            fs::create_directories(data.parent_path());
            testing::writeBytes(data.string(), "");
        } else {
            fs::create_directories(data);
        }
    }
    const ProgramDir p = ProgramDir::probe(program);
    EXPECT_EQ(p.hostDir, program);
    EXPECT_EQ(p.installedLayout, c.installed);
    // Holds for every row because the test has just made the directory itself.
    EXPECT_TRUE(p.writable);
}

// Three things must hold together: the directory is called bin, share/korvo32 stands next to it,
// and that is a directory. Each of the failing rows breaks one of them.
INSTANTIATE_TEST_SUITE_P(
    Trees, ProbeLayout,
    ::testing::Values(LayoutCase{"PrefixWithShareKorvo32", "usr/bin", "usr/share/korvo32", false, true},
                      LayoutCase{"BinWithoutData", "usr/bin", nullptr, false, false},
                      LayoutCase{"ShareWithoutKorvo32", "usr/bin", "usr/share/other", false, false},
                      LayoutCase{"DataDirectoryIsAFile", "usr/bin", "usr/share/korvo32", true, false},
                      // Only a bin/ directory is an installed program's.
                      LayoutCase{"DataBesideADirectoryNotNamedBin", "opt/tools", "opt/share/korvo32", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProbeWritable, AnUnwritableProgramDirectoryIsSeen) {
    TempDir tmp;
    const std::string program = tmp.file("opt");
    fs::create_directories(program);
    test::Unwritable ro(program);
    // Skips instead of failing, since the checks below mean nothing unless the directory really
    // refuses writes.
    if (!ro.error()) GTEST_SKIP() << "cannot make a directory unwritable here";
    const ProgramDir p = ProgramDir::probe(program);
    EXPECT_FALSE(p.writable);
    // The directory is called opt, not bin, so the installed mode here comes from the missing
    // write permission alone.
    EXPECT_EQ(locate(program, {"/home/me/cfg", ""}).mode, Mode::Installed);
}

// --- making the user's directory ready -----------------------------------

// Permission bits, or -1 for nothing there.
int modeOf(const std::string& path) {
    struct stat st{};
    // For a missing path the callers that mask with 0777 get 0777 from the -1. That differs from
    // the 0700 they expect, so a directory that was never made still fails the check.
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(PrepareAppFiles, FirstStartMakesPrivateDirectoriesAndCopiesTheDefault) {
    TempDir tmp;
    const std::string seed = tmp.file("Korvo32.dat");
    testing::writeBytes(seed, "TXT\r\nC:\\ED.EXE\r\n");
    // None of the three levels exists yet, so prepare() has to create home, .config and korvo32 in
    // turn.
    const std::string dir = tmp.file("home/.config/korvo32");

    ASSERT_TRUE(prepare({Mode::Installed, dir, seed}).ok());
    EXPECT_EQ(testing::readBytes(dir + "/Korvo32.dat"), "TXT\r\nC:\\ED.EXE\r\n");
    // Every level made here is the user's alone.
    for (const std::string& d : {tmp.file("home"), tmp.file("home/.config"), dir})
        EXPECT_EQ(modeOf(d) & 0777, 0700) << d;
    // Nothing but the copy: no temporary file left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Whatever already stands at the settings path is kept, whether empty, filled or a link. Only a
// name that is not taken at all gets the default copied to it.
TEST(PrepareAppFiles, TheUsersOwnFilesAreNeverReplaced) {
    TempDir tmp;
    const std::string seed = tmp.file("Korvo32.dat");
    testing::writeBytes(seed, "DEFAULT\r\nX\r\n");
    const std::string dir = tmp.file("cfg");
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0750);
    testing::writeBytes(dir + "/Korvo32.dat", "");  // the user emptied the list on purpose
    testing::writeBytes(dir + "/Korvo32.ini", "0,0\r\n");

    ASSERT_TRUE(prepare({Mode::Installed, dir, seed}).ok());
    EXPECT_EQ(testing::readBytes(dir + "/Korvo32.dat"), "");
    EXPECT_EQ(testing::readBytes(dir + "/Korvo32.ini"), "0,0\r\n");
    // A directory that was already there keeps its permissions; the private mode applies only to
    // those made by prepare().
    EXPECT_EQ(modeOf(dir), 0750);

    // A link the user put there counts as their file, even when it leads nowhere.
    fs::remove(dir + "/Korvo32.dat");
    // Opening the link for writing would create its target, so the absence of elsewhere.dat shows
    // that nothing was written through it.
    fs::create_symlink(tmp.file("elsewhere.dat"), dir + "/Korvo32.dat");
    ASSERT_TRUE(prepare({Mode::Installed, dir, seed}).ok());
    EXPECT_FALSE(fs::exists(tmp.file("elsewhere.dat")));
}

// A default file that does not exist is no error: the directory is still made and the start goes
// on. Compare the table of failures below, where the default exists but cannot be copied.
TEST(PrepareAppFiles, NoDefaultShippedLeavesNoAssociationsFile) {
    TempDir tmp;
    const std::string dir = tmp.file("cfg/korvo32");
    ASSERT_TRUE(prepare({Mode::Installed, dir, tmp.file("none/Korvo32.dat")}).ok());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_FALSE(fs::exists(dir + "/Korvo32.dat"));
}

TEST(PrepareAppFiles, PortableModeTouchesNothing) {
    TempDir tmp;
    const std::string seed = tmp.file("Korvo32.dat");
    testing::writeBytes(seed, "TXT\r\nC:\\ED.EXE\r\n");
    // The directory is missing and a default is at hand, so any work done by mistake would show up
    // as a new directory.
    ASSERT_TRUE(prepare({Mode::Portable, tmp.file("gone"), seed}).ok());
    EXPECT_FALSE(fs::exists(tmp.file("gone")));
}

struct FailureCase {
    const char* name;
    const char* fileAt;  // a regular file made here first (relative to the temporary directory), or nullptr
    const char* dirAt;   // a directory made here first, or nullptr
    const char* dir;     // the settings directory, relative
    const char* seed;    // the default to copy, relative
    // Compared at the very start of the message, whereas the reason below may stand anywhere in
    // it.
    const char* says;     // the start of the message
    const char* reason;
};

class PrepareFails : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PrepareFails, SaysWhatAndWhy) {
    const FailureCase& c = GetParam();
    TempDir tmp;
    testing::writeBytes(tmp.file("Korvo32.dat"), "TXT\r\nC:\\ED.EXE\r\n");
    if (c.fileAt) {
        // The file may lie below directories that do not exist yet: "cfg/korvo32" needs cfg first.
        fs::create_directories(fs::path(tmp.file(c.fileAt)).parent_path());
        testing::writeBytes(tmp.file(c.fileAt), "");
    }
    if (c.dirAt) fs::create_directories(tmp.file(c.dirAt));

    const Status s = prepare({Mode::Installed, tmp.file(c.dir), tmp.file(c.seed)});
    ASSERT_FALSE(s.ok());
    const std::string& text = s.error().reason;
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
    // The settings directory has to be named in every message, including the one about copying the
    // default.
    EXPECT_NE(text.find(tmp.file(c.dir)), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(text.back(), '.');
}

// Both directory rows expect "Not a directory", whether the file stands at the settings path or at
// its parent. A bare mkdir would say that the file exists in the first case, which would tell the
// user less.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareFails,
    ::testing::Values(
        FailureCase{"SettingsDirectoryIsAFile", "cfg/korvo32", nullptr, "cfg/korvo32", "Korvo32.dat",
                    "Korvo32 cannot create its settings directory ", "Not a directory"},
        FailureCase{"AParentIsAFile", "cfg", nullptr, "cfg/korvo32", "Korvo32.dat",
                    "Korvo32 cannot create its settings directory ", "Not a directory"},
        FailureCase{"DefaultIsADirectory", nullptr, "seed-dir", "cfg/korvo32", "seed-dir",
                    "Korvo32 cannot copy the default associations file ", "Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrepareAppFiles, AHomeThatCannotBeWrittenIsSaidSo) {
    TempDir tmp;
    const std::string home = tmp.file("home");
    fs::create_directories(home);
    test::Unwritable ro(home);
    if (!ro.error()) GTEST_SKIP() << "cannot make a directory unwritable here";
    // The default named here does not exist either, but the directory comes first, so the message
    // has to be about that.
    const Status s = prepare({Mode::Installed, home + "/.config/korvo32", tmp.file("Korvo32.dat")});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().reason.rfind("Korvo32 cannot create its settings directory " + home + "/.config/korvo32: ", 0),
              0u)
        << s.error().reason;
}

TEST(PrepareAppFiles, NoHomeDirectoryIsSaidSo) {
    // The empty directory is what choose() returns when neither variable is usable, so this is the
    // message a user without a home gets.
    const Status s = prepare({Mode::Installed, "", "/usr/share/korvo32/Korvo32.dat"});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().reason,
              "Korvo32 keeps its settings in your home directory, but neither XDG_CONFIG_HOME nor HOME names one.");
}

}  // namespace
}  // namespace k32::appfiles
