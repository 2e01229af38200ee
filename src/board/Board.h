// The playing field of one mission: a full-screen widget that the application creates when a
// mission begins and deletes when the player leaves it. It owns what lives only during the
// mission: torpedoes, ships, sea objects and effects, the gauges, the start button, the
// bonus record, the aim and reload state, the clocks and counters, and the environment.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "board/BonusState.h"
#include "board/EnvObjectDef.h"
#include "board/MissionTable.h"
#include "board/ShipTable.h"
#include "screens/TransitionCallback.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;
class EffectAnim;
class Font;
class GameApp;
class Graphics;
class ProgressBar;
class SeaObject;
struct Ship;
struct Torpedo;

// One row of the floating-object table of a target-practice mission.
struct SeaObjectSpawnRow {
    int mKind = 0;
    int mLayer = 0;
    int mValue = 0;
    int mCount = 0;
    int mX[10] = {};
};

// The 48 environment names by map number and time of day, "1n" to "12e".
extern const char* const gEnvironmentNames[48];

class Board : public Widget, public ButtonListener, public TransitionCallback {
public:
    explicit Board(GameApp* app);
    ~Board() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void KeyDown(int key) override;
    // Escape opens the options, which stop play while open.
    void KeyChar(char c) override;
    void OpenOptionsDialog();
    void MouseMove(int x, int y) override;
    // The manager's release, which every button reaches.
    using Widget::MouseUp;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void OnButtonReleased(int id) override;

    // Dialog and pause state; every change is traced.
    bool IsDialogWindowActive() const { return mDialogWindowActive; }
    void SetDialogWindowActive(bool active);
    bool GetGameplayAndAnimationsArePaused() const { return mGameplayAndAnimationsArePaused; }
    void SetGameplayAndAnimationsArePaused(bool paused);
    bool GetOnlyAnimsRunAsDialogActive() const { return mOnlyAnimsRunAsDialogActive; }
    void SetOnlyAnimsRunAsDialogActive(bool only);
    int GetAbsTimeOfDialogStart() const { return mAbsTimeOfDialogStart; }
    void SetAbsTimeOfDialogStart(int time);
    // Play goes on after a dialog that paused it: the clock is moved on by the time the
    // dialog was open.
    void ResumeAfterDialog();
    int GetAutoAmmo() const { return AutoAmmo; }
    void SetAutoAmmo(int ammo);
    unsigned GetGameStartTime() const { return mGameStartTime; }
    void SetGameStartTime(unsigned time);

    // True between the level start and the start button: the board runs, paused or not.
    bool IsRunning() const { return !mLevelNotStarted && !mWaitingForStart; }

    // Level set-up and start, run by the first two updates; the level's groups.
    void SetupLevel();
    void StartLevel();
    // The start with its sound, tune and start button, once the set-up is done.
    void BeginLevel();
    bool LoadLevelImages(bool level);
    void UnloadLevelResources();

    // The environment file of a mission (index -1: the name, else that entry of
    // gEnvironmentNames); false when it could not be opened. The developer's level warp.
    bool ReadEnvironmentConfig(const std::string& name, int index);
    void ReadLevelWarp();

    // Aim lines and sector boundaries from the torpedo paths just read.
    void BuildTorpedoSectors();
    // A uniform integer from lo to hi inclusive, from one draw of the 15-bit generator. Static:
    // it reads nothing of a board, and sea objects draw with it where no board is at hand.
    static int RandomInRange(int lo, int hi);
    void BuildSeaObjectTable(SeaObjectSpawnRow rows[10]);

    // Effects.
    void AddEffect(int type, int x, int y, int layer, bool behindShips, int unused, const Color& color);
    void AddTextEffect(int type, int x, int y, int layer, int riseStep, const std::string& text, Font* font);
    void AddAttachedEffect(int type, int x, int y, int layer, bool behindShips, Ship* ship, bool mirror);
    void UpdateEffects();

    // Sea objects.
    void UpdateSeaObjects();
    void DrawSeaObjects(Graphics* g, int layer);

    Ship* FindShip(int id);

    // Aiming, firing and torpedoes.
    void FireTorpedo();

    // Ships: creation, the scripted spawns, the generator, sinking and the foam.
    void CreateShip(char code, int side, int layer, int row, float speed, float hitPoints);
    void SpawnTargets();
    void GenerateShips();
    void UpdateShips();
    void UpdateShipFoam();
    void UpdateShipLimit();
    // A ship of the given type, as CreateShip makes one from row `row` of the ship table
    // (CreateShip counts the creation).
    void CreateShipOfType(const ShipTypeRow& type, int row, int side, int layer, float speed, float hitPoints);
    // One step of a sinking ship, a frame further down (and `fade` fainter) when the frame is
    // due; true once it has gone under.
    bool StepSinking(Ship& ship, bool frameDue, int fade);
    // The smooth step's sinking of a ship UpdateShips leaves alone; true once it has gone under.
    bool SinkInSmoothStep(Ship& ship);
    void DropBonusWhereSunk(const Ship& ship);
    // Enough points gathered for a ship that leaves unescaped to leave a bonus behind.
    bool BonusDropEarned() const;
    // Takes a ship off the board: its layer and the hospital flag are freed with it.
    std::list<std::unique_ptr<Ship>>::iterator RemoveShip(std::list<std::unique_ptr<Ship>>::iterator it);
    // The generator's choices: a ship row for a free layer, then the layer (1-based).
    int PickShipRow();
    int PickShipLayer(const ShipTypeRow& type);
    bool LayerOpen(int layer) const;
    int mShipsCreated = 0;  // every creation asked for, placed or not
    bool mBigTargetPresent = false;
    bool mBigShipSide = false;
    int mEscortStep = 0;  // which escort comes next: 0 to 2

    // Bonuses.
    void ApplyBonus(int kind, int duration, int x, int y);
    void AddBonus(int kind);
    void RemoveBonus(int kind);
    void ResetBonuses();
    void UpdateBonusTimers();
    void DropRandomBonus(int x, int y, int depth);
    // A line of the bonus traces, cut to the 255 characters of its buffer.
    static std::string FormatBonusTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
    void TickBonusTimer(int kind);
    int mLastDroppedBonus = -1;  // the kind the last drop put out; -1 none yet

    // Hits, damage and points.
    void ApplyAreaBonuses();
    void HandleShipHits();
    int mNumshipsInjured = 0;  // damaged and still afloat
    int mTorpedoHits = 0;      // contacts with ships, the hospital ship included
    bool mTargetSunk = false;
    int mExplosionCycle = 0;   // the explosion effect type, 0 to 4 in turn
    bool mBigTargetShown = false;
    bool mBigTargetBanner = false;
    int mBigTargetBannerTime = 0;
    int mFlashLevel = -1;      // the blast's white flash; -1 none
    int mFlashStep = 0;
    // Two explosion sounds take turns on sailing ships, one turn for torpedoes, one for blasts.
    // These turns and the smoke side live on the board, not in globals, so that every mission
    // starts from the same turn: a run then depends only on its own shots, and a recorded demo
    // sounds and smokes the same whatever was played before it.
    bool mWetSoundTurn = false;
    bool mBlastSoundTurn = false;
    int mSmokeSide = 1;        // +1 or -1, flipped by each smoke placed

    // Mission goals, gauges, time limit and level end.
    void SetupMissionGauges();
    void AdvanceProgressGauge();
    void ResetProgressGauge();
    void UpdateTimeLimit();
    void CheckLevelEnd();
    void FailMission();
    void CompleteLevel();
    void ShowQuickGameScores();
    bool mClockShown = false;
    int mClockMinutes = 0;
    int mClockSeconds = 0;
    bool mClockBlink = false;
    uint32_t mLevelTime = 0;   // ms the won mission took
    bool mMissionWon = false;  // a success's outcome dialog is up
    // The goal is met or the mission decided: from then on no bonus is dropped or taken.
    bool IsLevelOver() const { return mLevelOver || mMissionWon || mMissionFailed; }
    // The first level of the campaign of a level; 0 past the career.
    static int CampaignStart(int level);

    // The HUD, the mission panel and the score.
    void DrawBonusStrip(Graphics* g);
    void DrawBonusStripIfShown(Graphics* g) { DrawBonusStrip(g); }
    void DrawHudImages(Graphics* g);
    void DrawScore(Graphics* g, bool panelHidden, int yOffset);
    void DrawHudTexts(Graphics* g);
    void DrawLevelTitle(Graphics* g, int x, int y, bool briefing);
    // The timer bar under each timed bonus icon, one gauge for all.
    std::unique_ptr<ProgressBar> mBonusTimerGauge;

    // Drawing.
    void DrawLayerBackground(Graphics* g, int layer);
    void DrawLevelScreen(Graphics* g, int slide);
    void SetTorpedoColour(Graphics* g, const Torpedo* t, bool byKind);

    // The time the board runs on: the system timer, or during a demo the update count.
    uint32_t ReadTimer() const;

    // Links and mode.
    GameApp* mApp;
    bool mQuickGame = false;
    int mLevel = -1;
    int mLevelWarp = -1;
    int mLevelLives = 0;
    int mMissionType = 0;

    // Stages.
    bool mNeedsSetup = true;
    bool mLevelStarted = false;
    bool mLevelNotStarted = true;
    bool mWaitingForStart = true;
    ButtonWidget* mStartButton = nullptr;
    int mLoadingSlide = 0;
    int mTitleSlide = -5;
    bool mRedrawRequest = false;
    bool mLevelOver = false;
    bool mMissionFailed = false;
    bool mForceWin = false;  // the level-complete wait is over

    // Dialog and pause.
    bool mDialogWindowActive = false;
    bool mGameplayAndAnimationsArePaused = false;
    bool mOnlyAnimsRunAsDialogActive = false;
    int mAbsTimeOfDialogStart = 0;

    // Time base and animation counters.
    uint32_t mNow = 0;
    uint32_t mGameStartTime = 0;
    uint32_t mConstructionTime = 0;
    int mGameDuration = 60000;
    int mFrameCounter = 0;
    int mPlayCounter = 0;
    int mWaveFrame = 0;
    int mWaveDirection = 1;
    int mSkyScroll = 0;
    bool mHudExtraShown = false;
    int mHudExtraScroll = 0;
    int mHudExtraIndex = 0;
    int mIntroCountdown = 50;     // the scenery flashes white over the first updates
    int mRedFlash = -1;           // alpha of the red flash; -1 none
    int mEndCountdown = -1;       // -1 none
    int mHospitalCounter = -1;    // alpha of the dimming after the hospital ship was hit; -1 none
    int mLauncherTint = 255;
    int mLauncherOffset = 0;
    double mCursorAngle = 0.0;
    bool mShowLayerLabels = false;  // a developer's aid: each ship's type, layer and waterline

    // Aim, firing and reload.
    int mLauncherSector = 25;
    int mAimSector = 25;
    int mMouseX = 0;
    int mMouseY = 0;
    uint32_t mLastShotTime = 0;
    uint32_t mNextShotTime = 0;
    int mMinTimeBetweenTorpedoes = 500;
    int mLaserShotGap = 100;
    int mMagazine = 0;
    int mReserve = 9999;
    int AutoAmmo = 0;
    bool mReloading = false;
    uint32_t mReloadDue = 0;
    int mReloadPeriod = 135;
    int mNormalReloadPeriod = 135;
    int mFastReloadPeriod = 10;
    int mStartQuoteIndex = 0;
    int mHudTextShift = 0;

    // What lives on the board; the lists own their elements.
    std::list<std::unique_ptr<Torpedo>> mTorpedoes;
    std::list<std::unique_ptr<EffectAnim>> mEffects;
    std::list<std::unique_ptr<Ship>> mShips;
    std::list<std::unique_ptr<SeaObject>> mSeaObjects;

    // Gauges.
    std::unique_ptr<ProgressBar> mScoreGauge;
    std::unique_ptr<ProgressBar> mMissionGauge;
    std::unique_ptr<ProgressBar> mAmmoGauge;
    std::unique_ptr<ProgressBar> mAmmoGauge2;
    int mScoreFade = 255;
    int mScoreFadeStep = 0;

    // Score and counters.
    int mScore = 0;
    int mShownScore = 0;
    int mLostTorpedoCount = 0;
    int mShipsEscaped = 0;
    int mNumShipsHit = 0;
    float mFloatNumShipsHit = 0.0f;
    int mBonusPoints = 0;
    int mBonusPointsDivisor = 5;
    bool mTargetShipPresent = false;
    bool mHospitalShipOnScreen = false;
    bool mMerchantEscaped = false;
    bool mHospitalShipHit = false;
    // Goal kind 3 rescales the score gauge once per half of the mission gauge.
    bool mGoalHalfReached = false;
    bool mScoreGaugeRescaled = false;
    bool mProgressGaugeReset = false;

    BonusState mBonus;

    // Ships and spawning; the environment file's values, some replaced at the level start.
    int mMaxShips = 6;
    int mMinTimeBetweenShips = 1000;
    int mMaxTimeBetweenShips = 2000;
    int mShipSinkFps = 6;
    int mWavesFps = 10;
    int mShowTargetScale = 0;
    int mLostTorpedoPoints = 0;
    int mGenerateShips = 1;
    float mLowAILevel = 0.8f;
    float mHighAILevel = 0.9f;
    int mAIAdjustInterval = 5000;
    int mMaskShipPath = -1;
    uint32_t mNextShipTime = 0;
    float mSpeedFactor = 0.5f;
    int mSpawnCountdown = 75;
    int mSpawnInterval = 75;
    bool mSpawnDue = false;
    bool mFirstSpawn = true;
    int mMaxShipsOnScreen = 0;
    int mGeneratorBaseDelay = 1000;
    bool mLayerEnabled[12] = {};
    int mAllowedShips[kShipTypeRows] = {};

    // Environment.
    int mTimeOfDay = 2;  // 0 night, 1 morning, 2 day, 3 evening
    int mLocation = 1;
    int mScrollSky = 0;
    EnvObjectDef mEnvObjects[kEnvObjectCount];
    int mSkyIndex = 7;
    int mBoatIndex = 0;
    std::string mPreloadGroup;
    std::string mBackGroup1;
    std::string mBackGroup2;
    std::string mBackGroup3;
    std::string mBoatGroup;
    std::string mSkyGroup;

private:
    // The mission row this board plays.
    MissionRow& Row() const;
    void ReportLevelLoadFailure();
    void StepReload();
    // Starts the reload once the current mode's ammunition is spent.
    void StartReloadWhenEmpty();
    // Sets the laser charges and shows them on both gauges.
    void ShowAutoAmmo(int ammo);
    void StepLoadingSlide();
    void RescaleHitGoal();
    // Mission goals: the clock left, the goal kind's decision, the success and the dialogs.
    int RemainingClock() const;
    int DecideByGoal();
    void WinMission();
    void HoldForOutcomeDialog(bool freeCursor);
    void OpenRankDialog();
    void OpenMissionFailedDialog(const std::string& cause1, const std::string& cause2, const std::string& title);
    void OpenHighScoresDialog();
    // The movement of torpedoes and ships, once per update while play runs.
    void SmoothStep();
    void DrawGame(Graphics* g);
    void DrawLayer(Graphics* g, int layer);
    void DrawShip(Graphics* g, const Ship& ship);
    void DrawTorpedoPointers(Graphics* g);
    void DrawCursor(Graphics* g);
    void DrawWater(Graphics* g);
    void MoveTorpedoes();
    void MoveShips(float fraction);
};

// The one board, from its construction to its destruction.
extern Board* gCurrentBoard;

}  // namespace Lumo
