// The main window drawn by the Qt renderer: widgets at their layout positions,
// a click and a Shift-click in a file list that rebuild the selection list
// and the summary line on the button's release, a command after a keyboard
// selection, a click on the open directory, and a copy that yields to its
// progress window.

#include <QAbstractItemView>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "mainwin/frmkorvo32.h"
#include "ops/filecommands.h"
#include "ops/walkprogress.h"
#include "platform/filesys.h"
#include "platform/qt/qtui.h"
#include "prefs/prefs.h"
#include "prefs/settingsfile.h"
#include "qt/mainlayout.h"
#include "qt/programfixture.h"
#include "qt/qtapp.h"
#include "qt/qtplatform.h"
#include "support/drivetree.h"
#include "support/plainsettings.h"
#include "support/windowpoll.h"
#include "tools/wiring.h"

namespace k32::test {
namespace {

class MainWindowWidgets : public ProgramTree {
protected:
    void SetUp() override {
        qtApp();
        tree.writeFile("C:\\WORK\\ALPHA.TXT", std::string(700, 'a'));
        tree.writeFile("C:\\WORK\\beta.doc", std::string(900, 'b'));
        tree.writeFile("C:\\WORK\\GAMMA.INI", std::string(300, 'c'));
        tree.writeFile("C:\\WORK\\delta.txt", std::string(50, 'd'));
        tree.mkdir("C:\\WORK\\SUB");
        tree.mkdir("D:\\BAK");
        makePlatform();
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

    std::unique_ptr<frmKorvo32> win;
    QWidget* top = nullptr;
};

TEST_F(MainWindowWidgets, ControlsSitAtTheirLayoutPositions) {
    QWidget* client = widget("Drive1")->parentWidget();
    for (const LayoutPlace& c : kMainWindowLayout) {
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

TEST_F(MainWindowWidgets, DeleteActsOnTheFileTheKeyboardMovedTheHighlightTo) {
    FileCommands commands(*win);
    Bindings bound = wiring::bindFileCommands(*win, commands);
    auto* view = widget<QAbstractItemView>("File1");
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(0, 0)).center());
    ASSERT_EQ(win->List1Selected.items(), std::vector<std::string>{"ALPHA.TXT"});
    QTest::keyClick(view, Qt::Key_Down);
    // Only beta.doc is highlighted now; the selection list and the summary wait for a command.
    ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view->selectionModel()->selectedRows().front().row(), 1);
    EXPECT_EQ(win->List1Selected.items(), std::vector<std::string>{"ALPHA.TXT"});
    EXPECT_EQ(widget<QLabel>("LblDirInfo1")->text(), " 1 kb selected in 1 files");
    QTest::keyClick(view, Qt::Key_F3);  // Left Window, Delete; no confirmation asked
    EXPECT_TRUE(tree.exists("C:\\WORK\\ALPHA.TXT"));
    EXPECT_FALSE(tree.exists("C:\\WORK\\beta.doc"));
    EXPECT_EQ(win->File1.listCount(), 3);
}

TEST_F(MainWindowWidgets, AClickOnTheOpenDirectoryShowsItsSummaryAgain) {
    auto* files = widget<QAbstractItemView>("File1");
    auto* dir = widget<QAbstractItemView>("Dir1");
    auto* summary = widget<QLabel>("LblDirInfo1");
    ASSERT_TRUE(files && dir && summary);
    const std::string directorySummary = " 1 subdirectories, 2 Kb in 4 files";  // 1950 bytes
    ASSERT_EQ(summary->text().toStdString(), directorySummary);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier,
                      files->visualRect(files->model()->index(0, 0)).center());
    ASSERT_EQ(summary->text().toStdString(), " 1 kb selected in 1 files");
    // The press in the file list highlighted the open directory (C:\, then WORK).
    ASSERT_EQ(dir->currentIndex().row(), 1);
    QTest::mouseClick(dir->viewport(), Qt::LeftButton, Qt::NoModifier,
                      dir->visualRect(dir->model()->index(1, 0)).center());
    EXPECT_EQ(summary->text().toStdString(), directorySummary);
    EXPECT_EQ(win->Dir1.path(), "C:\\WORK");
}

// A copy through the Qt window services with the progress window up from the
// walk's first point and a yield before every file: a click on the main
// window during the walk does nothing (the window is modal), and Cancel stops
// the copy there. A picture of the window is saved under qt-out/.
TEST_F(MainWindowWidgets, ACopyYieldsToItsProgressWindowTheMainWindowTakesNoInputAndCancelStopsIt) {
    WalkPace pace;
    pace.now = [] { return WalkPace::Clock::time_point{}; };
    pace.threshold = WalkPace::Clock::duration::zero();
    pace.yieldEvery = WalkPace::Clock::duration::zero();
    pace.showEvery = WalkPace::Clock::duration::zero();
    FileCommands commands(*win, pace);
    Bindings bound = wiring::bindFileCommands(*win, commands);
    win->TagAll(0, true);
    ASSERT_EQ(win->List1Selected.listCount(), 4);  // ALPHA.TXT beta.doc delta.txt GAMMA.INI

    QObject timers;
    // Runs `action` once the progress window shows `files`, polled at every
    // pass of the event loop (the walk's yields included).
    auto whenShowing = [&](const char* files, std::function<void(QWidget*)> action) {
        auto showing = [this, files]() -> QWidget* {
            QWidget* w = ui->progressWindow();
            auto* label = w ? w->findChild<QLabel*>("files") : nullptr;
            return label && w->isVisible() && label->text() == files ? w : nullptr;
        };
        whenUp(&timers, showing, std::move(action));
    };
    bool saved = false;
    whenShowing("2 of 4 files", [&](QWidget* progress) {
        // Through the window, as the window system delivers a click.
        QWidget* del = widget("cmdDelete_0");
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, del->mapTo(top, del->rect().center()));
        QDir().mkpath("qt-out");
        if (ui->progressWindow() == progress) saved = progress->grab().save("qt-out/progress-copying.png");
    });
    whenShowing("3 of 4 files", [](QWidget* progress) {
        QTest::mouseClick(progress->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(widget("cmdCopy_0"), Qt::LeftButton);

    EXPECT_TRUE(saved);
    EXPECT_EQ(ui->progressWindow(), nullptr) << "closed with the walk";
    EXPECT_EQ(win->File2.listCount(), 2) << "the two files before Cancel, and the right pane re-read";
    EXPECT_EQ(tree.readFile("D:\\BAK\\ALPHA.TXT"), std::string(700, 'a'));
    EXPECT_EQ(tree.readFile("D:\\BAK\\beta.doc"), std::string(900, 'b'));
    for (const char* n : {"ALPHA.TXT", "beta.doc", "delta.txt", "GAMMA.INI"})
        EXPECT_TRUE(tree.exists(std::string("C:\\WORK\\") + n)) << n << ": the click on Delete did nothing";
    EXPECT_EQ(win->mousePointer(), MousePointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Names holding a carriage return or line feed are shown on one row with the
// character's picture, not as two lines that read as other names, and the
// command acts on the name's own bytes.
TEST_F(MainWindowWidgets, NamesWithControlCharactersAreShownOnOneRowAndActedOnAsTheyAre) {
    for (const char* n : {"cr\rname.txt", "name.txt", "new\nline.txt", "line.txt", "tab\tname.txt"})
        tree.writeFile(std::string("C:\\WORK\\") + n, "x");
    tree.mkdir("C:\\WORK\\two\nlines");
    win->Refresh1();
    FileCommands commands(*win);
    Bindings bound = wiring::bindFileCommands(*win, commands);
    auto* view = widget<QAbstractItemView>("File1");
    ASSERT_NE(view, nullptr);
    auto row = [&](const std::string& shown) {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString().toStdString() == shown) return r;
        return -1;
    };
    EXPECT_GE(row("cr\u240Dname.txt"), 0);
    EXPECT_GE(row("tab\u2409name.txt"), 0);
    const int newline = row("new\u240Aline.txt");
    ASSERT_GE(newline, 0);
    auto* dir = widget<QAbstractItemView>("Dir1");
    bool dirShown = false;
    for (int r = 0; r < dir->model()->rowCount(); ++r)
        dirShown = dirShown || dir->model()->index(r, 0).data().toString().toStdString() == "two\u240Alines";
    EXPECT_TRUE(dirShown);
    QDir().mkpath("qt-out");
    EXPECT_TRUE(top->grab().save("qt-out/mainwin-control-names.png"));

    const QRect r = view->visualRect(view->model()->index(newline, 0));
    EXPECT_LE(r.height(), view->visualRect(view->model()->index(0, 0)).height()) << "one line";
    view->scrollTo(view->model()->index(newline, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(newline, 0)).center());
    ASSERT_EQ(win->List1Selected.items(), std::vector<std::string>{"new\nline.txt"});
    QTest::keyClick(view, Qt::Key_F3);
    EXPECT_FALSE(tree.exists("C:\\WORK\\new\nline.txt"));
    for (const char* n : {"cr\rname.txt", "name.txt", "line.txt", "tab\tname.txt"})
        EXPECT_TRUE(tree.exists(std::string("C:\\WORK\\") + n)) << n;
}

}  // namespace
}  // namespace k32::test
