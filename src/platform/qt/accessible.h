#pragma once
// What a screen reader is told of the renderer's windows, through Qt's
// accessibility bridge (AT-SPI on this desktop). Qt's own widgets speak for
// themselves; the renderer's own ones (a form's window and client area,
// pictures, 3-D panels, tab panels, lines) say what they are through
// AccessibleKind, and one that only draws is left out of the tree.

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

namespace k32::qt {

// Mixed into a widget of the renderer's own to give its role. A container
// without a name is structure (a filler, which a screen reader passes
// through); one with a name is a pane.
class AccessibleKind {
public:
    virtual ~AccessibleKind() = default;
    // QAccessible::NoRole: the widget only draws (a line) and is no part of
    // what a screen reader is told.
    virtual QAccessible::Role accessibleRole() const = 0;
};

// A plain surface that holds controls: a form's client area.
class Surface : public QWidget, public AccessibleKind {
public:
    using QWidget::QWidget;
    QAccessible::Role accessibleRole() const override { return QAccessible::Client; }
};

// Installs the interfaces of our own widgets; once per application.
void installAccessibility();

// On this desktop Qt names a combo box by the label that labels it; its own
// name is the entry it shows. A combo box that no label of its form names
// gets `name` through a hidden label of its own, kept in `label`; an
// editable one's text field carries the name as well.
void nameThroughLabel(QComboBox& combo, const QString& name, bool labelledByForm, QPointer<QLabel>& label);

}  // namespace k32::qt
