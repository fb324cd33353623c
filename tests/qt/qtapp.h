#pragma once
// The one QApplication of a window test binary, created on first use with the
// renderer's style and fonts, and deleted after the last test so that Qt and
// fontconfig give back what they hold. Tests run on the offscreen platform
// unless told otherwise (ctest sets QT_QPA_PLATFORM=offscreen; a bare run of
// the binary gets it here).
//
//     QApplication& app = k32::test::qtApp();

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/qt/qtui.h"

namespace k32::test {

namespace detail {
inline QApplication*& qtAppSlot() {
    static QApplication* app = nullptr;
    return app;
}
}  // namespace detail

inline QApplication& qtApp() {
    QApplication*& app = detail::qtAppSlot();
    if (!app) {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qt_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QtUi::setupApplication();
    }
    return *app;
}

class QtAppEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        QApplication*& app = detail::qtAppSlot();
        if (!app) return;
        // Windows unloaded inside their own handlers are still waiting to go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete app;
        app = nullptr;
    }
};

inline ::testing::Environment* const qtAppEnvironment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace k32::test
