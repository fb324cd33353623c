#include "platform/qt/accessible.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "platform/qt/formwindow.h"

namespace k32::qt {

namespace {

const AccessibleKind* kindOf(const QObject* o) { return dynamic_cast<const AccessibleKind*>(o); }

bool drawingOnly(const QWidget* w) {
    const AccessibleKind* k = kindOf(w);
    return k && k->accessibleRole() == QAccessible::NoRole;
}

// One of our widgets: its role from the widget, and of its children only
// those a screen reader is told of (Qt's own interface lists every child
// widget, the lines among them).
class OwnWidget : public QAccessibleWidget {
public:
    explicit OwnWidget(QWidget* w) : QAccessibleWidget(w) {}

    QAccessible::Role role() const override {
        // While the widget is being destroyed it is no longer one of ours.
        const AccessibleKind* k = kindOf(widget());
        return k ? k->accessibleRole() : QAccessible::Client;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (drawingOnly(widget())) s.invisible = true;
        return s;
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> kids = children();
        return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return int(children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> children() const {
        QList<QWidget*> out;
        if (!widget()) return out;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !qobject_cast<QMenu*>(w) && !drawingOnly(w)) out.append(w);
        }
        return out;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    // A form's window is a dialog (a tool window) or an application window,
    // not the anonymous panel a plain top-level widget would be.
    if (auto* w = dynamic_cast<FormWindow*>(object))
        return new QAccessibleWidget(w, w->windowFlags().testFlag(Qt::Tool) ? QAccessible::Dialog : QAccessible::Window);
    if (auto* w = qobject_cast<QWidget*>(object); w && kindOf(w)) return new OwnWidget(w);
    return nullptr;
}

}  // namespace

void installAccessibility() {
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
}

void nameThroughLabel(QComboBox& combo, const QString& name, bool labelledByForm, QPointer<QLabel>& label) {
    if (QLineEdit* edit = combo.lineEdit(); edit && edit->accessibleName() != name) edit->setAccessibleName(name);
    if (labelledByForm || name.isEmpty()) {
        delete label;
        return;
    }
    QWidget* parent = combo.parentWidget();
    if (!label) {
        label = new QLabel(parent);
        label->setObjectName(combo.objectName() + "_name");
        label->setTextFormat(Qt::PlainText);
        label->hide();
        label->setBuddy(&combo);
    } else if (label->parentWidget() != parent) {
        // Qt looks for the label among the combo box's siblings.
        label->setParent(parent);
        label->hide();
    }
    if (label->text() != name) label->setText(name);
}

}  // namespace k32::qt
