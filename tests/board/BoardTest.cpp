// The board headless through the real loop on the stand-in content: the two set-up draws,
// the wait for the start button, the update order, the smooth movement, pause and focus,
// the cursor confinement, and what the board leaves behind when it goes.
#include "board/Board.h"

#include "base/CommonUtils.h"
#include "board/ProgressBar.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "board/ShipTable.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "game/Quotes.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/TestCanvas.h"
#include "platform/DebugLog.h"
#include "resources/ResourceManager.h"
#include "support/BoardFixture.h"
#include "support/GameFolder.h"
#include "support/HeadlessGame.h"
#include "support/RecordingFont.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;
using headless::BoardRun;

namespace {

namespace fs = std::filesystem;

// Reads the pixel at (x, y) from a MemoryImage stored row by row. Any other image kind gives 0,
// which makes the comparison fail.
uint32_t PixelOf(Image* image, int x, int y)
{
    auto* memory = dynamic_cast<MemoryImage*>(image);
    return memory ? memory->GetPixels()[size_t(y) * memory->GetWidth() + x] : 0;
}

// Compares the three low bytes of two pixels one by one, leaving out the top (alpha) byte. Each
// byte must lie within the tolerance.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

}  // namespace

TEST_F(BoardRun, AQuickGameIsSetUpInOneUpdateStartedInTheNextWithoutADrawAndWaitsForTheButton)
{
    headless::HeadlessGame app;
    // Passing true asks for a quick game, which the checks below find at kQuickGameLevel with one
    // life.
    Board* board = NewBoard(app, true);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(gCurrentBoard, board);
    EXPECT_EQ(app.GetWidgetManager()->mFocusWidget, board);
    EXPECT_TRUE(board->mNeedsSetup);
    ResourceManager* resources = app.GetResourceManager();

    // No frame in between: when frames come depends on the machine, and a recorded run
    // must replay the same on any.
    Step(app, 1, false);
    // The first update performs the set-up but leaves the level unstarted; the second update
    // starts it.
    EXPECT_FALSE(board->mNeedsSetup);
    EXPECT_TRUE(board->mLevelNotStarted);
    EXPECT_EQ(board->mLevel, kQuickGameLevel);
    EXPECT_EQ(board->mLevelLives, 1);
    EXPECT_TRUE(resources->IsGroupLoaded(board->mPreloadGroup));
    // Set-up loads the preload groups; starting the level releases them again (checked below).
    EXPECT_TRUE(resources->IsGroupLoaded("PreloadObjects"));
    // Ship loading holds while the level loads, unless every ship is in already.
    EXPECT_TRUE(app.mAllShipsLoaded || app.mShipLoadPause == kShipLoadPaused);

    Step(app, 1, false);
    ASSERT_FALSE(board->mLevelNotStarted);
    EXPECT_EQ(board->mBoatGroup, "Boat5");
    for (const std::string& group : {board->mBackGroup2, board->mSkyGroup, std::string("Objects")})
        EXPECT_TRUE(resources->IsGroupLoaded(group)) << group;
    EXPECT_FALSE(resources->IsGroupLoaded("PreloadObjects"));
    EXPECT_FALSE(resources->IsGroupLoaded(board->mPreloadGroup));
    // Once the level has started, ship loading is no longer held at kShipLoadPaused.
    EXPECT_NE(app.mShipLoadPause, kShipLoadPaused);
    EXPECT_GE(board->mSkyIndex, 0);
    EXPECT_LE(board->mSkyIndex, 5);
    EXPECT_EQ(app.mCurrentTune, kTuneQuickGame);
    ASSERT_NE(board->mStartButton, nullptr);
    // The start button's label is localized string 19.
    EXPECT_EQ(board->mStartButton->mLabel, Localization::GetString(19));
    EXPECT_FALSE(board->mStartButton->mDisabled);
    // The mission gauge runs up to the mission's time scale, and its torpedo supply is split
    // between the magazine and the reserve.
    EXPECT_EQ(board->mMissionGauge->mMaximum, float(gMissionTable[kQuickGameLevel].mTimeScale));
    EXPECT_EQ(board->mMagazine + board->mReserve, gMissionTable[kQuickGameLevel].mTorpedoSupply);
    EXPECT_EQ(board->GetAutoAmmo(), 20);

    // Waiting for the start the water and the counters move; play does not, and the
    // loading panel stays up with its quote or the campaign's introduction.
    const int wave = board->mWaveFrame;
    const unsigned clockStart = board->GetGameStartTime();
    // Seventy updates move the wave ten frames, wrapping at 18, while the play counter and the
    // mission clock stay put.
    Step(app, 70);
    EXPECT_EQ(board->mFrameCounter, 70);
    EXPECT_EQ(board->mWaveFrame, (wave + 10) % 18);
    EXPECT_EQ(board->mLoadingSlide, 0);
    EXPECT_EQ(board->mPlayCounter, 0);
    EXPECT_EQ(board->GetGameStartTime(), clockStart);

    // Pressing start removes the button, wants the cursor confined and applies the confinement.
    PressStart(app, board);
    EXPECT_FALSE(board->mWaitingForStart);
    EXPECT_EQ(board->mStartButton, nullptr);
    EXPECT_TRUE(app.mWantCursorClip);
    EXPECT_TRUE(app.mCursorClipApplied);
    // The mission lasts its time scale in seconds, in milliseconds, plus 999.
    EXPECT_EQ(board->mGameDuration, gMissionTable[kQuickGameLevel].mTimeScale * 1000 + 999);
    Step(app);
    // A single Step after the start already brings the play counter to 2.
    EXPECT_EQ(board->mPlayCounter, 2);
}

// A frame that comes before the set-up already shows the loading panel with the mission's
// start quote, over black.
TEST_F(BoardRun, TheFirstFrameOfABoardShowsTheLoadingPanelWithItsQuote)
{
    headless::HeadlessGame app;
    Board* board = NewBoard(app, false);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->mNeedsSetup);
    RecordingFont quote;
    // RecordFrame captures the text drawn through FONT_IFC during one frame, so the start quote
    // can be found in it.
    quote.RecordFrame(app, FONT_IFC);
    const std::string text = gQuoteTable[size_t(board->mStartQuoteIndex)].mText;
    EXPECT_NE(quote.Joined().find(text), std::string::npos) << quote.Joined();

    // Marking every widget dirty makes the whole screen redraw, not just changed parts.
    app.GetWidgetManager()->MarkAllDirty();
    app.DrawFrame();
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(app.GetDisplay()->ReadPresented(shown, w, h));
    ASSERT_EQ(w, gGameWidth);
    const int panelW = IMAGE_LOADING_SCREEN->GetWidth(), panelH = IMAGE_LOADING_SCREEN->GetHeight();
    // The loading panel is centred horizontally and rests on the bottom edge.
    const int panelX = (gGameWidth - panelW) / 2, panelY = gGameHeight - panelH;
    Widget* button = board->mStartButton;
    ASSERT_NE(button, nullptr);
    int lit = 0, strayX = -1, strayY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mask drops the top byte, so only colour decides whether a pixel is black.
            if ((shown[size_t(y) * w + x] & 0xFFFFFF) == 0) continue;
            if (x >= panelX && x < panelX + panelW && y >= panelY) ++lit;
            else if ((x < button->mX || y < button->mY) && strayX < 0) strayX = x, strayY = y;
        }
    // More than half of the panel's area must be lit.
    EXPECT_GT(lit, panelW * panelH / 2);
    // Nothing else shows but the start button's picture, disabled until the level has
    // started.
    EXPECT_EQ(strayX, -1) << strayX << ", " << strayY;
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
    // The sky id joins the time-of-day name and the sky index; day with index 3 gives
    // IMAGE_SKY_DAY3.
    const std::string id = skyIds[board->mTimeOfDay] + std::to_string(board->mSkyIndex);
    SharedImageHandle handle = app.GetResourceManager()->GetImageOrThrow(id);
    Image* skyImage = handle.GetImage();
    ASSERT_NE(skyImage, nullptr);
    for (int x : {0, 5, 400, 900, 1200, 1240, 1260, 1270, 1279})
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
    // Sampling every fourth pixel in each direction keeps the loop short.
    for (int y = 0; y < launcher->GetHeight(); y += 4)
        for (int x = 0; x < launcher->GetWidth(); x += 4) {
            if ((PixelOf(launcher, x, y) >> 24) != 0xFF) continue;
            ++opaque;
            // The launcher's corner sits at the screen's bottom right. Each sample is compared
            // with the pixel one launcher width further left, which shows only water.
            const int sx = gGameWidth - launcher->GetWidth() + x, sy = gGameHeight - launcher->GetHeight() + y;
            if (!Near(at(sx, sy), at(sx - launcher->GetWidth(), sy), 4)) ++differing;
        }
    EXPECT_GT(opaque, 0);
    // More than half of the opaque samples must differ from the water.
    EXPECT_GT(differing, opaque / 2);
}

TEST_F(BoardRun, PauseStopsPlayAndTheMissionClockMovesOnByThePausedTime)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    const unsigned start = board->GetGameStartTime();
    const int frames = board->mFrameCounter;

    // The space bar toggles the pause, and pausing releases the cursor confinement.
    board->KeyDown(' ');
    ASSERT_TRUE(board->GetGameplayAndAnimationsArePaused());
    EXPECT_FALSE(app.mWantCursorClip);
    const unsigned pausedAt = app.GetAbsTimeOfPauseStart();
    EXPECT_NE(pausedAt, 0u);
    Step(app, 20);
    // A second pause keeps the first pause's start.
    app.Pause();
    // A pause on top of a pause keeps the first start time.
    EXPECT_EQ(app.GetAbsTimeOfPauseStart(), pausedAt);
    Step(app, 30);
    EXPECT_EQ(board->mFrameCounter, frames);

    board->KeyDown(' ');
    EXPECT_FALSE(board->GetGameplayAndAnimationsArePaused());
    // Fifty updates pass while paused; at 10 ms each, the mission clock's start moves on by 500.
    EXPECT_EQ(board->GetGameStartTime(), start + 500);
    EXPECT_EQ(app.GetAbsTimeOfPauseStart(), 0u);
    EXPECT_TRUE(app.mWantCursorClip);
    Step(app);
    EXPECT_EQ(board->mFrameCounter, frames + 1);
}

TEST_F(BoardRun, FocusLossPausesAndADialogKeepsTheBoardPausedUntilItResumes)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    // The first focus gain after start unpauses nothing.
    app.mFirstFocus = true;
    board->SetGameplayAndAnimationsArePaused(true);
    app.GotFocus();
    EXPECT_TRUE(board->GetGameplayAndAnimationsArePaused());
    EXPECT_FALSE(app.mFirstFocus);
    board->SetGameplayAndAnimationsArePaused(false);

    // Plain focus loss and gain.
    const unsigned start = board->GetGameStartTime();
    app.LostFocus();
    EXPECT_TRUE(board->GetGameplayAndAnimationsArePaused());
    Step(app, 25);
    app.GotFocus();
    EXPECT_FALSE(board->GetGameplayAndAnimationsArePaused());
    // Twenty-five updates while unfocused, at 10 ms each, shift the start by 250.
    EXPECT_EQ(board->GetGameStartTime(), start + 250);

    // The player's own pause (the space bar) outlasts a focus loss and gain.
    board->KeyDown(' ');
    app.LostFocus();
    app.GotFocus();
    EXPECT_TRUE(board->GetGameplayAndAnimationsArePaused());
    board->KeyDown(' ');
    EXPECT_FALSE(board->GetGameplayAndAnimationsArePaused());

    // With a board dialog open the dialog's start stands for the pause.
    const unsigned dialogStart = board->ReadTimer();
    board->SetDialogWindowActive(true);
    board->SetAbsTimeOfDialogStart(int(dialogStart));
    app.LostFocus();
    EXPECT_TRUE(board->GetGameplayAndAnimationsArePaused());
    EXPECT_TRUE(app.mLostFocusDuringDialog);
    // While a dialog is open, the focus loss records no pause start of its own.
    EXPECT_EQ(app.GetAbsTimeOfPauseStart(), 0u);
    Step(app, 10);
    app.GotFocus();
    // Regaining focus with the dialog still open does not unpause.
    EXPECT_TRUE(board->GetGameplayAndAnimationsArePaused());
    Step(app, 30);
    const unsigned before = board->GetGameStartTime();
    app.Unpause(2);
    EXPECT_FALSE(board->GetGameplayAndAnimationsArePaused());
    // The 10 + 30 = 40 updates since the dialog opened add 400 ms to the start.
    EXPECT_EQ(board->GetGameStartTime(), before + 400);
    // Resuming clears the dialog's start to 0.
    EXPECT_EQ(board->GetAbsTimeOfDialogStart(), 0);
}

TEST_F(BoardRun, BeforeTheStartAKeyOnlyClearsThePauseAndAPausedBoardStillAnimates)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    Board* board = StartMission(app, true);
    ASSERT_NE(board, nullptr);
    board->SetGameplayAndAnimationsArePaused(true);
    const int frames = board->mFrameCounter;
    Step(app, 5);
    // Before the start a paused board still counts frames: five updates add five.
    EXPECT_EQ(board->mFrameCounter, frames + 5);
    app.mWantCursorClip = false;
    board->KeyDown(' ');
    EXPECT_FALSE(board->GetGameplayAndAnimationsArePaused());
    // The key clears the pause but, before the start, does not ask for the cursor to be confined.
    EXPECT_FALSE(app.mWantCursorClip);
}

TEST_F(BoardRun, TheLauncherTurnsOneSectorEveryFourUpdates)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    board->mLauncherSector = 0;
    board->mAimSector = 25;
    board->mPlayCounter = 0;
    int updates = 0;
    // The 1000-update bound stops the loop if the launcher never reaches sector 25.
    while (board->mLauncherSector != 25 && updates < 1000) {
        Step(app, 1, false);
        ++updates;
    }
    // The first step comes at once, the other 24 four updates apart.
    EXPECT_EQ(updates, 1 + 24 * 4);
}

TEST_F(BoardRun, ATorpedoAtHeight130IsLostAndCostsPointsOnlyInMissionType5)
{
    struct Case {
        float height;
        int missionType;
        bool lost;
        int score;
    };
    // Height 131 survives and 130 is lost. Only mission type 5 takes 5000 points, and a torpedo
    // well past the line at 60 is lost too.
    const Case cases[] = {{131.0f, 0, false, 0}, {130.0f, 0, true, 0}, {130.0f, 5, true, -5000}, {60.0f, 5, true, -5000}};
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    for (const Case& c : cases) {
        board->mTorpedoes.clear();
        board->mScore = 0;
        board->mLostTorpedoCount = 0;
        board->mMissionType = c.missionType;
        auto torpedo = std::make_unique<Torpedo>();
        torpedo->start = {1000, 600};
        torpedo->end = {400, 120};
        torpedo->pos = {500, c.height};
        // Without speed, the torpedo keeps its height, so that height alone decides the loss.
        torpedo->speed = 0.0f;  // stays where it is put
        board->mTorpedoes.push_back(std::move(torpedo));
        Step(app);
        EXPECT_EQ(board->mTorpedoes.empty(), c.lost) << c.height;
        EXPECT_EQ(board->mLostTorpedoCount, c.lost ? 1 : 0);
        EXPECT_EQ(board->mScore, c.score);
    }
}

namespace {

// The headless game, with a record of the pan each sound reaches the sound manager with.
class PanLogGame : public headless::HeadlessGame {
public:
    void PlaySoundByIdPanned(int id, int pan) override
    {
        // Each sound is recorded and then passed on, so it still reaches the sound manager.
        plays.push_back({id, pan, true});
        HeadlessGame::PlaySoundByIdPanned(id, pan);
    }
    void PlaySoundById(int id) override
    {
        plays.push_back({id, 0, false});
        HeadlessGame::PlaySoundById(id);
    }
    // panned tells which entry point was used; an unpanned play is logged with pan 0.
    struct Play {
        int id, pan;
        bool panned;
    };
    std::vector<Play> plays;
};

}  // namespace

TEST_F(BoardRun, ATorpedoLostInACostlyMissMissionSoundsFromTheMiddleOfTheScreen)
{
    PanLogGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    board->mMissionType = 5;
    auto torpedo = std::make_unique<Torpedo>();
    torpedo->start = {1000, 600};
    torpedo->end = {1200, 120};
    torpedo->pos = {1200, 120};  // lost far right; the sound still comes from the middle
    board->mTorpedoes.push_back(std::move(torpedo));
    app.plays.clear();
    Step(app);
    ASSERT_TRUE(board->mTorpedoes.empty());
    const auto lost = std::find_if(app.plays.begin(), app.plays.end(),
                                   [](const PanLogGame::Play& p) { return p.id == TORPEDO_LOST_SND; });
    ASSERT_NE(lost, app.plays.end());
    // The lost-torpedo sound goes through the unpanned call, although the torpedo was at the far
    // right.
    EXPECT_EQ(lost->pan, 0);
    EXPECT_FALSE(lost->panned);
}

TEST_F(BoardRun, TorpedoesRunAlongTheirPathFasterNearTheViewer)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    auto torpedo = std::make_unique<Torpedo>();
    torpedo->start = {1100, 660};
    torpedo->end = {0, 110};
    torpedo->pos = {1100, 660};
    torpedo->speed = 1.0f;
    Torpedo* t = torpedo.get();
    board->mTorpedoes.push_back(std::move(torpedo));
    Step(app);
    // x += -1100 / 110000 * 660 = -6.6, y += -550 / 110000 * 660 = -3.3, in float.
    EXPECT_FLOAT_EQ(t->pos.mX, 1100.0f + (-1100.0f / 110000.0f * 660.0f));
    EXPECT_FLOAT_EQ(t->pos.mY, 660.0f + (-550.0f / 110000.0f * 660.0f));
    // At y = 656.7 the alpha is int(356.7 x 255) / 370 = 90958 / 370 = 245. The depth is 556.7 /
    // 720 + 0.1, about 0.873, the same scale as the aim lines.
    EXPECT_EQ(t->alpha, int((t->pos.mY - 300.0f) * 255.0f) / 370);
    EXPECT_FLOAT_EQ(t->depth, (t->pos.mY - 100.0f) / 720.0f + 0.1f);
}

TEST_F(BoardRun, ShipsSailOffTheScreenAndLeaveTheBoard)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    board->mMissionType = 0;
    auto ship = std::make_unique<Ship>();
    ship->id = 77;
    ship->layer = 3;
    ship->side = 0;
    ship->frameWidth = 100;
    // The ship starts 5 pixels right of minus its frame width minus the trail's cel width; a speed
    // of -10 carries it past that in one update.
    ship->x = -100.0f - float(IMAGE_TRAIL->GetCelWidth()) + 5.0f;
    ship->speed = -10.0f;
    gShipLayers[3].mSpeedFactor = 1.0f;
    // The ship holds its layer's occupant slot, which must be freed when it leaves.
    gShipLayers[3].mOccupant = ship.get();
    board->mShips.push_back(std::move(ship));
    EXPECT_NE(board->FindShip(77), nullptr);
    Step(app);
    EXPECT_EQ(board->FindShip(77), nullptr);
    EXPECT_EQ(gShipLayers[3].mOccupant, nullptr);
    EXPECT_EQ(board->mShipsEscaped, 1);
}

// A merchant that sails off the screen, by whichever edge, is one the merchant hunt has
// lost; other ships, and a merchant going down, are not.
TEST_F(BoardRun, AMerchantSailingOffByEitherEdgeIsMarkedEscaped)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    // With ship generation off, only the test's ship is on the board.
    board->mGenerateShips = 0;
    struct Case {
        const char* what;
        int kind, side, state;
        bool escaped;
    };
    const Case cases[] = {
        {"merchant sailing left", 3, 0, kShipSailing, true},
        {"merchant sailing right", 3, 1, kShipSailing, true},
        {"cruiser", 0, 1, kShipSailing, false},
        {"merchant sinking", 3, 0, kShipSinking, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->mShips.clear();
        board->mMerchantEscaped = false;
        auto ship = std::make_unique<Ship>();
        ship->layer = 4;
        ship->kind = c.kind;
        ship->side = c.side;
        ship->state = c.state;
        // The far-off hold end keeps a sinking ship in its holding stage throughout the step.
        ship->sinkStage = kSinkHolding;
        ship->sinkHoldUntil = board->mNow + 100000;
        ship->frameWidth = 100;
        // Each ship starts just inside the edge it sails towards, so one update takes it off.
        ship->x = c.side == 0 ? -99.0f : float(gGameWidth) - 1.0f;
        ship->speed = c.side == 0 ? -10.0f : 10.0f;
        gShipLayers[4].mSpeedFactor = 1.0f;
        board->mShips.push_back(std::move(ship));
        Step(app);
        EXPECT_EQ(board->mMerchantEscaped, c.escaped);
    }
    board->mShips.clear();
}

// In the merchant hunt every merchant carries its mark, whichever way it sails; other ships
// and other missions show none.
TEST_F(BoardRun, TheMerchantHuntMarksEveryMerchant)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    board->mGenerateShips = 0;
    board->mTimeOfDay = 2;  // untinted
    board->mHudExtraShown = false;
    constexpr uint32_t kMark = 0xFFFF00FF;
    TestCanvas hull(120, 60, 0xFF202020), mark(20, 16, kMark);
    Image* const savedMark = IMAGE_JAP_TRADE_ICON;
    // The merchant icon is swapped for a solid test canvas and put back at the end.
    IMAGE_JAP_TRADE_ICON = &mark.image;
    struct Case {
        const char* what;
        int missionType, kind, side;
        bool marked;
    };
    const Case cases[] = {
        {"merchant sailing left", 6, 3, 0, true},
        {"merchant sailing right", 6, 3, 1, true},
        {"cruiser", 6, 0, 1, false},
        {"merchant elsewhere", 0, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->mMissionType = c.missionType;
        board->mShips.clear();
        auto ship = std::make_unique<Ship>();
        ship->layer = 4;
        ship->kind = c.kind;
        ship->side = c.side;
        ship->x = 500.0f;
        ship->frameWidth = 120;
        ship->frameCount = 1;
        ship->frames[0] = &hull.image;
        ship->hullHeight = 40;
        board->mShips.push_back(std::move(ship));

        TestCanvas screen(gGameWidth, gGameHeight, 0xFF000000);
        Graphics g(&screen.image);
        board->Draw(&g);
        // Over the bow's end of the hull, 15 pixels above the waterline.
        const int top = gShipLayers[4].mY - 16 - 15;
        // The mark sits 30 pixels in from the bow end. Sailing left, it spans x 570 to 589 (500 +
        // 120 - 30 - 20); sailing right, it starts at 530.
        const int left = c.side == 0 ? 500 + 120 - 30 - 20 : 500 + 30;
        int marked = 0, anywhere = 0;
        for (int y = 0; y < gGameHeight; ++y)
            for (int x = 0; x < gGameWidth; ++x) {
                if (screen.At(x, y) != kMark) continue;
                ++anywhere;
                if (x >= left && x < left + 20 && y >= top && y < top + 16) ++marked;
            }
        // Every mark-coloured pixel on the screen must lie inside the expected box.
        EXPECT_EQ(anywhere, marked);
        // More than half of the mark's 320 pixels must show.
        if (c.marked) EXPECT_GT(marked, 20 * 16 / 2);
        else EXPECT_EQ(marked, 0);
    }
    board->mShips.clear();
    IMAGE_JAP_TRADE_ICON = savedMark;
}

// The developer's layer labels: off, as in every game, no ship is labelled; on, each ship
// names its type, layer and waterline, in black and again in pale yellow two pixels higher.
TEST_F(BoardRun, ShipsAreLabelledWithTheirLayerOnlyWhenTheSwitchIsOn)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->mShowLayerLabels);
    board->mShips.clear();
    auto ship = std::make_unique<Ship>();
    ship->layer = 4;
    ship->typeRow = 14;
    ship->x = 500.0f;
    board->mShips.push_back(std::move(ship));
    const int y = gShipLayers[4].mY;
    // The label joins the ship type's name from row 14 with the layer and the layer's y.
    const std::string label = std::string(gShipTypeTable[14].mName) + ", layer[4] y[" + std::to_string(y) + "]";
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        board->mShowLayerLabels = on;
        RecordingFont font;
        Font* saved = FONT_IFC;
        // FONT_IFC is swapped for a recorder during Draw and restored at once, before any check
        // can leave it swapped.
        FONT_IFC = &font;
        TestCanvas screen(gGameWidth, gGameHeight, 0xFF000000);
        Graphics g(&screen.image);
        board->Draw(&g);
        FONT_IFC = saved;
        std::vector<RecordingFont::Call> labels;
        for (const auto& call : font.calls)
            if (call.text.find("layer[") != std::string::npos) labels.push_back(call);
        if (!on) {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0].text, label);
        EXPECT_EQ(labels[1].text, label);
        EXPECT_EQ(labels[0].x, 500);
        EXPECT_EQ(labels[1].x, 500);
        EXPECT_EQ(labels[0].y, y);
        EXPECT_EQ(labels[1].y, y - 2);
        EXPECT_EQ(labels[0].color, Color(0, 0, 0));
        EXPECT_EQ(labels[1].color, Color(248, 255, 176));
    }
    board->mShips.clear();
}

TEST_F(BoardRun, TheMagazineLoadsFromTheReserveOneAtATimeAndNeverOverdraws)
{
    struct Case {
        int magazine, reserve, wantMagazine, wantReserve;
    };
    // From 0/4 the magazine takes all 4. From 0/30 it fills to 10 and leaves 20. A full magazine
    // draws nothing, and with no reserve nothing moves.
    const Case cases[] = {{0, 4, 4, 0}, {0, 30, 10, 20}, {10, 100, 10, 100}, {0, 0, 0, 0}};
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    for (const Case& c : cases) {
        board->mMagazine = c.magazine;
        board->mReserve = c.reserve;
        board->mReloading = false;
        // Three hundred updates without drawing are enough for every reload to finish.
        Step(app, 300, false);
        EXPECT_EQ(board->mMagazine, c.wantMagazine) << c.magazine << "/" << c.reserve;
        EXPECT_EQ(board->mReserve, c.wantReserve) << c.magazine << "/" << c.reserve;
        EXPECT_FALSE(board->mReloading);
    }
}

TEST_F(BoardRun, TwoBoardsInARowNeverShareASky)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    int last = -1;
    for (int round = 0; round < 4; ++round) {
        Board* board = StartMission(app, true);
        ASSERT_NE(board, nullptr);
        EXPECT_NE(board->mSkyIndex, last);
        EXPECT_GE(board->mSkyIndex, 0);
        EXPECT_LE(board->mSkyIndex, 5);
        last = board->mSkyIndex;
        // Quitting and flushing deferred deletes destroys the board before the next one is made.
        app.QuitToMenu();
        app.FlushDeferredDeletes();
    }
}

TEST_F(BoardRun, ACareerStartsFromTheProfileLevelAndAnOutOfRangeLevelStartsAtTheFirstMission)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    // Level 130 lies outside the mission table, so the career starts at mission 0.
    app.mProfile->mLevel = 130;
    app.mProfile->mLives = 2;
    Board* board = StartMission(app, false);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->mLevel, 0);
    EXPECT_EQ(board->mLevelLives, 2);
    EXPECT_EQ(board->mBoatGroup, "Boat1");
    EXPECT_EQ(board->mMissionType, gMissionTable[0].mMissionType);
    EXPECT_EQ(board->mMaxShipsOnScreen, gMissionTable[0].mBaseShips);
    // After set-up, layer 11 is worth 10000 points.
    EXPECT_EQ(gShipLayers[11].mPoints, 10000);
}

TEST_F(BoardRun, AFailedMissionTakesALifeAndTheLastLifeSendsTheCareerBackToItsCampaignStart)
{
    struct Case {
        int level, lives, wantLevel, wantLives;
        bool unloads;
    };
    // With 2 lives at level 14, one life is lost. With the last life at 14, the career returns to
    // 12 with 3 lives and the sky group is unloaded; at 12 itself it stays at 12 and the sky stays
    // loaded.
    const Case cases[] = {{14, 2, 14, 1, false}, {14, 1, 12, 3, true}, {12, 1, 12, 3, false}};
    for (const Case& c : cases) {
        headless::HeadlessGame app;
        ReachMenu(app);
        app.mProfile->mLevel = c.level;
        app.mProfile->mLives = c.lives;
        Board* board = StartMission(app, false);
        ASSERT_NE(board, nullptr);
        const std::string sky = board->mSkyGroup;
        // The failure is marked before deletion, so the board's destructor applies the penalty.
        board->mMissionFailed = true;
        // The board leaves the widget manager before it is deleted.
        app.GetWidgetManager()->RemoveWidget(board);
        delete board;
        app.mBoard = nullptr;
        EXPECT_EQ(gCurrentBoard, nullptr);
        EXPECT_EQ(app.mProfile->mLevel, c.wantLevel) << c.level << "/" << c.lives;
        EXPECT_EQ(app.mProfile->mLives, c.wantLives) << c.level << "/" << c.lives;
        EXPECT_EQ(app.GetResourceManager()->IsGroupLoaded(sky), !c.unloads) << c.level << "/" << c.lives;
        EXPECT_FALSE(app.mCursorClipApplied);
    }
}

TEST_F(BoardRun, DuringADemoTheBoardsClockFollowsTheUpdates)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    Board board(&app);
    // Outside a demo the board's timer is the platform tick; while recording or playing back, it
    // is 10 ms per update.
    EXPECT_EQ(board.ReadTimer(), plat::TickMs());
    app.mDemoRecording = true;
    EXPECT_EQ(board.ReadTimer(), app.mUpdateCount * 10u);
    app.mDemoRecording = false;
    app.mDemoPlayback = true;
    EXPECT_EQ(board.ReadTimer(), app.mUpdateCount * 10u);
    app.mDemoPlayback = false;
}

TEST_F(BoardRun, TheCursorIsConfinedToTheGameAreaOfAFullScreen)
{
    struct Case {
        int screenWidth, screenHeight;
        int top, bottom, left, right;  // -1: the screen's own side
    };
    // The game area keeps the shape of 1920 by 1080. At 1920 x 1200 it is centred with rows 60 to
    // 1140; at 2560 x 1080, columns 320 to 2240; at 1920 x 1080 it fills the screen.
    const Case cases[] = {
        {1920, 1200, 60, 1140, -1, -1},
        {2560, 1080, -1, -1, 320, 2240},
        {1920, 1080, -1, -1, -1, -1},
    };
    headless::HeadlessGame app;
    // Init runs windowed so that a main window exists; the mode is then switched to full screen
    // for the clip computation.
    app.mIsWindowed = true;
    app.Init();
    ASSERT_NE(app.MainWindow(), nullptr);
    app.mIsWindowed = false;
    // The window stands for the screen a full-screen window covers.
    for (const Case& c : cases) {
        app.MainWindow()->SetPosition(0, 0);
        app.MainWindow()->SetClientSize(c.screenWidth, c.screenHeight);
        const GameApp::ClipRect rect = app.ComputeClipRect("", false);
        EXPECT_EQ(rect.top, c.top == -1 ? 0 : c.top) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(rect.bottom, c.bottom == -1 ? c.screenHeight : c.bottom) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(rect.left, c.left == -1 ? 0 : c.left) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(rect.right, c.right == -1 ? c.screenWidth : c.right) << c.screenWidth << "x" << c.screenHeight;
    }
    // Back in windowed mode, UpdateTick applies or releases the confinement as mWantCursorClip
    // says.
    app.mIsWindowed = true;

    // The update keeps the confinement as wanted.
    app.mWantCursorClip = true;
    app.UpdateTick();
    EXPECT_TRUE(app.mCursorClipApplied);
    EXPECT_TRUE(app.MainWindow()->IsMouseConfined());
    app.mWantCursorClip = false;
    app.UpdateTick();
    EXPECT_FALSE(app.mCursorClipApplied);
    EXPECT_FALSE(app.MainWindow()->IsMouseConfined());
}

TEST_F(BoardRun, TheLevelWarpPlaysItsRowWhateverTheProfileAndTheQuickGameSay)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    // The warp file is read from the working folder: this test's own, with the content.
    const fs::path folder = fs::path(TORVANEL_TEST_TMP) / "board-warp";
    fs::remove_all(folder);
    fs::create_directories(folder);
    systemtest::LinkGameContent(folder.string());
    { std::ofstream(folder / "load_level.txt") << "37"; }
    // The board reads the warp file from the working folder, which holds the linked game content.
    fs::current_path(folder);
    app.mProfile->mLevel = 5;
    Board* board = StartMission(app, true);
    ASSERT_NE(board, nullptr);
    // Warp row 37 wins over profile level 5 and over the quick game, and it is also written back
    // to the profile.
    EXPECT_EQ(board->mLevelWarp, 37);
    EXPECT_EQ(board->mLevel, 37);
    EXPECT_EQ(app.mProfile->mLevel, 37);
    EXPECT_EQ(board->mBoatGroup, "Boat2");
    EXPECT_EQ(board->mMissionType, gMissionTable[37].mMissionType);
}
