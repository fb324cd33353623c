#include "qtbench.h"

#include <QApplication>

#include <cstdlib>

namespace k32::bench {

QApplication& qtApplication() {
    // Never deleted: the figures' window services, statics of their own, may
    // outlive any owner here, and must find the application still there.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "korvo32_bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace k32::bench
