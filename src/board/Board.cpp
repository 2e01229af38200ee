// The board's life: construction, destruction, the per-update step in its fixed order, the
// smooth movement of torpedoes and ships, and the pause key and the start button.
#include "board/Board.h"

#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "base/Saturating.h"
#include "board/EffectAnim.h"
#include "board/ProgressBar.h"
#include "board/SeaObject.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/DrawUtils.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "game/Quotes.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "resources/ResourceManager.h"
#include "screens/OptionsDialog.h"
#include "shell/ErrorLog.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

Board* gCurrentBoard = nullptr;

namespace {

constexpr int kStartButtonId = 17;
constexpr int kStartButtonWidth = 205;
constexpr int kStartLabelText = 16;
constexpr int kLevelStartedText = 19;
constexpr int kSpaceKey = 32;
constexpr char kEscapeChar = 27;
constexpr int kCursorHidden = 11;
constexpr int kWaterFrames = 18;
constexpr int kLostTorpedoHeight = 130;
constexpr int kMissionTypeCostlyMisses = 5;
constexpr int kMissionTypeNoEscape = 3;
constexpr int kMissionTypeBigTarget = 2;
constexpr int kBigTargetLayer = 9;
constexpr int kMerchantKind = 3;
constexpr int kGoalScore = 2;
constexpr int kGoalHits = 3;
constexpr int kPopupTextEffect = 11;
constexpr int kTopLayer = 13;

constexpr int kFullMagazine = 10;
constexpr int kFullAutoAmmo = 20;

// Which side of the boundary between sector k and k + 1 the point lies on: positive on
// sector k's side, negative on sector k + 1's, 0 on the line.
float BoundarySide(int k, int x, int y)
{
    const Vector2& a = gAimPath[k].mBoundaryStart;
    const Vector2& b = gAimPath[k].mBoundaryEnd;
    return (float(x) - a.mX) / (b.mX - a.mX) - (float(y) - a.mY) / (b.mY - a.mY);
}

// The sector that holds the point, or -1 when it lies in none.
int AimSectorAt(int x, int y)
{
    float left = -1.0f;
    for (int k = 0; k < kTorpedoSectors; ++k) {
        const float right = k + 1 < kTorpedoSectors ? BoundarySide(k, x, y) : 1.0f;
        if (left < 0.0f && right > 0.0f) return k;
        left = right;
    }
    return -1;
}

// Ships still recorded on a layer belong to the ship list; the slot only forgets them.
void ClearLayerOccupants()
{
    for (ShipLayer& layer : gShipLayers) layer.mOccupant = nullptr;
}

}  // namespace

Board::Board(GameApp* app) : mApp(app)
{
    ResetBonuses();
    mQuickGame = app->mQuickGame;
    gCurrentBoard = this;
    mNow = ReadTimer();
    gCRand.Seed(mNow);
    mConstructionTime = mNow;
    mLevelWarp = -1;
    ReadLevelWarp();
    mHudExtraShown = gCRand.Next() % 10 == 0;
    mHudExtraIndex = gCRand.Next() % 6;
    SetDialogWindowActive(false);
    SetGameplayAndAnimationsArePaused(false);
    SetOnlyAnimsRunAsDialogActive(false);
    SetAbsTimeOfDialogStart(0);
    for (ShipTypeKills& kills : gShipTypeKills) kills.mSunk = 0;
    mHudTextShift = !mQuickGame && gLanguageCode == 3 ? 15 : 0;

    mScoreGauge = std::make_unique<ProgressBar>(283, 683, 0, 0, nullptr, IMAGE_slider_green, nullptr, nullptr, false);
    mMissionGauge = std::make_unique<ProgressBar>(283, 669, 0, 0, nullptr, IMAGE_slider_red, nullptr, nullptr, false);
    mAmmoGauge = std::make_unique<ProgressBar>(410, 544, 3, 3, IMAGE_GRAY_RADIATOR, IMAGE_COLOR_RADIATOR, nullptr,
                                               nullptr, false);
    mAmmoGauge2 = std::make_unique<ProgressBar>(410, 574, 3, 3, IMAGE_GRAY_RADIATOR, IMAGE_COLOR_RADIATOR, nullptr,
                                                nullptr, false);
    ClearLayerOccupants();
    SetAutoAmmo(0);

    mStartButton = new ButtonWidget(kStartButtonId, this);
    mStartButton->SetFont(FONT_BUTTON);
    mStartButton->mLabel = Localization::GetString(kStartLabelText);
    mStartButton->SetColor(0, Color(255, 255, 255));
    mStartButton->SetColor(1, Color(255, 0, 0));
    mStartButton->mButtonImage = IMAGE_BUTTON_LONG;
    mStartButton->SetDisabled(true);
    mStartButton->SetVisible(true);
    const int buttonHeight = IMAGE_BUTTON_NORMAL ? IMAGE_BUTTON_NORMAL->GetHeight() : 0;
    mStartButton->Resize(gGameWidth / 5 * 3 + 213, gGameHeight / 5 * 4 + 90, kStartButtonWidth, buttonHeight);

    mStartQuoteIndex = PickQuote(gCRand);
}

Board::~Board()
{
    mApp->mWantCursorClip = false;
    mApp->mCursorClipApplied = false;
    mApp->ReleaseCursorConfinement();
    plat::DebugOutput("2. ClipCursor ( NULL )\n");

    if (!mMissionFailed) {
        UnloadLevelResources();
    } else if (PlayerProfile* profile = mApp->mProfile.get()) {
        const int levelBefore = profile->mLevel;
        profile->mLives -= 1;
        if (profile->mLives <= 0) {
            profile->mLives = 3;
            profile->mLevel = CampaignStart(mLevel);
        }
        // Kept at once: the outcome dialog saved before the life was taken, and a player
        // who quits from the menu now must not get it back.
        profile->Save();
        // A failed mission replayed at the same level keeps its environment loaded.
        if (profile->mLevel != levelBefore) UnloadLevelResources();
    }

    ClearLayerOccupants();
    if (mStartButton) {
        if (mStartButton->mWidgetManager) mStartButton->mWidgetManager->RemoveWidget(mStartButton);
        delete mStartButton;
        mStartButton = nullptr;
    }
    mApp->SelectCursor(0);
    gCurrentBoard = nullptr;
}

uint32_t Board::ReadTimer() const
{
    // A demo carries no timer reads: in a recorded or replayed run the board's time follows
    // the updates, so both runs see the same clock.
    if (mApp->mDemoRecording || mApp->mDemoPlayback) return mApp->mUpdateCount * 10u;
    return plat::TickMs();
}

MissionRow& Board::Row() const
{
    return gMissionTable[mLevel >= 0 && mLevel < kMissionRows ? mLevel : 0];
}

void Board::SetDialogWindowActive(bool active)
{
    mDialogWindowActive = active;
    plat::DebugOutput(FormatString("mDialogWindowActive()[%d]\n", int(active)));
}

void Board::SetGameplayAndAnimationsArePaused(bool paused)
{
    mGameplayAndAnimationsArePaused = paused;
    plat::DebugOutput(FormatString("mGameplayAndAnimationsArePaused[%d]\n", int(paused)));
}

void Board::SetOnlyAnimsRunAsDialogActive(bool only)
{
    mOnlyAnimsRunAsDialogActive = only;
    plat::DebugOutput(FormatString("mOnlyAnimsRunAsDialogActive[%d]\n", int(only)));
}

void Board::SetAbsTimeOfDialogStart(int time)
{
    mAbsTimeOfDialogStart = time;
    plat::DebugOutput(FormatString("mAbsTimeOfDialogStart[%d]\n", time));
}

void Board::ResumeAfterDialog()
{
    SetGameplayAndAnimationsArePaused(false);
    SetGameStartTime(mGameStartTime + GetTickDelta(unsigned(mAbsTimeOfDialogStart), ReadTimer()));
    SetAbsTimeOfDialogStart(0);
}

void Board::SetAutoAmmo(int ammo) { AutoAmmo = ammo; }

void Board::SetGameStartTime(unsigned time)
{
    mGameStartTime = time;
    plat::DebugOutput(FormatString("mGameStartTime[%d]\n", int(time)));
}

void Board::OnAttached(WidgetManager* manager)
{
    Widget::OnAttached(manager);
    if (mStartButton) manager->AddWidget(mStartButton);
}

void Board::OnDetached(WidgetManager* manager)
{
    Widget::OnDetached(manager);
    if (mStartButton) manager->RemoveWidget(mStartButton);
}

Ship* Board::FindShip(int id)
{
    for (const auto& ship : mShips)
        if (ship && ship->id == id) return ship.get();
    return nullptr;
}

void Board::BeginLevel()
{
    mLevelStarted = true;
    StartLevel();
    mApp->PlaySoundPanned(START_GAME_SND, 0.0f, 1.0f, false);
    if (mQuickGame) mApp->SwapTheMusic(kTuneQuickGame);
    else mApp->SwapTheMusic(gCRand.Next() % 6 == 0 ? kTuneQuickGame : kTuneGame);
    ResourceManager* resources = mApp->GetResourceManager();
    resources->UnloadGroup("PreloadObjects");
    resources->UnloadGroup(mPreloadGroup);
    if (mStartButton) {
        mStartButton->mLabel = Localization::GetString(kLevelStartedText);
        mStartButton->SetDisabled(false);
        mStartButton->SetVisible(true);
    }
    if (mLevel == 0) mRedrawRequest = true;
}

void Board::Update()
{
    Widget::Update();
    if (mLevelNotStarted) {
        // The set-up, then the start, each in an update of its own: in draws they would
        // come whenever the machine found time for a frame, and a recorded run would not
        // replay to the same end.
        if (mNeedsSetup) {
            SetupLevel();
            mNeedsSetup = false;
        } else if (!mLevelStarted) {
            BeginLevel();
        }
        // The time spent loading is not made up by updates in a row: the loading screen
        // gets its frame before the level's images load, and is seen whole after.
        mApp->ResetFrameTimer(false);
        MarkDirty();
        return;
    }
    if (mIntroCountdown != 0) --mIntroCountdown;
    if (mGameplayAndAnimationsArePaused && !mWaitingForStart) return;

    // Movement runs once per update, so a run is the same at any refresh rate.
    if (!mGameplayAndAnimationsArePaused) SmoothStep();

    if (!mReloading) StartReloadWhenEmpty();
    mReloadPeriod = mBonus.active[kBonusFastReload] ? mFastReloadPeriod : mNormalReloadPeriod;
    mScoreFade += mScoreFadeStep;
    if (mScoreFade < 0) mScoreFade = 0;
    ++mFrameCounter;
    if (mSpawnCountdown > 0 && --mSpawnCountdown == 0) mSpawnDue = true;
    if (mEndCountdown > 0) --mEndCountdown;
    if (mHospitalCounter > 0 && mHospitalCounter < 200) ++mHospitalCounter;
    if (mFrameCounter % 7 == 0) {
        if (mWaveDirection < 1) {
            if (--mWaveFrame == -1) mWaveFrame = kWaterFrames - 1;
        } else if (++mWaveFrame == kWaterFrames) {
            mWaveFrame = 0;
        }
    }
    if (mScrollSky && mFrameCounter % 8 == 0 && ++mSkyScroll == gGameWidth) mSkyScroll = 0;
    if (mFrameCounter % 8 == 0 && ++mHudExtraScroll == gGameWidth) mHudExtraScroll = 0;
    // The loading panel stays while the player reads its quote and the briefing.
    if (mWaitingForStart) return;

    // The launcher is in place from the first update of play, not from the first frame drawn:
    // play never waits for a frame, so a demo that jumps (drawing nothing on its way) or plays
    // at another frame rate ends where it ended when recorded. The same for the end of a met
    // goal's wait below.
    if (mLauncherTint != 255) {
        mLauncherOffset = 0;
        mLauncherTint = 255;
    }
    if (Row().mGoalKind == kGoalHits) RescaleHitGoal();
    SpawnTargets();
    if (mRedrawRequest) {
        mRedrawRequest = false;
        MarkDirty();
    }
    StepLoadingSlide();
    if (mShownScore != mScore) {
        mShownScore = mScore;
        if (Row().mGoalKind == kGoalScore) mScoreGauge->SetValue(float(mScore), -1.0f);
    }
    UpdateShipLimit();
    UpdateEffects();
    UpdateShips();
    mScoreGauge->Update();
    mMissionGauge->Update();
    mAmmoGauge->Update();
    mAmmoGauge2->Update();
    UpdateSeaObjects();
    if (mOnlyAnimsRunAsDialogActive) {
        MarkDirty();
        return;
    }
    if (!mDialogWindowActive) UpdateBonusTimers();
    mNow = ReadTimer();
    if (mBonus.active[kBonusAutofire] && !mLevelOver) FireTorpedo();
    if (mAimSector != mLauncherSector && mPlayCounter % 4 == 0)
        mLauncherSector += mAimSector > mLauncherSector ? 1 : -1;
    UpdateTimeLimit();
    // Nothing left to score: this decision concludes the mission. Effects do not hold it: the
    // smoke over a ship slowed by many hits lasts until it has crawled away.
    if (mLevelOver && mEndCountdown == 0 && mTorpedoes.empty()) mForceWin = true;
    CheckLevelEnd();
    if (mReloading) StepReload();
    ++mPlayCounter;
    ApplyAreaBonuses();
    HandleShipHits();
    UpdateShipFoam();
    GenerateShips();
    MarkDirty();
}

void Board::StepLoadingSlide()
{
    const int height = IMAGE_LOADING_SCREEN ? IMAGE_LOADING_SCREEN->GetHeight() : 0;
    if (mLoadingSlide < height) {
        mLoadingSlide += 3;
        MarkDirty();
    }
}

void Board::RescaleHitGoal()
{
    // Past half of the mission gauge the hits still wanted are judged again from the hits
    // made so far, once per half.
    mGoalHalfReached = true;
    if (mMissionGauge->GetRemainingFraction() >= 0.5f) {
        mGoalHalfReached = false;
        if (!mScoreGaugeRescaled) {
            mScoreGaugeRescaled = true;
            mProgressGaugeReset = false;
            const int num = std::max(int(mFloatNumShipsHit * 0.92f), int(mMissionGauge->mMaximum / 2.0f / 12.0f));
            plat::DebugOutput(FormatString("mNumShipsHit [%d] mFloatNumShipsHit [%5.3f] num_ships_to_hit [%d]\n",
                                           mNumShipsHit, double(mFloatNumShipsHit), num));
            const float r = mScoreGauge->GetValue() / mScoreGauge->mMaximum;
            const float maximum = float(num) / (1.0f - r);
            mScoreGauge->SetValue(r * maximum, maximum);
        }
    } else {
        mScoreGaugeRescaled = false;
        if (!mProgressGaugeReset) {
            mProgressGaugeReset = true;
            ResetProgressGauge();
        }
    }
}

void Board::StepReload()
{
    // The magazine loads one torpedo at a time from the reserve, never past ten and never
    // below zero; the laser charges count up to twenty. A reload ends with both full.
    const bool autoFull = AutoAmmo >= kFullAutoAmmo;
    if (autoFull) ShowAutoAmmo(kFullAutoAmmo);
    const bool magFull = mMagazine >= kFullMagazine || mReserve <= 0;
    if (magFull && autoFull) {
        mReloading = false;
        return;
    }
    if (mReloadDue > mNow) return;
    mReloadDue = mNow + mReloadPeriod;
    if (!autoFull) ShowAutoAmmo(AutoAmmo + 1);
    if (!magFull) {
        ++mMagazine;
        --mReserve;
    }
}

void Board::SmoothStep()
{
    mNow = ReadTimer();
    MoveTorpedoes();
    MoveShips(1.0f);
    MarkDirty();
}

void Board::MoveTorpedoes()
{
    for (auto it = mTorpedoes.begin(); it != mTorpedoes.end();) {
        Torpedo* t = it->get();
        if (!t) {
            ++it;
            continue;
        }
        t->pos = TorpedoStep(t->start, t->end, t->pos, t->speed);
        t->alpha = std::max(int((t->pos.mY - 300.0f) * 255.0f) / (gGameHeight - 50 - 300), 50);
        t->depth = (t->pos.mY - 100.0f) / float(gGameHeight) + 0.1f;
        if (t->pos.mY > kLostTorpedoHeight) {
            ++it;
            continue;
        }
        if (mMissionType == kMissionTypeCostlyMisses) {
            // From the middle of the screen, wherever the torpedo ran out: 400 was the middle
            // of the old 800-pixel screen and would now sound from the left.
            mApp->PlaySoundPanned(TORPEDO_LOST_SND, float(gGameWidth) / 2.0f, 0.8f, false);
            mLostTorpedoPoints = -5000;
            const std::string text = FormatString("%5d", mLostTorpedoPoints);
            const int width = FONT_FLOATING_SCORE ? FONT_FLOATING_SCORE->TextWidth(text) : 0;
            AddTextEffect(kPopupTextEffect, int(t->pos.mX) - width / 2, int(t->pos.mY) - 10, kTopLayer, -2, text,
                          FONT_FLOATING_SCORE);
            mScore = SaturatingAdd(mScore, mLostTorpedoPoints);
            mBonusPoints = SaturatingAdd(mBonusPoints, mLostTorpedoPoints);
        }
        if (Row().mGoalKind == kGoalScore) mScoreGauge->SetValue(float(mScore), -1.0f);
        ++mLostTorpedoCount;
        it = mTorpedoes.erase(it);
    }
}

void Board::MoveShips(float fraction)
{
    const int trail = IMAGE_TRAIL ? IMAGE_TRAIL->GetCelWidth() : 0;
    for (auto it = mShips.begin(); it != mShips.end();) {
        Ship* ship = it->get();
        if (!ship) {
            plat::DebugOutput("NULL ship pointer in the Ship List\n");
            ++it;
            continue;
        }
        // A sinking ship stands still; UpdateShips takes it down, or this step does.
        if (ship->state != kShipSailing) {
            if (SinkInSmoothStep(*ship)) it = RemoveShip(it);
            else ++it;
            continue;
        }
        if (ship->frameCount > 0 && mPlayCounter % 3 == 0) ship->animFrame = (ship->animFrame + 1) % ship->frameCount;
        const float w = float(ship->frameWidth);
        const float t = float(trail);
        const float step = ship->speed * gShipLayers[ship->layer].mSpeedFactor * fraction * mBonus.shipSpeedFactor;
        const bool left = ship->side == 0;
        if (left ? ship->x > -t - w : ship->x - t < float(gGameWidth)) ship->x += step;

        if (left ? ship->x < -w : ship->x >= float(gGameWidth)) ship->gone = true;
        if (left ? ship->x <= -w : ship->x >= float(gGameWidth)) {
            if (mMissionType == kMissionTypeNoEscape && !ship->hospital) ++mShipsEscaped;
            // A merchant that gets away, by either edge, is one the hunt has lost.
            if (ship->kind == kMerchantKind) mMerchantEscaped = true;
        }
        if (left ? ship->x > -t - w : ship->x - t < float(gGameWidth)) {
            ++it;
            continue;
        }
        // Fully out with its trail: the ship leaves the board.
        if (mMissionType == kMissionTypeBigTarget && ship->layer == kBigTargetLayer) mTargetShipPresent = false;
        if (!ship->hospital && mMissionType != kMissionTypeNoEscape) {
            ++mShipsEscaped;
        } else if (!left && BonusDropEarned()) {
            // A ship that leaves to the right without counting as escaped may leave a bonus
            // behind, where its middle crossed the edge.
            mBonusPoints = 0;
            DropRandomBonus(gGameWidth - ship->frameWidth / 2, gShipLayers[ship->layer].mY, ship->depth);
        }
        it = RemoveShip(it);
    }
}

void Board::KeyDown(int key)
{
    if (mLevelNotStarted || mWaitingForStart) {
        SetGameplayAndAnimationsArePaused(false);
        return;
    }
    if (key != kSpaceKey || mDialogWindowActive) return;
    if (!mGameplayAndAnimationsArePaused) mApp->Pause();
    else mApp->Unpause(0);
}

void Board::KeyChar(char c)
{
    if (c == kEscapeChar) OpenOptionsDialog();
}

void Board::OpenOptionsDialog()
{
    if (mDialogWindowActive || mGameplayAndAnimationsArePaused) return;
    OptionsDialog::Open(this, nullptr);
    mApp->mWantCursorClip = false;
    SetDialogWindowActive(true);
    SetGameplayAndAnimationsArePaused(true);
    SetAbsTimeOfDialogStart(int(mNow));
}

void Board::MouseMove(int x, int y)
{
    mMouseX = x;
    mMouseY = y;
    if (const int sector = AimSectorAt(x, y); sector >= 0) mAimSector = sector;
}

void Board::MouseDrag(int x, int y) { MouseMove(x, y); }

void Board::OnButtonReleased(int id)
{
    if (id != kStartButtonId || !mStartButton) return;
    if (mStartButton->mWidgetManager) mStartButton->mWidgetManager->RemoveWidget(mStartButton);
    mApp->DeferWidgetDelete(mStartButton);
    mStartButton = nullptr;
    mWaitingForStart = false;
    mApp->SelectCursor(kCursorHidden);
    mApp->mWantCursorClip = true;
    mApp->mCursorClipApplied = false;
    SetGameStartTime(ReadTimer());
    mGameDuration = Row().mTimeScale * 1000 + 999;
}

}  // namespace Lumo
