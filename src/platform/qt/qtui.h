#pragma once
// The Qt window services. Construct after the QApplication exists; exec()
// runs the event loop. Every form is drawn by one generic renderer from its
// declaration (see formwindow.h and views.h).

#include <QPointer>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/qt/scale.h"
#include "platform/ui.h"

class QElapsedTimer;
class QMargins;
class QTimer;
class QWidget;

namespace k32 {

namespace qt {
class FormWindow;
class EventHub;
class ProgressWindow;
}  // namespace qt

class QtUi : public Ui {
public:
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    // Style, fonts and icon of the application; the constructor calls it, and
    // tests that build widgets without a QtUi call it themselves.
    static void setupApplication();

    int exec();

    int msgBox(const std::string& prompt, int style = MbOkOnly, const std::string& title = {}) override;
    std::string inputBox(const std::string& prompt, const std::string& title = {},
                         const std::string& defaultText = {}) override;

    void load(Form& form) override;
    void show(Form& form) override;
    void showModal(Form& form) override;
    void hide(Form& form) override;
    void unload(Form& form) override;

    void showProgress(const Progress& progress) override;
    bool progressCancelled() const override;
    void closeProgress() override;

    void doEvents() override;
    int screenWidth() const override;
    int screenHeight() const override;
    [[noreturn]] void endProgram(int status = 0) override;

    // The top-level widget of a loaded form, nullptr when it has none.
    QWidget* window(const Form& form) const;
    // The progress window while one is open, nullptr otherwise.
    QWidget* progressWindow() const;
    const qt::Scale& scale() const { return scale_; }

    // Used by the form windows.
    qt::FormWindow* windowOf(const QWidget* w) const;
    void userClosed(qt::FormWindow& window);
    void forget(Form& form);
    void setBusy(qt::FormWindow& window, bool busy);
    // The window dialogs are centred on: the active one of ours.
    QWidget* dialogParent() const;
    // The window system made `window` the active window.
    void activated(qt::FormWindow& window);
    // The frame the window system puts around `window`, as near as is known.
    QMargins frameOf(const qt::FormWindow& window) const;

    // A handler of user input starts or ends (FormWindow::dispatch).
    void enterHandler();
    void leaveHandler();
    // Whether a handler that yields is running, whose changes the windows
    // hold back and apply at a steady rate (see doEvents).
    bool pacing() const { return pacingDepth_ > 0; }
    // A window holds changes back; they are applied within one pace.
    void heldBack();
    // How often held-back changes are applied.
    static constexpr int kPaceMs = 30;

private:
    // A box is up: the progress window steps aside while this lives.
    class ProgressAside;
    qt::FormWindow* ensureLoaded(Form& form);
    // Shown and active, and the form told so.
    void present(qt::FormWindow& w, Form& form);
    void drop(qt::FormWindow* window, bool modelAlive);
    void catchUpAll(bool final);
    // The wait cursor over every window while a form is busy, except while
    // the progress window is up: then only the busy form shows it.
    void updateOverrideCursor();

    qt::Scale scale_;
    std::map<const Form*, qt::FormWindow*> windows_;
    std::set<const qt::FormWindow*> busy_;
    bool overridden_ = false;
    QPointer<qt::ProgressWindow> progress_;
    // The form window that is active in the forms' terms: the last one shown
    // or activated. Boxes and other programs taking the focus leave it.
    qt::FormWindow* active_ = nullptr;
    std::unique_ptr<qt::EventHub> hub_;
    bool running_ = false;
    int handlerDepth_ = 0;
    int pacingDepth_ = 0;  // the depth of the handler that yielded, 0 when none
    std::unique_ptr<QTimer> paceTimer_;
    std::unique_ptr<QElapsedTimer> sincePace_;
};

}  // namespace k32
