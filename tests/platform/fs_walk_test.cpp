// The walk's reader: one pass over a directory gives exactly the entries and
// the order of its directory list and of its file list under the same
// pattern and filters, tells links to directories apart, and opens children
// relative to their parent without following links.

#include "platform/fs_walk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/drivetree.h"

namespace k32 {
namespace {

using test::DriveTree;

std::vector<std::string> names(const std::vector<FileEntry>& entries) {
    std::vector<std::string> out;
    for (const FileEntry& e : entries) out.push_back(e.name);
    return out;
}

class WalkDirTest : public testing::Test {
protected:
    WalkDirTest() : fs(tree.table()) {}

    // A directory holding every kind of entry the lists tell apart.
    void fill() {
        for (const char* f : {"b.txt", "A.TXT", "a.txt", "C.doc", "readonly.txt", "hidden.txt", "system.txt",
                              "archive.txt", ".dot.txt", "noext"})
            tree.writeFile(std::string("C:\\D\\") + f, "x");
        for (const char* d : {"Sub", "sub", "alpha", "Zeta", ".hiddendir"}) tree.mkdir(std::string("C:\\D\\") + d);
        tree.setReadOnly("C:\\D\\readonly.txt", true);
        const std::string host = tree.hostPath("C:\\D");
        xattrs = tree.setDosAttrib("C:\\D\\hidden.txt", "0x2") && tree.setDosAttrib("C:\\D\\system.txt", "0x4") &&
                 tree.setDosAttrib("C:\\D\\archive.txt", "0x20");
        EXPECT_EQ(symlink("alpha", (host + "/linkdir").c_str()), 0);
        EXPECT_EQ(symlink("b.txt", (host + "/linkfile.txt").c_str()), 0);
        EXPECT_EQ(symlink("nowhere", (host + "/dangling.txt").c_str()), 0);
        EXPECT_EQ(mkfifo((host + "/fifo.txt").c_str(), 0644), 0);
        // A name no drive-letter path can spell.
        EXPECT_EQ(mkdir((host + "/back\\slash").c_str(), 0755), 0);
        tree.writeFile("C:\\D\\back", "x");
        EXPECT_EQ(rename((host + "/back").c_str(), (host + "/back\\slash.txt").c_str()), 0);
    }

    DriveTree tree;
    FileSystem fs;
    bool xattrs = false;
};

TEST_F(WalkDirTest, OnePassGivesWhatTheDirectoryAndFileListsShow) {
    fill();
    Result<WalkDir> dir = WalkDir::open(fs, "c:\\d");
    ASSERT_TRUE(dir) << dir.error().reason;
    const struct {
        const char* pattern;
        ListFilters filters;
    } cases[] = {
        {"*.*", ListFilters{}},
        {"*.TXT", ListFilters{}},
        {"*.txt;NOEXT.*", ListFilters{true, true, true}},
        {"*.txt", ListFilters{false, false, true}},
        {"?.*", ListFilters{true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ro " + std::to_string(c.filters.readOnly) + " hidden " +
                     std::to_string(c.filters.hidden) + " system " + std::to_string(c.filters.system));
        WalkDir::Listing listing;
        ASSERT_TRUE(dir.value().read(Pattern(c.pattern), c.filters, listing));
        auto files = fs.listFiles("C:\\D", Pattern(c.pattern), c.filters);
        ASSERT_TRUE(files);
        EXPECT_EQ(listing.files, names(files.value()));
        auto dirs = fs.listDirs("C:\\D");
        ASSERT_TRUE(dirs);
        EXPECT_EQ(listing.dirs, dirs.value());
    }
    WalkDir::Listing listing;
    ASSERT_TRUE(dir.value().read(Pattern("*.TXT"), ListFilters{}, listing));
    // Files after their case-insensitive order, the exact name breaking ties.
    std::vector<std::string> expected = {"A.TXT", "a.txt", "archive.txt", "b.txt", "linkfile.txt", "readonly.txt"};
    if (!xattrs) expected = {"A.TXT", "a.txt", "archive.txt", "b.txt", "hidden.txt", "linkfile.txt", "readonly.txt",
                             "system.txt"};
    EXPECT_EQ(listing.files, expected);
    EXPECT_EQ(listing.dirs, (std::vector<std::string>{".hiddendir", "alpha", "linkdir", "Sub", "sub", "Zeta"}));
    EXPECT_EQ(listing.dirIsLink, (std::vector<char>{0, 0, 1, 0, 0, 0}));
}

TEST_F(WalkDirTest, ChildrenOpenRelativeToTheirParentAndLinksAreNotFollowed) {
    fill();
    tree.writeFile("C:\\D\\alpha\\deep.txt", "x");
    Result<WalkDir> dir = WalkDir::open(fs, "C:\\D");
    ASSERT_TRUE(dir);
    Result<WalkDir> alpha = dir.value().openChild("alpha");
    ASSERT_TRUE(alpha) << alpha.error().reason;
    EXPECT_EQ(alpha.value().hostPath(), tree.hostPath("C:\\D\\alpha"));
    WalkDir::Listing listing;
    ASSERT_TRUE(alpha.value().read(Pattern("*.*"), ListFilters{}, listing));
    EXPECT_EQ(listing.files, std::vector<std::string>{"deep.txt"});

    Result<WalkDir> link = dir.value().openChild("linkdir");
    ASSERT_FALSE(link);
    // The kernel's word for a link opened as a directory without following it.
    EXPECT_TRUE(link.error().code == ELOOP || link.error().code == ENOTDIR) << link.error().reason;
    EXPECT_FALSE(dir.value().openChild("missing"));
    EXPECT_FALSE(dir.value().openChild("b.txt"));

    // Given back, the directory opens nothing more and reads as empty.
    dir.value().close();
    EXPECT_FALSE(dir.value().openChild("alpha"));
    EXPECT_FALSE(dir.value().read(Pattern("*.*"), ListFilters{}, listing));
    EXPECT_TRUE(listing.files.empty());
    EXPECT_TRUE(listing.dirs.empty());
}

TEST_F(WalkDirTest, OpenFindsTheDirectoryAsTheFileServicesDo) {
    tree.mkdir("C:\\Work\\Sub");
    EXPECT_TRUE(WalkDir::open(fs, "C:\\WORK\\SUB"));
    EXPECT_TRUE(WalkDir::open(fs, "C:\\"));
    EXPECT_FALSE(WalkDir::open(fs, "C:\\NONE"));
    EXPECT_FALSE(WalkDir::open(fs, "Q:\\"));
    tree.writeFile("C:\\Work\\f.txt");
    EXPECT_FALSE(WalkDir::open(fs, "C:\\Work\\f.txt"));
}

}  // namespace
}  // namespace k32
