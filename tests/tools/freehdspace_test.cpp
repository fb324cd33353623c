// The free drive space dialog: the grouping of byte counts, the values of the
// chosen drive in full 64 bits, and what is kept between openings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "appfixture.h"
#include "platform/filesys.h"
#include "tools/frmfreehdspace.h"

namespace k32::test {
namespace {

// Commas are set counting from the right, and zeros inside a group are kept: 1024 gives "1,024".
// The larger cases pass the limits of 32 bits, where 4294967297 would be cut down to 1, and the
// last is the largest 64-bit value.
TEST(GroupedBytes, GroupsOfThreeFromTheRight) {
    struct Case {
        uint64_t bytes;
        const char* shown;
    };
    const Case cases[] = {
        {0, "0 bytes"},
        {7, "7 bytes"},
        {512, "512 bytes"},
        {1024, "1,024 bytes"},
        {12345, "12,345 bytes"},
        {100000, "100,000 bytes"},
        {1024000, "1,024,000 bytes"},
        {524288000, "524,288,000 bytes"},
        {1073741824, "1,073,741,824 bytes"},
        {2147483648ULL, "2,147,483,648 bytes"},
        {4294967297ULL, "4,294,967,297 bytes"},
        {18446744073709551615ULL, "18,446,744,073,709,551,615 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(groupedBytes(c.bytes), c.shown) << c.bytes;
}

TEST(FreeSpaceProducts, AreComputedIn64Bits) {
    // 512-byte sectors, 8 per cluster, 3,000,000 clusters: 12,288,000,000 bytes.
    FreeSpace s{8, 512, 1000000, 3000000};
    // 8 * 512 = 4096 bytes per cluster, times 3,000,000. In 32 bits the product would wrap round
    // to 3,698,065,408.
    EXPECT_EQ(groupedBytes(s.totalBytes()), "12,288,000,000 bytes");
    EXPECT_EQ(groupedBytes(s.freeBytes()), "4,096,000,000 bytes");
}

class FreeHDSpaceTest : public AppTest {
protected:
    frmFreeHDSpace& dialog() { return app->freeSpace().get(); }
    // Opens the dialog as File > Free Drive Space does; `whileShown` runs before OK.
    void open(const std::function<void(frmFreeHDSpace&)>& whileShown = {}) {
        ui.onModal("frmFreeHDSpace", [&](Form& f) {
            auto& d = static_cast<frmFreeHDSpace&>(f);
            if (whileShown) whileShown(d);
            d.cmdOK.click();
        });
        app->mnuFileItem_Click(2);
    }
    std::string total() { return dialog().LblTotalbytes.caption(); }
    std::string freeText() { return dialog().LblFreeBytes.caption(); }
};

TEST_F(FreeHDSpaceTest, Layout) {
    buildApp();
    frmFreeHDSpace& d = dialog();
    EXPECT_EQ(d.caption(), "Free Drive Space");
    EXPECT_EQ(d.width(), 2700);
    EXPECT_EQ(d.height(), 1830);
    EXPECT_EQ(d.borderStyle(), BorderStyle::FixedToolWindow);
    EXPECT_EQ(d.LblTotal.caption(), "Total:");
    EXPECT_EQ(d.LblFree.caption(), "Free:");
    EXPECT_EQ(d.cmdOK.caption(), "&OK");
    EXPECT_EQ(d.LblTotalbytes.alignment(), Alignment::Right);
    EXPECT_EQ(d.LblFreeBytes.alignment(), Alignment::Right);
    EXPECT_EQ(d.LblFreeBytes.rect().top, 960);
    EXPECT_EQ(d.LblTotalbytes.rect().left, 840);
    for (Control* c : d.controls()) {
        EXPECT_TRUE(c->font().bold) << c->name();
        EXPECT_EQ(c->font().size, 8.25) << c->name();
    }
}

TEST_F(FreeHDSpaceTest, LoadCentresAndShowsTheCurrentDrive) {
    ui.setScreen(1280 * 15, 1024 * 15);
    // The working directory decides which drive is the current one, and so the one the dialog
    // starts with.
    startApp("D:\\");
    open();
    // The centre is 9600 - 1350 = 8250 from the left and 7680 - 915 = 6765 from the top.
    EXPECT_EQ(dialog().left(), 1280 * 15 / 2 - 2700 / 2);
    EXPECT_EQ(dialog().top(), 1024 * 15 / 2 - 1830 / 2);
    // Just the letter and colon are compared, leaving aside whatever may follow them in the text.
    EXPECT_EQ(dialog().Drive1.drive().substr(0, 2), "d:");
    const std::filesystem::space_info host = std::filesystem::space(tree.host('D'));
    // The capacity is steady, while the free space of a host in use can change between two
    // readings, so it is not compared.
    EXPECT_EQ(total(), groupedBytes(host.capacity));
    EXPECT_NE(total(), "0 bytes");
}

TEST_F(FreeHDSpaceTest, ADriveAboveFourGigabytesIsShownWhole) {
    // The size is 6 * 2^30 bytes, which cut to 32 bits would read 2,147,483,648. The drive is
    // empty, so free and total are the same.
    if (!tree.mountFileSystem('D', "tmpfs", "6g")) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    startApp();
    open([](frmFreeHDSpace& d) { ASSERT_TRUE(d.Drive1.setDrive("d:")); });
    EXPECT_EQ(total(), "6,442,450,944 bytes");
    EXPECT_EQ(freeText(), "6,442,450,944 bytes");
}

TEST_F(FreeHDSpaceTest, ADriveThatCannotBeReadShowsNothing) {
    // The drive's directory is removed before the start. Choosing the drive still succeeds, and
    // its values come out as 0.
    std::filesystem::remove_all(tree.host('E'));
    startApp();
    open([](frmFreeHDSpace& d) { ASSERT_TRUE(d.Drive1.setDrive("e:")); });
    EXPECT_EQ(total(), "0 bytes");
    EXPECT_EQ(freeText(), "0 bytes");
}

TEST_F(FreeHDSpaceTest, ValuesAreRecomputedOnlyWhenAnotherDriveIsChosen) {
    if (!tree.mountFileSystem('D', "tmpfs", "16m")) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    startApp();
    open([](frmFreeHDSpace& d) { ASSERT_TRUE(d.Drive1.setDrive("d:")); });
    ASSERT_EQ(freeText(), "16,777,216 bytes");
    // This takes 1,048,576 bytes, so the true free space falls from 16,777,216 to 15,728,640 while
    // the dialog still has the old figure.
    tree.writeFile("D:\\FILL.BIN", std::string(1 << 20, 'x'));

    // A second opening shows the values computed before, and the same drive.
    open([](frmFreeHDSpace& d) { ASSERT_TRUE(d.Drive1.setDrive("D:")); });
    EXPECT_EQ(freeText(), "16,777,216 bytes");
    EXPECT_EQ(dialog().Drive1.drive().substr(0, 2), "d:");

    open([](frmFreeHDSpace& d) {
        // Going to another drive and back makes d: a new choice, and the file written above now
        // shows in the free space.
        ASSERT_TRUE(d.Drive1.setDrive("c:"));
        ASSERT_TRUE(d.Drive1.setDrive("d:"));
    });
    EXPECT_EQ(freeText(), "15,728,640 bytes");
    EXPECT_EQ(total(), "16,777,216 bytes");
}

TEST_F(FreeHDSpaceTest, ClosingTheWindowMakesTheNextOpeningStartAfresh) {
    startApp("C:\\");
    open([](frmFreeHDSpace& d) { ASSERT_TRUE(d.Drive1.setDrive("e:")); });
    // Takes the place of the OK click in open(): closing by the window unloads the dialog, and the
    // choice of e: goes with it.
    ui.onModal("frmFreeHDSpace", [](Form& f) { f.closeByUser(); });
    app->mnuFileItem_Click(2);
    EXPECT_TRUE(app->freeSpace().current()->unloaded());
    open();
    EXPECT_EQ(std::count(ui.log().begin(), ui.log().end(), "load:frmFreeHDSpace"), 2) << "loaded anew";
    // The new dialog starts from the current drive, c:, and not from the e: chosen in the one
    // before.
    EXPECT_EQ(dialog().Drive1.drive().substr(0, 2), "c:");
    EXPECT_EQ(total(), groupedBytes(std::filesystem::space(tree.host('C')).capacity));
}

}  // namespace
}  // namespace k32::test
