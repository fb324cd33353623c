// The program's windows as the Qt renderer draws them: the splash giving way
// to the main window on Enter, the main window centred and activated, the
// four menus opened, the file information and free drive space dialogs, and
// nothing cut off in any of them. Each is saved as a PNG under qt-out/ for a
// person to look at.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
#include "tools/app.h"
#include "tools/fileinfocommand.h"
#include "tools/frmfileinfo.h"
#include "tools/frmfreehdspace.h"
#include "tools/frmkorvo32about.h"

namespace k32::test {
namespace {

QString outDir() {
    const QString dir = QDir::current().absoluteFilePath("qt-out");
    QDir().mkpath(dir);
    return dir;
}

void save(const QImage& image, const char* name) {
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_TRUE(image.save(outDir() + "/" + name)) << name;
}

QString withoutMnemonic(QString text) {
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace("\x01", "&");
    return text;
}

// Whether a line of `text` drawn from the top of `room` keeps all its ink
// (and its underline) inside.
bool inkFits(const QFontMetrics& fm, const QFont& font, const QString& text, const QRect& room) {
    const QRect ink = fm.tightBoundingRect(text);
    int bottom = fm.ascent() + ink.bottom();
    if (font.underline()) bottom = std::max(bottom, fm.ascent() + fm.underlinePos() + fm.lineWidth());
    return fm.horizontalAdvance(text) <= room.width() && bottom < room.height();
}

// Every caption of `top` fits the room its widget gives it.
void expectNothingClipped(QWidget* top) {
    for (QLabel* l : top->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(top) || l->text().isEmpty()) continue;
        EXPECT_TRUE(inkFits(l->fontMetrics(), l->font(), withoutMnemonic(l->text()), l->contentsRect()))
            << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\"";
    }
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(top) || b->text().isEmpty()) continue;
        QRect room = b->rect().adjusted(2, 0, -2, 0);
        if (auto* box = qobject_cast<QCheckBox*>(b)) {
            QStyleOptionButton opt;
            opt.initFrom(box);
            room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
        }
        EXPECT_LE(b->fontMetrics().horizontalAdvance(withoutMnemonic(b->text())), room.width())
            << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\"";
        EXPECT_LE(b->fontMetrics().height(), b->height()) << b->objectName().toStdString();
    }
    for (QGroupBox* g : top->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(top)) continue;
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()), g->width()) << g->objectName().toStdString();
    }
}

class ToolsWindows : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        tree.writeFile("C:\\WORK\\REPORT.TXT", std::string(1048576, 'r'));
        tree.writeFile("C:\\WORK\\notes.txt", "notes");
        tree.writeFile("D:\\BAK\\OLD.DOC", "old");
        tree.mkdir("C:\\WORK\\SUB");
        tree.mkdir("C:\\APP");
        Prefs settings = plainSettings();
        settings.LastDir1 = "C:\\WORK";
        settings.LastDir2 = "D:\\BAK";
        tree.writeFile("C:\\APP\\Korvo32.ini", settings::format(settings));
        platform = std::make_unique<QtPlatform>(tree.table());
        fs = &platform->fs;
        ui = &platform->ui;
        app = std::make_unique<Korvo32App>(platform->services, prefs, "C:\\APP");
    }
    void TearDown() override {
        delete timers;
        app.reset();
    }

    frmKorvo32& main() { return app->mainWindow(); }
    QWidget* window(const Form& f) const { return ui->window(f); }

    // Starts the program and presses Enter on the splash.
    void startAndDismissSplash() {
        app->start();
        QWidget* box = window(app->about().get());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::keyClick(box, Qt::Key_Return);
        QWidget* top = window(main());
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(top->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    }

    // Runs `action` on the modal window once it is up; polled, never slept for.
    void whenModal(std::function<void(QWidget*)> action) {
        auto* timer = new QTimer(timers);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, started, action] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(w);
            } else if (started->elapsed() > 5000) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no modal window appeared";
            }
        });
        timer->start();
    }

    DriveTree tree{'C', 'D'};
    std::unique_ptr<QtPlatform> platform;
    FileSystem* fs = nullptr;
    QtUi* ui = nullptr;
    Prefs prefs;
    std::unique_ptr<Korvo32App> app;
    QObject* timers = new QObject;
};

TEST_F(ToolsWindows, SplashStandsAloneThenEnterShowsTheMainWindow) {
    app->start();
    frmKorvo32About& about = app->about().get();
    QWidget* box = window(about);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->windowTitle(), "About");
    // The main window is loaded behind the splash, with the settings read, and not shown.
    EXPECT_TRUE(main().loaded());
    EXPECT_EQ(main().Dir1.path(), "C:\\WORK");
    ASSERT_NE(window(main()), nullptr);
    EXPECT_FALSE(window(main())->isVisible());
    EXPECT_EQ(box->size(), ui->scale().rect({0, 0, 6660, 3135}).size());
    expectNothingClipped(box);
    save(box->grab().toImage(), "about.png");

    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    ASSERT_TRUE(window(main())->isVisible());
}

TEST_F(ToolsWindows, TheMainWindowIsCentredOnItsWholeSizeMenuBarAndFrameIncluded) {
    startAndDismissSplash();
    QWidget* top = window(main());
    const QRect whole = top->frameGeometry();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The menu bar and the frame come on top of the client area.
    ASSERT_GT(whole.height(), ui->scale().px(main().height()) + top->findChild<QMenuBar*>("menuBar")->height() - 1);
    EXPECT_NEAR(whole.top(), (screen.height() - whole.height()) / 2, 1);
    EXPECT_NEAR(whole.left(), (screen.width() - whole.width()) / 2, 1);
}

// The main window's activation puts the pointer back to the arrow whenever
// the window becomes the active one from another of the program's windows;
// a message box over it (a command's confirmation) is no other window, so a
// command's hourglass stays up between its boxes.
TEST_F(ToolsWindows, TheMainWindowsActivationRunsWheneverItBecomesTheActiveWindowFromAnother) {
    startAndDismissSplash();
    QWidget* top = window(main());
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    top->findChild<QAction*>("mnuHelpItem_0")->trigger();
    QWidget* box = window(app->about().get());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    main().setMousePointer(MousePointer::Hourglass);
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    EXPECT_EQ(main().mousePointer(), MousePointer::Default);

    // A box over the main window, as a command's confirmation while the hourglass is up.
    main().setMousePointer(MousePointer::Hourglass);
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_EQ(ui->msgBox("Delete: NOTES.TXT\r\rAre you sure?", MbOkCancel | MbQuestion, "Delete"), IdOk);
    top->activateWindow();  // the focus back from the box, as a window manager gives it
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    QCoreApplication::processEvents();
    EXPECT_EQ(main().mousePointer(), MousePointer::Hourglass);
}

TEST_F(ToolsWindows, MainWindowWithItsMenuBarAndEachMenuOpened) {
    startAndDismissSplash();
    QWidget* top = window(main());
    auto* bar = top->findChild<QMenuBar*>("menuBar");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 4);
    save(top->grab().toImage(), "main.png");

    const char* files[] = {"menu-file.png", "menu-left.png", "menu-right.png", "menu-help.png"};
    for (int i = 0; i < 4; ++i) {
        QMenu* menu = bar->actions()[i]->menu();
        ASSERT_NE(menu, nullptr);
        const QPoint at = top->mapToGlobal(bar->mapTo(top, bar->actionGeometry(bar->actions()[i]).bottomLeft()));
        menu->popup(at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // The menu drawn over the window, where it opened.
        QImage shot = top->grab().toImage();
        const QImage popup = menu->grab().toImage();
        const QPoint offset = menu->pos() - top->mapToGlobal(QPoint(0, 0));
        QImage canvas(std::max(shot.width(), offset.x() + popup.width()),
                      std::max(shot.height(), offset.y() + popup.height()), QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            p.drawImage(0, 0, shot);
            p.drawImage(offset, popup);
        }
        save(canvas, files[i]);
        // Each item's caption and shortcut have room in the menu.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QRect r = menu->actionGeometry(a);
            const int need = menu->fontMetrics().horizontalAdvance(withoutMnemonic(a->text()) + "    " +
                                                                   a->shortcut().toString(QKeySequence::NativeText));
            EXPECT_LE(need, r.width()) << a->objectName().toStdString();
        }
        menu->hide();
    }
    // The captions come through with their blanks.
    EXPECT_EQ(top->findChild<QAction*>("mnuLeftItem_7")->text(), "Pack  ");
    EXPECT_EQ(top->findChild<QAction*>("mnuLeftItem_0")->text(), "Copy  >");
    EXPECT_FALSE(top->findChild<QAction*>("mnuFileItem_0")->isEnabled());
}

TEST_F(ToolsWindows, FileInformationDialog) {
    startAndDismissSplash();
    // REPORT.TXT selected in the left pane, as a click there would leave it.
    ASSERT_EQ(main().File1.list(1), "REPORT.TXT");
    main().File1.setSelection({0, 1});
    main().File1.mouseUp();
    ASSERT_EQ(main().List1Selected.listCount(), 1);
    ASSERT_TRUE(fs->setAttr("C:\\WORK\\REPORT.TXT", AttrReadOnly | AttrArchive).ok());

    bool seen = false;
    whenModal([&](QWidget* w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), "FileInfo");
        EXPECT_EQ(w->size(), ui->scale().rect({0, 0, 5280, 2595}).size());
        auto* ro = w->findChild<QCheckBox*>("chkReadOnly");
        ASSERT_NE(ro, nullptr);
        EXPECT_TRUE(ro->isChecked());
        EXPECT_FALSE(w->findChild<QCheckBox*>("ChkHidden")->isChecked());
        EXPECT_EQ(w->findChild<QLabel*>("LblSizeTxt")->text(), "1048576 bytes");
        expectNothingClipped(w);
        save(w->grab().toImage(), "fileinfo.png");
        QTest::mouseClick(w->findChild<QWidget*>("cmdCancel"), Qt::LeftButton);
    });
    main().cmdFileInfo[0].click();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(app->fileInfo().dialog().current()->visible());
}

TEST_F(ToolsWindows, FreeDriveSpaceDialogFromTheFileMenu) {
    startAndDismissSplash();
    bool seen = false;
    whenModal([&](QWidget* w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), "Free Drive Space");
        auto* total = w->findChild<QLabel*>("LblTotalbytes");
        ASSERT_NE(total, nullptr);
        EXPECT_TRUE(total->text().endsWith(" bytes"));
        expectNothingClipped(w);
        save(w->grab().toImage(), "freehdspace.png");
        QTest::mouseClick(w->findChild<QWidget*>("cmdOK"), Qt::LeftButton);
    });
    window(main())->findChild<QAction*>("mnuFileItem_2")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(app->freeSpace().current()->visible());
}

TEST_F(ToolsWindows, HelpAboutShowsTheBoxWithoutModalityAndOkRaisesTheMainWindow) {
    startAndDismissSplash();
    QWidget* top = window(main());
    top->findChild<QAction*>("mnuHelpItem_0")->trigger();
    QWidget* box = window(app->about().get());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(box->findChild<QWidget*>("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(top->isVisible());
}

}  // namespace
}  // namespace k32::test
