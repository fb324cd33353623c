#include "qtbench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <string>

#include "bench.h"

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

void waitExposed(QWidget* window, const char* what) {
    auto exposed = [window] { return window && window->windowHandle() && window->windowHandle()->isExposed(); };
    QElapsedTimer waited;
    waited.start();
    while (!exposed() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!exposed()) fail(std::string(what) + " was not shown");
}

}  // namespace k32::bench
