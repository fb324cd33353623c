#pragma once
// Whether a window's captions fit the room their widgets give them: every
// label's, button's and frame's text, ink and underline included, at the
// scale the test runs at.
//
//     k32::test::expectNothingClipped(window);

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>

namespace k32::test {

inline QString withoutMnemonic(QString text) {
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace("\x01", "&");
    return text;
}

// Whether a line of `text` drawn from the top of `room` keeps all its ink
// (and its underline) inside.
inline bool inkFits(const QFontMetrics& fm, const QFont& font, const QString& text, const QRect& room) {
    const QRect ink = fm.tightBoundingRect(text);
    int bottom = fm.ascent() + ink.bottom();
    if (font.underline()) bottom = std::max(bottom, fm.ascent() + fm.underlinePos() + fm.lineWidth());
    return fm.horizontalAdvance(text) <= room.width() && bottom < room.height();
}

// Every caption of `top` fits the room its widget gives it.
inline void expectNothingClipped(QWidget* top) {
    for (QLabel* l : top->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(top) || l->text().isEmpty()) continue;
        EXPECT_TRUE(inkFits(l->fontMetrics(), l->font(), withoutMnemonic(l->text()), l->contentsRect()))
            << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\"";
    }
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(top) || b->text().isEmpty()) continue;
        QRect room = b->rect().adjusted(2, 0, -2, 0);
        if (auto* box = qobject_cast<QCheckBox*>(b)) {
            QStyleOptionButton opt;
            opt.initFrom(box);
            room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
        }
        EXPECT_LE(b->fontMetrics().horizontalAdvance(withoutMnemonic(b->text())), room.width())
            << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\"";
        EXPECT_LE(b->fontMetrics().height(), b->height()) << b->objectName().toStdString();
    }
    for (QGroupBox* g : top->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(top)) continue;
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()), g->width()) << g->objectName().toStdString();
    }
}

}  // namespace k32::test
