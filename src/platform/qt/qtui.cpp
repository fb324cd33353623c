#include "platform/qt/qtui.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMargins>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "platform/controls/form.h"
#include "platform/qt/accessible.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/fonts.h"
#include "platform/qt/formwindow.h"
#include "platform/qt/images.h"
#include "platform/qt/progresswindow.h"
#include "platform/qt/strings.h"
#include "platform/qt/views.h"

namespace k32 {

namespace qt {

Scale screenScale() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return Scale{dpi > 0 ? dpi / 96.0 : 1.0};
}

// Keys and focus for every window of ours, before the widgets see them:
// menu shortcuts win over a line edit's own keys, Enter presses the default
// button, and focus changes reach the controls in the form's terms.
class EventHub : public QObject {
public:
    explicit EventHub(QtUi& ui) : ui_(ui) { qApp->installEventFilter(this); }
    ~EventHub() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::FocusIn:
            break;
        default:
            return false;
        }
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        FormWindow* win = ui_.windowOf(w);
        if (!win || !win->form()) return false;
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            if (!win->isMenuShortcut(*static_cast<QKeyEvent*>(e))) return false;
            // Not taken by the focus widget: the shortcut map now runs the menu item.
            e->ignore();
            return true;
        case QEvent::KeyPress:
            return enter(*win, w, *static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
            focusIn(*win, w, *static_cast<QFocusEvent*>(e));
            return false;
        default:
            return false;
        }
    }

private:
    static bool enter(FormWindow& win, QWidget* w, const QKeyEvent& k) {
        if (k.key() != Qt::Key_Return && k.key() != Qt::Key_Enter) return false;
        if ((k.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        ControlView* v = win.viewAt(w);
        if (v && v->kind() == ControlKind::CommandButton) {
            v->press();
            return true;
        }
        if (v && v->takesEnter()) return false;
        if (ControlView* d = win.defaultButton()) {
            d->press();
            return true;
        }
        return false;
    }

    // A control keeps the focus while its window is inactive or a popup is
    // open; only a move to another control of the form counts.
    static void focusIn(FormWindow& win, QWidget* w, const QFocusEvent& f) {
        if (f.reason() == Qt::PopupFocusReason) return;
        win.focusMovedTo(w);
    }

    QtUi& ui_;
};

}  // namespace qt

namespace {

// Shown, on top and with the keyboard.
void bringUp(QWidget& w) {
    w.show();
    w.raise();
    w.activateWindow();
}

}  // namespace

using qt::FormWindow;
using qt::fromQ;

void QtUi::setupApplication() {
    qt::installAccessibility();
    if (QStyle* s = QStyleFactory::create("Fusion")) QApplication::setStyle(s);
    QApplication::setFont(qt::applicationFont());
    QApplication::setWindowIcon(qt::programIcon());
    // The program ends through its forms (endProgram), never because Qt saw
    // its last window close.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

QtUi::QtUi() {
    setupApplication();
    scale_ = qt::screenScale();
    hub_ = std::make_unique<qt::EventHub>(*this);
    paceTimer_ = std::make_unique<QTimer>();
    paceTimer_->setSingleShot(true);
    paceTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(paceTimer_.get(), &QTimer::timeout, paceTimer_.get(), [this] { catchUpAll(false); });
    sincePace_ = std::make_unique<QElapsedTimer>();
    sincePace_->start();
}

QtUi::~QtUi() {
    closeProgress();
    while (!windows_.empty()) drop(windows_.begin()->second, true);
    hub_.reset();
}

int QtUi::exec() {
    running_ = true;
    const int status = QApplication::exec();
    running_ = false;
    return status;
}

// ---- boxes ---------------------------------------------------------------

QWidget* QtUi::dialogParent() const {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    for (const auto& [form, win] : windows_)
        if (win->isVisible()) return win;
    return nullptr;
}

// A box asked for during a long command comes over the main window, as any
// other box does; the progress window goes out of its way meanwhile and comes
// back once the box is answered.
class QtUi::ProgressAside {
public:
    explicit ProgressAside(QtUi& ui) : ui_(ui), window_(ui.progress_) {
        if (!window_ || !window_->isVisible()) {
            window_ = nullptr;
            parent_ = ui_.dialogParent();
            return;
        }
        parent_ = window_->parentWidget();
        window_->hide();
        ui_.updateOverrideCursor();
    }
    ~ProgressAside() {
        if (!window_) return;
        bringUp(*window_);
        ui_.updateOverrideCursor();
    }
    ProgressAside(const ProgressAside&) = delete;
    ProgressAside& operator=(const ProgressAside&) = delete;

    QWidget* boxParent() const { return parent_; }

private:
    QtUi& ui_;
    QPointer<qt::ProgressWindow> window_;
    QWidget* parent_ = nullptr;
};

int QtUi::msgBox(const std::string& prompt, int style, const std::string& title) {
    const ProgressAside aside(*this);
    auto box = qt::makeMessageBox(prompt, style, title, aside.boxParent());
    box->exec();
    return qt::answerOf(*box);
}

std::string QtUi::inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    const ProgressAside aside(*this);
    auto dlg = qt::makeInputBox(prompt, title, defaultText, aside.boxParent());
    if (dlg->exec() != QDialog::Accepted) return {};
    auto* edit = dlg->findChild<QLineEdit*>("text");
    return edit ? fromQ(edit->text()) : std::string();
}

// ---- forms ---------------------------------------------------------------

FormWindow* QtUi::ensureLoaded(Form& form) {
    if (windows_.find(&form) == windows_.end()) {
        auto* w = new FormWindow(*this, form, scale_);
        windows_[&form] = w;
        w->build();
    }
    form.load(*this);
    // Form_Load may have unloaded the form again.
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second;
}

void QtUi::load(Form& form) { ensureLoaded(form); }

void QtUi::show(Form& form) {
    FormWindow* w = ensureLoaded(form);
    if (!w) return;
    if (!w->isVisible()) w->setWindowModality(Qt::NonModal);
    present(*w, form);
}

void QtUi::present(qt::FormWindow& w, Form& form) {
    active_ = &w;
    bringUp(w);
    form.setVisibleState(true);
    form.activate();
}

void QtUi::showModal(Form& form) {
    QPointer<FormWindow> w = ensureLoaded(form);
    if (!w) return;
    if (w->isVisible()) w->hide();  // modality only changes while hidden
    w->setWindowModality(Qt::ApplicationModal);
    present(*w, form);
    // Form_Activate may already have hidden or unloaded it.
    if (w && w->form() == &form && w->isVisible()) w->runModal();
    if (w && !w->isVisible()) w->setWindowModality(Qt::NonModal);
}

void QtUi::hide(Form& form) {
    auto it = windows_.find(&form);
    if (it != windows_.end()) {
        FormWindow* w = it->second;
        w->hide();
        w->endModal();
    }
    form.setVisibleState(false);
}

void QtUi::unload(Form& form) {
    auto it = windows_.find(&form);
    if (it != windows_.end()) drop(it->second, true);
    form.setVisibleState(false);
    form.markUnloaded();
}

void QtUi::forget(Form& form) {
    auto it = windows_.find(&form);
    if (it != windows_.end()) drop(it->second, false);
}

void QtUi::drop(FormWindow* w, bool modelAlive) {
    for (auto it = windows_.begin(); it != windows_.end(); ++it)
        if (it->second == w) {
            windows_.erase(it);
            break;
        }
    if (busy_.count(w)) setBusy(*w, false);
    if (active_ == w) active_ = nullptr;
    w->detach(modelAlive);
    w->hide();
    // Inside one of its own handlers the window is still on the stack.
    if (w->depth() > 0) w->deleteLater();
    else delete w;
}

void QtUi::userClosed(FormWindow& w) {
    Form* form = w.form();
    if (!form) return;
    w.dispatch([&] {
        form->closeByUser();
        // The form may have kept itself (Form_QueryUnload).
        auto it = windows_.find(form);
        if (it != windows_.end() && it->second == &w && form->unloaded()) unload(*form);
    });
    // With no window left on the screen nothing could ever end the program.
    bool anyShown = false;
    for (const auto& [f, win] : windows_) anyShown = anyShown || win->isVisible();
    if (!anyShown && running_) QCoreApplication::exit(0);
}

void QtUi::setBusy(FormWindow& w, bool busy) {
    if (busy) {
        w.setCursor(Qt::WaitCursor);
        busy_.insert(&w);
        updateOverrideCursor();
        // Let the window system show the hourglass before the long work starts.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        w.unsetCursor();
        if (busy_.erase(&w) && busy_.empty()) {
            updateOverrideCursor();
            // The processing above holds back the input that came meanwhile,
            // to be handled after the work, as typed; but the event loop is
            // not told of held-back input and would sleep on it until the
            // window system sends something else (a key typed on the splash
            // during the main window's load waited for the mouse to move).
            if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
        }
    }
}

void QtUi::updateOverrideCursor() {
    const bool wanted = !busy_.empty() && !(progress_ && progress_->isVisible());
    if (wanted == overridden_) return;
    overridden_ = wanted;
    if (wanted) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else QGuiApplication::restoreOverrideCursor();
}

void QtUi::activated(FormWindow& w) {
    // Showing a form runs its activation already, and a message box, an
    // input box or another program holding the focus for a while is no move
    // to another window in the forms' terms: only a change between forms is.
    if (&w == active_) return;
    active_ = &w;
    Form* form = w.form();
    if (form && form->activation() == Activation::WhenActive) w.dispatch([&] { form->activate(); });
}

QMargins QtUi::frameOf(const FormWindow& w) const {
    if (w.isVisible() && w.windowHandle()) return w.windowHandle()->frameMargins();
    // A window that was never shown has no frame yet: the one the window
    // system gave another of ours that is up is the best guess.
    for (const auto& [form, win] : windows_)
        if (win != &w && win->isVisible() && win->windowHandle()) return win->windowHandle()->frameMargins();
    return {};
}

QWidget* QtUi::window(const Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second;
}

FormWindow* QtUi::windowOf(const QWidget* w) const {
    if (!w) return nullptr;
    const QWidget* top = w->window();
    for (const auto& [form, win] : windows_)
        if (win == top) return win;
    return nullptr;
}

// ---- the progress window ---------------------------------------------------

void QtUi::showProgress(const Progress& progress) {
    if (progress_) {
        // Aside while a box is up, it takes the news and stays aside.
        progress_->setProgress(progress);
        return;
    }
    // Over the window the command came from; a dialog with a parent centres
    // itself over it when first shown.
    progress_ = new qt::ProgressWindow(dialogParent());
    progress_->setProgress(progress);
    progress_->setWindowModality(Qt::ApplicationModal);
    bringUp(*progress_);
    updateOverrideCursor();
}

bool QtUi::progressCancelled() const { return progress_ && progress_->cancelled(); }

void QtUi::closeProgress() {
    if (!progress_) return;
    delete progress_.data();
    updateOverrideCursor();
}

QWidget* QtUi::progressWindow() const { return progress_; }

// ---- yields and the pace of a long handler --------------------------------

// A handler that yields is a long one (a search walk, say): changing the
// widgets and painting them at every yield would cost more than the work
// itself, so from its first yield on the windows hold its changes back and
// apply them every kPaceMs, and all of them once it returns. Input is still
// handled at every yield.
void QtUi::doEvents() {
    if (handlerDepth_ > 0 && !pacing()) {
        pacingDepth_ = handlerDepth_;
        sincePace_->start();
    }
    if (pacing() && sincePace_->elapsed() >= kPaceMs) catchUpAll(false);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtUi::enterHandler() { ++handlerDepth_; }

void QtUi::leaveHandler() {
    --handlerDepth_;
    if (pacing() && handlerDepth_ < pacingDepth_) {
        pacingDepth_ = 0;
        catchUpAll(true);
    }
}

void QtUi::heldBack() {
    if (!paceTimer_->isActive()) paceTimer_->start(int(std::max<qint64>(0, kPaceMs - sincePace_->elapsed())));
}

void QtUi::catchUpAll(bool final) {
    sincePace_->start();
    paceTimer_->stop();
    bool stillHeld = false;
    for (const auto& [form, win] : windows_)
        if (win->holding() && !win->catchUp(final)) stillHeld = true;
    if (stillHeld) paceTimer_->start(kPaceMs);
}

// ---- the rest ------------------------------------------------------------

int QtUi::screenWidth() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return scale_.twips(s ? s->size().width() : 1024);
}

int QtUi::screenHeight() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return scale_.twips(s ? s->size().height() : 768);
}

void QtUi::endProgram(int status) {
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace k32
