/*
 * Paints the program's pictures with QPainter at the size asked for, without loading image files.
 * Each picture is a function that paints in fixed design coordinates, and drawn() maps these onto
 * a transparent pixmap. namedImage finds the function by name in a table, while the folder and
 * drive symbols go to drawn() directly. Window icons keep just the name in an icon engine, which
 * calls namedImage again for each size. No pixmap is cached here, so every call paints afresh.
 */
#include "platform/qt/images.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <utility>

namespace k32::qt {

namespace {

const QColor kNavy(0x14, 0x32, 0x6e);
const QColor kBlue(0x2e, 0x6c, 0xb8);
const QColor kSky(0x6f, 0xb6, 0xe8);
const QColor kOrange(0xff, 0xa8, 0x1e);
const QColor kOrangeDark(0xa8, 0x5a, 0x00);
const QColor kPaper(0xfb, 0xfb, 0xf6);
const QColor kRow(0xa8, 0xb4, 0xc4);
const QColor kPick(0x1f, 0x5f, 0xd0);

// A pixmap of `size` whose painter works in a `design` coordinate system,
// with `ratio` device pixels to each pixel of `size`.
template <class Paint>
QPixmap drawn(QSize size, QSizeF design, Paint paint, qreal ratio = 1) {
    // The pixmap holds size times ratio real pixels: 16 x 16 at ratio 1.5 is 24 x 24. Once the
    // ratio is set the painter counts in logical pixels, so the scale below leaves it out.
    QPixmap pm(QSize(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio))));
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The two directions scale separately, so other proportions stretch the picture: a 56 x 50
    // design drawn at 112 x 50 is doubled in width alone.
    p.scale(size.width() / design.width(), size.height() / design.height());
    paint(p);
    return pm;
}

// An arrow along the x axis from x0 to x1 (either way) centred on y.
QPainterPath arrow(double x0, double x1, double y, double shaft, double head) {
    const double dir = x1 > x0 ? 1 : -1;
    // The head begins 1.1 head sizes before the tip. arrow(9, 40, 27, 6, 8) has its neck at 40 -
    // 8.8 = 31.2, a shaft from y 24 to 30 and a head from 19 to 35. For an arrow to the left,
    // `dir` turns the offset round.
    const double neck = x1 - dir * head * 1.1;
    QPainterPath path;
    path.moveTo(x0, y - shaft / 2);
    path.lineTo(neck, y - shaft / 2);
    path.lineTo(neck, y - head);
    path.lineTo(x1, y);
    path.lineTo(neck, y + head);
    path.lineTo(neck, y + shaft / 2);
    path.lineTo(x0, y + shaft / 2);
    path.closeSubpath();
    return path;
}

void drawArrow(QPainter& p, const QPainterPath& path, double outline) {
    // The shading runs from top to bottom of the path's own bounds, so it fits an arrow of any
    // size and place.
    QLinearGradient g(path.boundingRect().topLeft(), path.boundingRect().bottomLeft());
    g.setColorAt(0, kOrange.lighter(130));
    g.setColorAt(1, kOrange);
    p.setPen(QPen(kOrangeDark, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(path);
}

// A file pane: a paper sheet with a title strip and rows of names, one of
// them picked when `picked` >= 0.
void drawPane(QPainter& p, QRectF r, int rows, int picked, double unit) {
    p.setPen(QPen(kNavy.darker(150), unit * 0.8));
    p.setBrush(kPaper);
    p.drawRect(r);
    // The strip takes 14 % of the height but at least 3 units. For the icon's panes, 34 high with
    // unit 1.5, that is max(4.5, 4.76) = 4.76.
    const double strip = std::max(unit * 3.0, r.height() * 0.14);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, kNavy);
    g.setColorAt(1, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), strip));
    const double top = r.top() + strip + unit * 1.6;
    // The rows share what is left below the strip. In the icon's panes they start at 7 + 4.76 +
    // 2.4 = 14.16, and (41 - 14.16 - 1.5) / 4 gives about 6.3 for each.
    const double step = (r.bottom() - top - unit) / rows;
    for (int i = 0; i < rows; ++i) {
        const double y = top + i * step;
        // Uneven like real names, yet the same in every drawing: rows 0 to 3 give 0, 7, 4 and 1
        // from the remainder, so 55, 83, 71 and 59 % of the room.
        const double len = (r.width() - unit * 4) * (0.55 + 0.4 * ((i * 37) % 10) / 10.0);
        if (i == picked) {
            p.setBrush(kPick);
            // The bar goes down before the name, which is then painted white on top of it.
            p.drawRect(QRectF(r.left() + unit * 0.8, y - step * 0.15, r.width() - unit * 1.6, step * 0.8));
            p.setBrush(Qt::white);
        } else {
            p.setBrush(kRow);
        }
        p.drawRect(QRectF(r.left() + unit * 2, y, len, std::max(unit, step * 0.42)));
    }
}

void paintIcon(QPainter& p) {  // 48 x 48
    QLinearGradient bg(0, 0, 0, 48);
    bg.setColorAt(0, kBlue);
    bg.setColorAt(1, kNavy);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 7, 7);
    drawPane(p, QRectF(5, 7, 16, 34), 4, 1, 1.5);
    drawPane(p, QRectF(27, 7, 16, 34), 4, -1, 1.5);
    // Painted last, because it lies across both panes.
    drawArrow(p, arrow(9, 40, 27, 6, 8), 1.5);
}

void paintSmallLogo(QPainter& p) {  // 56 x 50
    QLinearGradient bg(0, 0, 0, 50);
    bg.setColorAt(0, kBlue);
    bg.setColorAt(1, kNavy);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRect(QRectF(0, 0, 56, 50));
    drawPane(p, QRectF(3, 3, 20, 30), 5, 1, 1.0);
    drawPane(p, QRectF(33, 3, 20, 30), 5, 3, 1.0);
    // The tips reach 1.5 units into the pane they point at: 34.5 against the right pane's edge at
    // 33, and 21.5 against the left one's at 23.
    drawArrow(p, arrow(22, 34.5, 12, 3, 4.5), 0.8);
    drawArrow(p, arrow(34, 21.5, 24, 3, 4.5), 0.8);
    QFont f("DejaVu Sans");
    // A pixel size counts in design units, so the letters grow with the picture whatever the
    // screen's resolution.
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    // The translucent dark copy, one unit right and down, has to come before the white one to look
    // like its shadow.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(QRectF(1, 35, 56, 15), Qt::AlignCenter, "K32");
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 34, 56, 15), Qt::AlignCenter, "K32");
}

void paintLargeLogo(QPainter& p) {  // 216 x 191
    QLinearGradient bg(0, 0, 216, 191);
    bg.setColorAt(0, kNavy.darker(130));
    bg.setColorAt(0.55, kBlue);
    bg.setColorAt(1, kSky);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRect(QRectF(0, 0, 216, 191));
    // A soft glow behind the arrows.
    QRadialGradient glow(108, 70, 70);
    // The glow reaches full transparency at its radius of 70, the same as the ellipse's, so no rim
    // shows.
    glow.setColorAt(0, QColor(255, 255, 255, 90));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(108, 70), 70, 70);

    const QRectF left(12, 14, 78, 108), right(126, 14, 78, 108);
    // Painted before the panes, which cover all but 3 units at the right and the bottom.
    for (const QRectF& r : {left, right}) {  // drop shadows
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRect(r.translated(3, 3));
    }
    drawPane(p, left, 9, 2, 2.0);
    drawPane(p, right, 9, 6, 2.0);
    // Folder tabs in the panes' title strips.
    for (const QRectF& r : {left, right}) {
        p.setPen(QPen(QColor(0x8a, 0x62, 0x08), 0.8));
        p.setBrush(QColor(0xf4, 0xc8, 0x3c));
        p.drawRect(QRectF(r.left() + 4, r.top() + 4, 11, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        // Fills the strip beside the tab: it starts 19 units in and is 78 - 26 = 52 wide, which
        // ends 7 short of the pane's right edge.
        p.drawRect(QRectF(r.left() + 19, r.top() + 6, r.width() - 26, 4));
    }
    drawArrow(p, arrow(84, 134, 50, 10, 15), 1.6);
    drawArrow(p, arrow(132, 82, 88, 10, 15), 1.6);

    QFont f("DejaVu Sans");
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    const QRectF title(0, 128, 216, 42);
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(title.translated(2, 2), Qt::AlignCenter, "Korvo32");
    p.setPen(Qt::white);
    p.drawText(title, Qt::AlignCenter, "Korvo32");
    QFont small("DejaVu Sans");
    small.setPixelSize(10);
    small.setBold(true);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRectF(0, 168, 216, 16), Qt::AlignCenter, "TWO-PANE FILE MANAGER");
}

void paintFolder(QPainter& p, bool open) {  // 16 x 16
    const QColor edge(0x8a, 0x62, 0x08), body(0xf4, 0xc8, 0x3c), light(0xfd, 0xe6, 0x8e);
    p.setPen(QPen(edge, 1));
    if (!open) {
        QPainterPath path;
        // At 16 pixels, coordinates ending in .5 put the one-unit outline on the middle of a pixel
        // row or column, where antialiasing does not blur it.
        path.moveTo(1.5, 4.5);
        path.lineTo(5.5, 4.5);
        path.lineTo(7, 3);
        path.lineTo(7, 3);
        path.lineTo(14.5, 3);
        path.lineTo(14.5, 13.5);
        path.lineTo(1.5, 13.5);
        path.closeSubpath();
        p.setBrush(body);
        p.drawPath(path);
        p.setPen(QPen(light, 1));
        p.drawLine(QPointF(2.5, 6.5), QPointF(13.5, 6.5));
        return;
    }
    // This path stays open. The brush fills it as if it were closed, but no outline is drawn from
    // the last point back to the first.
    QPainterPath back;
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(7, 5);
    back.lineTo(13.5, 5);
    back.lineTo(13.5, 7.5);
    p.setBrush(body.darker(115));
    p.drawPath(back);
    QPainterPath flap;
    flap.moveTo(1.5, 13.5);
    flap.lineTo(4, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13, 13.5);
    flap.closeSubpath();
    p.setBrush(light);
    p.drawPath(flap);
}

void paintDrive(QPainter& p) {  // 16 x 16
    QLinearGradient g(0, 5, 0, 12);
    g.setColorAt(0, QColor(0xe8, 0xe8, 0xe8));
    g.setColorAt(1, QColor(0x9a, 0x9a, 0x9a));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.drawLine(QPointF(3.5, 9.5), QPointF(8.5, 9.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xd0, 0x30));
    p.drawRect(QRectF(11, 8, 2, 2));
}

// The pictures known by name, each with the coordinates it is drawn in.
struct NamedPicture {
    const char* name;
    QSizeF design;
    // Has to keep within `design`; what lies outside is cut off by the pixmap's edge.
    void (*paint)(QPainter&);
};

const NamedPicture kNamedPictures[] = {
    {"korvo32", {48, 48}, paintIcon},
    {"logo-small", {56, 50}, paintSmallLogo},
    {"logo-large", {216, 191}, paintLargeLogo},
};

const NamedPicture* namedPicture(const std::string& name) {
    for (const NamedPicture& n : kNamedPictures)
        if (name == n.name) return &n;
    return nullptr;
}

// An icon drawn at the pixels it is asked for, never scaled from another size.
class DrawnIcon : public QIconEngine {
public:
    explicit DrawnIcon(std::string name) : name_(std::move(name)) {}
    QIconEngine* clone() const override { return new DrawnIcon(name_); }
    QString key() const override { return QStringLiteral("k32drawn"); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // The sizes a window system asks for when it keeps icons of its own.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {96, 96}};
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QPixmap pm = namedImage(name_, size);
        // The style makes the greyed picture, and it needs the application object. Without one the
        // normal picture is returned.
        if (mode == QIcon::Disabled && !pm.isNull() && qApp) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            return QApplication::style()->generatedIconPixmap(mode, pm, &opt);
        }
        return pm;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // `rect` is in logical pixels. For 16 x 16 at ratio 2 the picture is painted at 32 x 32
        // and then marked with the ratio, so it covers 16 x 16 again with its full detail.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(QSize(int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio))),
                            mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), pm);
    }

private:
    std::string name_;
};

}  // namespace

QPixmap namedImage(const std::string& name, QSize size, qreal ratio) {
    // Written as a negation so that a NaN ratio is turned away as well; `ratio <= 0` would let it
    // through.
    if (size.isEmpty() || !(ratio > 0)) return {};
    const NamedPicture* picture = namedPicture(name);
    return picture ? drawn(size, picture->design, picture->paint, ratio) : QPixmap();
}

QIcon programIcon() { return windowIcon("korvo32"); }

QIcon windowIcon(const std::string& name) {
    // An unknown name gives a null icon, which callers can test for, instead of an engine with
    // nothing to paint.
    if (!namedPicture(name)) return {};
    // QIcon takes ownership of the engine.
    return QIcon(new DrawnIcon(name));
}

QPixmap folderSymbol(bool open, int size, qreal ratio) {
    // drawn() calls its painter with one argument, so the lambda carries `open` along.
    return drawn(QSize(size, size), {16, 16}, [open](QPainter& p) { paintFolder(p, open); }, ratio);
}

QPixmap driveSymbol(int size, qreal ratio) { return drawn(QSize(size, size), {16, 16}, paintDrive, ratio); }

}  // namespace k32::qt
