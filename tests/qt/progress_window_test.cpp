// The progress window as the Qt window services show it: modal over the main
// window with its texts, bar and Cancel; Cancel, Escape and the close control
// taken without closing it; a box putting it aside and bringing it back; the
// hourglass left on the busy window; the widest texts unclipped. (A walk of
// the main window that yields to it is in mainwin_window_test.cpp.)

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/controls/form.h"
#include "platform/qt/qtui.h"
#include "qt/clipping.h"
#include "qt/progresstexts.h"
#include "qt/qtapp.h"
#include "support/windowpoll.h"

namespace k32::test {
namespace {

// The baseline report of these tests: 1,024 of 4,096 bytes is a quarter, which is the 250 permille
// on the bar. A test that needs another state takes this one and changes single fields.
Progress copying() {
    Progress p;
    p.title = "Copying";
    p.file = "C:\\WORK\\NOTES.TXT";
    p.files = "3 of 10 files";
    p.bytes = "1,024 of 4,096 bytes";
    p.permille = 250;
    return p;
}

// Each test gets its own renderer and a shown main form, because the progress window is centred
// over that form and steps aside for its boxes. The test opens the progress window itself, so
// progress() is null at the start.
class ProgressWindowTest : public ::testing::Test {
protected:
    // The QApplication has to exist before the first widget. gtest's ASSERT macros cannot be used
    // in a constructor, so a window that fails to appear is recorded here and the test body still
    // runs.
    ProgressWindowTest() {
        qtApp();
        ui = std::make_unique<QtUi>();
        ui->show(form);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ui->window(form)));
    }
    // Runs after a failed ASSERT too, when a progress window may still be up; closeProgress does
    // nothing if there is none. The form is unloaded while the renderer that holds its window
    // still exists.
    ~ProgressWindowTest() override {
        delete timers;
        ui->closeProgress();
        ui->unload(form);
        ui.reset();
    }

    QWidget* progress() const { return ui->progressWindow(); }
    template <class W = QWidget>
    W* part(const char* name) const {
        // A missing part is recorded by name and comes back as null, since ASSERT cannot leave a
        // function that returns a value.
        W* w = progress() ? progress()->findChild<W*>(name) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    Form form{"frmTest", "Main", 7000, 5000};
    std::unique_ptr<QtUi> ui;
    QObject* timers = new QObject;
};

TEST_F(ProgressWindowTest, OpensModalOverTheMainWindowWithItsTextsAndComesUpToDate) {
    ui->showProgress(copying());
    ASSERT_NE(progress(), nullptr);
    EXPECT_TRUE(progress()->isVisible());
    EXPECT_EQ(progress()->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(progress()->windowTitle(), "Copying");
    EXPECT_EQ(part<QLabel>("file")->text(), "C:\\WORK\\NOTES.TXT");
    EXPECT_EQ(part<QLabel>("files")->text(), "3 of 10 files");
    EXPECT_EQ(part<QLabel>("bytes")->text(), "1,024 of 4,096 bytes");
    EXPECT_TRUE(part("bytes")->isVisible());
    EXPECT_EQ(part<QProgressBar>("bar")->value(), 250);
    EXPECT_EQ(part<QPushButton>("cancel")->text(), "Cancel");
    const QPoint mainCentre = ui->window(form)->frameGeometry().center();
    // Two pixels of slack in all, one for each axis, since halving an odd width or height rounds.
    EXPECT_LE((progress()->frameGeometry().center() - mainCentre).manhattanLength(), 2) << "centred over the main window";

    // A screen reader hears a dialog named as its title, and every part of it.
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(progress());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), "Copying");
    for (const char* name : {"file", "files", "bytes", "bar", "cancel"}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(part(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << name;
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(part("bar"))->role(), QAccessible::ProgressBar);

    // Kept to show that a second report reuses the open window instead of building another.
    QWidget* first = progress();
    Progress later = copying();
    later.title = "Deleting";
    later.file = "C:\\WORK\\B.TXT";
    later.files = "4 of 10 files";
    // With no bytes text the label is hidden, not left showing the previous totals.
    later.bytes.clear();
    later.permille = 300;
    ui->showProgress(later);
    EXPECT_EQ(progress(), first) << "the same window, brought up to date";
    EXPECT_EQ(progress()->windowTitle(), "Deleting");
    EXPECT_EQ(part<QLabel>("file")->text(), "C:\\WORK\\B.TXT");
    EXPECT_EQ(part<QLabel>("files")->text(), "4 of 10 files");
    EXPECT_FALSE(part("bytes")->isVisible()) << "a command that moves no data shows no bytes";
    EXPECT_EQ(part<QProgressBar>("bar")->value(), 300);

    ui->closeProgress();
    EXPECT_EQ(progress(), nullptr);
    ui->closeProgress();  // none open: nothing happens
}

TEST_F(ProgressWindowTest, ALongNameLosesItsMiddleOnTheScreenButNotForAScreenReader) {
    Progress p = copying();
    // 133 characters: three directories of 40 and a short file name, so the label has to shorten
    // it. The checks want both ends kept, the drive and the file name, around a U+2026 ellipsis.
    p.file = "C:\\" + std::string(40, 'A') + "\\" + std::string(40, 'B') + "\\" + std::string(40, 'C') + "\\END.TXT";
    ui->showProgress(p);
    auto* file = part<QLabel>("file");
    ASSERT_NE(file, nullptr);
    const QString shown = file->text();
    EXPECT_TRUE(shown.startsWith("C:\\AAA")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\\END.TXT")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(file->fontMetrics().horizontalAdvance(shown), file->width());
    EXPECT_EQ(file->accessibleName().toStdString(), p.file);
}

TEST_F(ProgressWindowTest, TheWidestTextsFitAndAPictureIsSaved) {
    ui->showProgress(widestProgress());
    ASSERT_NE(progress(), nullptr);
    expectNothingClipped(progress());
    QDir().mkpath("qt-out");
    EXPECT_TRUE(progress()->grab().save("qt-out/progress-widest.png"));
}

TEST_F(ProgressWindowTest, CancelEscapeAndTheCloseControlAreTakenAndTheWindowStaysUntilClosed) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> press;
    };
    // Each entry asks for the same stop by another way. The last one goes through close(), which
    // must count as a request to cancel and leave the window up.
    const Case cases[] = {
        {"Cancel", [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("cancel"), Qt::LeftButton); }},
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"Enter on Cancel", [](QWidget* w) { QTest::keyClick(w->findChild<QPushButton*>("cancel"), Qt::Key_Return); }},
        {"close control", [](QWidget* w) { w->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened afresh for each case, because the cancel request and the disabled button belong
        // to one window's life: after closeProgress the next pass must start uncancelled.
        ui->showProgress(copying());
        ASSERT_NE(progress(), nullptr);
        EXPECT_FALSE(ui->progressCancelled());
        c.press(progress());
        EXPECT_TRUE(ui->progressCancelled());
        ASSERT_NE(progress(), nullptr);
        EXPECT_TRUE(progress()->isVisible()) << "up until the command has stopped";
        EXPECT_FALSE(part("cancel")->isEnabled());
        ui->closeProgress();
        EXPECT_FALSE(ui->progressCancelled()) << "the next window starts afresh";
    }
}

TEST_F(ProgressWindowTest, ABoxPutsItAsideOverTheMainWindowAndBringsItBack) {
    ui->showProgress(copying());
    QWidget* main = ui->window(form);
    bool checked = false;
    auto checkAside = [&](QWidget* box) {
        EXPECT_FALSE(progress()->isVisible()) << "aside while the box is up";
        EXPECT_EQ(box->parentWidget(), main) << "the box comes over the main window";
        checked = true;
    };
    // Set up before msgBox, which blocks in its own event loop until answered. The action runs
    // inside that loop and has to end the box itself, or the call would not return.
    whenUp(timers, [] { return shownModal(); }, [&](QWidget* box) {
        checkAside(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(ui->msgBox("Cannot copy A.TXT\rNo space left on device", MbExclamation, "Copy"), IdOk);
    EXPECT_TRUE(checked);
    ASSERT_NE(progress(), nullptr);
    EXPECT_TRUE(progress()->isVisible()) << "back after the box";
    EXPECT_EQ(progress()->windowModality(), Qt::ApplicationModal);

    // News while aside are shown when it comes back.
    checked = false;
    whenUp(timers, [] { return shownModal(); }, [&](QWidget* box) {
        checkAside(box);
        Progress p = copying();
        p.files = "4 of 10 files";
        // The report is taken while the window is hidden and must not raise it over the box; the
        // files label read after the box closes shows that it was kept.
        ui->showProgress(p);
        EXPECT_FALSE(progress()->isVisible());
        QTest::keyClick(box->findChild<QLineEdit*>("text"), Qt::Key_Escape);
    });
    EXPECT_EQ(ui->inputBox("New name:", "Rename"), "");
    EXPECT_TRUE(checked);
    EXPECT_TRUE(progress()->isVisible());
    EXPECT_EQ(part<QLabel>("files")->text(), "4 of 10 files");
}

TEST_F(ProgressWindowTest, TheHourglassStaysOnTheBusyWindowWhileTheProgressWindowIsUp) {
    form.setMousePointer(MousePointer::Hourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    // An override cursor covers all the application's windows, the progress window included. So
    // while that window is up the wait shape moves to the main window's own cursor, and Cancel
    // keeps its arrow.
    ui->showProgress(copying());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "not over the progress window";
    EXPECT_EQ(ui->window(form)->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(progress()->cursor().shape(), Qt::ArrowCursor);
    // A box during the walk is as it always was: the hourglass everywhere.
    whenUp(timers, [] { return shownModal(); }, [&](QWidget* box) {
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
    ui->msgBox("Copy: A.TXT\rTo: D:\\\r\rAre you sure?", MbOkCancel | MbQuestion, "Copy");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The form is still set to Hourglass, so closing the progress window brings the override back.
    // The form's own return to Default then removes it.
    ui->closeProgress();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "busy until the command ends";
    form.setMousePointer(MousePointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace k32::test
