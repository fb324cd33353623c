// The main window drawn by the Qt renderer: widgets at their layout positions,
// and a click and a Shift-click in a file list that rebuild the selection list
// and the summary line on the button's release.

#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "mainwin/frmkorvo32.h"
#include "platform/filesys.h"
#include "platform/qt/qtui.h"
#include "prefs/prefs.h"
#include "prefs/settingsfile.h"
#include "qt/qtapp.h"
#include "qt/qtplatform.h"
#include "support/drivetree.h"
#include "support/plainsettings.h"

namespace k32::test {
namespace {

class MainWindowWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        tree.writeFile("C:\\WORK\\ALPHA.TXT", std::string(700, 'a'));
        tree.writeFile("C:\\WORK\\beta.doc", std::string(900, 'b'));
        tree.writeFile("C:\\WORK\\GAMMA.INI", std::string(300, 'c'));
        tree.writeFile("C:\\WORK\\delta.txt", std::string(50, 'd'));
        tree.mkdir("C:\\WORK\\SUB");
        tree.mkdir("D:\\BAK");
        tree.mkdir("C:\\APP");
        Prefs settings = plainSettings();
        settings.LastDir1 = "C:\\WORK";
        settings.LastDir2 = "D:\\BAK";
        tree.writeFile("C:\\APP\\Korvo32.ini", settings::format(settings));
        platform = std::make_unique<QtPlatform>(tree.table());
        fs = &platform->fs;
        ui = &platform->ui;
        win = std::make_unique<frmKorvo32>(platform->services, prefs, "C:\\APP");
        ui->load(*win);
        ui->show(*win);
        top = ui->window(*win);
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    }
    void TearDown() override {
        if (win) ui->hide(*win);
        win.reset();
    }
    template <class W = QWidget>
    W* widget(const char* name) {
        W* w = top->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QRect expected(int left, int topTwips, int width, int height) {
        return ui->scale().rect({left, topTwips, width, height});
    }
    // The control's rectangle in the form's client area.
    QRect placed(QWidget* w, QWidget* client) {
        return QRect(w->mapTo(client, QPoint(0, 0)), w->size());
    }

    DriveTree tree{'C', 'D'};
    std::unique_ptr<QtPlatform> platform;
    FileSystem* fs = nullptr;
    QtUi* ui = nullptr;
    Prefs prefs;
    std::unique_ptr<frmKorvo32> win;
    QWidget* top = nullptr;
};

TEST_F(MainWindowWidgets, ControlsSitAtTheirLayoutPositions) {
    QWidget* client = widget("Drive1")->parentWidget();
    struct Case {
        const char* name;
        int l, t, w, h;
    };
    const Case cases[] = {
        {"Drive1", 0, 0, 2415, 315},          {"Drive2", 5520, 0, 2355, 315},
        {"cmbFile1Pattern", 2460, 0, 1635, 315}, {"cmbFile2Pattern", 7920, 0, 1635, 315},
        {"Dir1", 0, 360, 2055, 5430},         {"Dir2", 5520, 360, 2055, 5430},
        {"File1", 2100, 420, 1995, 5325},     {"File2", 7620, 420, 1935, 5325},
        {"LblDirInfo1", 0, 5820, 4095, 315},  {"LblDirInfo2", 5520, 5820, 4035, 315},
        {"cmdCopy_0", 4140, 900, 315, 315},   {"cmdCopy_1", 5160, 900, 315, 315},
        {"cmdRenameDir_1", 5160, 5400, 315, 315}, {"cmdExit", 4140, 5820, 1335, 315},
        {"SSPLogo", 4290, 0, 1035, 855},
    };
    for (const Case& c : cases) {
        QWidget* w = widget(c.name);
        if (!w) continue;
        EXPECT_EQ(placed(w, client), expected(c.l, c.t, c.w, c.h)) << c.name;
    }
    // The layout's size is the client area: the controls reach its right and bottom edges.
    EXPECT_EQ(client->size(), expected(0, 0, 9570, 6180).size());
    EXPECT_EQ(widget<QLabel>("LblCopy")->text(), "Copy");
    EXPECT_FALSE(widget("LblPack")->isEnabled());
    EXPECT_TRUE(widget("cmdPack_0")->isEnabled());
    EXPECT_EQ(top->windowTitle(), "Korvo32");
}

TEST_F(MainWindowWidgets, ClickAndShiftClickRebuildSelectionAndSummaryOnRelease) {
    auto* view = widget<QAbstractItemView>("File1");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(win->File1.listCount(), 4);  // ALPHA.TXT beta.doc delta.txt GAMMA.INI
    const QRect first = view->visualRect(view->model()->index(0, 0));
    const QRect third = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_EQ(win->List1Selected.listCount(), 1);
    EXPECT_EQ(win->LblDirInfo1.caption(), " 1 kb selected in 1 files");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, third.center());
    ASSERT_EQ(win->List1Selected.listCount(), 3);
    EXPECT_EQ(win->List1Selected.list(0), "ALPHA.TXT");
    EXPECT_EQ(win->List1Selected.list(2), "delta.txt");
    EXPECT_EQ(win->LblDirInfo1.caption(), " 2 kb selected in 3 files");  // 1650 bytes
    EXPECT_EQ(widget<QLabel>("LblDirInfo1")->text(), " 2 kb selected in 3 files");
    EXPECT_EQ(win->File1.listIndex(), 2);

    QDir().mkpath("qt-out");
    EXPECT_TRUE(top->grab().save("qt-out/mainwin.png"));
}

}  // namespace
}  // namespace k32::test
