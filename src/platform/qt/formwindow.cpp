/*
 * Mirrors one form in Qt widgets and carries user input back to it. The constructor makes the
 * fixed-size shell; build() then creates the views, registers the window as observer and settles
 * stacking and tab order. Changes in the models arrive through formChanged and controlChanged,
 * which may hold some back until catchUp, while menu picks and focus moves go out through
 * dispatch. Two maps lead from a control or a widget to its view. detach() cuts the ties to the
 * models; form_ is null from then on, and the event handlers test for that.
 */
#include "platform/qt/formwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/controls/commandbutton.h"
#include "platform/controls/menu.h"
#include "platform/qt/accessible.h"
#include "platform/qt/images.h"
#include "platform/qt/qtui.h"
#include "platform/qt/strings.h"
#include "platform/qt/views.h"

namespace k32::qt {

// One menu of the menu bar: a QMenu with one QAction per item, separators
// included, so every item keeps its index.
class MenuView : public MenuObserver {
public:
    MenuView(FormWindow& window, Menu& menu, QMenuBar* bar) : window_(window), menu_(&menu) {
        qmenu_ = bar->addMenu(toQ(menu.caption()));
        qmenu_->setObjectName(toQ(menu.name()));
        rebuild();
        // Registered last, so a change notice finds actions_ already filled.
        menu.setObserver(this);
    }

    // With `alive` false the menu may be gone, so it is not touched. The null menu_ turns later
    // notices and picks into no-ops.
    void detach(bool alive) {
        if (alive && menu_) menu_->setObserver(nullptr);
        menu_ = nullptr;
    }

    void menuChanged(int item) override {
        if (!menu_) return;
        // An index outside the known actions, or a changed item count, means the actions no longer
        // line up with the items. With 5 actions, item -1 or 5 rebuilds and item 2 is updated in
        // place.
        if (item < 0 || item >= int(actions_.size()) || actions_.size() != size_t(menu_->count())) rebuild();
        else update(item);
    }

    bool hasShortcut(const QKeySequence& keys) const {
        for (const QAction* a : actions_)
            if (a->isEnabled() && a->isVisible() && !a->shortcut().isEmpty() &&
                a->shortcut().matches(keys) == QKeySequence::ExactMatch)
                return true;
        return false;
    }

private:
    void rebuild() {
        // clear() deletes the actions the menu owns, so the pointers in actions_ have to go with
        // them.
        qmenu_->clear();
        actions_.clear();
        for (int i = 0; i < menu_->count(); ++i) {
            QAction* a = menu_->item(i).isSeparator() ? qmenu_->addSeparator() : qmenu_->addAction(QString());
            a->setObjectName(toQ(menu_->itemName()) + '_' + QString::number(i));
            a->setShortcutContext(Qt::WindowShortcut);
            QObject::connect(a, &QAction::triggered, qmenu_, [this, i] {
                window_.dispatch([&] {
                    if (menu_) menu_->choose(i);
                });
            });
            actions_.push_back(a);
            update(i);
        }
    }

    void update(int i) {
        const MenuItem& it = menu_->item(i);
        QAction* a = actions_[size_t(i)];
        if (!it.isSeparator()) {
            a->setText(toQ(it.caption));
            // PortableText reads a name such as "Ctrl+O" the same way in every locale.
            a->setShortcut(QKeySequence::fromString(toQ(it.shortcut), QKeySequence::PortableText));
        }
        a->setEnabled(it.enabled);
        a->setVisible(it.visible);
    }

    FormWindow& window_;
    Menu* menu_;
    QMenu* qmenu_ = nullptr;
    // Owned by qmenu_; entry i belongs to menu item i.
    std::vector<QAction*> actions_;
};

namespace {

// CustomizeWindowHint turns the default decorations off, so each wanted one is named. Neither kind
// of window asks for a maximise button.
Qt::WindowFlags flagsFor(BorderStyle border) {
    const Qt::WindowFlags common = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (border == BorderStyle::FixedToolWindow) return Qt::Tool | common;
    return Qt::Window | common | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
}

}  // namespace

FormWindow::FormWindow(QtUi& ui, Form& form, Scale scale)
    : QWidget(nullptr, flagsFor(form.borderStyle())), ui_(ui), form_(&form), scale_(scale) {
    setObjectName(toQ(form.name()));
    setWindowTitle(toQ(form.caption()));
    if (!form.icon().empty()) setWindowIcon(qt::windowIcon(form.icon()));

    // The form's size is its client area; the menu bar and the frame come on top,
    // and nothing can resize it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!form.menus().empty()) {
        menuBar_ = new QMenuBar(this);
        menuBar_->setObjectName("menuBar");
        // Keeps the bar inside the window, where chrome() counts it into the height above the
        // client area.
        menuBar_->setNativeMenuBar(false);
        layout->setMenuBar(menuBar_);
    }
    client_ = new Surface(this);
    client_->setObjectName("client");
    client_->setFixedSize(scale_.px(form.width()), scale_.px(form.height()));
    layout->addWidget(client_);
    applyColours();
    move(scale_.px(form.left()), scale_.px(form.top()));
}

// The links to the models are cut before any widget dies, so a signal sent on the way down finds
// nothing to act on.
FormWindow::~FormWindow() {
    form_ = nullptr;
    focused_ = nullptr;
    for (auto& v : views_) v->detach();
    for (auto& m : menus_) m->detach(false);
    // The widgets go before the views they call back into.
    delete client_;
    delete menuBar_;
}

void FormWindow::build() {
    form_->setObserver(this);
    // A control already made as another's container gets its existing view back, so each ends up
    // with one view.
    for (Control* c : form_->controls()) create(*c);
    // Labels and lines are drawn on their container's surface, beneath every
    // windowed control, as in the older desktop; among themselves they keep
    // the declaration order.
    for (auto it = views_.rbegin(); it != views_.rend(); ++it)
        if ((*it)->kind() == ControlKind::Label || (*it)->kind() == ControlKind::Line) (*it)->widget()->lower();
    // A label may name a control declared after it, whose widget exists only now.
    for (auto& v : views_) v->linkControls();
    // Tab goes the way the form says a person reads it; left to Qt, it would go
    // in the order the widgets were made.
    QWidget* previous = nullptr;
    for (const Control* c : form_->tabOrder())
        if (ControlView* v = viewOf(c)) {
            if (previous) QWidget::setTabOrder(previous, v->widget());
            previous = v->widget();
        }
    // The bar was made in the constructor if the form had menus then, so the form must not gain
    // its first menu between the two calls.
    for (Menu* m : form_->menus()) menus_.push_back(std::make_unique<MenuView>(*this, *m, menuBar_));
    // The pointer may have been set before the form was watched, when no notice reached this
    // window.
    if (form_->mousePointer() == MousePointer::Hourglass) formChanged(*form_, FormProp::Pointer);
}

ControlView* FormWindow::create(Control& control) {
    if (ControlView* v = viewOf(&control)) return v;
    // A container is built before what it holds, whatever the declaration order.
    if (Control* c = control.container(); c && c != &control && !viewOf(c)) create(*c);
    auto view = makeView(*this, control);
    ControlView* v = view.get();
    // Registered before v->create(), so viewOf() finds the view while its widget is being made.
    // byWidget_ has to wait until that widget exists.
    byControl_[&control] = v;
    views_.push_back(std::move(view));
    v->create(parentFor(control));
    byWidget_[v->widget()] = v;
    control.setObserver(this);
    return v;
}

QWidget* FormWindow::parentFor(const Control& control) const {
    if (const Control* c = control.container())
        if (ControlView* v = viewOf(c)) return v->childParent();
    return client_;
}

void FormWindow::detach(bool alive) {
    if (alive && form_) {
        // Another observer may have taken this one's place, so it is cleared just where it is
        // still us.
        if (form_->observer() == this) form_->setObserver(nullptr);
        for (auto& v : views_)
            if (Control* c = v->control(); c && c->observer() == this) c->setObserver(nullptr);
    }
    for (auto& m : menus_) m->detach(alive && form_);
    for (auto& v : views_) v->detach();
    form_ = nullptr;
    focused_ = nullptr;
    // Held changes are dropped, not applied, since the controls they would be read from may be
    // gone.
    held_.clear();
    endModal();
}

ControlView* FormWindow::viewOf(const Control* control) const {
    auto it = byControl_.find(control);
    return it == byControl_.end() ? nullptr : it->second;
}

// Climbs from `w` to the nearest widget with a view, so the text field inside a combo box leads to
// the combo's view. A null `w`, the client area and the window itself give null.
ControlView* FormWindow::viewAt(const QWidget* w) const {
    for (; w && w != this; w = w->parentWidget()) {
        auto it = byWidget_.find(w);
        if (it != byWidget_.end()) return it->second;
    }
    return nullptr;
}

void FormWindow::forEachView(const std::function<void(ControlView&)>& f) const {
    for (const auto& v : views_) f(*v);
}

// If several buttons are marked as default, the first one created that can be pressed wins.
ControlView* FormWindow::defaultButton() const {
    for (const auto& v : views_) {
        const Control* c = v->control();
        if (!c || c->kind() != ControlKind::CommandButton) continue;
        if (static_cast<const CommandButton*>(c)->isDefault() && c->effectivelyEnabled() && v->widget()->isVisible())
            return v.get();
    }
    return nullptr;
}

bool FormWindow::isMenuShortcut(const QKeyEvent& key) const {
    if (!form_ || menus_.empty()) return false;
    // The keypad flag tells just where the key sits. Without it, Ctrl and 5 on the keypad match
    // the shortcut Ctrl+5.
    const QKeySequence keys(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    for (const auto& m : menus_)
        if (m->hasShortcut(keys)) return true;
    return false;
}

void FormWindow::runModal() {
    QPointer<FormWindow> self(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The window may have been deleted inside the loop, so members are read after `self` is
    // tested. The comparison spares a loop that another call has stored since.
    if (self && modalLoop_ == &loop) modalLoop_ = nullptr;
}

void FormWindow::endModal() {
    if (!modalLoop_) return;
    modalLoop_->quit();
    modalLoop_ = nullptr;
}

void FormWindow::focusMovedTo(const QWidget* w) {
    ControlView* v = viewAt(w);
    if (!v || v == focused_) return;
    ControlView* old = focused_;
    // Changed before the handlers run, so that a handler moving the focus again is compared with
    // the new control.
    focused_ = v;
    dispatch([&] {
        // Both controls are looked up at the moment of the call, because the first handler may
        // unload the form and clear them.
        if (old && old->control()) old->control()->lostFocus();
        if (v->control()) v->control()->gotFocus();
    });
}

void FormWindow::applyColours() {
    // Starting from an empty palette drops colours set earlier; a negative colour leaves its role
    // to be inherited.
    QPalette own;
    if (form_->backColor() >= 0) own.setColor(QPalette::Window, QColor(QRgb(form_->backColor())));
    if (form_->foreColor() >= 0) own.setColor(QPalette::WindowText, QColor(QRgb(form_->foreColor())));
    setPalette(own);
}

void FormWindow::enterHandler() { ui_.enterHandler(); }

void FormWindow::leaveHandler() { ui_.leaveHandler(); }

bool FormWindow::catchUp(bool final) {
    std::vector<ControlView*> held;
    // Swapped out first, so that a view queued during the loop goes into the new list. With A, B,
    // C held and B alone finished, A and C stay held in that order.
    held.swap(held_);
    for (ControlView* v : held)
        if (!v->catchUp(final)) held_.push_back(v);
    return held_.empty();
}

void FormWindow::formChanged(Form& form, FormProp what) {
    switch (what) {
    case FormProp::Caption:
        setWindowTitle(toQ(form.caption()));
        break;
    case FormProp::Position:
        move(scale_.px(form.left()), scale_.px(form.top()));
        break;
    case FormProp::Pointer:
        ui_.setBusy(*this, form.mousePointer() == MousePointer::Hourglass);
        break;
    case FormProp::Visible:
        break;  // we are the ones who set it
    case FormProp::Colours:
        applyColours();
        break;
    }
}

void FormWindow::formDestroyed(Form& form) { ui_.forget(form); }

Chrome FormWindow::chrome(const Form&) const {
    // The layout fixes the window to the client area with the menu bar above it.
    const QSize whole = sizeHint();
    const QMargins frame = ui_.frameOf(*this);
    // With a hint of 200 x 171, a client area of 200 x 150 and frame margins of 1 left, 1 right,
    // 25 top and 1 bottom, this is 2 pixels across and 21 + 26 = 47 down, converted to twips.
    return {scale_.twips(whole.width() - client_->width() + frame.left() + frame.right()),
            scale_.twips(whole.height() - client_->height() + frame.top() + frame.bottom())};
}

void FormWindow::controlChanged(Control& control, Prop what) {
    ControlView* v = viewOf(&control);
    if (!v) return;
    if (ui_.pacing() && v->holdBack(what)) {
        // A view is listed once, however many changes it holds.
        if (std::find(held_.begin(), held_.end(), v) == held_.end()) held_.push_back(v);
        ui_.heldBack();
        return;
    }
    // What is held back goes first, so that the changes keep their order.
    if (!held_.empty()) catchUp(true);
    v->changed(what);
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && form_) ui_.activated(*this);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The form decides; the window goes through unload, never through Qt's close.
    event->ignore();
    if (form_) ui_.userClosed(*this);
}

void FormWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when the window is minimised or restored,
    // and leave the form's visible state alone.
    if (!event->spontaneous() && form_) form_->setVisibleState(true);
}

void FormWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && form_) form_->setVisibleState(false);
}

}  // namespace k32::qt
