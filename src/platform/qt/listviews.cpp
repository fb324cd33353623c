// The views of the list-like controls: list box, combo box, drive list,
// directory list and file list. Each reads its rows from its control through
// a model; no list ever holds one widget item per row.

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/controls/combobox.h"
#include "platform/controls/dirlist.h"
#include "platform/controls/drivelist.h"
#include "platform/controls/filelist.h"
#include "platform/controls/listbox.h"
#include "platform/qt/images.h"
#include "platform/qt/strings.h"
#include "platform/qt/viewkit.h"

namespace k32::qt {

namespace {

using kit::Flag;
using kit::LevelRole;
using kit::ListWidget;
using kit::makeListWidget;
using kit::RowsModel;

// A view whose rows come from its control through a RowsModel. Once the
// control is gone the model reports no rows, so nothing reads a dead control.
class RowsView : public ControlView {
public:
    using ControlView::ControlView;
    void detach() override {
        ControlView::detach();
        // The widget can outlive the control, so it is left with no rows to ask for. model_ is
        // null until the widget has been made.
        if (model_) model_->reset(0);
    }

protected:
    // A list widget showing `text(row)` for each of the control's `count()` rows.
    ListWidget* plainRows(QWidget* parent, std::function<int()> count, std::function<std::string(int)> text) {
        model_ = new RowsModel;
        model_->read = [this, count = std::move(count), text = std::move(text)](int row, int role) -> QVariant {
            // control_ is tested before count(), which reads through it. The check on the row
            // covers the time when the control has already lost rows that the model still lists.
            if (role != Qt::DisplayRole || !control_ || row >= count()) return {};
            return oneLine(text(row));
        };
        v_ = makeListWidget(parent, model_, 0, 0);
        return v_;
    }

    RowsModel* model_ = nullptr;
    ListWidget* v_ = nullptr;
    // Set while the control's state is being written to the widget, so that the signals this
    // causes are not taken for user input.
    bool applying_ = false;
};

// Row changes reach the model in three ways: singly while the list is visible, in batches through
// holdBack() and catchUp(), or as one reset when stale_ is set or the counts disagree.
class ListBoxView : public RowsView {
public:
    using RowsView::RowsView;

    // Rows appended during a long handler are handed to the view in batches;
    // on a long list, only as often as its layout takes at most a tenth of the time.
    bool holdBack(Prop what) override {
        const ListBox& lb = box();
        // An insertion counts as an append when it made the last row: in a list that now has 10
        // rows, index 9 is held back and index 4 is not.
        if (what == Prop::ItemsAppended || (what == Prop::ItemInserted && lb.lastItemIndex() == lb.listCount() - 1)) {
            // The new length is all that has to be kept, so a thousand appended rows end in a
            // single growTo().
            heldRows_ = lb.listCount();
            return true;
        }
        return RowsView::holdBack(what);
    }
    bool catchUp(bool final) override {
        // After a layout of 20 ms the next growth waits at least 180 ms, which makes layout a
        // tenth of the total. `final` skips the wait.
        if (heldRows_ > 0 && (final || sinceGrow_.nsecsElapsed() >= 9 * v_->layoutNs)) {
            const Flag f(applying_);
            // A stale or hidden list is not grown. The held count is cleared all the same, and the
            // next apply() that finds the list visible resets the model to the full length.
            if (!stale_ && box().visible()) model_->growTo(heldRows_);
            heldRows_ = 0;
            sinceGrow_.start();
        }
        RowsView::catchUp(final);
        return heldRows_ == 0;
    }

protected:
    // The cast checks nothing, so control_ must be set when this is called.
    ListBox& box() const { return static_cast<ListBox&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        plainRows(parent, [this] { return box().listCount(); }, [this](int row) { return box().list(row); });
        v_->setSelectionMode(QAbstractItemView::SingleSelection);
        // An elapsed timer has to be started before catchUp() can read it.
        sinceGrow_.start();
        QObject::connect(v_->selectionModel(), &QItemSelectionModel::currentChanged, v_,
                         [this](const QModelIndex& now) {
                             // Moves made by apply() and catchUp() stop here; the rest are the
                             // user's.
                             if (applying_ || !now.isValid()) return;
                             forward([&] { box().userClick(now.row()); });
                             // The click may have run code that unloaded the form or chose another
                             // row. If the control is still there, the highlight goes where it
                             // says.
                             if (control_) apply(Prop::ListIndex);
                         });
        // Qt sends no currentChanged for a press on the row that is already current, so that press
        // comes in here.
        v_->onPressCurrent = [this](int row) { forward([&] { box().userClick(row); }); };
        QObject::connect(v_, &QAbstractItemView::doubleClicked, v_, [this](const QModelIndex& i) {
            if (!i.isValid()) return;
            forward([&] { box().userDoubleClick(i.row()); });
            if (control_) apply(Prop::ListIndex);
        });
        v_->onPress = [this] { forward([this] { box().mouseDown(); }); };
        v_->onRelease = [this] {
            forward([this] { box().mouseUp(); });
            if (control_) apply(Prop::ListIndex);
        };
        return v_;
    }
    void apply(Prop what) override {
        const Flag f(applying_);
        const ListBox& lb = box();
        switch (what) {
        case Prop::Items:
            stale_ = true;
            break;
        case Prop::ItemInserted:
            // An insertion at or past the model's end is growth. With 8 rows in the model and an
            // insertion at 10, growTo(11) also brings in the held rows 8 and 9.
            if (stale_ || !lb.visible()) stale_ = true;
            else if (lb.lastItemIndex() >= model_->rows) model_->growTo(lb.lastItemIndex() + 1);
            else model_->insert(lb.lastItemIndex());
            break;
        case Prop::ItemsAppended:
            if (stale_ || !lb.visible()) stale_ = true;
            else model_->growTo(lb.listCount());
            break;
        case Prop::ItemRemoved:
            if (stale_ || !lb.visible()) stale_ = true;
            else model_->remove(lb.lastItemIndex());
            break;
        // These change no rows, but they still go through the checks and the selection below; a
        // list just shown catches up that way.
        case Prop::ListIndex:
        case Prop::Visible:
            break;
        default:
            return;
        }
        // A hidden list (the selection lists) is brought up to date when it is
        // shown: following it row by row would only cost time.
        if (!lb.visible()) return;
        // Fewer rows than the list holds are rows appended and held back for
        // a while (holdBack); more can only mean the rows are no longer known.
        if (stale_ || model_->rows > lb.listCount() || (heldRows_ == 0 && model_->rows != lb.listCount())) {
            model_->reset(lb.listCount());
            stale_ = false;
            // The reset took in the held rows too.
            heldRows_ = 0;
        }
        const int i = lb.listIndex();
        // An index of -1, or of a row still held back, has no place in the model and leads to the
        // branch that clears the selection.
        if (i >= 0 && i < model_->rows) {
            const QModelIndex idx = model_->index(i);
            if (v_->currentIndex() != idx)
                v_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
            v_->scrollTo(idx);
        } else if (v_->currentIndex().isValid()) {
            // clear() drops the current index along with the selection; clearSelection() would
            // leave it.
            v_->selectionModel()->clear();
        }
    }

private:
    // True at first, so that the first apply() on a visible list fills the model.
    bool stale_ = true;
    int heldRows_ = 0;  // the list's length after the last appended rows held back; 0: none
    QElapsedTimer sinceGrow_;
};

class ComboView : public ControlView {
public:
    using ControlView::ControlView;

protected:
    ComboBox& combo() const { return static_cast<ComboBox&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        c_ = new QComboBox(parent);
        // Enter in the text field must not add an item, since the items come from the control.
        c_->setInsertPolicy(QComboBox::NoInsert);
        c_->setMaxVisibleItems(12);
        // Qt sends activated for a choice by the user and not for setCurrentIndex(), so no
        // applying flag is needed here.
        QObject::connect(c_, &QComboBox::activated, c_, [this](int i) {
            forward([&] { combo().userChoose(i); });
            if (control_) apply(Prop::Text);
        });
        return c_;
    }
    void apply(Prop) override {
        const ComboBox& cb = combo();
        // Equal values mean disagreement, since a drop-down list must not be editable: true and
        // true calls for a change, and so does false and false.
        if (c_->isEditable() == cb.dropdownList()) setEditable(!cb.dropdownList());
        // Fetched after setEditable(), which creates or deletes the text field.
        QLineEdit* const edit = c_->lineEdit();  // none for a drop-down list
        const QSignalBlocker block(c_);
        // A blocker accepts a null pointer, so the drop-down list needs no case of its own.
        const QSignalBlocker blockEdit(edit);
        fillItems();
        // Choosing an index also rewrites the text field, which is why the control's text is put
        // in last.
        if (c_->currentIndex() != cb.listIndex()) c_->setCurrentIndex(cb.listIndex());
        if (!edit) return;
        const QString t = toQ(cb.text());
        // Writing the same text again would move the cursor to the end while the user is typing in
        // the middle.
        if (edit->text() != t) edit->setText(t);
    }

private:
    void fillItems() {
        const ComboBox& cb = combo();
        bool same = c_->count() == cb.listCount();
        for (int i = 0; same && i < c_->count(); ++i) same = c_->itemText(i) == toQ(cb.list(i));
        if (same) return;
        // This loses the current index as well; apply() sets it again right after.
        c_->clear();
        for (const std::string& s : cb.items()) c_->addItem(toQ(s));
    }
    void setEditable(bool on) {
        c_->setEditable(on);
        if (!on) return;
        c_->setCompleter(nullptr);  // the model gets exactly what was typed
        applyAccessibleName();      // the new text field carries the name too
        // Connected here because each switch to editable makes a new text field. textEdited is not
        // sent for setText(), so apply() does not come back through it.
        QObject::connect(c_->lineEdit(), &QLineEdit::textEdited, c_, [this](const QString& t) {
            forward([&] { combo().userEdit(fromQ(t)); });
            if (control_) apply(Prop::Text);
        });
    }
    QComboBox* c_ = nullptr;
};

class DriveView : public ControlView {
public:
    using ControlView::ControlView;

protected:
    DriveList& drives() const { return static_cast<DriveList&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        c_ = new QComboBox(parent);
        // The same measure as in DirView, so the symbols of both lists come out equally large.
        const int icon = window_.scale().px(16 * 15);
        c_->setIconSize(QSize(icon, icon));
        QObject::connect(c_, &QComboBox::activated, c_, [this](int i) {
            // A drive that cannot be chosen is the form's to report (onError).
            forward([&] { (void)drives().userChoose(i); });
            // Shows the drive the control really has, so a choice it refused springs back.
            if (control_) apply(Prop::Path);
        });
        return c_;
    }
    void apply(Prop) override {
        const DriveList& dl = drives();
        const QSignalBlocker block(c_);
        // The rows are compared first, so the symbol is drawn again just when the list of drives
        // has changed.
        bool same = c_->count() == dl.listCount();
        for (int i = 0; same && i < c_->count(); ++i) same = c_->itemText(i) == toQ(dl.list(i));
        if (!same) {
            c_->clear();
            const QIcon icon(driveSymbol(c_->iconSize().width(), c_->devicePixelRatioF()));
            for (int i = 0; i < dl.listCount(); ++i) c_->addItem(icon, toQ(dl.list(i)));
        }
        if (c_->currentIndex() != dl.listIndex()) c_->setCurrentIndex(dl.listIndex());
    }

private:
    QComboBox* c_ = nullptr;
};

// The rows are the chain of open directories followed by the subdirectories, and row r is the
// control's index r - depth. With depth 3 and 4 subdirectories, rows 0 to 2 are indexes -3 to -1
// and rows 3 to 6 are 0 to 3.
class DirView : public RowsView {
public:
    using RowsView::RowsView;
    // Enter opens a highlighted subdirectory or parent; on the open directory
    // itself it is the window's, for its default button.
    bool takesEnter() const override { return control_ && dir().listIndex() != -1; }

protected:
    DirList& dir() const { return static_cast<DirList&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        const Scale& s = window_.scale();
        const int icon = s.px(16 * 15);
        // Drawn once for the parent's pixel ratio; the model hands out these two for every row.
        open_ = folderSymbol(true, icon, parent->devicePixelRatioF());
        closed_ = folderSymbol(false, icon, parent->devicePixelRatioF());
        model_ = new RowsModel;
        model_->read = [this](int row, int role) -> QVariant {
            if (!control_) return {};
            const DirList& d = dir();
            const int depth = d.depth();
            if (row >= depth + d.listCount()) return {};
            switch (role) {
            case Qt::DisplayRole:
                return oneLine(d.entryName(row - depth));
            case Qt::DecorationRole:
                return row < depth ? open_ : closed_;
            case LevelRole:
                // The chain steps in one level per row and the subdirectories share the level
                // after it: depth 3 gives 0, 1, 2, 3, 3, 3.
                return std::min(row, depth);
            default:
                return {};
            }
        };
        v_ = makeListWidget(parent, model_, icon + 1, s.px(8 * 15));
        v_->setIconSize(QSize(icon, icon));
        v_->setSelectionMode(QAbstractItemView::SingleSelection);
        QObject::connect(v_->selectionModel(), &QItemSelectionModel::currentChanged, v_,
                         [this](const QModelIndex& now) {
                             if (applying_ || !now.isValid() || !control_) return;
                             // Worked out before the click is passed on, because the click can
                             // change the depth.
                             const int i = now.row() - dir().depth();
                             forward([&] { dir().userClick(i); });
                             if (control_) apply(Prop::ListIndex);
                         });
        v_->onPressCurrent = [this](int row) {
            if (control_) forward([&] { dir().userClick(row - dir().depth()); });
        };
        QObject::connect(v_, &QAbstractItemView::doubleClicked, v_, [this](const QModelIndex& i) {
            if (i.isValid() && control_) open(i.row() - dir().depth());
        });
        v_->onKey = [this](QKeyEvent* e) {
            // Both Enter keys open the control's current entry; for any other key the answer is
            // false.
            if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || !control_) return false;
            open(dir().listIndex());
            return true;
        };
        return v_;
    }
    void apply(Prop what) override {
        const Flag f(applying_);
        const DirList& d = dir();
        const int rows = d.depth() + d.listCount();
        // A new path or new items can leave the row count as it was while the names differ, so
        // these two reset in any case.
        if (what == Prop::Path || what == Prop::Items || model_->rows != rows) model_->reset(rows);
        // With depth 3, index -1 is row 2, the last of the chain.
        const int row = d.listIndex() + d.depth();
        if (row >= 0 && row < rows) {
            const QModelIndex idx = model_->index(row);
            if (v_->currentIndex() != idx)
                v_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
            v_->scrollTo(idx);
        } else {
            v_->selectionModel()->clear();
        }
    }

private:
    void open(int i) {
        // A directory that cannot be opened is the form's to report (onError).
        forward([&] { (void)dir().userDoubleClick(i); });
        // The depth and the index are read anew: after an opening they have changed, and after a
        // refusal the highlight returns to the control's entry.
        if (control_) apply(Prop::ListIndex);
    }
    QPixmap open_, closed_;
};

// The selection lives in both the widget and the control. applying_ is set while it goes to the
// widget and writing_ while it goes to the control, so that neither direction echoes back.
class FileView : public RowsView {
public:
    using RowsView::RowsView;

protected:
    FileList& files() const { return static_cast<FileList&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        plainRows(parent, [this] { return files().listCount(); }, [this](int row) { return files().list(row); });
        // The press is the model's before the view changes the selection.
        v_->onPress = [this] { forward([this] { files().mouseDown(); }); };
        v_->onRelease = [this] {
            forward([this] {
                // The marks are written before click() and mouseUp(), so the form's code sees the
                // new selection. If the selection signals have already delivered it, the index no
                // longer changes and no second click is sent.
                if (selectionToModel()) files().click();
                files().mouseUp();
            });
        };
        v_->onDoubleClick = [this] { forward([this] { files().doubleClick(); }); };
        // Keyboard (and drag) selection reaches the marks; a new current entry is a click.
        auto fromView = [this] {
            if (applying_) return;
            forward([this] {
                if (selectionToModel()) files().click();
            });
        };
        // One move of the cursor can raise both signals. The one that finds another current entry
        // sends the click and the other just writes the marks, so one move gives one click.
        QObject::connect(v_->selectionModel(), &QItemSelectionModel::selectionChanged, v_, fromView);
        QObject::connect(v_->selectionModel(), &QItemSelectionModel::currentChanged, v_, fromView);
        return v_;
    }
    void apply(Prop what) override {
        // These are notices caused by selectionToModel(). Acting on them would rewrite the
        // widget's selection while it is being read.
        if (writing_) return;
        const Flag f(applying_);
        const FileList& fl = files();
        QItemSelectionModel* sel = v_->selectionModel();
        switch (what) {
        case Prop::Appearance:
            v_->setSelectionMode(fl.multiSelect() ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
            return;
        case Prop::SelectionItem: {
            const int i = fl.lastItemIndex();
            // One changed mark touches one row and leaves the rest of the selection alone; an
            // index outside the rows is ignored.
            if (i >= 0 && i < model_->rows)
                sel->select(model_->index(i),
                            fl.selected(i) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
            return;
        }
        case Prop::ListIndex:
            applyCurrent();
            return;
        case Prop::Selection:
            applySelection();
            return;
        case Prop::Items:
        case Prop::Path:
            // The reset loses the widget's selection and current row, so both are put back
            // afterwards.
            model_->reset(fl.listCount());
            applySelection();
            applyCurrent();
            return;
        default:
            return;
        }
    }

private:
    void applySelection() {
        const FileList& fl = files();
        QItemSelection s;
        // The control and the model can differ in length for a moment, so the walk stops at the
        // shorter one.
        const int n = std::min(fl.listCount(), model_->rows);
        for (int i = 0; i < n;) {
            if (!fl.selected(i)) {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < n && fl.selected(j + 1)) ++j;
            // Neighbouring marks go in as one range: marks on 1, 2, 3 and 6 give 1 to 3 and 6 to
            // 6.
            s.select(model_->index(i), model_->index(j));
            i = j + 1;
        }
        // A single call replaces the whole selection; with no marks, the empty selection clears
        // it.
        v_->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
    }
    void applyCurrent() {
        const int i = files().listIndex();
        QItemSelectionModel* sel = v_->selectionModel();
        if (i >= 0 && i < model_->rows) {
            // NoUpdate moves the current row without touching the marks, which applySelection()
            // and the single-item case look after.
            sel->setCurrentIndex(model_->index(i), QItemSelectionModel::NoUpdate);
            v_->scrollTo(model_->index(i));
        } else {
            sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    }
    // True when the view has made another entry the current one.
    bool selectionToModel() {
        if (!control_) return false;
        const Flag f(writing_);
        FileList& fl = files();
        // Sized by the control's list, so selected rows beyond its end are dropped.
        std::vector<char> marks(size_t(fl.listCount()), 0);
        for (const QItemSelectionRange& r : v_->selectionModel()->selection())
            for (int i = r.top(); i <= r.bottom() && i < int(marks.size()); ++i) marks[size_t(i)] = 1;
        fl.setSelection(std::move(marks));
        const QModelIndex cur = v_->currentIndex();
        const int before = fl.listIndex();
        fl.setListIndex(cur.isValid() ? cur.row() : -1);
        // Compared with the index the control kept, not the one it was given, so a move it did not
        // take is no click.
        return fl.listIndex() != before;
    }
    bool writing_ = false;
};

}  // namespace

// The kind chosen here is what the unchecked casts in box(), combo(), drives(), dir() and files()
// rely on. Null means that the kind is none of these five.
std::unique_ptr<ControlView> makeListView(FormWindow& window, Control& control) {
    switch (control.kind()) {
    case ControlKind::ListBox:
        return std::make_unique<ListBoxView>(window, control);
    case ControlKind::ComboBox:
        return std::make_unique<ComboView>(window, control);
    case ControlKind::DriveList:
        return std::make_unique<DriveView>(window, control);
    case ControlKind::DirList:
        return std::make_unique<DirView>(window, control);
    case ControlKind::FileList:
        return std::make_unique<FileView>(window, control);
    default:
        return nullptr;
    }
}

}  // namespace k32::qt
