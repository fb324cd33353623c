// The program's windows as the Qt renderer draws them: the splash giving way
// to the main window on Enter, the main window centred and activated, the
// four menus opened, the file information and free drive space dialogs, and
// nothing cut off in any of them. Each is saved as a PNG under qt-out/ for a
// person to look at.

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "mainwin/frmkorvo32.h"
#include "platform/filesys.h"
#include "platform/qt/qtui.h"
#include "prefs/prefs.h"
#include "prefs/settingsfile.h"
#include "prefsdlg/frmpreferences.h"
#include "qt/qtapp.h"
#include "qt/qtplatform.h"
#include "support/drivetree.h"
#include "support/plainsettings.h"
#include "tools/app.h"
#include "tools/fileinfocommand.h"
#include "tools/frmfileinfo.h"
#include "tools/frmfreehdspace.h"
#include "tools/frmkorvo32about.h"
#include "tools/frmkorvo32search.h"
#include "tools/searchcommand.h"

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

// What a screen reader is told of a control: its role, its name and, for a
// box, whether it is ticked; and whether it can be used.
struct Accessible {
    const char* object;
    QAccessible::Role role;
    const char* name;
    bool checked = false;
    bool enabled = true;
};

void expectAccessible(QWidget* top, std::initializer_list<Accessible> controls) {
    for (const Accessible& a : controls) {
        SCOPED_TRACE(a.object);
        auto* w = top->findChild<QWidget*>(a.object);
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), a.role);
        if (a.role == QAccessible::ComboBox) {
            // A combo box reads out its entry and is named by the label that labels it.
            QStringList labels;
            for (const auto& [label, relation] : iface->relations(QAccessible::Label))
                labels << label->text(QAccessible::Name);
            EXPECT_EQ(labels, QStringList{a.name});
        } else {
            EXPECT_EQ(iface->text(QAccessible::Name), a.name);
        }
        EXPECT_EQ(bool(iface->state().checked), a.checked);
        EXPECT_EQ(!iface->state().disabled, a.enabled);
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

    // Runs `action` on the modal window once it is up (the one of that
    // object name, when one is given); polled, never slept for.
    void whenModal(std::function<void(QWidget*)> action, QString name = {}) {
        auto* timer = new QTimer(timers);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, started, action, name] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w->isVisible() && (name.isEmpty() || w->objectName() == name)) {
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

// ---- the search dialog ----

class SearchWindow : public ToolsWindows {
protected:
    frmKorvo32Search& dlg() { return app->search().dialog().get(); }
    // File > File Search from the menu bar; `inside` runs once the dialog is up.
    void openSearch(std::function<void(QWidget*)> inside) {
        bool seen = false;
        whenModal([&, inside](QWidget* w) {
            seen = true;
            EXPECT_EQ(w->windowTitle(), "File Search");
            inside(w);
        });
        window(main())->findChild<QAction*>("mnuFileItem_1")->trigger();
        EXPECT_TRUE(seen);
    }
    // Types the criteria as a user would, over the whole old text.
    static void typeCriteria(QWidget* w, const QString& text) {
        auto* criteria = w->findChild<QLineEdit*>("txtSearchSpec");
        ASSERT_NE(criteria, nullptr);
        criteria->setFocus();
        criteria->selectAll();
        QTest::keyClicks(criteria, text);
    }
    static QPoint rowCentre(QListView* v, int row) { return v->visualRect(v->model()->index(row, 0)).center(); }
};

TEST_F(SearchWindow, CriteriaPanelWithStandardWidgetsThatScreenReadersCanName) {
    startAndDismissSplash();
    openSearch([&](QWidget* w) {
        EXPECT_EQ(w->size(), ui->scale().rect({0, 0, 5415, 3015}).size());
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(192, 192, 192));
        EXPECT_EQ(w->findChild<QLabel*>("lblCriteria")->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        EXPECT_NE(w->findChild<QLineEdit*>("txtSearchSpec"), nullptr);
        for (const char* list : {"dirList", "filList", "lstFoundFiles"})
            EXPECT_NE(w->findChild<QListView*>(list), nullptr) << list;
        EXPECT_TRUE(w->findChild<QWidget*>("Picture1")->isVisible());
        EXPECT_FALSE(w->findChild<QWidget*>("Picture2")->isVisible());
        EXPECT_FALSE(w->findChild<QWidget*>("cmdFetch")->isVisible());
        // Every control a screen reader can reach has a role and a name.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!dlg().findControl(c->objectName().toStdString()) || !c->isVisibleTo(w)) continue;
            if (c->objectName().startsWith("LineAsk")) continue;  // drawing only
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
            ASSERT_NE(a, nullptr) << c->objectName().toStdString();
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << c->objectName().toStdString();
        }
        EXPECT_EQ(QAccessible::queryAccessibleInterface(w->findChild<QLineEdit*>("txtSearchSpec"))->text(QAccessible::Name),
                  "Search criteria");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(w->findChild<QWidget*>("lstFoundFiles"))->role(),
                  QAccessible::List);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(w->findChild<QWidget*>("cmdSearch"))->text(QAccessible::Name),
                  "Search");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(w->findChild<QWidget*>("lblCriteria"))->text(QAccessible::Name),
                  "Search Criteria:");
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(w);
        EXPECT_EQ(top->role(), QAccessible::Dialog);
        EXPECT_EQ(top->text(QAccessible::Name), "File Search");
        ASSERT_TRUE(dlg().dirList.setPath("C:\\WORK"));
        EXPECT_EQ(w->findChild<QListView*>("filList")->model()->rowCount(), 2);
        expectNothingClipped(w);
        save(w->grab().toImage(), "search-criteria.png");
        QTest::mouseClick(w->findChild<QWidget*>("cmdExit"), Qt::LeftButton);
    });
    EXPECT_FALSE(dlg().visible());
}

TEST_F(SearchWindow, ResultsGrowWhileTheWalkRunsAndCancelStopsIt) {
    for (int i = 0; i < 60; ++i) {
        const std::string dir = "C:\\WORK\\TREE\\DIR" + std::to_string(100 + i);
        tree.writeFile(dir + "\\found" + std::to_string(i) + ".txt", "x");
        tree.writeFile(dir + "\\other.dat", "x");
    }
    startAndDismissSplash();
    openSearch([&](QWidget* w) {
        typeCriteria(w, "*.txt");
        ASSERT_TRUE(dlg().dirList.setPath("C:\\WORK\\TREE"));
        auto* found = w->findChild<QListView*>("lstFoundFiles");
        // At a yield of the walk, once results are in: they reach the window
        // while the walk still runs, then Cancel.
        int shownRows = 0;
        QString count, exitText;
        auto* atYield = new QTimer(timers);
        atYield->setInterval(0);
        QObject::connect(atYield, &QTimer::timeout, atYield, [&, atYield] {
            if (!dlg().walking() || dlg().lstFoundFiles.listCount() < 3) return;
            atYield->stop();
            EXPECT_TRUE(QTest::qWaitFor([&] { return found->model()->rowCount() > 0; }));
            shownRows = found->model()->rowCount();
            count = w->findChild<QLabel*>("lblCount")->text();
            exitText = w->findChild<QAbstractButton*>("cmdExit")->text();
            EXPECT_TRUE(w->findChild<QWidget*>("cmdFetch")->isVisible());
            EXPECT_FALSE(w->findChild<QWidget*>("Picture1")->isVisible());
            save(w->grab().toImage(), "search-walking.png");
            QTest::mouseClick(w->findChild<QWidget*>("cmdExit"), Qt::LeftButton);
        });
        atYield->start();
        QTest::mouseClick(w->findChild<QWidget*>("cmdSearch"), Qt::LeftButton);
        EXPECT_GT(shownRows, 0);
        EXPECT_EQ(count, " " + QString::number(shownRows));
        EXPECT_EQ(exitText, "&Cancel");
        // Cancelled: the results so far, and the buttons of the results.
        EXPECT_LT(dlg().lstFoundFiles.listCount(), 60);
        EXPECT_EQ(found->model()->rowCount(), dlg().lstFoundFiles.listCount());
        EXPECT_EQ(w->findChild<QAbstractButton*>("cmdSearch")->text(), "&Reset");
        EXPECT_EQ(w->findChild<QAbstractButton*>("cmdExit")->text(), "&Close");
        expectNothingClipped(w);
        QTest::mouseClick(w->findChild<QWidget*>("cmdExit"), Qt::LeftButton);
    });
}

TEST_F(SearchWindow, TheQuestionPanelSendsTheFileToTheLeftPane) {
    startAndDismissSplash();
    ASSERT_TRUE(main().Dir1.setPath("D:\\BAK"));
    openSearch([&](QWidget* w) {
        typeCriteria(w, "*.TXT");
        ASSERT_TRUE(dlg().dirList.setPath("C:\\WORK"));
        QTest::mouseClick(w->findChild<QWidget*>("cmdSearch"), Qt::LeftButton);
        auto* found = w->findChild<QListView*>("lstFoundFiles");
        ASSERT_EQ(found->model()->rowCount(), 2);
        EXPECT_EQ(found->model()->index(1, 0).data().toString(), "C:\\WORK\\REPORT.TXT");
        QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, rowCentre(found, 1));
        QTest::mouseDClick(found->viewport(), Qt::LeftButton, {}, rowCentre(found, 1));
        QWidget* ask = w->findChild<QWidget*>("PicAsk");
        ASSERT_TRUE(ask->isVisible());
        EXPECT_EQ(ask->parentWidget()->children().last(), ask) << "the question is in front";
        EXPECT_FALSE(w->findChild<QWidget*>("Picture2")->isEnabled());
        EXPECT_FALSE(w->findChild<QWidget*>("cmdSearch")->isEnabled());
        EXPECT_TRUE(w->findChild<QWidget*>("CmdLeftWin")->isEnabled());
        expectNothingClipped(w);
        save(w->grab().toImage(), "search-question.png");
        QTest::mouseClick(w->findChild<QWidget*>("CmdLeftWin"), Qt::LeftButton);
    });
    EXPECT_FALSE(dlg().visible());
    EXPECT_EQ(prefs.PrefFetch, 2);
    EXPECT_EQ(main().Dir1.path(), "C:\\WORK");
    EXPECT_EQ(main().List1Selected.items(), std::vector<std::string>{"REPORT.TXT"});
    auto* files = window(main())->findChild<QListView*>("File1");
    ASSERT_EQ(files->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(files->selectionModel()->selectedRows().front().data().toString(), "REPORT.TXT");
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

// The preferences dialog as File > Preferences opens it: each tab, the
// association editor's panel and the file-open dialog of its browse button,
// with nothing cut off and every control named for a screen reader.
TEST_F(ToolsWindows, PreferencesTabsEditPanelAndFileOpenDialog) {
    tree.writeFile("C:\\APP\\Korvo32.dat", "TXT DOC\r\nC:\\EDIT\\EDIT.EXE\r\nBMP PCX GIF\r\nC:\\PAINT\\PAINT.EXE\r\n");
    tree.writeFile("C:\\tool", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(tree.hostPath("C:\\tool").c_str(), 0755), 0);
    startAndDismissSplash();
    auto dialog = [&]() -> frmPreferences& { return app->preferences().get(); };
    bool seen = false, seenOpen = false;
    whenModal(
        [&](QWidget* w) {
            seen = true;
            EXPECT_EQ(w->windowTitle(), "Preferences");
            EXPECT_EQ(w->size(), ui->scale().rect({0, 0, 4695, 3525}).size());
            auto* tabs = w->findChild<QTabBar*>("tabs");
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(QFontInfo(tabs->font()).family(), "DejaVu Sans") << "the dialog's font, not a condensed one";
            EXPECT_TRUE(tabs->font().bold());
            EXPECT_DOUBLE_EQ(tabs->font().pointSizeF(), 8.25);
            const char* shots[] = {"prefs-showing.png", "prefs-query.png", "prefs-associations.png", "prefs-other.png"};
            for (int i = 0; i < 4; ++i) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                EXPECT_EQ(dialog().SSTabPrefs.currentTab(), i);
                EXPECT_LE(tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)), tabs->tabRect(i).width()) << i;
                expectNothingClipped(w);
                save(w->grab().toImage(), shots[i]);
            }
            expectAccessible(w, {
                                    {"TxtMusicFile", QAccessible::EditableText, "Music file", false, false},
                                    {"cmdBrowse", QAccessible::Button, "Browse for a MIDI file", false, false},
                                    {"OptFetch_2", QAccessible::RadioButton, "Query", true},
                                    {"ChkEnableDblClickActions", QAccessible::CheckBox, "Enable doubleclick actions", true},
                                    {"cmdOk", QAccessible::Button, "OK"},
                                });

            // A click in one list selects the same row in the other; so do the arrow keys.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            auto* ext = w->findChild<QListView*>("ListExt");
            auto* path = w->findChild<QListView*>("ListPath");
            ASSERT_TRUE(ext && path);
            QTest::mouseClick(path->viewport(), Qt::LeftButton, {}, path->visualRect(path->model()->index(1, 0)).center());
            EXPECT_EQ(dialog().ListExt.listIndex(), 1);
            EXPECT_EQ(ext->currentIndex().row(), 1);
            ext->setFocus();
            QTest::keyClick(ext, Qt::Key_Up);
            EXPECT_EQ(dialog().ListPath.listIndex(), 0);
            EXPECT_EQ(path->currentIndex().row(), 0);
            expectAccessible(w, {
                                    {"ListExt", QAccessible::List, "Extensions"},
                                    {"ListPath", QAccessible::List, "Full association path"},
                                    {"cmdRemove", QAccessible::Button, "Remove"},
                                });

            // Edit opens the panel over the lists.
            QTest::mouseClick(w->findChild<QWidget*>("cmdEdit"), Qt::LeftButton);
            auto* txtExt = w->findChild<QLineEdit*>("TxtExt");
            ASSERT_NE(txtExt, nullptr);
            ASSERT_TRUE(txtExt->isVisible());
            EXPECT_EQ(txtExt->text(), "TXT DOC");
            EXPECT_FALSE(ext->isEnabled()) << "covered by the panel";
            expectNothingClipped(w);
            save(w->grab().toImage(), "prefs-edit-panel.png");
            expectAccessible(w, {
                                    {"TxtExt", QAccessible::EditableText, "Extensions"},
                                    {"TxtPath", QAccessible::EditableText, "Full association path"},
                                    {"cmdAssBrowse", QAccessible::Button, "Browse for a program"},
                                    {"FrameEditAss", QAccessible::Grouping, "Edit"},
                                });

            // The browse button's file-open dialog, over the preferences dialog.
            whenModal(
                [&](QWidget* o) {
                    seenOpen = true;
                    EXPECT_EQ(o->windowTitle(), "Select association");
                    EXPECT_EQ(o->size(), ui->scale().rect({0, 0, 6765, 3540}).size());
                    auto* files = o->findChild<QListView*>("File1");
                    ASSERT_NE(files, nullptr);
                    ASSERT_EQ(files->model()->rowCount(), 1) << "the program with an execute bit";
                    EXPECT_EQ(files->model()->index(0, 0).data().toString(), "tool");
                    expectNothingClipped(o);
                    save(o->grab().toImage(), "fileopen.png");
                    expectAccessible(o, {
                                            {"txtFileName", QAccessible::EditableText, "File name"},
                                            {"File1", QAccessible::List, "Files"},
                                            {"Dir1", QAccessible::List, "Folders"},
                                            {"Drive1", QAccessible::ComboBox, "Drives:"},
                                            {"cmbFilter", QAccessible::ComboBox, "List files of type:"},
                                            {"cmdOK", QAccessible::Button, "OK"},
                                        });
                    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                                      files->visualRect(files->model()->index(0, 0)).center());
                    QTest::mouseClick(o->findChild<QWidget*>("cmdOK"), Qt::LeftButton);
                },
                "frmFileOpen");
            QTest::mouseClick(w->findChild<QWidget*>("cmdAssBrowse"), Qt::LeftButton);
            EXPECT_TRUE(seenOpen);
            EXPECT_EQ(dialog().TxtPath.text(), "C:\\tool");

            // Enter in the panel's box is the panel's OK.
            txtExt->setFocus();
            QTest::keyClick(txtExt, Qt::Key_End);
            QTest::keyClicks(txtExt, " RTF");
            QTest::keyClick(txtExt, Qt::Key_Return);
            EXPECT_FALSE(txtExt->isVisible());
            EXPECT_TRUE(ext->isEnabled());
            QTest::mouseClick(w->findChild<QWidget*>("cmdOk"), Qt::LeftButton);
        },
        "frmPreferences");
    window(main())->findChild<QAction*>("mnuFileItem_4")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(app->preferences().current()->visible());
    EXPECT_EQ(tree.readFile("C:\\APP\\Korvo32.dat"),
              "TXT DOC RTF\r\nC:\\tool\r\nBMP PCX GIF\r\nC:\\PAINT\\PAINT.EXE\r\n");
}

}  // namespace
}  // namespace k32::test
