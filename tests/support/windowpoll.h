#pragma once
// Acting on a window once it is up, for the window tests. A window that a
// modal loop or a walk brings up can only be reached from inside that loop,
// so a timer asks for it from there; nothing is slept for. The timer belongs
// to `owner`, so a test that fails leaves none behind.
//
//     whenModal(timers, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
//     ui->msgBox(...);
//
// Header-only: only the window tests link Qt.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace k32::test {

struct Polling {
    // 0: at every pass of the event loop, a walk's yields included.
    int everyMs = 0;
    // 0: for as long as `owner` lives.
    int giveUpMs = 0;
    // The failure recorded when it gives up.
    const char* missing = "";
};

// Runs `action` on the window `find` gives, once it gives one.
inline void whenUp(QObject* owner, std::function<QWidget*()> find, std::function<void(QWidget*)> action,
                   Polling polling = {}) {
    auto* timer = new QTimer(owner);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(polling.everyMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, find, action, polling] {
        if (QWidget* w = find()) {
            timer->stop();
            timer->deleteLater();
            action(w);
        } else if (polling.giveUpMs > 0 && started->elapsed() > polling.giveUpMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << polling.missing;
        }
    });
    timer->start();
}

// The modal window on top while it is shown (only the one of that object
// name, when one is given); null otherwise.
inline QWidget* shownModal(const QString& name = {}) {
    QWidget* w = QApplication::activeModalWidget();
    return w && w->isVisible() && (name.isEmpty() || w->objectName() == name) ? w : nullptr;
}

// Runs `action` on the next modal window (of that object name, when one is
// given) once it is up; a failure when none has come within five seconds.
inline void whenModal(QObject* owner, std::function<void(QWidget*)> action, QString name = {}) {
    whenUp(owner, [name] { return shownModal(name); }, std::move(action), {5, 5000, "no modal window appeared"});
}

}  // namespace k32::test
