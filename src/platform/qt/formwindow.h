#pragma once
// The window of one form: a fixed-size top-level widget whose client area is
// the form's width and height, with the menu bar (if any) above it. It owns
// the views of the form's controls and menus and watches the form.

#include <QWidget>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/controls/control.h"
#include "platform/controls/form.h"
#include "platform/qt/scale.h"

class QEventLoop;
class QMenuBar;
class QKeyEvent;

namespace k32 {
class QtUi;
}

namespace k32::qt {

class ControlView;
class MenuView;

class FormWindow : public QWidget, public FormObserver, public ControlObserver {
public:
    FormWindow(QtUi& ui, Form& form, Scale scale);
    ~FormWindow() override;

    Form* form() const { return form_; }
    const Scale& scale() const { return scale_; }
    QWidget* client() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }

    // Builds a widget per control and the menu bar, watching every model.
    void build();
    // Forgets the models: `alive` when they still exist (unload), so they lose
    // us as observer; false when the form is being destroyed.
    void detach(bool alive);

    ControlView* viewOf(const Control* control) const;
    // The view whose widget is `w` or holds it.
    ControlView* viewAt(const QWidget* w) const;
    void forEachView(const std::function<void(ControlView&)>& f) const;
    // The widget the control's widget sits in: the client area or its container's.
    QWidget* parentFor(const Control& control) const;

    // The default command button's view, when it can be pressed now.
    ControlView* defaultButton() const;
    // Whether a menu item that can be chosen now has `combo` as shortcut.
    bool isMenuShortcut(const QKeyEvent& key) const;

    // Runs user input handling; while it runs the window is not deleted at once.
    template <class F>
    void dispatch(F&& f) {
        ++depth_;
        enterHandler();
        struct Leave {
            FormWindow& w;
            ~Leave() {
                --w.depth_;
                w.leaveHandler();
            }
        } leave{*this};
        f();
    }
    int depth() const { return depth_; }

    // Applies the changes its views hold back (ControlView::holdBack); true
    // when none is held any more.
    bool catchUp(bool final);
    bool holding() const { return !held_.empty(); }

    // Runs the nested loop of a modal showing until the form is hidden or
    // unloaded (endModal); the window may be gone when it returns.
    void runModal();
    void endModal();
    // The keyboard focus went to widget `w` of this window: when that is
    // another control of the form, the old one loses the focus and the new
    // one gets it, in the form's terms.
    void focusMovedTo(const QWidget* w);

    void formChanged(Form& form, FormProp what) override;
    void formDestroyed(Form& form) override;
    Chrome chrome(const Form& form) const override;
    void controlChanged(Control& control, Prop what) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ControlView* create(Control& control);
    void enterHandler();
    void leaveHandler();
    void applyColours();

    QtUi& ui_;
    Form* form_;
    Scale scale_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::vector<std::unique_ptr<ControlView>> views_;
    std::unordered_map<const Control*, ControlView*> byControl_;
    std::unordered_map<const QWidget*, ControlView*> byWidget_;
    std::vector<std::unique_ptr<MenuView>> menus_;
    int depth_ = 0;
    QEventLoop* modalLoop_ = nullptr;
    // The control that holds the focus in the form's terms.
    ControlView* focused_ = nullptr;
    // Views holding changes back, in the order of their first held change.
    std::vector<ControlView*> held_;
};

}  // namespace k32::qt
