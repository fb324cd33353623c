// The progress window on a screen with two device pixels to each pixel
// (QT_SCALE_FACTOR=2, set for the whole binary by windows_scale2_test.cpp):
// its widest texts unclipped, its picture saved as qt-out/scale2-progress.png.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>

#include "platform/controls/form.h"
#include "platform/qt/qtui.h"
#include "qt/clipping.h"
#include "qt/progresstexts.h"
#include "qt/qtapp.h"
#include "qt/toolsfixture.h"

namespace k32::test {
namespace {

TEST(ProgressAtScale2, TheWidestTextsFitAtTwiceTheSize) {
    qtApp();
    auto ui = std::make_unique<QtUi>();
    Form main("frmMain", "Korvo32", 9570, 6180);
    ui->show(main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui->window(main)));
    ui->showProgress(widestProgress());
    QWidget* progress = ui->progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->devicePixelRatioF(), 2);
    expectNothingClipped(progress);
    save(progress->grab().toImage(), "scale2-progress.png");
    ui->closeProgress();
    ui->unload(main);
}

}  // namespace
}  // namespace k32::test
