// The About box: its layout, the dedication, and its part in the start-up:
// a splash while the main window loads behind it.

#include <gtest/gtest.h>

#include <algorithm>

#include "appfixture.h"

namespace k32::test {
namespace {

class AboutTest : public AppTest {
protected:
    frmKorvo32About& box() { return app->about().get(); }
    // Counts the main window and the About box, 0 to 2. live() is asked first, so box() is not
    // called when there is no box.
    int visibleWindows() {
        return int(main().visible()) + int(app->about().live() && box().visible());
    }
    // Gives the position of the first equal entry. An entry that is not in the log gives the log's
    // size, which compares as later than any real position.
    size_t logIndex(const std::string& entry) const {
        const auto& log = ui.log();
        return size_t(std::find(log.begin(), log.end(), entry) - log.begin());
    }
};

TEST_F(AboutTest, DedicationTextByteForByte) {
    const std::string expected =
        "This program is dedicated to Elvessa, my lovely wife,\r"
        "who liked my first Korvo so much I just had to improve it.\r"
        "\r"
        "                    Merry christmas honey <smile>";
    EXPECT_EQ(visible(dedicationText()), visible(expected));
    // The lines are parted by a carriage return alone, so a line feed would be a stray.
    EXPECT_EQ(dedicationText().find('\n'), std::string::npos);
}

TEST_F(AboutTest, LogoClickShowsTheDedication) {
    startApp();
    // The expectation has to stand before the click, because the message box comes up while
    // click() runs. One box is expected for the two clicks below.
    ui.expectMsgBox(dedicationText(), MbOkOnly, "Dedicated to Elvessa");
    box().ImgLogo.click();
    // The panel around the logo has no click in this box.
    box().SSPLogo.click();
}

TEST_F(AboutTest, Layout) {
    buildApp();
    frmKorvo32About& b = box();
    EXPECT_EQ(b.caption(), "About");
    EXPECT_EQ(b.width(), 6660);
    EXPECT_EQ(b.height(), 3135);
    EXPECT_EQ(b.borderStyle(), BorderStyle::FixedToolWindow);
    EXPECT_EQ(b.icon(), "korvo32");

    // Holds a reference, so the loop reads the box's own controls and not copies of them.
    struct Place {
        Control& c;
        Rect r;
    };
    for (const Place& p : {Place{b.SSPLogo, {60, 60, 3375, 3015}}, Place{b.ImgLogo, {60, 60, 3240, 2865}},
                           Place{b.LblTitle, {3600, 0, 2955, 675}}, Place{b.LblVersion, {6060, 660, 555, 195}},
                           Place{b.cmdOK, {5220, 2745, 1335, 330}}}) {
        // The loop's checks share their source lines, so the control's name in the trace tells
        // which of the five failed.
        SCOPED_TRACE(p.c.name());
        EXPECT_EQ(p.c.rect().left, p.r.left);
        EXPECT_EQ(p.c.rect().top, p.r.top);
        EXPECT_EQ(p.c.rect().width, p.r.width);
        EXPECT_EQ(p.c.rect().height, p.r.height);
    }
    EXPECT_EQ(b.ImgLogo.container(), &b.SSPLogo);
    EXPECT_EQ(b.ImgLogo.image(), "logo-large");

    EXPECT_EQ(b.LblTitle.caption(), "Korvo 32");
    EXPECT_EQ(b.LblTitle.font().name, "MS Sans Serif");
    EXPECT_EQ(b.LblTitle.font().size, 30);
    EXPECT_TRUE(b.LblTitle.font().underline);
    EXPECT_FALSE(b.LblTitle.font().bold);

    EXPECT_EQ(b.LblVersion.caption(), "v1.2");
    EXPECT_EQ(b.LblVersion.font().size, 9.75);
    EXPECT_TRUE(b.LblVersion.font().bold);
    EXPECT_FALSE(b.LblVersion.font().underline);
    EXPECT_TRUE(b.LblVersion.transparent());

    EXPECT_EQ(b.cmdOK.caption(), "&OK");
    EXPECT_TRUE(b.cmdOK.font().bold);
    EXPECT_EQ(b.cmdOK.font().size, 8.25);
    EXPECT_TRUE(b.cmdOK.isDefault());
}

TEST_F(AboutTest, SplashWaitsAloneWhileTheMainWindowLoadsBehindIt) {
    tree.mkdir("C:\\WORK\\DEEP");
    tree.mkdir("D:\\BAK");
    Prefs settings = plainSettings();
    settings.PrefStartupDir = 1;
    settings.LastDir1 = "C:\\WORK\\DEEP";
    settings.LastDir2 = "D:\\BAK";
    // The settings have to be on the drive before start(), as the main window reads them while it
    // loads. The two directories come back below as the paths of Dir1 and Dir2.
    writeSettings(settings);
    ui.setScreen(1280 * 15, 1024 * 15);
    buildApp();
    // The box is drawn before the main window's load keeps the program busy.
    ui.atNextYield([&] {
        EXPECT_TRUE(box().visible());
        EXPECT_FALSE(main().loaded());
    });
    app->start();

    // The box is centred: 19200 / 2 - 6660 / 2 = 6270 from the left and 15360 / 2 - 3135 / 2 =
    // 7680 - 1567 = 6113 from the top, the integer division dropping a half.
    EXPECT_EQ(box().left(), 1280 * 15 / 2 - 6660 / 2);
    EXPECT_EQ(box().top(), 1024 * 15 / 2 - 3135 / 2);
    // The one yield is where the callback above ran, between the box's showing and the main
    // window's load.
    EXPECT_EQ(ui.yields(), 1);
    // Loaded, with the settings file read, while the box is the only window shown.
    EXPECT_TRUE(main().loaded());
    EXPECT_FALSE(main().visible());
    EXPECT_TRUE(box().visible());
    EXPECT_EQ(main().Dir1.path(), "C:\\WORK\\DEEP");
    EXPECT_EQ(main().Dir2.path(), "D:\\BAK");
    EXPECT_EQ(prefs.SplashPending, 0);
    EXPECT_LT(logIndex("show:frmKorvo32About"), logIndex("load:frmKorvo32"));

    box().cmdOK.click();  // Enter does the same: OK is the box's default button
    EXPECT_FALSE(box().visible());
    EXPECT_TRUE(main().visible());
    EXPECT_EQ(visibleWindows(), 1);
}

TEST_F(AboutTest, SplashFlagIsSetFromTheBoxsLoadUntilTheMainWindowIsLoaded) {
    buildApp();
    // Loading and showing are done apart here to see the flag in between: load alone sets it to
    // -1, and the showing loads the main window and puts it back to 0.
    ui.load(box());
    EXPECT_EQ(prefs.SplashPending, -1);
    EXPECT_FALSE(main().loaded());
    ui.show(box());
    EXPECT_EQ(prefs.SplashPending, 0);
    EXPECT_TRUE(main().loaded());
}

TEST_F(AboutTest, ClosingTheSplashActsAsOk) {
    buildApp();
    app->start();
    box().closeByUser();
    EXPECT_TRUE(main().visible());
    // current() looks at the box that was just closed; box() is used again only after the menu has
    // made the next one.
    EXPECT_TRUE(app->about().current()->unloaded());

    // The next showing makes a new box; its activation finds the main window loaded.
    const int loadsBefore = int(std::count(ui.log().begin(), ui.log().end(), "load:frmKorvo32"));
    main().mnuHelp.choose(0);
    // One load was the splash and the other is this showing, as closing by the window unloaded the
    // first box.
    EXPECT_EQ(std::count(ui.log().begin(), ui.log().end(), "load:frmKorvo32About"), 2) << "loaded anew";
    EXPECT_TRUE(box().visible());
    EXPECT_EQ(prefs.SplashPending, 0);
    // An unchanged count shows that the second box did not load the main window again.
    EXPECT_EQ(int(std::count(ui.log().begin(), ui.log().end(), "load:frmKorvo32")), loadsBefore);
}

TEST_F(AboutTest, ClosingALaterShowingLeavesTheMainWindowAsItWas) {
    startApp();
    main().mnuHelp.choose(0);
    // The size is taken with the box already open, so what its showing logged is not counted and a
    // window shown by the closing would make the log longer.
    const size_t before = ui.log().size();
    box().closeByUser();
    EXPECT_TRUE(main().visible());
    EXPECT_EQ(ui.log().size(), before) << "nothing else was shown";
}

}  // namespace
}  // namespace k32::test
