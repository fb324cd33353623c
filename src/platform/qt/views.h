#pragma once
// One view per control: it builds the control's widget, applies the model's
// changes to it and forwards the user's input to the model's user methods.
// Views live as long as their form's window; once the model is gone (or the
// form unloaded) a view is detached and neither reads nor forwards anything.

#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "platform/controls/control.h"
#include "platform/qt/fonts.h"

class QLabel;
class QWidget;

namespace k32::qt {

class FormWindow;

class ControlView {
public:
    ControlView(FormWindow& window, Control& control);
    virtual ~ControlView();
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    Control* control() const { return control_; }
    ControlKind kind() const { return kind_; }
    QWidget* widget() const { return widget_; }
    FormWindow& window() const { return window_; }

    // Builds the widget under `parent` and applies every property.
    void create(QWidget* parent);
    // The model changed `what`.
    void changed(Prop what);
    // Stops reading and forwarding; the model is gone or no longer shown.
    virtual void detach() { control_ = nullptr; }
    // Where the control's children sit.
    virtual QWidget* childParent() const { return widget_; }
    // Shown when the model says so and, on a tab panel, when its page is current.
    void applyVisible();

    // Enter pressed while this control has the focus: true when it takes the
    // key itself (a directory list opens its entry), else the default button does.
    virtual bool takesEnter() const { return false; }
    // A command button pressed by Enter.
    virtual void press() {}
    // Ties the widget to other controls' widgets (a label to the control it
    // names); the window calls it again once every control has its widget.
    virtual void linkControls() {}

    // While a long handler runs, its changes reach the widgets at a steady
    // rate (QtUi::doEvents): true when this view keeps `what` to apply at
    // catchUp(); a change that names one row cannot wait, its row may be
    // another one by then.
    virtual bool holdBack(Prop what);
    // Applies what was held back. Without `final` a view may keep what is
    // costly to show often (a long list's new rows) a while longer; true when
    // nothing is held any more.
    virtual bool catchUp(bool final);

protected:
    virtual QWidget* makeWidget(QWidget* parent) = 0;
    // Kind-specific properties; the common ones are handled by changed().
    virtual void apply(Prop) {}
    virtual QRect geometryPx() const;
    virtual void applyCaption() {}
    // The room a caption has; a width of 0 uses the declared font as it is.
    virtual TextSpace captionSpace() const { return {}; }
    virtual QString captionText() const;
    void applyFont();
    // What a screen reader calls the widget; empty leaves it to the widget
    // (a button's caption, a combo box's value).
    virtual QString accessibleText() const;
    virtual void applyAccessibleName();
    // Gives the widget `name` (a combo box through a label, see nameThroughLabel).
    void showAccessibleName(const QString& name);

    // Runs `f` as the form's handling of user input, unless detached.
    template <class F>
    void forward(F&& f);

    FormWindow& window_;
    Control* control_;
    ControlKind kind_;
    QWidget* widget_ = nullptr;

private:
    std::vector<Prop> held_;
    QPointer<QLabel> nameLabel_;  // a combo box's name, see nameThroughLabel
};

std::unique_ptr<ControlView> makeView(FormWindow& window, Control& control);

}  // namespace k32::qt
