/*
 * Turns a layout's font into one available here and shrinks it when a text would overflow its
 * space. mapFont and condensedFont choose the face through familyFor and build it with makeFont;
 * fitFont tries their results against textFits, from the closest match to the most reduced. Sizes
 * are in points, spaces in pixels.
 */
#include "platform/qt/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cctype>

#include "platform/qt/strings.h"

namespace k32::qt {

namespace {

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The faces of the layouts and what stands in for them here.
QString familyFor(const std::string& name) {
    const std::string n = lower(name);
    if (n == "courier" || n == "courier new" || n == "fixedsys" || n == "terminal") return "DejaVu Sans Mono";
    if (n == "times new roman" || n == "ms serif" || n == "times") return "DejaVu Serif";
    // An unlisted name, the empty one included, falls back to the sans face.
    return "DejaVu Sans";
}

QFont makeFont(const QString& family, const Font& f, double size) {
    QFont q(family);
    q.setPointSizeF(size);
    q.setBold(f.bold);
    q.setUnderline(f.underline);
    q.setStyleStrategy(QFont::PreferAntialias);
    return q;
}

}  // namespace

QFont mapFont(const Font& font) { return makeFont(familyFor(font.name), font, font.size); }

QFont condensedFont(const Font& font) {
    const QString base = familyFor(font.name);
    // The font database is asked once, on the first call, and the answer is kept for the rest of
    // the run.
    static const bool haveCondensed = QFontDatabase::families().contains("DejaVu Sans Condensed");
    if (base == "DejaVu Sans" && haveCondensed) return makeFont("DejaVu Sans Condensed", font, font.size);
    QFont q = makeFont(base, font, font.size);
    // Without a condensed face of its own, the font is asked to be narrower by stretch.
    q.setStretch(QFont::SemiCondensed);
    return q;
}

// "&File" becomes "File" and "A && B" becomes "A & B"; a lone '&' at the end is dropped.
QString withoutMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool textFits(const QFont& font, const QString& text, const TextSpace& space) {
    if (text.isEmpty()) return true;
    // Whole pixels, as Qt's own size hints measure.
    const QFontMetrics fm(font);
    if (space.wrap) {
        const QRect box =
            fm.boundingRect(QRect(0, 0, space.width, 1 << 20), Qt::TextWordWrap | Qt::TextShowMnemonic, text);
        // A height of 0 or less means that height is not limited. The width is still checked, as a
        // word too long to break can stick out of the box.
        return box.width() <= space.width && (space.height <= 0 || box.height() <= space.height);
    }
    const QStringList lines = withoutMnemonics(text).split('\n');
    int wide = 0;
    for (const QString& line : lines) wide = std::max(wide, fm.horizontalAdvance(line));
    if (wide > space.width) return false;
    // The first line takes the font's height and each further one a line spacing, so three lines
    // need height + 2 * spacing.
    return space.height <= 0 || fm.height() + fm.lineSpacing() * int(lines.size() - 1) <= space.height;
}

QFont fitFont(const Font& font, const QString& text, const TextSpace& space) {
    QFont q = mapFont(font);
    if (textFits(q, text, space)) return q;
    const double smallest = std::max(6.0, font.size * 0.7);
    // Too tall but wide enough: the same face, smaller. Too wide: the condensed face first.
    const bool widthFits = !space.wrap && textFits(q, text, {space.width, 0, false});
    if (!widthFits) {
        q = condensedFont(font);
        if (textFits(q, text, space)) return q;
    }
    // For size 8 the floor is max(6, 5.6) = 6, so 7.5, 7, 6.5 and 6 are tried. If none fits, the
    // last one tried is returned and the text overflows.
    for (double size = font.size - 0.5; size >= smallest; size -= 0.5) {
        q.setPointSizeF(size);
        if (textFits(q, text, space)) return q;
    }
    return q;
}

QFont applicationFont() {
    Font f;
    f.bold = false;
    return mapFont(f);
}

}  // namespace k32::qt
