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
#include <QPushButton>
#include <QSet>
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
#include "qt/clipping.h"
#include "qt/qtapp.h"
#include "qt/qtplatform.h"
#include "qt/toolsfixture.h"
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

// What a screen reader is told of a control: its role, its name and, for a
// box, whether it is ticked; and whether it can be used.
struct Accessible {
    const char* object;
    QAccessible::Role role;
    const char* name;
    // Defaults suit an enabled control that is not ticked, so most entries leave both flags out.
    // Given by position, {"LblPack", ..., false, false} means unticked and disabled.
    bool checked = false;
    bool enabled = true;
};

// Looks each control up by object name and compares what Qt's accessibility layer reports with the
// entry. A failed ASSERT returns from this helper alone: the rest of the list goes unchecked, but
// the calling test carries on.
void expectAccessible(QWidget* top, std::initializer_list<Accessible> controls) {
    for (const Accessible& a : controls) {
        SCOPED_TRACE(a.object);
        // findChild searches the whole tree below top and finds hidden widgets too, so a control
        // on a page that is not shown can be listed as well.
        auto* w = top->findChild<QWidget*>(a.object);
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), a.role);
        if (a.role == QAccessible::ComboBox) {
            // A combo box reads out its entry and is named by the label that labels it.
            QStringList labels;
            // relations() gives pairs of an interface and its relation to the combo box; the
            // filter keeps those that act as its label.
            for (const auto& [label, relation] : iface->relations(QAccessible::Label))
                labels << label->text(QAccessible::Name);
            // The list is compared whole, so a combo box with no label fails, and so does one with
            // two.
            EXPECT_EQ(labels, QStringList{a.name});
        } else {
            EXPECT_EQ(iface->text(QAccessible::Name), a.name);
        }
        // For a control that cannot be ticked, such as a label or a list, the state bit is clear
        // and matches the default of false.
        EXPECT_EQ(bool(iface->state().checked), a.checked);
        EXPECT_EQ(!iface->state().disabled, a.enabled);
    }
}

// Follows the start in two steps: after start() the splash is up and the main window exists but is
// hidden, and Return on the splash swaps them. The hidden state has to be checked before the key
// is sent.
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
    // The layout's figures go through the renderer's own scale, so the expected size follows the
    // scale in use instead of being fixed in pixels.
    EXPECT_EQ(box->size(), ui->scale().rect({0, 0, 6660, 3135}).size());
    expectNothingClipped(box);
    save(box->grab().toImage(), "about.png");

    // keyClick delivers the key before it returns, so the visibility of both windows can be
    // checked straight after it without a wait.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    ASSERT_TRUE(window(main())->isVisible());
}

// Compares the frame's rectangle, not the client area's, with the middle of the screen. A window
// centred on its client area alone would sit too low by half the height of the menu bar and the
// title.
TEST_F(ToolsWindows, TheMainWindowIsCentredOnItsWholeSizeMenuBarAndFrameIncluded) {
    startAndDismissSplash();
    QWidget* top = window(main());
    const QRect whole = top->frameGeometry();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The menu bar and the frame come on top of the client area.
    ASSERT_GT(whole.height(), ui->scale().px(main().height()) + top->findChild<QMenuBar*>("menuBar")->height() - 1);
    // Half of an odd difference is cut to a whole pixel: a screen 800 high and a window 451 high
    // give 349 / 2 = 174, where the exact middle is 174.5. The tolerance of 1 takes either
    // rounding.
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
    // Activation comes from the window system some time after the request, so each change of the
    // active window is waited for before the next step relies on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    top->findChild<QAction*>("mnuHelpItem_0")->trigger();
    QWidget* box = window(app->about().get());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    // Set while the About box is the active window, so that the arrow found below can be put down
    // to the main window's activation and not to something that ran earlier.
    main().setMousePointer(MousePointer::Hourglass);
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    EXPECT_EQ(main().mousePointer(), MousePointer::Default);

    // A box over the main window, as a command's confirmation while the hourglass is up.
    main().setMousePointer(MousePointer::Hourglass);
    // The answer has to be arranged before msgBox is called, because msgBox returns only when the
    // box has been closed; the Return key then picks OK, which is the IdOk expected.
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_EQ(ui->msgBox("Delete: NOTES.TXT\r\rAre you sure?", MbOkCancel | MbQuestion, "Delete"), IdOk);
    top->activateWindow();  // the focus back from the box, as a window manager gives it
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    // Lets events still in the queue run first. Without this, an activation that wrongly reset the
    // pointer could arrive after the check and go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(main().mousePointer(), MousePointer::Hourglass);
}

// Opens the four menus one after another, pastes each over a picture of the window, and measures
// whether its captions and shortcuts fit.
TEST_F(ToolsWindows, MainWindowWithItsMenuBarAndEachMenuOpened) {
    startAndDismissSplash();
    QWidget* top = window(main());
    auto* bar = top->findChild<QMenuBar*>("menuBar");
    ASSERT_NE(bar, nullptr);
    // Stops the test here if the count is different, since the loop below indexes the bar's
    // actions and the file names from 0 to 3.
    ASSERT_EQ(bar->actions().size(), 4);
    save(top->grab().toImage(), "main.png");

    const char* files[] = {"menu-file.png", "menu-left.png", "menu-right.png", "menu-help.png"};
    for (int i = 0; i < 4; ++i) {
        QMenu* menu = bar->actions()[i]->menu();
        ASSERT_NE(menu, nullptr);
        // The action's rectangle is in the menu bar's coordinates, so its lower left corner is
        // taken first to the window and then to the screen, which is what popup() expects.
        const QPoint at = top->mapToGlobal(bar->mapTo(top, bar->actionGeometry(bar->actions()[i]).bottomLeft()));
        // popup() returns at once, unlike exec(), so the test can go on to photograph and measure
        // the menu while it is open.
        menu->popup(at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // The menu drawn over the window, where it opened.
        QImage shot = top->grab().toImage();
        const QImage popup = menu->grab().toImage();
        // Taken from where the menu really is and not from the point asked for, because Qt may
        // shift a popup to keep it on the screen.
        const QPoint offset = menu->pos() - top->mapToGlobal(QPoint(0, 0));
        // Large enough for both pictures when the menu sticks out of the window: a 600 by 400
        // window with a 150 by 450 menu at offset (500, 20) needs 650 by 470.
        QImage canvas(std::max(shot.width(), offset.x() + popup.width()),
                      std::max(shot.height(), offset.y() + popup.height()), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, and the corners that neither picture covers would
        // otherwise show them.
        canvas.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the canvas before
            // the canvas is saved.
            QPainter p(&canvas);
            p.drawImage(0, 0, shot);
            p.drawImage(offset, popup);
        }
        save(canvas, files[i]);
        // Each item's caption and shortcut have room in the menu.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QRect r = menu->actionGeometry(a);
            // The four blanks stand for the least gap between caption and shortcut. An item
            // without a shortcut adds an empty text there, so its caption still has to fit with
            // the gap.
            const int need = menu->fontMetrics().horizontalAdvance(withoutMnemonic(a->text()) + "    " +
                                                                   a->shortcut().toString(QKeySequence::NativeText));
            EXPECT_LE(need, r.width()) << a->objectName().toStdString();
        }
        // Closed before the next one opens, so that the next picture of the window is taken with
        // no menu left up.
        menu->hide();
    }
    // The captions come through with their blanks.
    EXPECT_EQ(top->findChild<QAction*>("mnuLeftItem_7")->text(), "Pack  ");
    EXPECT_EQ(top->findChild<QAction*>("mnuLeftItem_0")->text(), "Copy  >");
    EXPECT_FALSE(top->findChild<QAction*>("mnuFileItem_0")->isEnabled());
}

// The main window as a screen reader and the keyboard meet it: each control
// named for its pane and what it does, Tab through it in reading order, and a
// command pressed from the keyboard alone.
TEST_F(ToolsWindows, MainWindowNamesEveryControlTabsInReadingOrderAndRunsCommandsFromTheKeys) {
    startAndDismissSplash();
    QWidget* top = window(main());
    expectAccessible(top, {
                              {"Drive1", QAccessible::ComboBox, "Left pane drive"},
                              {"cmbFile1Pattern", QAccessible::ComboBox, "Left pane file pattern"},
                              {"Dir1", QAccessible::List, "Left pane directories"},
                              {"File1", QAccessible::List, "Left pane files"},
                              {"Drive2", QAccessible::ComboBox, "Right pane drive"},
                              {"cmbFile2Pattern", QAccessible::ComboBox, "Right pane file pattern"},
                              {"Dir2", QAccessible::List, "Right pane directories"},
                              {"File2", QAccessible::List, "Right pane files"},
                              {"cmdCopy_0", QAccessible::Button, "Copy to the right pane"},
                              {"cmdCopy_1", QAccessible::Button, "Copy to the left pane"},
                              {"cmdMove_1", QAccessible::Button, "Move to the left pane"},
                              {"cmdDelete_0", QAccessible::Button, "Delete in the left pane"},
                              {"cmdFileInfo_1", QAccessible::Button, "File information in the right pane"},
                              {"cmdPack_0", QAccessible::Button, "Pack in the left pane"},
                              {"cmdMakeDir_1", QAccessible::Button, "Create a directory in the right pane"},
                              {"cmdCopyDir_0", QAccessible::Button, "Copy the directory to the right pane"},
                              {"cmdRenameDir_1", QAccessible::Button, "Rename the directory in the right pane"},
                              {"cmdExit", QAccessible::Button, "Exit"},
                              {"ImgLogo", QAccessible::Graphic, "Korvo32 logo"},
                              {"LblCopy", QAccessible::StaticText, "Copy"},
                              {"LblPack", QAccessible::StaticText, "Pack", false, false},
                              {"LblDeleteDir", QAccessible::StaticText, "Delete", false, false},
                          });
    // The summary lines are read as their text, and say whose they are.
    for (const char* line : {"LblDirInfo1", "LblDirInfo2"}) {
        // These two are checked apart from the table because their text depends on the directory
        // shown; a word they have in common is looked for instead of the whole line.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(top->findChild<QWidget*>(line));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::StaticText) << line;
        EXPECT_TRUE(a->text(QAccessible::Name).contains("subdirectories")) << line;
    }
    // The name is taken up by the summary text itself, so the pane it belongs to is given in the
    // description.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(top->findChild<QWidget*>("LblDirInfo2"))->text(QAccessible::Description),
              "Right pane summary");
    // No two buttons sound alike.
    QStringList names;
    for (QPushButton* b : top->findChildren<QPushButton*>())
        names << QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
    // Fourteen commands with a button for each pane make 28, and Exit makes 29. A button added to
    // the window has to be counted here and placed in the Tab order below.
    ASSERT_EQ(names.size(), 29);
    // The set drops duplicates, so two buttons with the same name make it smaller than the list;
    // the joined names are printed to show which.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(", ").toStdString();

    // Tab: the left pane from the top, the centre column row by row, the right pane, round again.
    std::vector<std::string> expected = {"Drive1", "cmbFile1Pattern", "Dir1", "File1"};
    for (const char* row : {"cmdCopy", "cmdMove", "cmdDelete", "cmdRename", "cmdRun", "cmdView", "cmdFileInfo",
                            "cmdPack", "cmdUnpack", "cmdMakeDir", "cmdCopyDir", "cmdMoveDir", "cmdDelDir",
                            "cmdRenameDir"})
        for (const char* side : {"_0", "_1"}) expected.push_back(std::string(row) + side);
    // Drive1 stands at the end a second time to prove that Tab wraps round. With 4 names before
    // the buttons, 28 for the buttons and these 6, the list has 38 entries.
    for (const char* name : {"cmdExit", "Drive2", "cmbFile2Pattern", "Dir2", "File2", "Drive1"}) expected.push_back(name);
    // The control that holds the focus (an editable combo box's text field is the combo box's).
    auto focused = [] {
        // Climbs from the widget with the focus to the nearest one that has an object name, which
        // is how a nameless inner field is counted as its control. With no focus at all it gives
        // "(none)", so the comparison fails with a readable text.
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty()) w = w->parentWidget();
        return w ? w->objectName().toStdString() : std::string("(none)");
    };
    top->findChild<QWidget*>("Drive1")->setFocus(Qt::TabFocusReason);
    // The starting control is recorded without a key press, so the loop starts at 1 and presses
    // Tab 37 times for the 38 entries.
    std::vector<std::string> order{focused()};
    for (size_t i = 1; i < expected.size(); ++i) {
        // The focus widget is asked for anew on each round, since the key has to go to the control
        // that the previous Tab reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(focused());
    }
    EXPECT_EQ(order, expected);

    // Every file of the left pane tagged from its menu's key, then the Copy
    // button reached with Tab and pressed with the space bar.
    QTest::keyClick(top, Qt::Key_F11);
    // Both files of the directory have to be tagged before Copy is pressed, since the command
    // works on the tagged ones.
    ASSERT_EQ(main().List1Selected.listCount(), 2);
    // The focus is put back on File1 because the order proved above has cmdCopy_0 as its next
    // stop; one Tab is then enough.
    top->findChild<QWidget*>("File1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focused(), "cmdCopy_0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The keys took effect if the file's content has arrived in the other pane's directory; the
    // button itself reports nothing to the test.
    EXPECT_EQ(tree.readFile("D:\\BAK\\notes.txt"), "notes");
}

// Selects one file, gives it known attributes, and opens the dialog from the pane's button.
// Selection and attributes have to be in place before the click, because the checks run while the
// dialog is open.
TEST_F(ToolsWindows, FileInformationDialog) {
    startAndDismissSplash();
    // REPORT.TXT selected in the left pane, as a click there would leave it.
    ASSERT_EQ(main().File1.list(1), "REPORT.TXT");
    // One flag for each row: row 0 is left out and row 1, REPORT.TXT, is selected. The list's
    // count of 1 below depends on that.
    main().File1.setSelection({0, 1});
    // Setting the selection from code sends no mouse event, so the release that ends a real click
    // is called by hand before the tagged list is looked at.
    main().File1.mouseUp();
    ASSERT_EQ(main().List1Selected.listCount(), 1);
    ASSERT_TRUE(fs->setAttr("C:\\WORK\\REPORT.TXT", AttrReadOnly | AttrArchive).ok());

    bool seen = false;
    // The callback runs inside the click() further down, while the dialog is modal. It has to
    // close the dialog itself, or click() would not return; capturing the test's locals by
    // reference works for the same reason.
    whenModal([&](QWidget* w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), "FileInfo");
        EXPECT_EQ(w->size(), ui->scale().rect({0, 0, 5280, 2595}).size());
        auto* ro = w->findChild<QCheckBox*>("chkReadOnly");
        ASSERT_NE(ro, nullptr);
        // Read-only was set on the file and hidden was not, so the pair of boxes shows that
        // attributes are told apart and not just all ticked.
        EXPECT_TRUE(ro->isChecked());
        EXPECT_FALSE(w->findChild<QCheckBox*>("ChkHidden")->isChecked());
        EXPECT_EQ(w->findChild<QLabel*>("LblSizeTxt")->text(), "1048576 bytes");
        expectNothingClipped(w);
        save(w->grab().toImage(), "fileinfo.png");
        QTest::mouseClick(w->findChild<QWidget*>("cmdCancel"), Qt::LeftButton);
    });
    main().cmdFileInfo[0].click();
    // Without this flag the test would pass when no dialog opened at all, since the checks inside
    // the callback would simply not have run.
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
        // The figure depends on the drive, so the check is limited to the unit at the end.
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
        // The dialog is modal, so trigger() below returns only after it closes. That makes
        // `inside` responsible for closing it on every path, and keeps `seen` alive for as long as
        // the callback can use it.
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
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with the
        // old criteria.
        auto* criteria = w->findChild<QLineEdit*>("txtSearchSpec");
        ASSERT_NE(criteria, nullptr);
        criteria->setFocus();
        // With the old text selected, the first typed character replaces it; otherwise the new
        // criteria would be mixed into what was there.
        criteria->selectAll();
        QTest::keyClicks(criteria, text);
    }
    // The point is in the coordinates of the list's viewport, so clicks that use it have to be
    // sent to viewport() and not to the list.
    static QPoint rowCentre(QListView* v, int row) { return v->visualRect(v->model()->index(row, 0)).center(); }
};

// Checks the dialog in its first state: the criteria panel is up, the results panel and the fetch
// button are hidden. Hidden controls are left out of the naming check for that reason.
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
            // Qt adds helper widgets of its own, such as viewports and scroll bars. Asking the
            // form for the object name leaves those out, and the second condition leaves out what
            // is hidden at the moment.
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
        // Setting the directory list's path from code has to refill the file list; its two rows
        // are the files of C:\WORK.
        EXPECT_EQ(w->findChild<QListView*>("filList")->model()->rowCount(), 2);
        expectNothingClipped(w);
        save(w->grab().toImage(), "search-criteria.png");
        QTest::mouseClick(w->findChild<QWidget*>("cmdExit"), Qt::LeftButton);
    });
    EXPECT_FALSE(dlg().visible());
}

// Stops a search halfway. A timer steps in while the walk is letting events through, notes what
// the window shows, and presses Cancel; the values it noted are compared after the walk has
// returned.
TEST_F(SearchWindow, ResultsGrowWhileTheWalkRunsAndCancelStopsIt) {
    // Sixty directories, DIR100 to DIR159, hold one match and one other file each. A complete walk
    // would therefore find 60, and any smaller number shows that it was stopped.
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
        // With an interval of 0 the timer fires whenever events are processed, which during the
        // search means at a yield of the walk.
        auto* atYield = new QTimer(timers);
        atYield->setInterval(0);
        QObject::connect(atYield, &QTimer::timeout, atYield, [&, atYield] {
            // Ticks before the walk, or before three results are in, do nothing and leave the
            // timer running for another try.
            if (!dlg().walking() || dlg().lstFoundFiles.listCount() < 3) return;
            // Stopped first, because the wait below processes events and the timer would otherwise
            // call this same function again from inside it.
            atYield->stop();
            // The form's list can be ahead of the rows that the Qt list shows, so the test waits
            // for the view to catch up before it reads the row count.
            EXPECT_TRUE(QTest::qWaitFor([&] { return found->model()->rowCount() > 0; }));
            // Rows, count and caption are noted here and compared later, since by the time the
            // search click returns the window has changed to its finished state.
            shownRows = found->model()->rowCount();
            count = w->findChild<QLabel*>("lblCount")->text();
            exitText = w->findChild<QAbstractButton*>("cmdExit")->text();
            EXPECT_TRUE(w->findChild<QWidget*>("cmdFetch")->isVisible());
            EXPECT_FALSE(w->findChild<QWidget*>("Picture1")->isVisible());
            save(w->grab().toImage(), "search-walking.png");
            // This click arrives inside the walk. It asks for a stop, and the walk ends after the
            // timer's function has returned to it.
            QTest::mouseClick(w->findChild<QWidget*>("cmdExit"), Qt::LeftButton);
        });
        // The timer has to be running before Search is clicked, because that click returns only
        // when the walk is over.
        atYield->start();
        QTest::mouseClick(w->findChild<QWidget*>("cmdSearch"), Qt::LeftButton);
        // Still 0 if the timer did not find the walk running with enough results, so this also
        // proves that the step in the middle took place.
        EXPECT_GT(shownRows, 0);
        // The label puts a blank before the number: with 3 rows it reads " 3".
        EXPECT_EQ(count, " " + QString::number(shownRows));
        EXPECT_EQ(exitText, "&Cancel");
        // Cancelled: the results so far, and the buttons of the results.
        EXPECT_LT(dlg().lstFoundFiles.listCount(), 60);
        EXPECT_EQ(found->model()->rowCount(), dlg().lstFoundFiles.listCount());
        EXPECT_EQ(w->findChild<QAbstractButton*>("cmdSearch")->text(), "&Reset");
        EXPECT_EQ(w->findChild<QAbstractButton*>("cmdExit")->text(), "&Close");
        expectNothingClipped(w);
        // The same button that cancelled the walk now closes the dialog, as its caption just
        // confirmed, and lets openSearch return.
        QTest::mouseClick(w->findChild<QWidget*>("cmdExit"), Qt::LeftButton);
    });
}

// Goes from a found file through the question panel to the main window, which has to end up in the
// file's directory with that file tagged.
TEST_F(SearchWindow, TheQuestionPanelSendsTheFileToTheLeftPane) {
    startAndDismissSplash();
    // The left pane is moved away first. If it stood in C:\WORK already, finding it there at the
    // end would prove nothing.
    ASSERT_TRUE(main().Dir1.setPath("D:\\BAK"));
    openSearch([&](QWidget* w) {
        typeCriteria(w, "*.TXT");
        ASSERT_TRUE(dlg().dirList.setPath("C:\\WORK"));
        QTest::mouseClick(w->findChild<QWidget*>("cmdSearch"), Qt::LeftButton);
        auto* found = w->findChild<QListView*>("lstFoundFiles");
        ASSERT_EQ(found->model()->rowCount(), 2);
        EXPECT_EQ(found->model()->index(1, 0).data().toString(), "C:\\WORK\\REPORT.TXT");
        // The single click makes the row current, as the first half of a user's double click
        // would; the double click then brings up the question.
        QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, rowCentre(found, 1));
        QTest::mouseDClick(found->viewport(), Qt::LeftButton, {}, rowCentre(found, 1));
        QWidget* ask = w->findChild<QWidget*>("PicAsk");
        ASSERT_TRUE(ask->isVisible());
        // To a screen reader the question is a named pane holding its frame; its border lines are drawing only.
        QAccessibleInterface* askFace = QAccessible::queryAccessibleInterface(ask);
        EXPECT_EQ(askFace->role(), QAccessible::Pane);
        EXPECT_EQ(askFace->text(QAccessible::Name), "Where to fetch");
        // The border lines are children of the panel too, so a count of exactly one shows that
        // they are kept from the screen reader.
        ASSERT_EQ(askFace->childCount(), 1);
        EXPECT_EQ(askFace->child(0)->object(), w->findChild<QWidget*>("FrameFetch"));
        // Qt keeps a widget's children in stacking order with the topmost last.
        EXPECT_EQ(ask->parentWidget()->children().last(), ask) << "the question is in front";
        // While the question is open, the results behind it and the search button are disabled;
        // the answer buttons have to stay usable or the dialog could not be left this way.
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
    // The tagged list above is the program's record. The selection in the Qt list is checked as
    // well, because the user would see a mismatch between the two.
    auto* files = window(main())->findChild<QListView*>("File1");
    ASSERT_EQ(files->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(files->selectionModel()->selectedRows().front().data().toString(), "REPORT.TXT");
}

// From the menu the box is not modal, so trigger() returns with it still open and the test can
// work on it directly, without whenModal.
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
    // Lines go in pairs, extensions and then their program. The file is written before the program
    // starts so that the dialog finds both associations.
    tree.writeFile("C:\\APP\\Korvo32.dat", "TXT DOC\r\nC:\\EDIT\\EDIT.EXE\r\nBMP PCX GIF\r\nC:\\PAINT\\PAINT.EXE\r\n");
    tree.writeFile("C:\\tool", "#!/bin/sh\n");
    // The mode is set on the real file behind the drive path. The execute bit is what makes it
    // appear in the file-open dialog later on.
    ASSERT_EQ(::chmod(tree.hostPath("C:\\tool").c_str(), 0755), 0);
    startAndDismissSplash();
    // A function and not a stored reference: get() is called at each use, at a time when the
    // dialog is open, and not here before the program has opened it.
    auto dialog = [&]() -> frmPreferences& { return app->preferences().get(); };
    bool seen = false, seenOpen = false;
    // The name passed at the end says which dialog the callback is for; it matters here because a
    // second modal dialog opens over this one. The steps inside build on one another and have to
    // keep their order.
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
                // A tab whose caption is wider than the tab itself would be shown shortened, so
                // the text's width is measured against it.
                EXPECT_LE(tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)), tabs->tabRect(i).width()) << i;
                expectNothingClipped(w);
                save(w->grab().toImage(), shots[i]);
            }
            // Tab from the tabs goes through the page shown, then to Cancel and OK:
            // the focus chain Tab follows, as far as it takes controls shown now.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
            std::vector<std::string> order;
            // The focus chain is a ring, so the walk ends on coming back to the tab bar. The chain
            // also holds controls of other pages, which the conditions below filter out.
            for (QWidget* next = tabs->nextInFocusChain(); next && next != tabs; next = next->nextInFocusChain())
                if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(w) && next->isEnabled() &&
                    !next->objectName().isEmpty())
                    order.push_back(next->objectName().toStdString());
            const std::vector<std::string> showing = {"chkReadOnly", "chkHidden", "chkSystem", "ChkChangingDir",
                                                      "chkSelectingFiles", "OptStartupDir_0", "OptStartupDir_1",
                                                      "cmdCancel", "cmdOk"};
            EXPECT_EQ(order, showing);
            // Some of these are not on the page shown, OptFetch_2 for one; they can be checked all
            // the same, as the lookup does not ask for visibility.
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
            // Both layers are compared: the form's list index, which the program uses, and the
            // current row of the Qt list, which the user sees.
            EXPECT_EQ(dialog().ListExt.listIndex(), 1);
            EXPECT_EQ(ext->currentIndex().row(), 1);
            ext->setFocus();
            // Up takes the lists from row 1 back to row 0. The edit below depends on it, as it
            // expects the first association, "TXT DOC".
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
                    // One row shows that the filter works on the execute bit and not on an
                    // extension, which this file does not have.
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
                    // OK takes the row selected just before, and closes this dialog so that the
                    // browse click can return to the preferences.
                    QTest::mouseClick(o->findChild<QWidget*>("cmdOK"), Qt::LeftButton);
                },
                "frmFileOpen");
            QTest::mouseClick(w->findChild<QWidget*>("cmdAssBrowse"), Qt::LeftButton);
            EXPECT_TRUE(seenOpen);
            EXPECT_EQ(dialog().TxtPath.text(), "C:\\tool");

            // Enter in the panel's box is the panel's OK.
            txtExt->setFocus();
            // End moves the cursor behind the text and drops any selection, so the typed " RTF" is
            // added to "TXT DOC" and does not replace it.
            QTest::keyClick(txtExt, Qt::Key_End);
            QTest::keyClicks(txtExt, " RTF");
            QTest::keyClick(txtExt, Qt::Key_Return);
            // Return closed the panel but not the dialog, whose lists are usable again; the
            // dialog's own OK is still needed to save.
            EXPECT_FALSE(txtExt->isVisible());
            EXPECT_TRUE(ext->isEnabled());
            QTest::mouseClick(w->findChild<QWidget*>("cmdOk"), Qt::LeftButton);
        },
        "frmPreferences");
    window(main())->findChild<QAction*>("mnuFileItem_4")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(app->preferences().current()->visible());
    // The edited pair has its new extensions and program in the same place, and the second pair is
    // written back unchanged, with the same line ends.
    EXPECT_EQ(tree.readFile("C:\\APP\\Korvo32.dat"),
              "TXT DOC RTF\r\nC:\\tool\r\nBMP PCX GIF\r\nC:\\PAINT\\PAINT.EXE\r\n");
}

}  // namespace
}  // namespace k32::test
