/*
 * Tests the Image base class and CelAnimInfo without any pixel storage. They cover cel grid
 * arithmetic and what copying carries over. FillRecorder captures the FillRect calls that base
 * DrawRect and FillSpans reduce to. Further tests check the 1024 fallback of ImageWidth and
 * ImageHeight for a null image, and how Compute builds frame maps, sums delays, clamps empty input
 * and refuses totals that overflow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/Image.h"

using namespace Lumo;

namespace {

// Records the fills the base class reduces other operations to.
class FillRecorder : public Image {
public:
    std::vector<Rect> fills;
    void FillRect(const Rect& rect, const Color&, int) override { fills.push_back(rect); }
};

}  // namespace

TEST(ImageTest, CelGrid) {
    Image image;
    image.mWidth = 100;
    image.mHeight = 60;
    image.mNumCols = 3;
    image.mNumRows = 2;
    // Integer division gives 100 / 3 = 33 and 60 / 2 = 30; cel 4 is row 1, column 1 of a 3-column
    // grid, so it starts at (33, 30).
    EXPECT_EQ(image.GetCelWidth(), 33);
    EXPECT_EQ(image.GetCelHeight(), 30);
    EXPECT_EQ(image.GetCelRect(4), Rect(33, 30, 33, 30));
}

TEST(ImageTest, CopyTakesSizeGridAndAnimationButNotPathOrDrawn) {
    Image image;
    image.mWidth = 10;
    image.mHeight = 20;
    image.mNumCols = 2;
    image.mFilePath = "images/a.png";
    image.mDrawn = true;
    image.mAnimInfo = std::make_unique<CelAnimInfo>();
    image.mAnimInfo->mFrameDelay = 7;
    Image copy(image);
    EXPECT_EQ(copy.mWidth, 10);
    EXPECT_EQ(copy.mHeight, 20);
    EXPECT_EQ(copy.mNumCols, 2);
    // The copy drops the path and the drawn flag, but gets its own animation info with the same
    // delay.
    EXPECT_TRUE(copy.mFilePath.empty());
    EXPECT_FALSE(copy.mDrawn);
    ASSERT_TRUE(copy.mAnimInfo);
    EXPECT_NE(copy.mAnimInfo.get(), image.mAnimInfo.get());
    EXPECT_EQ(copy.mAnimInfo->mFrameDelay, 7);

    Image other;
    other.mAnimInfo = std::make_unique<CelAnimInfo>();
    // Copying from an image with no animation info clears the target's.
    other.CopyAttributes(Image());
    EXPECT_FALSE(other.mAnimInfo);
}

TEST(ImageTest, BaseDrawRectAndSpansBecomeFills) {
    FillRecorder image;
    image.DrawRect(Rect(10, 10, 4, 2), gColorWhite, 0);
    // Edges span width + 1: top and bottom are 5 wide at y 10 and 12, and the sides fill the
    // single row between them at x 10 and 14.
    EXPECT_EQ(image.fills, (std::vector<Rect>{Rect(10, 10, 5, 1), Rect(10, 12, 5, 1),
                                              Rect(10, 11, 1, 1), Rect(14, 11, 1, 1)}));
    image.fills.clear();
    const CoverageSpan spans[2] = {{3, 4, 5}, {6, 7, 8}};
    image.FillSpans(spans, 2, gColorWhite, 0);
    // Each span's first value becomes y, its second x and its third the width.
    EXPECT_EQ(image.fills, (std::vector<Rect>{Rect(4, 3, 5, 1), Rect(7, 6, 8, 1)}));
    // The base class fills no polygons and reports false.
    EXPECT_FALSE(image.FillPolygon(nullptr, 0, nullptr, gColorWhite, 0, 0, 0, 0));
}

TEST(ImageTest, MissingImageReadsAs1024) {
    EXPECT_EQ(ImageWidth(nullptr), 1024);
    EXPECT_EQ(ImageHeight(nullptr), 1024);
    Image image;
    image.mWidth = 5;
    EXPECT_EQ(ImageWidth(&image), 5);
}

TEST(CelAnimInfoTest, Compute) {
    CelAnimInfo pingPong;
    pingPong.mAnimType = CelAnimInfo::ANIM_PINGPONG;
    pingPong.mFrameDelay = 5;
    pingPong.Compute(4, 0, 0);
    // Four frames ping-pong forward 0 to 3, then back through 2 and 1 without repeating the ends:
    // 6 frames, 6 * 5 = 30.
    EXPECT_EQ(pingPong.mFrameMap, (std::vector<int32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(pingPong.mNumFrames, 6);
    EXPECT_EQ(pingPong.mTotalAnimTime, 30);

    CelAnimInfo single;
    single.mAnimType = CelAnimInfo::ANIM_PINGPONG;
    single.Compute(1, 0, 0);
    // A single frame needs no map.
    EXPECT_TRUE(single.mFrameMap.empty());
    EXPECT_EQ(single.mNumFrames, 1);

    CelAnimInfo delays;
    delays.mAnimType = CelAnimInfo::ANIM_LOOP;
    delays.mFrameDelay = 5;
    delays.Compute(3, 10, 20);
    // The first frame takes 10 and the last 20, the middle one falls back to the delay 5, for a
    // total of 35.
    EXPECT_EQ(delays.mPerFrameDelay, (std::vector<int32_t>{10, 5, 20}));
    EXPECT_EQ(delays.mTotalAnimTime, 35);

    CelAnimInfo clamped;
    clamped.mFrameDelay = 0;
    clamped.Compute(0, 0, 0);
    // Zero frames and a zero delay are raised to 1.
    EXPECT_EQ(clamped.mNumFrames, 1);
    EXPECT_EQ(clamped.mFrameDelay, 1);
    EXPECT_EQ(clamped.mTotalAnimTime, 1);

    // Totals past the int range are refused, not wrapped.
    CelAnimInfo longFrames;
    longFrames.mFrameDelay = 1 << 30;
    EXPECT_TRUE(longFrames.Compute(1, 0, 0));
    // Two frames of 2^30 sum to 2^31, past INT32_MAX, so Compute returns false.
    EXPECT_FALSE(longFrames.Compute(2, 0, 0));
    CelAnimInfo longSum;
    longSum.mPerFrameDelay = {INT32_MAX, 1};
    EXPECT_FALSE(longSum.Compute(2, 0, 0));

    CelAnimInfo grow;
    // Setting the delay of frame 2 grows the list with zeros up to it.
    grow.SetPerFrameDelay(2, 9);
    EXPECT_EQ(grow.mPerFrameDelay, (std::vector<int32_t>{0, 0, 9}));
}
