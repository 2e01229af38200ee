// The animated widget's movement (nothing in the game starts one, so the tests set it going
// by hand), its picture at its scale, and the welcome box's link carried along and enabled
// at the end.
#include "screens/AnimatedWidget.h"
#include "screens/WelcomePlayerBox.h"

#include "catalogue/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/TestCanvas.h"
#include "screens/MenuLink.h"
#include "support/RecordingFont.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Lumo;

namespace {

// Remembers where it stood at each Moved and how often it arrived.
struct Glider : AnimatedWidget {
    std::vector<int> movedAt;
    int arrivals = 0;
    void Moved() override { movedAt.push_back(mX); }
    void Arrived() override { ++arrivals; }
};

// A glider at (100, 50) heading for (target, 80), the time step and start distance given.
void Start(Glider& glider, int target, float startDX, float timeStep)
{
    glider.Resize(100, 50, 40, 30);
    glider.mPosX = 100.0f;
    glider.mPosY = 50.0f;
    glider.mTargetX = target;
    glider.mTargetY = 80;
    glider.mStartDX = startDX;
    glider.mStartDY = 30.0f;
    glider.mTimeStep = timeStep;
    glider.mMoving = true;
}

}  // namespace

TEST(AnimatedWidget, AMovementGoesTenPerTimeUnitAcrossOnlyAndEndsOnTheTargetColumn)
{
    struct Case {
        int target;
        float startDX, timeStep;
        std::vector<int> moved;  // x at each Moved: the position rounded, before the snap
    };
    const Case cases[] = {
        {130, 30.0f, 0.75f, {108, 115, 123, 130}},  // 107.5 rounds up
        {130, 30.0f, 1.6f, {116, 132}},             // past the target: put back on it
        {70, -30.0f, 1.6f, {84, 68}},               // leftward
        {500, 0.4f, 1.0f, {100}},                   // no distance: there at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Glider glider;
        Start(glider, c.target, c.startDX, c.timeStep);
        for (int i = 0; i < 10 && glider.mMoving; ++i) glider.Update();
        EXPECT_FALSE(glider.mMoving);
        EXPECT_EQ(glider.movedAt, c.moved);
        EXPECT_EQ(glider.arrivals, 1);
        EXPECT_EQ(glider.mX, c.target);
        EXPECT_EQ(glider.mY, 50);  // nothing moves it down, and y is not put on its target
        glider.Update();
        EXPECT_EQ(glider.arrivals, 1);  // at rest the update only updates
    }
}

TEST(AnimatedWidget, TheScaleStepsTowardItsTargetUntilWithinATenth)
{
    Glider glider;
    Start(glider, 1000, 30.0f, 1.0f);
    glider.mTargetScale = 1.5f;
    glider.mScaleStep = 0.25f;
    std::vector<float> scales;
    for (int i = 0; i < 4; ++i) {
        glider.Update();
        scales.push_back(glider.mScale);
    }
    EXPECT_EQ(scales, (std::vector<float>{1.25f, 1.5f, 1.5f, 1.5f}));
}

TEST(AnimatedWidget, ThePictureIsDrawnAtHalfSizeTimesTheScaleAtTheWidgetsOwnPlace)
{
    constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000;
    TestCanvas screen(100, 100, kBlack);
    TestCanvas picture(40, 31, kRed);
    Graphics g(&screen.image);
    Glider glider;
    glider.Resize(10, 20, 40, 31);
    glider.Draw(&g);  // no picture: nothing
    EXPECT_EQ(screen.At(10, 20), kBlack);

    // 20 by 15 (31 / 2) times 1.5: 30 by 22 (22.5 cut).
    glider.mAnimImage = &picture.image;
    glider.mScale = 1.5f;
    glider.Draw(&g);
    // Stretching may round the red a little.
    const auto red = [](uint32_t p) { return (p >> 16 & 0xFF) > 0xF0 && (p & 0xFFFF) == 0; };
    EXPECT_TRUE(red(screen.At(10, 20)));
    EXPECT_TRUE(red(screen.At(39, 41)));
    EXPECT_EQ(screen.At(40, 20), kBlack);
    EXPECT_EQ(screen.At(10, 42), kBlack);
    EXPECT_EQ(screen.At(9, 20), kBlack);
}

TEST(WelcomePlayerBox, AMovementCarriesTheLinkAtTheBottomMiddleAndItsEndEnablesBoth)
{
    RecordingFont menuFont, textFont;
    menuFont.charWidth = 10;
    menuFont.mHeight = 30;
    textFont.mHeight = 18;
    Font* const savedMenu = FONT_MAINMENU;
    Font* const savedText = FONT_DIALOGTEXT;
    FONT_MAINMENU = &menuFont;
    FONT_DIALOGTEXT = &textFont;
    {
        WelcomePlayerBox box(nullptr);
        box.CreateLink();
        box.mChangeLink->mLabel = "Change";  // 60 wide
        box.mChangeLink->SetDisabled(true);
        box.Widget::SetDisabled(true);
        box.Resize(200, 500, 400, 120);
        box.mPosX = 200.0f;
        box.mPosY = 500.0f;
        box.mTargetX = 210;
        box.mStartDX = 10.0f;
        box.mTimeStep = 1.0f;
        box.mMoving = true;

        box.Update();
        // x 210 + 200 - 30, y 500 + 120 - 18 - 28; 60 wide, 18 + 4 high.
        EXPECT_EQ(box.mChangeLink->mX, 380);
        EXPECT_EQ(box.mChangeLink->mY, 574);
        EXPECT_EQ(box.mChangeLink->mWidth, 60);
        EXPECT_EQ(box.mChangeLink->mHeight, 22);
        EXPECT_FALSE(box.mMoving);
        EXPECT_FALSE(box.mDisabled);
        EXPECT_FALSE(box.mChangeLink->mDisabled);
    }
    FONT_MAINMENU = savedMenu;
    FONT_DIALOGTEXT = savedText;
}
