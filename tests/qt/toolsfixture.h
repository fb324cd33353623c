#pragma once
// The program as it starts, for the window tests: the real platform over a
// test tree (C:\WORK with a large and a small file and a subdirectory,
// D:\BAK), the settings file of the plain settings with the panes on those
// two, and Korvo32App. Helpers start it, dismiss the splash, act on the next
// modal window and save a window's picture under qt-out/.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "mainwin/frmkorvo32.h"
#include "platform/filesys.h"
#include "platform/qt/qtui.h"
#include "prefs/prefs.h"
#include "prefs/settingsfile.h"
#include "qt/programfixture.h"
#include "qt/qtapp.h"
#include "qt/qtplatform.h"
#include "support/drivetree.h"
#include "support/plainsettings.h"
#include "support/windowpoll.h"
#include "tools/app.h"
#include "tools/frmkorvo32about.h"

namespace k32::test {

inline QString outDir() {
    const QString dir = QDir::current().absoluteFilePath("qt-out");
    QDir().mkpath(dir);
    return dir;
}

inline void save(const QImage& image, const char* name) {
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_TRUE(image.save(outDir() + "/" + name)) << name;
}

class ToolsWindows : public ProgramTree {
protected:
    void SetUp() override {
        qtApp();
        tree.writeFile("C:\\WORK\\REPORT.TXT", std::string(1048576, 'r'));
        tree.writeFile("C:\\WORK\\notes.txt", "notes");
        tree.writeFile("D:\\BAK\\OLD.DOC", "old");
        tree.mkdir("C:\\WORK\\SUB");
        makePlatform();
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
    // object name, when one is given).
    void whenModal(std::function<void(QWidget*)> action, QString name = {}) {
        test::whenModal(timers, std::move(action), std::move(name));
    }

    std::unique_ptr<Korvo32App> app;
    QObject* timers = new QObject;
};

}  // namespace k32::test
