#include "platform/qt/views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/controls/checkbox.h"
#include "platform/controls/commandbutton.h"
#include "platform/controls/containers.h"
#include "platform/controls/label.h"
#include "platform/controls/line.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/textbox.h"
#include "platform/qt/accessible.h"
#include "platform/qt/formwindow.h"
#include "platform/qt/images.h"
#include "platform/qt/strings.h"
#include "platform/qt/viewkit.h"

namespace k32::qt {

namespace {

using kit::Flag;

QString objectNameOf(const Control& c) {
    QString n = toQ(c.name());
    if (c.index() >= 0) n += '_' + QString::number(c.index());
    return n;
}

// What a screen reader calls a frame or a panel: the name its form gives it,
// else its caption.
QString nameOrCaption(const Control& c, const QString& caption) {
    return c.accessibleName().empty() ? withoutMnemonics(caption) : toQ(c.accessibleName());
}

// A click in the older desktop sense: button released over the control.
bool isClick(const QWidget* w, const QMouseEvent* e) {
    return e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint());
}

// ---- widgets -------------------------------------------------------------

// A QLabel for what it is (windows' tests read its text), painted here: the
// older desktop's mnemonics, word wrap and engraved grey when disabled.
class LabelWidget : public QLabel {
public:
    explicit LabelWidget(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::NoTextInteraction);
    }
    bool wrap = false;
    int pad = 0;
    std::function<void()> onClick;

    // Where the text goes inside the border.
    QRect textRect() const { return contentsRect().adjusted(pad, pad ? 1 : 0, -pad, 0); }

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        QPainter p(this);
        const int flags = int(alignment()) | Qt::TextShowMnemonic | (wrap ? Qt::TextWordWrap : 0);
        const QRect r = textRect();
        if (isEnabled()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r, flags, text());
        } else {
            p.setPen(palette().color(QPalette::Light));
            p.drawText(r.translated(1, 1), flags, text());
            p.setPen(palette().color(QPalette::Dark).darker(135));
            p.drawText(r, flags, text());
        }
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (isClick(this, e) && onClick) onClick();
    }
};

// A frame as the older desktop drew it: an etched rectangle with the caption
// set into its top edge, on the window's own colour.
class FrameWidget : public QGroupBox, public AccessibleKind {
public:
    using QGroupBox::QGroupBox;
    // A frame without a caption is only a border around its controls.
    QAccessible::Role accessibleRole() const override {
        return accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Grouping;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        const QString t = title();
        const int top = t.isEmpty() ? 0 : fm.height() / 2;
        const QRect r = rect().adjusted(0, top, 0, 0);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(r.adjusted(0, 0, -2, -2));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(r.adjusted(1, 1, -1, -1));
        if (t.isEmpty()) return;
        const QRect box(6, 0, fm.horizontalAdvance(withoutMnemonics(t)) + 4, fm.height());
        p.fillRect(box, palette().color(QPalette::Window));
        p.setPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Dark));
        p.drawText(box, Qt::AlignCenter | Qt::TextShowMnemonic, t);
    }
};

class PanelWidget : public QFrame, public AccessibleKind {
public:
    using QFrame::QFrame;
    QString text;
    std::function<void()> onClick;
    QAccessible::Role accessibleRole() const override {
        return accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Pane;
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        if (text.isEmpty()) return;
        QPainter p(this);
        p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextShowMnemonic, text);
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (isClick(this, e) && onClick) onClick();
    }
};

class PictureWidget : public QFrame, public AccessibleKind {
public:
    using QFrame::QFrame;
    std::string image;
    QColor back;  // invalid: the window's colour
    std::function<void()> onClick;
    // One that shows an image is that image; one that only holds controls is a container.
    QAccessible::Role accessibleRole() const override {
        if (!image.empty()) return QAccessible::Graphic;
        return accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Pane;
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        if (back.isValid()) p.fillRect(rect(), back);
        const QRect r = contentsRect();
        // Drawn for the screen's pixels, so a scaled screen shows it sharp.
        const qreal ratio = devicePixelRatioF();
        if (cacheName_ != image || cache_.deviceIndependentSize() != QSizeF(r.size()) ||
            cache_.devicePixelRatio() != ratio) {
            cache_ = namedImage(image, r.size(), ratio);
            cacheName_ = image;
        }
        if (!cache_.isNull()) p.drawPixmap(r.topLeft(), cache_);
        p.end();
        QFrame::paintEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (isClick(this, e) && onClick) onClick();
    }

private:
    QPixmap cache_;
    std::string cacheName_;
};

class LineWidget : public QWidget, public AccessibleKind {
public:
    explicit LineWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QAccessible::Role accessibleRole() const override { return QAccessible::NoRole; }
    QPoint from, to;
    int width = 1;
    QColor color = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Straight across or down, as the layouts draw them, a line is the band
        // of pixels a pen of its width covers on an unscaled screen; a pen on a
        // scaled one would draw it half a pixel off.
        if (from.y() == to.y() || from.x() == to.x()) {
            const int side = -(width - 1) / 2;
            const QRect band = from.y() == to.y()
                                   ? QRect(std::min(from.x(), to.x()), from.y() + side, std::abs(to.x() - from.x()), width)
                                   : QRect(from.x() + side, std::min(from.y(), to.y()), width, std::abs(to.y() - from.y()));
            p.fillRect(band, color);
            return;
        }
        QPen pen(color);
        pen.setWidth(width);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(from, to);
    }
};

// Tabs along the top, the pages' frame below; the pages' controls are this
// widget's own children, placed in twips of the whole panel, and only those of
// the current page are shown.
// A tab bar that tells how much of a tab is not its caption.
class TabBar : public QTabBar {
public:
    using QTabBar::QTabBar;
    int padding(int i) const {
        return tabSizeHint(i).width() - fontMetrics().horizontalAdvance(withoutMnemonics(tabText(i)));
    }
};

class TabPanelWidget : public QWidget, public AccessibleKind {
public:
    explicit TabPanelWidget(QWidget* parent) : QWidget(parent), bar(new TabBar(this)) {
        bar->setExpanding(true);
        bar->setDrawBase(false);
        bar->setUsesScrollButtons(false);
        bar->setElideMode(Qt::ElideNone);
        bar->setObjectName("tabs");
        // The pages' controls take the colour of the page the style paints,
        // so labels and frame captions do not stand out as bands of another grey.
        const QPalette outer = palette();
        QPalette page = outer;
        page.setColor(QPalette::Window, pageColour(outer));
        setPalette(page);
        bar->setPalette(outer);
    }
    TabBar* bar;
    // The tab bar is what a screen reader reaches; the panel only holds the pages.
    QAccessible::Role accessibleRole() const override { return QAccessible::Client; }

    void layoutBar() { bar->setGeometry(0, 0, width(), bar->sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent*) override { layoutBar(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionTabWidgetFrame opt;
        opt.initFrom(this);
        opt.palette = bar->palette();  // the window's colours, from which the style derives the page's
        const int top = bar->geometry().bottom() + 1;
        opt.rect = QRect(0, top - 2, width(), height() - top + 2);
        opt.tabBarSize = bar->size();
        opt.shape = QTabBar::RoundedNorth;
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
    }

private:
    // The colour inside the frame the style draws for a page.
    QColor pageColour(const QPalette& palette) {
        QPixmap probe(48, 48);
        probe.fill(palette.color(QPalette::Window));
        QStyleOptionTabWidgetFrame opt;
        opt.initFrom(this);
        opt.palette = palette;
        opt.rect = probe.rect();
        opt.shape = QTabBar::RoundedNorth;
        QPainter p(&probe);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
        p.end();
        return probe.toImage().pixelColor(24, 24);
    }
};

// Check boxes and option buttons leave their state to the model: a click asks
// the model, whose change notification then sets the widget.
template <class Base>
class ModelButton : public Base {
public:
    using Base::Base;
    std::function<void()> onUserClick;

protected:
    void nextCheckState() override {
        if (onUserClick) onUserClick();
    }
};

// ---- views ---------------------------------------------------------------

class LabelView : public ControlView {
public:
    using ControlView::ControlView;
    void linkControls() override {
        if (!control_) return;
        if (const Control* buddy = label().buddy())
            if (ControlView* v = window_.viewOf(buddy)) {
                w_->setBuddy(v->widget());
                // A combo box named by this label needs no name of its own (nameThroughLabel).
                v->changed(Prop::AccessibleName);
            }
    }

protected:
    Label& label() const { return static_cast<Label&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        w_ = new LabelWidget(parent);
        w_->onClick = [this] { forward([this] { label().click(); }); };
        return w_;
    }
    void applyCaption() override {
        w_->setText(captionText());
        w_->wrap = wraps();
        w_->update();
    }
    void apply(Prop what) override {
        if (what != Prop::Appearance && what != Prop::Geometry) return;
        const Label& l = label();
        const Qt::Alignment h = l.alignment() == Alignment::Center  ? Qt::AlignHCenter
                                : l.alignment() == Alignment::Right ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
        w_->setAlignment(h | Qt::AlignTop);
        w_->setFrameStyle(l.bordered() ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        w_->setLineWidth(1);
        w_->pad = l.bordered() ? 2 : 0;
        w_->setAutoFillBackground(!l.transparent());
        linkControls();
        // Only the surface colour is the label's own; the rest comes from its window.
        QPalette own;
        if (l.backColor() >= 0) own.setColor(QPalette::Window, QColor(QRgb(l.backColor())));
        w_->setPalette(own);
        w_->wrap = wraps();
        w_->update();
        applyFont();
    }
    TextSpace captionSpace() const override {
        const QRect r = w_->textRect();
        return {std::max(1, r.width()), std::max(1, r.height()), wraps()};
    }
    // The widget draws and measures mnemonics; a label without one has each
    // '&' doubled, which draws as itself.
    QString captionText() const override {
        QString text = ControlView::captionText();
        if (!label().useMnemonic()) text.replace('&', QStringLiteral("&&"));
        return text;
    }
    // A label is read as its text, without the mnemonic's ampersand. The name
    // its form gives it says what that text is (a pane's summary line), and
    // stands in for the text while there is none.
    QString accessibleText() const override {
        const QString text = withoutMnemonics(captionText());
        return text.trimmed().isEmpty() ? ControlView::accessibleText() : text;
    }
    void applyAccessibleName() override {
        if (!control_ || !widget_) return;
        const QString name = accessibleText();
        showAccessibleName(name);
        const QString what = ControlView::accessibleText();
        const QString description = name == what ? QString() : what;
        if (w_->accessibleDescription() != description) w_->setAccessibleDescription(description);
    }

private:
    // Words wrap in a label tall enough for two lines, as they did in the layouts.
    bool wraps() const {
        const QFontMetrics fm(mapFont(control_->font()));
        return w_->textRect().height() >= 2 * fm.lineSpacing() && !captionText().contains('\n');
    }
    LabelWidget* w_ = nullptr;
};

class ButtonView : public ControlView {
public:
    using ControlView::ControlView;
    void press() override {
        forward([this] { static_cast<CommandButton&>(*control_).click(); });
    }

protected:
    QWidget* makeWidget(QWidget* parent) override {
        b_ = new QPushButton(parent);
        b_->setAutoDefault(false);
        QObject::connect(b_, &QPushButton::clicked, b_, [this] { press(); });
        return b_;
    }
    void applyCaption() override { b_->setText(toQ(control_->caption())); }
    void apply(Prop what) override {
        if (what == Prop::Appearance) b_->setDefault(static_cast<CommandButton&>(*control_).isDefault());
    }
    TextSpace captionSpace() const override { return {std::max(1, b_->width() - 6), 0, false}; }

private:
    QPushButton* b_ = nullptr;
};

template <class Widget, class Model>
class ToggleView : public ControlView {
public:
    using ControlView::ControlView;

protected:
    QWidget* makeWidget(QWidget* parent) override {
        b_ = new ModelButton<Widget>(parent);
        // An option button stays auto-exclusive, which is what makes it a radio
        // button to a screen reader; the group it forms is the model's (see apply).
        b_->setCheckable(true);
        b_->onUserClick = [this] {
            forward([this] { static_cast<Model&>(*control_).userClick(); });
            if (control_) apply(Prop::Value);
        };
        return b_;
    }
    void applyCaption() override { b_->setText(toQ(control_->caption())); }
    void apply(Prop what) override {
        if (what != Prop::Value && what != Prop::Appearance) return;
        const QSignalBlocker block(b_);
        // Exclusive for the moment of the set, Qt would clear the buttons of other
        // groups in the same container, and refuse to clear a checked one.
        const bool exclusive = b_->autoExclusive();
        b_->setAutoExclusive(false);
        b_->setChecked(static_cast<Model&>(*control_).value() != 0);
        b_->setAutoExclusive(exclusive);
    }
    // What the style adds to the text (indicator, spacing, margins), taken
    // from the same calculation as the widget's size hint.
    TextSpace captionSpace() const override {
        QStyleOptionButton opt;
        opt.initFrom(b_);
        opt.text = "x";  // the label margins count only for a button with text
        const bool radio = std::is_same_v<Widget, QRadioButton>;
        const QSize extra = b_->style()->sizeFromContents(radio ? QStyle::CT_RadioButton : QStyle::CT_CheckBox, &opt,
                                                          QSize(0, 0), b_);
        return {std::max(1, b_->width() - extra.width()), 0, false};
    }

private:
    ModelButton<Widget>* b_ = nullptr;
};

class TextView : public ControlView {
public:
    using ControlView::ControlView;

protected:
    TextBox& box() const { return static_cast<TextBox&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        e_ = new QLineEdit(parent);
        QObject::connect(e_, &QLineEdit::textEdited, e_, [this](const QString& t) {
            forward([&] { box().userEdit(fromQ(t)); });
            if (control_) apply(Prop::Text);
        });
        auto selectionToModel = [this] {
            if (!control_ || applying_) return;
            const int start = e_->hasSelectedText() ? e_->selectionStart() : e_->cursorPosition();
            const int length = e_->hasSelectedText() ? int(e_->selectedText().size()) : 0;
            if (start != box().selStart() || length != box().selLength()) box().setSelection(start, length);
        };
        QObject::connect(e_, &QLineEdit::selectionChanged, e_, selectionToModel);
        QObject::connect(e_, &QLineEdit::cursorPositionChanged, e_, selectionToModel);
        return e_;
    }
    void apply(Prop what) override {
        const Flag f(applying_);
        const QSignalBlocker block(e_);
        if (what == Prop::Text) {
            const QString t = toQ(box().text());
            if (e_->text() == t) return;
            e_->setText(t);
            applySelection();
        } else if (what == Prop::Appearance) {
            applySelection();
        }
    }

private:
    void applySelection() {
        const int n = int(e_->text().size());
        const int start = std::clamp(box().selStart(), 0, n);
        const int length = std::clamp(box().selLength(), 0, n - start);
        const int curStart = e_->hasSelectedText() ? e_->selectionStart() : e_->cursorPosition();
        const int curLength = e_->hasSelectedText() ? int(e_->selectedText().size()) : 0;
        if (curStart == start && curLength == length) return;
        if (length > 0) e_->setSelection(start, length);
        else e_->setCursorPosition(start);
    }
    QLineEdit* e_ = nullptr;
    bool applying_ = false;
};

class FrameView : public ControlView {
public:
    using ControlView::ControlView;

protected:
    QWidget* makeWidget(QWidget* parent) override { return g_ = new FrameWidget(parent); }
    void applyCaption() override { g_->setTitle(toQ(control_->caption())); }
    TextSpace captionSpace() const override { return {std::max(1, g_->width() - 16), 0, false}; }
    QString accessibleText() const override { return nameOrCaption(*control_, captionText()); }

private:
    QGroupBox* g_ = nullptr;
};

class PanelView : public ControlView {
public:
    using ControlView::ControlView;

protected:
    QWidget* makeWidget(QWidget* parent) override {
        p_ = new PanelWidget(parent);
        p_->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
        p_->onClick = [this] { forward([this] { static_cast<Panel&>(*control_).click(); }); };
        return p_;
    }
    void applyCaption() override {
        p_->text = captionText();
        p_->update();
    }
    TextSpace captionSpace() const override { return {std::max(1, p_->contentsRect().width() - 2), 0, false}; }
    QString accessibleText() const override { return nameOrCaption(*control_, captionText()); }

private:
    PanelWidget* p_ = nullptr;
};

class PictureView : public ControlView {
public:
    using ControlView::ControlView;

protected:
    Picture& picture() const { return static_cast<Picture&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        p_ = new PictureWidget(parent);
        p_->setAutoFillBackground(true);
        p_->onClick = [this] { forward([this] { picture().click(); }); };
        return p_;
    }
    void apply(Prop what) override {
        if (what != Prop::Appearance) return;
        const Picture& pic = picture();
        p_->image = pic.image();
        p_->back = pic.backColor() >= 0 ? QColor(QRgb(pic.backColor())) : QColor();
        // What the picture holds stands on its colour, not on the window's.
        QPalette pal = p_->parentWidget() ? p_->parentWidget()->palette() : p_->palette();
        if (p_->back.isValid()) pal.setColor(QPalette::Window, p_->back);
        p_->setPalette(pal);
        p_->setFrameStyle(pic.bordered() ? (QFrame::WinPanel | QFrame::Sunken) : QFrame::NoFrame);
        p_->update();
    }

private:
    PictureWidget* p_ = nullptr;
};

class TabPanelView : public ControlView {
public:
    using ControlView::ControlView;

protected:
    TabPanel& panel() const { return static_cast<TabPanel&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        t_ = new TabPanelWidget(parent);
        QObject::connect(t_->bar, &QTabBar::currentChanged, t_, [this](int i) {
            if (applying_) return;
            forward([&] { panel().setCurrentTab(i); });
            if (control_) apply(Prop::Tab);
        });
        return t_;
    }
    void apply(Prop what) override {
        if (what != Prop::Items && what != Prop::Tab && what != Prop::Geometry) return;
        const Flag f(applying_);
        const TabPanel& tp = panel();
        QTabBar* bar = t_->bar;
        bool same = bar->count() == tp.tabCount();
        for (int i = 0; same && i < bar->count(); ++i) same = bar->tabText(i) == toQ(tp.tabs()[size_t(i)]);
        if (!same) {
            while (bar->count()) bar->removeTab(0);
            for (const std::string& t : tp.tabs()) bar->addTab(toQ(t));
            applyFont();
        }
        if (bar->currentIndex() != tp.currentTab()) bar->setCurrentIndex(tp.currentTab());
        t_->layoutBar();
        // The pages' controls follow the current page.
        const Control* self = control_;
        window_.forEachView([self](ControlView& v) {
            if (v.control() && v.control()->container() == self) v.applyVisible();
        });
    }
    // Each tab is as wide as its caption needs, the room left shared out, so
    // the captions together must fit the width, less each tab's padding.
    QString captionText() const override {
        QString all;
        for (const std::string& t : panel().tabs()) all += toQ(t);
        return all;
    }
    void applyAccessibleName() override {
        if (!control_) return;
        ControlView::applyAccessibleName();
        const QString name = ControlView::accessibleText();
        if (t_->bar->accessibleName() != name) t_->bar->setAccessibleName(name);
    }
    TextSpace captionSpace() const override {
        int padding = 0;
        for (int i = 0; i < t_->bar->count(); ++i) padding += t_->bar->padding(i);
        return {std::max(1, t_->width() - padding), 0, false};
    }

private:
    TabPanelWidget* t_ = nullptr;
    bool applying_ = false;
};

class LineView : public ControlView {
public:
    using ControlView::ControlView;

protected:
    Line& line() const { return static_cast<Line&>(*control_); }
    QWidget* makeWidget(QWidget* parent) override {
        l_ = new LineWidget(parent);
        return l_;
    }
    // The border width is in pixels of an unscaled screen.
    int widthPx() const { return std::max(1, int(std::lround(line().borderWidth() * window_.scale().factor))); }
    int pad() const { return std::max(1, (widthPx() + 1) / 2); }
    QRect geometryPx() const override {
        const Scale& s = window_.scale();
        const Line& ln = line();
        const QPoint a(s.px(ln.x1()), s.px(ln.y1())), b(s.px(ln.x2()), s.px(ln.y2()));
        const int p = pad();
        return QRect(QPoint(std::min(a.x(), b.x()) - p, std::min(a.y(), b.y()) - p),
                     QPoint(std::max(a.x(), b.x()) + p, std::max(a.y(), b.y()) + p));
    }
    void apply(Prop what) override {
        if (what != Prop::Appearance && what != Prop::Geometry) return;
        const Scale& s = window_.scale();
        const Line& ln = line();
        const QPoint origin = geometryPx().topLeft();
        l_->from = QPoint(s.px(ln.x1()), s.px(ln.y1())) - origin;
        l_->to = QPoint(s.px(ln.x2()), s.px(ln.y2())) - origin;
        l_->width = widthPx();
        l_->color = QColor(QRgb(ln.color()));
        if (what == Prop::Appearance) l_->setGeometry(geometryPx());
        l_->update();
    }

private:
    LineWidget* l_ = nullptr;
};

}  // namespace

// ---- ControlView ---------------------------------------------------------

ControlView::ControlView(FormWindow& window, Control& control)
    : window_(window), control_(&control), kind_(control.kind()) {}

ControlView::~ControlView() = default;

void ControlView::create(QWidget* parent) {
    widget_ = makeWidget(parent);
    widget_->setObjectName(objectNameOf(*control_));
    widget_->setGeometry(geometryPx());
    widget_->setEnabled(control_->enabled());
    // Items brings a list's rows, selection and current row along.
    for (Prop p : {Prop::Appearance, Prop::Items, Prop::Value, Prop::Text, Prop::Tab}) apply(p);
    applyCaption();
    applyFont();
    applyVisible();
    applyAccessibleName();
}

void ControlView::changed(Prop what) {
    if (!control_ || !widget_) return;
    switch (what) {
    case Prop::Caption:
        applyCaption();
        applyFont();
        applyAccessibleName();
        break;
    case Prop::Font:
        applyFont();
        break;
    case Prop::Enabled:
        widget_->setEnabled(control_->enabled());
        break;
    case Prop::Visible:
        applyVisible();
        apply(what);
        break;
    case Prop::Geometry: {
        QWidget* parent = window_.parentFor(*control_);
        if (parent && widget_->parentWidget() != parent) {
            widget_->setParent(parent);
            applyVisible();
            applyAccessibleName();
        }
        widget_->setGeometry(geometryPx());
        apply(what);
        applyFont();
        break;
    }
    case Prop::Focus:
        widget_->setFocus(Qt::OtherFocusReason);
        break;
    case Prop::AccessibleName:
        applyAccessibleName();
        break;
    case Prop::ZOrder:
        widget_->raise();
        break;
    default:
        apply(what);
    }
}

bool ControlView::holdBack(Prop what) {
    switch (what) {
    case Prop::ItemInserted:
    case Prop::ItemRemoved:
    case Prop::SelectionItem:
    // The focus moves in the order it was asked for.
    case Prop::Focus:
        return false;
    default:
        if (std::find(held_.begin(), held_.end(), what) == held_.end()) held_.push_back(what);
        return true;
    }
}

bool ControlView::catchUp(bool) {
    std::vector<Prop> held;
    held.swap(held_);
    // Each change applies the model's present state, so one of each kind serves.
    for (Prop p : held) changed(p);
    return true;
}

void ControlView::applyVisible() {
    if (!control_ || !widget_) return;
    bool on = control_->visible();
    const Control* c = control_->container();
    if (on && c && c->kind() == ControlKind::TabPanel && control_->tab() >= 0)
        on = static_cast<const TabPanel*>(c)->currentTab() == control_->tab();
    widget_->setVisible(on);
}

QRect ControlView::geometryPx() const { return window_.scale().rect(control_->rect()); }

QString ControlView::captionText() const { return lineBreaks(control_->caption()); }

QString ControlView::accessibleText() const { return toQ(control_->accessibleName()); }

void ControlView::applyAccessibleName() {
    if (!control_ || !widget_) return;
    showAccessibleName(accessibleText());
}

void ControlView::showAccessibleName(const QString& name) {
    if (widget_->accessibleName() != name) widget_->setAccessibleName(name);
    if (auto* combo = qobject_cast<QComboBox*>(widget_)) {
        // Qt finds a combo box's label among the controls beside it.
        bool labelled = false;
        for (const Control* c : control_->form().controls())
            labelled = labelled || (c->kind() == ControlKind::Label && c->container() == control_->container() &&
                                    static_cast<const Label*>(c)->buddy() == control_);
        nameThroughLabel(*combo, name, labelled, nameLabel_);
    }
}

void ControlView::applyFont() {
    const TextSpace space = captionSpace();
    const QFont f = space.width > 0 ? fitFont(control_->font(), captionText(), space) : mapFont(control_->font());
    if (widget_->font() != f) widget_->setFont(f);
}

std::unique_ptr<ControlView> makeView(FormWindow& window, Control& control) {
    switch (control.kind()) {
    case ControlKind::Label:
        return std::make_unique<LabelView>(window, control);
    case ControlKind::CommandButton:
        return std::make_unique<ButtonView>(window, control);
    case ControlKind::CheckBox:
        return std::make_unique<ToggleView<QCheckBox, CheckBox>>(window, control);
    case ControlKind::OptionButton:
        return std::make_unique<ToggleView<QRadioButton, OptionButton>>(window, control);
    case ControlKind::TextBox:
        return std::make_unique<TextView>(window, control);
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::DriveList:
    case ControlKind::DirList:
    case ControlKind::FileList:
        return makeListView(window, control);
    case ControlKind::Frame:
        return std::make_unique<FrameView>(window, control);
    case ControlKind::Panel:
        return std::make_unique<PanelView>(window, control);
    case ControlKind::TabPanel:
        return std::make_unique<TabPanelView>(window, control);
    case ControlKind::Picture:
        return std::make_unique<PictureView>(window, control);
    case ControlKind::Line:
        return std::make_unique<LineView>(window, control);
    }
    return nullptr;
}

}  // namespace k32::qt
