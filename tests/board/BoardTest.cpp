// The board headless through the real loop on the stand-in content: the two set-up draws,
// the wait for the start button, the update order, the smooth movement, pause and focus,
// the cursor confinement, and what the board leaves behind when it goes.
#include "board/Board.h"

#include "base/CommonUtils.h"
#include "board/ProgressBar.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/DebugLog.h"
#include "resources/ResourceManager.h"
#include "support/HeadlessGame.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

constexpr int kStartButton = 17;

class BoardRun : public headless::GameRun {
protected:
    // One update and one frame, 10 ms of the virtual clock apart.
    void Step(headless::HeadlessGame& app, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            clock.AdvanceMs(10);
            app.GuardedUpdateTick();
            app.DrawFrame();
            app.FlushDeferredDeletes();
        }
    }

    // From the menu to a board waiting for its start button.
    Board* StartMission(headless::HeadlessGame& app, bool quick)
    {
        app.mQuickGame = quick;
        app.StartGame(0);
        Board* board = app.mBoard;
        if (!board) return nullptr;
        for (int i = 0; i < 50 && board->mLevelNotStarted; ++i) Step(app);
        return board->mLevelNotStarted ? nullptr : board;
    }

    // Presses the start button the way the player does.
    void PressStart(headless::HeadlessGame& app, Board* board)
    {
        ButtonWidget* button = board->mStartButton;
        ASSERT_NE(button, nullptr);
        WidgetManager* manager = app.GetWidgetManager();
        const int x = button->mX + button->mWidth / 2, y = button->mY + button->mHeight / 2;
        manager->MouseMove(x, y);
        manager->MouseDown(x, y, 1);
        manager->MouseUp(x, y, 1);
        Step(app);
    }

    Board* PlayingBoard(headless::HeadlessGame& app, bool quick = true)
    {
        ReachMenu(app);
        Board* board = StartMission(app, quick);
        if (!board) return nullptr;
        PressStart(app, board);
        return board->mWaitingForStart ? nullptr : board;
    }
};

uint32_t PixelOf(Image* image, int x, int y)
{
    auto* memory = dynamic_cast<MemoryImage*>(image);
    return memory ? memory->GetPixels()[size_t(y) * memory->GetWidth() + x] : 0;
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

}  // namespace

TEST_F(BoardRun, AQuickGameIsSetUpInOneDrawStartedInTheNextAndWaitsForTheButton)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    app.mQuickGame = true;
    app.StartGame(0);
    Board* board = app.mBoard;
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(gCurrentBoard, board);
    EXPECT_EQ(app.GetWidgetManager()->mFocusWidget, board);
    EXPECT_TRUE(board->mNeedsSetup);
    ResourceManager* resources = app.GetResourceManager();

    Step(app);
    EXPECT_FALSE(board->mNeedsSetup);
    EXPECT_TRUE(board->mLevelNotStarted);
    EXPECT_EQ(board->mLevel, kQuickGameLevel);
    EXPECT_EQ(board->mLevelLives, 1);
    EXPECT_TRUE(resources->IsGroupLoaded(board->mPreloadGroup));
    EXPECT_TRUE(resources->IsGroupLoaded("PreloadObjects"));
    // Ship loading holds while the level loads, unless every ship is in already.
    EXPECT_TRUE(app.mAllShipsLoaded || app.mShipLoadPause == kShipLoadPaused);

    Step(app);
    ASSERT_FALSE(board->mLevelNotStarted);
    EXPECT_EQ(board->mBoatGroup, "Boat5");
    for (const std::string& group : {board->mBackGroup2, board->mSkyGroup, std::string("Objects")})
        EXPECT_TRUE(resources->IsGroupLoaded(group)) << group;
    EXPECT_FALSE(resources->IsGroupLoaded("PreloadObjects"));
    EXPECT_FALSE(resources->IsGroupLoaded(board->mPreloadGroup));
    EXPECT_NE(app.mShipLoadPause, kShipLoadPaused);
    EXPECT_GE(board->mSkyIndex, 0);
    EXPECT_LE(board->mSkyIndex, 5);
    EXPECT_EQ(app.mCurrentTune, kTuneQuickGame);
    ASSERT_NE(board->mStartButton, nullptr);
    EXPECT_EQ(board->mStartButton->mLabel, Localization::GetString(19));
    EXPECT_FALSE(board->mStartButton->mDisabled);
    EXPECT_EQ(board->mMissionGauge->mMaximum, float(gMissionTable[kQuickGameLevel].mTimeScale));
    EXPECT_EQ(board->mMagazine + board->mReserve, gMissionTable[kQuickGameLevel].mTorpedoSupply);
    EXPECT_EQ(board->GetAutoAmmo(), 20);

    // Waiting for the start the water, the counters and the loading picture move; play
    // does not.
    const int wave = board->mWaveFrame, slide = board->mLoadingSlide;
    const unsigned clockStart = board->GetGameStartTime();
    Step(app, 70);
    EXPECT_EQ(board->mFrameCounter, 70);
    EXPECT_EQ(board->mWaveFrame, (wave + 10) % 18);
    EXPECT_GT(board->mLoadingSlide, slide);
    EXPECT_EQ(board->mPlayCounter, 0);
    EXPECT_EQ(board->GetGameStartTime(), clockStart);

    PressStart(app, board);
    EXPECT_FALSE(board->mWaitingForStart);
    EXPECT_EQ(board->mStartButton, nullptr);
    EXPECT_TRUE(app.mWantCursorClip);
    EXPECT_TRUE(app.mCursorClipApplied);
    EXPECT_EQ(board->mGameDuration, gMissionTable[kQuickGameLevel].mTimeScale * 1000 + 999);
    Step(app);
    EXPECT_EQ(board->mPlayCounter, 2);
}

TEST_F(BoardRun, PlayShowsTheSkyAndTheLauncherOnTheScreen)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    Step(app, 3);
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(app.GetDisplay()->ReadPresented(shown, w, h));
    ASSERT_EQ(w, gGameWidth);
    ASSERT_EQ(h, gGameHeight);
    const auto at = [&](int x, int y) { return shown[size_t(y) * w + x]; };

    // The sky picture is drawn untinted at the top left: its own pixels show (within the
    // texture's colour depth).
    const char* const skyIds[4] = {"IMAGE_SKY_NIGHT", "IMAGE_SKY_MORNING", "IMAGE_SKY_DAY", "IMAGE_SKY_EVENING"};
    const std::string id = skyIds[board->mTimeOfDay] + std::to_string(board->mSkyIndex);
    SharedImageHandle handle = app.GetResourceManager()->GetImageOrThrow(id);
    Image* skyImage = handle.GetImage();
    ASSERT_NE(skyImage, nullptr);
    for (int x : {5, 400, 900, 1200, 1240, 1260, 1270, 1279})
        EXPECT_TRUE(Near(at(x, 10), PixelOf(skyImage, x, 10), 8))
            << x << ": " << std::hex << at(x, 10) << " vs " << PixelOf(skyImage, x, 10);

    // The launcher stands at the bottom right, tinted by the time of day: where its picture
    // is opaque the water behind it does not show.
    ASSERT_EQ(board->mBoatIndex, 4);
    SharedImageHandle launcherHandle =
        app.GetResourceManager()->GetImageOrThrow(FormatString("IMAGE_G1_%02d", board->mLauncherSector));
    Image* launcher = launcherHandle.GetImage();
    ASSERT_NE(launcher, nullptr);
    int opaque = 0, differing = 0;
    for (int y = 0; y < launcher->GetHeight(); y += 4)
        for (int x = 0; x < launcher->GetWidth(); x += 4) {
            if ((PixelOf(launcher, x, y) >> 24) != 0xFF) continue;
            ++opaque;
            const int sx = gGameWidth - launcher->GetWidth() + x, sy = gGameHeight - launcher->GetHeight() + y;
            if (!Near(at(sx, sy), at(sx - launcher->GetWidth(), sy), 4)) ++differing;
        }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(differing, opaque / 2);
}
