// The program's windows on a screen with two device pixels to each pixel
// (QT_SCALE_FACTOR=2, as a 192-dpi desktop has it): the same layout at twice
// the size, fonts scaled with it, nothing clipped, and the pictures, the
// symbols and the icon drawn for the screen's pixels rather than enlarged.
// Each window is saved under qt-out/ as scale2-*.png for a person to look at.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QFontInfo>
#include <QPainter>
#include <QPixmap>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include "platform/qt/images.h"
#include "platform/qt/scale.h"
#include "prefsdlg/frmpreferences.h"
#include "qt/clipping.h"
#include "qt/mainlayout.h"
#include "qt/toolsfixture.h"

namespace k32::test {
namespace {

// Set before the application is made, so the whole binary runs scaled.
const bool kScaled = (qputenv("QT_SCALE_FACTOR", "2"), true);

constexpr qreal kRatio = 2;

// A control's place in device pixels, from its place in the window's pixels.
QRect devicePixels(QWidget* w, QWidget* client) {
    const QRect r(w->mapTo(client, QPoint(0, 0)), w->size());
    const qreal ratio = w->devicePixelRatioF();
    return QRect(int(r.x() * ratio), int(r.y() * ratio), int(r.width() * ratio), int(r.height() * ratio));
}

// Twice the pixels the layout gives a control on an unscaled screen.
QRect twiceUnscaled(int left, int top, int width, int height) {
    const QRect r = qt::Scale{1.0}.rect({left, top, width, height});
    return QRect(r.x() * 2, r.y() * 2, r.width() * 2, r.height() * 2);
}

QImage argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The picture widget shows its image drawn at the screen's pixels: what it
// paints is that drawing on the surface it stands on, pixel for pixel.
void expectDrawnForTheScreen(QWidget* picture, const char* image) {
    ASSERT_NE(picture, nullptr) << image;
    const QImage shot = argb(picture->grab().toImage());
    ASSERT_EQ(shot.size(), picture->size() * kRatio) << image;
    QImage expected(shot.size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(kRatio);
    expected.fill(picture->palette().color(QPalette::Window));
    {
        QPainter p(&expected);
        p.drawPixmap(0, 0, qt::namedImage(image, picture->size(), kRatio));
    }
    EXPECT_TRUE(shot == expected) << image << " is not drawn at the screen's pixels";
}

class WindowsAtScale2 : public ToolsWindows {
protected:
    void SetUp() override {
        ASSERT_TRUE(kScaled);
        ToolsWindows::SetUp();
    }
};

TEST_F(WindowsAtScale2, MainWindowKeepsItsLayoutAtTwiceTheSizeWithPicturesDrawnForTheScreen) {
    startAndDismissSplash();
    QWidget* top = window(main());
    ASSERT_DOUBLE_EQ(top->devicePixelRatioF(), kRatio);
    QWidget* client = top->findChild<QWidget*>("client");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->grab().size(), twiceUnscaled(0, 0, 9570, 6180).size());
    for (const LayoutPlace& c : kMainWindowLayout) {
        QWidget* w = top->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(devicePixels(w, client), twiceUnscaled(c.l, c.t, c.w, c.h)) << c.name;
    }
    // The captions keep their face and size, so they take twice the pixels.
    for (const char* name : {"LblCopy", "cmdExit", "LblDirInfo1"}) {
        const QFont f = top->findChild<QWidget*>(name)->font();
        EXPECT_EQ(QFontInfo(f).family(), "DejaVu Sans") << name;
        EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.25) << name;
        EXPECT_TRUE(f.bold()) << name;
    }
    expectNothingClipped(top);

    expectDrawnForTheScreen(top->findChild<QWidget*>("ImgLogo"), "logo-small");
    // The window's icon and the lists' symbols, at the screen's pixels too.
    const QPixmap icon = top->windowIcon().pixmap(QSize(16, 16), kRatio);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_TRUE(argb(icon.toImage()) == argb(qt::namedImage("korvo32", QSize(16, 16), kRatio).toImage()));
    auto* dirs = top->findChild<QAbstractItemView*>("Dir1");
    const QPixmap folder = dirs->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_DOUBLE_EQ(folder.devicePixelRatio(), kRatio);
    EXPECT_EQ(folder.size(), dirs->iconSize() * 2);

    // A line of the "Directory" heading is one pixel of the layout: two rows
    // of the screen, where the unscaled screen has its one.
    QWidget* stroke = top->findChild<QWidget*>("Line1");
    ASSERT_NE(stroke, nullptr);
    const QImage line = argb(stroke->grab().toImage());
    ASSERT_EQ(line.height(), 6);  // the row of the line and one either side
    for (int y = 0; y < line.height(); ++y) {
        const bool ink = y == 2 || y == 3;
        for (int x = 2; x < line.width() - 4; ++x)
            EXPECT_EQ(line.pixelColor(x, y) == QColor(Qt::black), ink) << x << "," << y;
    }
    save(top->grab().toImage(), "scale2-main.png");
}

TEST_F(WindowsAtScale2, AboutBoxAndEveryPreferencesTabAtTwiceTheSizeWithNothingClipped) {
    app->start();
    QWidget* about = window(app->about().get());
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_EQ(about->grab().size(), twiceUnscaled(0, 0, 6660, 3135).size());
    expectNothingClipped(about);
    expectDrawnForTheScreen(about->findChild<QWidget*>("ImgLogo"), "logo-large");
    save(about->grab().toImage(), "scale2-about.png");
    QTest::keyClick(about, Qt::Key_Return);
    QWidget* top = window(main());
    ASSERT_TRUE(top && top->isVisible());

    bool seen = false;
    whenModal(
        [&](QWidget* w) {
            seen = true;
            EXPECT_EQ(w->grab().size(), twiceUnscaled(0, 0, 4695, 3525).size());
            auto* tabs = w->findChild<QTabBar*>("tabs");
            ASSERT_NE(tabs, nullptr);
            const char* shots[] = {"scale2-prefs-showing.png", "scale2-prefs-query.png",
                                   "scale2-prefs-associations.png", "scale2-prefs-other.png"};
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                ASSERT_EQ(app->preferences().get().SSTabPrefs.currentTab(), i);
                EXPECT_LE(tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)), tabs->tabRect(i).width());
                expectNothingClipped(w);
                save(w->grab().toImage(), shots[i]);
            }
            QTest::mouseClick(w->findChild<QWidget*>("cmdCancel"), Qt::LeftButton);
        },
        "frmPreferences");
    top->findChild<QAction*>("mnuFileItem_4")->trigger();
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace k32::test
