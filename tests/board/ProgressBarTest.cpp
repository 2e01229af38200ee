#include "board/ProgressBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/TestCanvas.h"

using namespace Lumo;

namespace {

constexpr uint32_t kBackground = 0xFF000000, kFrame = 0xFF0000FF, kFill = 0xFF00FF00,
                   kMarker = 0xFFFF0000, kAltMarker = 0xFFFFFF00;

// A frame of 30 x 10 at (5, 7) with a fill of 20 x 6 two pixels inside it, drawn into a
// 64 x 64 screen.
struct Gauge {
    TestCanvas screen{64, 64, kBackground};
    TestCanvas frame{30, 10, kFrame};
    TestCanvas fill;
    TestCanvas marker{4, 4, kMarker};
    TestCanvas altMarker{4, 4, kAltMarker};
    Graphics g{&screen.image};
    ProgressBar bar;

    explicit Gauge(bool vertical = false)
        : fill(vertical ? 6 : 20, vertical ? 20 : 6, kFill),
          bar(5, 7, 2, 2, &frame.image, &fill.image, &marker.image, &altMarker.image, vertical)
    {
    }

    // One letter per pixel: F fill, B frame, M marker, A alternative marker, . background.
    std::string Pixels(int x, int y, int count, bool down = false)
    {
        std::string out;
        for (int i = 0; i < count; ++i) {
            const uint32_t p = down ? screen.At(x, y + i) : screen.At(x + i, y);
            out += p == kFill ? 'F' : p == kFrame ? 'B' : p == kMarker ? 'M' : p == kAltMarker ? 'A' : '.';
        }
        return out;
    }
    void Redraw(int yOffset = 0)
    {
        const std::vector<uint32_t> clear(64 * 64, kBackground);
        screen.image.SetPixels(clear.data(), 64, 64, true);
        bar.Draw(&g, yOffset);
    }
};

}  // namespace

TEST(ProgressBar, RiseTakesTenUpdatesAtATenthOfTheGap)
{
    Gauge gauge;
    ProgressBar& bar = gauge.bar;
    EXPECT_EQ(bar.mMaximum, 9999.0f);
    bar.SetValue(0, 100);
    bar.SetValue(50, -1);
    EXPECT_EQ(bar.GetValue(), 0.0f);
    for (int k = 1; k <= 12; ++k) {
        bar.Update();
        EXPECT_EQ(bar.GetValue(), k <= 10 ? 5.0f * k : 50.0f) << k;
    }
    EXPECT_EQ(bar.mStep, 0.0f);
}

TEST(ProgressBar, StepGrowsWithAHigherTargetAndKeepsItsSizeForALowerOne)
{
    Gauge gauge;
    ProgressBar& bar = gauge.bar;
    bar.SetValue(0, 100);
    bar.SetValue(50, -1);
    bar.Update();  // 5, step 5
    bar.SetValue(100, -1);
    bar.Update();  // gap 95: step 9.5
    EXPECT_EQ(bar.mStep, 9.5f);
    EXPECT_EQ(bar.GetValue(), 14.5f);
    bar.SetValue(20, -1);
    bar.Update();  // gap 5.5: the step stays, and the value passes the target
    EXPECT_EQ(bar.mStep, 9.5f);
    EXPECT_EQ(bar.GetValue(), 24.0f);
    bar.Update();  // back to the target at once
    EXPECT_EQ(bar.GetValue(), 20.0f);
    EXPECT_EQ(bar.mStep, 0.0f);
}

TEST(ProgressBar, FallIsShownAtOnce)
{
    Gauge gauge;
    ProgressBar& bar = gauge.bar;
    bar.SetValue(50, 100);
    bar.mStep = 3;
    bar.SetValue(20, -1);
    EXPECT_EQ(bar.GetValue(), 50.0f);
    bar.Update();
    EXPECT_EQ(bar.GetValue(), 20.0f);
    EXPECT_EQ(bar.mStep, 0.0f);
    EXPECT_FLOAT_EQ(bar.GetRemainingFraction(), 0.8f);
}

TEST(ProgressBar, NeitherTargetNorValuePassesTheMaximum)
{
    Gauge gauge;
    ProgressBar& bar = gauge.bar;
    bar.SetValue(0, 100);
    bar.SetValue(150, -1);
    EXPECT_EQ(bar.mTarget, 100.0f);
    bar.SetValueInt(30, -1);  // -1 as an int keeps the maximum too
    EXPECT_EQ(bar.mTarget, 30.0f);
    EXPECT_EQ(bar.mMaximum, 100.0f);
    bar.mTarget = 400;
    bar.Update();
    EXPECT_EQ(bar.mTarget, 100.0f);

    // A step that would overshoot the maximum stops on it: full.
    bar.mValue = 95;
    bar.mStep = 10;
    EXPECT_FALSE(bar.IsFull());
    bar.Update();
    EXPECT_EQ(bar.GetValue(), 100.0f);
    EXPECT_TRUE(bar.IsFull());
    bar.SetValue(99.5f, 100);
    EXPECT_FALSE(bar.IsFull());
}

TEST(ProgressBar, HorizontalFillWalksOnePixelPerDrawing)
{
    Gauge gauge;
    ProgressBar& bar = gauge.bar;
    bar.SetValue(0, 100);
    bar.SetValue(50, -1);
    for (int k = 0; k < 10; ++k) bar.Update();
    ASSERT_EQ(bar.GetValue(), 50.0f);

    // The fill row: x 7 to 26 at y 9; the frame shows where the fill is not drawn.
    gauge.Redraw();
    EXPECT_EQ(gauge.Pixels(5, 9, 30), "BBFBBBBBBBBBBBBBBBBBBBBBBBBBBB");
    for (int k = 0; k < 2; ++k) gauge.Redraw();
    EXPECT_EQ(gauge.Pixels(5, 9, 30), "BBFFFBBBBBBBBBBBBBBBBBBBBBBBBB");
    EXPECT_EQ(bar.mFillTarget, 10);
    for (int k = 0; k < 20; ++k) gauge.Redraw();
    EXPECT_EQ(bar.mFillShown, 10);
    EXPECT_EQ(gauge.Pixels(5, 9, 30), "BBFFFFFFFFFFBBBBBBBBBBBBBBBBBB");
    EXPECT_EQ(gauge.Pixels(7, 6, 10, true), ".BBFFFFFFB");  // rows 6 to 15 of column 7

    // A fall walks back the same way.
    bar.SetValue(25, -1);
    bar.Update();
    gauge.Redraw();
    EXPECT_EQ(bar.mFillShown, 9);
}

TEST(ProgressBar, RealMaximumSetsValueAndFillAtOnce)
{
    Gauge gauge;
    ProgressBar& bar = gauge.bar;
    bar.SetValue(25, 100);
    EXPECT_EQ(bar.GetValue(), 25.0f);
    EXPECT_EQ(bar.mTarget, 25.0f);
    EXPECT_EQ(bar.mFillShown, 5);
    gauge.Redraw(3);  // the HUD slid 3 pixels down
    EXPECT_EQ(bar.mFillShown, 5);
    EXPECT_EQ(gauge.Pixels(5, 12, 30), "BBFFFFFBBBBBBBBBBBBBBBBBBBBBBB");
    EXPECT_EQ(gauge.Pixels(5, 9, 3, true), ".BB");
}

TEST(ProgressBar, VerticalFillGrowsFromTheBottomWithoutWalking)
{
    Gauge gauge(true);
    ProgressBar& bar = gauge.bar;
    bar.SetValue(25, 100);
    gauge.Redraw();
    EXPECT_EQ(bar.mFillShown, 5);
    // Column 7, rows 7 to 31: frame rows 7 to 16, the fill's rows 9 to 28 of which the
    // bottom 5 (24 to 28) are drawn.
    EXPECT_EQ(gauge.Pixels(7, 7, 25, true), "BBBBBBBBBB.......FFFFF...");
    bar.SetValue(100, -1);
    bar.Update();
    gauge.Redraw();
    EXPECT_EQ(bar.mFillShown, 6);  // 32.5 of 100 of 20 rows, at once
}

TEST(ProgressBar, MarkerSitsOnTheEndOfTheFill)
{
    Gauge gauge;
    ProgressBar& bar = gauge.bar;
    bar.mShowMarker = true;
    bar.SetValue(50, 100);
    gauge.Redraw();
    // At x 5 + 10 - 2 = 13 and y 7 + 5 - 2 = 10, over the fill's x 7 to 16, y 9 to 14.
    EXPECT_EQ(gauge.Pixels(11, 10, 8), "FFMMMMBB");
    EXPECT_EQ(gauge.Pixels(14, 8, 8, true), "BFMMMMFB");
    bar.SetFlag(true);
    gauge.Redraw();
    EXPECT_EQ(gauge.Pixels(11, 10, 8), "FFAAAABB");
    bar.mAltMarkerImage = nullptr;
    gauge.Redraw();
    EXPECT_EQ(gauge.Pixels(11, 10, 8), "FFMMMMBB");
}

TEST(ProgressBar, CenterAtPutsTheFrameAboveThePoint)
{
    Gauge gauge;
    gauge.bar.CenterAt(100, 50);
    EXPECT_EQ(gauge.bar.mX, 85.0f);
    EXPECT_EQ(gauge.bar.mY, 35.0f);
    TestCanvas oddFrame(21, 9, kFrame);
    gauge.bar.mFrameImage = &oddFrame.image;
    gauge.bar.CenterAt(100, 50);
    EXPECT_EQ(gauge.bar.mX, 90.0f);
    EXPECT_EQ(gauge.bar.mY, 36.0f);
}
