#pragma once
// What the control views share: forwarding input, the guard against echoes,
// and the list view and row model behind every list control.

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/qt/formwindow.h"
#include "platform/qt/views.h"

namespace k32::qt {

template <class F>
void ControlView::forward(F&& f) {
    if (!control_) return;
    window_.dispatch([&] {
        if (control_) f();
    });
}

namespace kit {

// Set while a model change is written into a widget, so the widget's own
// signals do not travel back to the model.
struct Flag {
    bool& flag;
    bool old;
    explicit Flag(bool& f) : flag(f), old(f) { flag = true; }
    ~Flag() { flag = old; }
};

// A list view that tells its control of a press before the view changes the
// selection, and of a release after.
class ListWidget : public QListView {
public:
    using QListView::QListView;
    std::function<void()> onPress, onRelease, onDoubleClick;
    std::function<bool(QKeyEvent*)> onKey;  // true: taken
    // A left press on the row that is already current: the view reports no
    // change of the current row then, but it is a click all the same.
    std::function<void(int row)> onPressCurrent;

    // A list view lays out all its rows again after each insertion; how long
    // the last layout took tells how often a growing list can afford one.
    qint64 layoutNs = 0;
    void doItemsLayout() override {
        QElapsedTimer t;
        t.start();
        QListView::doItemsLayout();
        layoutNs = t.nsecsElapsed();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        const QModelIndex at = indexAt(e->position().toPoint());
        const bool again = at.isValid() && at == currentIndex() && e->button() == Qt::LeftButton;
        if (onPress) onPress();
        QListView::mousePressEvent(e);
        if (again && onPressCurrent) onPressCurrent(at.row());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QListView::mouseReleaseEvent(e);
        if (onRelease) onRelease();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QListView::mouseDoubleClickEvent(e);
        if (onDoubleClick) onDoubleClick();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (onKey && onKey(e)) return;
        QListView::keyPressEvent(e);
    }
};

// A list model over rows the view reads through a callback; the row count is
// kept here so the view and its model always agree between notifications.
class RowsModel : public QAbstractListModel {
public:
    std::function<QVariant(int row, int role)> read;
    int rows = 0;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows || !read) return {};
        return read(index.row(), role);
    }
    void reset(int n) {
        beginResetModel();
        rows = n;
        endResetModel();
    }
    void insert(int at) {
        beginInsertRows({}, at, at);
        ++rows;
        endInsertRows();
    }
    // Rows appended up to `n`.
    void growTo(int n) {
        if (n <= rows) return;
        beginInsertRows({}, rows, n - 1);
        rows = n;
        endInsertRows();
    }
    void remove(int at) {
        beginRemoveRows({}, at, at);
        --rows;
        endRemoveRows();
    }
};

enum { LevelRole = Qt::UserRole + 1 };

// Rows as tall as the font needs, and a directory list's indentation.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(QObject* parent, int minHeight, int indentStep)
        : QStyledItemDelegate(parent), minHeight_(minHeight), indentStep_(indentStep) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(minHeight_, option.fontMetrics.height() + 2));
        return s;
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        if (indentStep_) o.rect.adjust(index.data(LevelRole).toInt() * indentStep_, 0, 0, 0);
        QStyledItemDelegate::paint(p, o, index);
    }

private:
    int minHeight_;
    int indentStep_;
};

inline ListWidget* makeListWidget(QWidget* parent, QAbstractItemModel* model, int minRow, int indentStep) {
    auto* v = new ListWidget(parent);
    model->setParent(v);
    v->setModel(model);
    v->setItemDelegate(new RowDelegate(v, minRow, indentStep));
    v->setUniformItemSizes(true);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setTextElideMode(Qt::ElideNone);
    v->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return v;
}

}  // namespace kit

// The view of a list-like control (list box, combo box, drive, directory and
// file list); nullptr for other kinds.
std::unique_ptr<ControlView> makeListView(FormWindow& window, Control& control);

}  // namespace k32::qt
