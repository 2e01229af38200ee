// Mission goals: the gauges by goal kind, the mission clock, the level-end decision with its
// general rules, and the two outcomes with the profile, the records and the dialog asked for.
#include "board/Board.h"

#include "base/CommonUtils.h"
#include "board/EffectAnim.h"
#include "board/ProgressBar.h"
#include "board/SeaObject.h"
#include "board/Ship.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/TestCanvas.h"
#include "screens/HighScores.h"
#include "screens/HighScoresDialog.h"
#include "screens/MissionFailedDialog.h"
#include "screens/RankDialog.h"
#include "shell/LumoAppBase.h"
#include "support/BoardFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Lumo;

namespace {

// The outcome dialog that stands in front of the board, as the player sees it.
struct Request {
    enum Kind { kNone, kRank, kMissionFailed, kHighScores };
};

constexpr int kPlainLevel = 14;  // campaign 2, an ordinary mission

// Remembers the sounds it is asked to play.
struct SoundApp : GameApp {
    std::vector<int> sounds;
    void PlaySoundPanned(int soundId, float, float, bool) override { sounds.push_back(soundId); }
    bool Played(int id) const { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); }
};

// The gauges' fill images, bound before the board makes its gauges.
struct GaugeImages {
    TestCanvas green{40, 4, 0xFF00FF00};
    TestCanvas red{40, 4, 0xFFFF0000};
    Image* saved[2] = {IMAGE_slider_green, IMAGE_slider_red};
    GaugeImages()
    {
        IMAGE_slider_green = &green.image;
        IMAGE_slider_red = &red.image;
    }
    ~GaugeImages()
    {
        IMAGE_slider_green = saved[0];
        IMAGE_slider_red = saved[1];
    }
};

// A board in play at a mission of the caller's choosing, with a named player, its clock at
// 0 of a 60-second mission; the mission table and the records are put back afterwards.
struct GoalBoard : testing::Test {
    const std::array<MissionRow, kMissionRows> savedMissions = gMissionTable;
    const HighScoreBlock savedScores = gHighScoreBlock;
    SoundApp app;
    GaugeImages images;
    Board board{&app};

    GoalBoard()
    {
        SetUserDataDir();
        app.mProfile = std::make_unique<PlayerProfile>();
        app.mProfile->SetName("Ivan");
        app.mProfile->mLives = 3;
        app.mProfile->mLevel = kPlainLevel;
        ResetTables();
        Play(kPlainLevel);
    }
    ~GoalBoard() override
    {
        gMissionTable = savedMissions;
        gHighScoreBlock = savedScores;
    }

    MissionRow& Row() { return gMissionTable[board.mLevel]; }

    void Play(int level)
    {
        board.mLevel = level;
        board.mMissionType = gMissionTable[level].mMissionType;
        board.mLevelNotStarted = false;
        board.mWaitingForStart = false;
        board.mGameStartTime = 1000;
        board.mGameDuration = 60999;
        board.mNow = 1000;
        board.mMissionGauge->SetValueInt(60, 60);
    }
    // The clock moved to `left` milliseconds before its end, then one game step's decision.
    void At(int left)
    {
        board.mNow = board.mGameStartTime + uint32_t(board.mGameDuration - left);
        board.UpdateTimeLimit();
        board.mMissionGauge->Update();
        board.CheckLevelEnd();
    }
    Request::Kind Asked() { return KindOf(app.FindDialog(19)); }
    static Request::Kind KindOf(Dialog* dialog)
    {
        if (dynamic_cast<RankDialog*>(dialog)) return Request::kRank;
        if (dynamic_cast<MissionFailedDialog*>(dialog)) return Request::kMissionFailed;
        if (dynamic_cast<HighScoresDialog*>(dialog)) return Request::kHighScores;
        return Request::kNone;
    }
    // The failure dialog's texts; none when no failure dialog is up.
    struct FailedTexts {
        std::string mCauseLine1, mCauseLine2, mCauseTitle;
    };
    FailedTexts Failed()
    {
        auto* dialog = dynamic_cast<MissionFailedDialog*>(app.FindDialog(19));
        if (!dialog) {
            ADD_FAILURE() << "no mission-failed dialog";
            return {};
        }
        return {dialog->mCauseLine1, dialog->mCauseLine2, dialog->mCauseTitle};
    }
    void CloseOutcome()
    {
        app.CloseDialogById(19);
        app.FlushDeferredDeletes();
    }
};

TEST_F(GoalBoard, EachGoalKindDecidesByItsOwnRule)
{
    enum Outcome { kGoesOn, kFails, kWins, kWaits };
    struct Case {
        const char* name;
        int goal;
        int left;  // ms of the clock
        std::function<void(Board&)> state;
        Outcome want;
    };
    const auto nothing = [](Board&) {};
    const auto score = [](int points) { return [points](Board& b) { b.mScore = points; }; };
    const Case cases[] = {
        {"survive, clock running", 1, 5000, nothing, kGoesOn},
        {"survive, clock out", 1, 0, nothing, kWins},
        {"score reached early", 2, 30000, score(5000), kWins},
        {"score short, clock running", 2, 30000, score(4999), kGoesOn},
        {"score reached in the last second", 2, 400, score(5000), kWins},
        {"score reached at the end", 2, 0, score(5000), kWins},
        {"score short at the end", 2, 0, score(4999), kFails},
        {"pace gauge full", 3, 30000, [](Board& b) { b.mScoreGauge->SetValue(8.0f, 8.0f); }, kWaits},
        {"pace not kept", 3, 0, [](Board& b) { b.mScoreGauge->SetValue(7.0f, 8.0f); }, kFails},
        {"target sunk", 4, 30000, [](Board& b) { b.mTargetSunk = true; }, kWaits},
        {"target escaped the clock", 4, 0, nothing, kFails},
        {"objects cleared", 5, 30000, nothing, kWins},
        {"objects left, clock running", 5, 30000, [](Board& b) { b.mSeaObjects.push_back(nullptr); }, kGoesOn},
        {"objects left at the end", 5, 0, [](Board& b) { b.mSeaObjects.push_back(nullptr); }, kFails},
        {"traders held to the end", 6, 0, nothing, kWins},
        {"a trader got away", 6, 30000, [](Board& b) { b.mMerchantEscaped = true; }, kFails},
        {"traders still in the harbour", 6, 30000, nothing, kGoesOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row().mGoalKind = c.goal;
        Row().mGoalValue = 5000;
        // The cases must not see each other's flags.
        board.mScoreGauge->SetValue(0.0f, 8.0f);
        board.mScore = 0;
        board.mTargetSunk = board.mMerchantEscaped = board.mLevelOver = board.mMissionFailed = board.mMissionWon =
            false;
        board.mEndCountdown = -1;
        CloseOutcome();
        Play(kPlainLevel);
        c.state(board);
        At(c.left);
        EXPECT_EQ(board.mMissionFailed, c.want == kFails);
        EXPECT_EQ(board.mMissionWon, c.want == kWins);
        EXPECT_EQ(Asked(), c.want == kFails  ? Request::kMissionFailed
                           : c.want == kWins ? Request::kRank
                                             : Request::kNone);
        EXPECT_EQ(board.mLevelOver, c.want == kWaits);
        EXPECT_EQ(board.mEndCountdown, c.want == kWaits ? 400 : -1);
        board.mSeaObjects.clear();
    }
}

TEST_F(GoalBoard, TheClockCountsDownFromTheStartAndBlinksInItsLastTenSeconds)
{
    struct Case {
        uint32_t start;
        int elapsed;
        int minutes, seconds, gauge;
        bool blink;
    };
    const Case cases[] = {
        {1000, 0, 1, 0, 60, false},
        {1000, 35999, 0, 25, 25, false},
        {1000, 50599, 0, 10, 10, true},      // 10400 ms left: lit
        {1000, 50799, 0, 10, 10, false},     // 10200 ms left: dark
        {0xFFFFF000u, 55000, 0, 5, 5, true}, // the timer wraps during the mission
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        board.mClockBlink = false;
        board.mGameStartTime = c.start;
        board.mNow = c.start + uint32_t(c.elapsed);
        board.UpdateTimeLimit();
        EXPECT_TRUE(board.mClockShown);
        EXPECT_EQ(board.mClockMinutes, c.minutes);
        EXPECT_EQ(board.mClockSeconds, c.seconds);
        EXPECT_EQ(board.mClockBlink, c.blink);
        EXPECT_EQ(board.mMissionGauge->mTarget, float(c.gauge));
    }

    // Past the end the clock stays at 0; once the mission is decided it stops.
    board.mNow = board.mGameStartTime + 70000;
    board.UpdateTimeLimit();
    EXPECT_EQ(board.mMissionGauge->mTarget, 0.0f);
    board.mLevelOver = true;
    board.mNow = board.mGameStartTime;
    board.UpdateTimeLimit();
    EXPECT_EQ(board.mMissionGauge->mTarget, 0.0f);
}

TEST_F(GoalBoard, NothingIsDecidedBeforeTheStartButton)
{
    Row().mGoalKind = 1;
    board.mWaitingForStart = true;
    At(0);
    EXPECT_EQ(Asked(), Request::kNone);
    board.mWaitingForStart = false;
    board.CheckLevelEnd();
    EXPECT_EQ(Asked(), Request::kRank);
}

TEST_F(GoalBoard, GaugesFollowTheGoalKind)
{
    Row().mGoalKind = 2;
    Row().mGoalValue = 25000;
    board.SetupMissionGauges();
    EXPECT_EQ(board.mScoreGauge->mMaximum, 25000.0f);
    EXPECT_EQ(board.mScoreGauge->GetValue(), 0.0f);

    Row().mGoalKind = 4;
    Row().mTargetCount = 3;
    board.SetupMissionGauges();
    EXPECT_EQ(board.mScoreGauge->mMaximum, 3.0f);
    board.AdvanceProgressGauge();
    board.AdvanceProgressGauge();
    EXPECT_EQ(board.mScoreGauge->mTarget, 2.0f);

    // Keeping the pace: while it is measured the gauge shows the seconds gone.
    Row().mGoalKind = 3;
    board.mMissionGauge->SetValue(100.0f, 100.0f);
    board.ResetProgressGauge();
    EXPECT_EQ(board.mScoreGauge->mMaximum, 100.0f);
    board.mMissionGauge->SetValue(70.0f, -1.0f);
    board.mMissionGauge->Update();
    board.mGoalHalfReached = true;
    board.AdvanceProgressGauge();
    EXPECT_EQ(board.mScoreGauge->mTarget, 30.0f);
    board.mGoalHalfReached = false;
    board.AdvanceProgressGauge();
    EXPECT_EQ(board.mScoreGauge->mTarget, 31.0f);
}

TEST_F(GoalBoard, HittingTheHospitalShipFailsWhateverTheGoal)
{
    for (int goal = 1; goal <= 6; ++goal) {
        SCOPED_TRACE(goal);
        Row().mGoalKind = goal;
        board.mMissionFailed = false;
        CloseOutcome();
        board.mHospitalShipHit = true;
        At(0);  // a clock out would win kinds 1 and 6
        EXPECT_TRUE(board.mMissionFailed);
        EXPECT_EQ(board.mHospitalCounter, 1);
        EXPECT_EQ(Failed().mCauseTitle, Localization::GetString(31));
        EXPECT_EQ(Failed().mCauseLine1, "");
        EXPECT_EQ(Failed().mCauseLine2, "");
    }
}

TEST_F(GoalBoard, EscapesAndMissesFailTheirMissionTypesBeforeTheClockEnds)
{
    struct Case {
        const char* name;
        int missionType;
        std::function<void(Board&, int)> fault;  // the count of faults made
        int allowed;
        TextId cause;
    };
    const Case cases[] = {
        {"none may escape", 3, [](Board& b, int n) { b.mShipsEscaped = n; }, 0, 103},
        {"costly misses", 5, [](Board& b, int n) { b.mLostTorpedoCount = n; }, 2, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row().mMissionType = c.missionType;
        Row().mTargetShipRow = 2;  // the misses allowed
        Row().mGoalKind = 3;
        board.mMissionFailed = false;
        CloseOutcome();
        Play(kPlainLevel);
        c.fault(board, c.allowed);
        At(30000);
        EXPECT_EQ(Asked(), Request::kNone);
        c.fault(board, c.allowed + 1);
        At(30000);
        EXPECT_TRUE(board.mMissionFailed);
        EXPECT_EQ(Failed().mCauseLine1, Localization::GetString(c.cause));
        EXPECT_EQ(Failed().mCauseLine2, Localization::GetString(34));
        c.fault(board, 0);
    }

    // Where none may escape, holding out to the end wins whatever the goal.
    Row().mMissionType = 3;
    Play(kPlainLevel);
    At(0);
    EXPECT_TRUE(board.mMissionWon);
}

TEST_F(GoalBoard, AFailureNamesItsCauseAndTheMissionsHintTitlesIt)
{
    struct Case {
        const char* name;
        int lives, missionType, goal;
        TextId hint;
        std::string cause1, cause2, title;
    };
    const std::string restart = Localization::GetString(34);
    const Case cases[] = {
        {"last life", 1, 3, 2, kNoText, Localization::GetString(36), Localization::GetString(37), ""},
        {"a trader got away", 3, 6, 6, kNoText, Localization::GetString(176), restart, ""},
        {"a ship escaped before the points", 3, 3, 2, kNoText, Localization::GetString(103), restart, ""},
        {"score goal", 3, 0, 2, kNoText, Localization::GetString(204), restart, ""},
        {"two lives left", 3, 0, 1, kNoText, FormatString(Localization::GetString(33).c_str(), 2), restart, ""},
        {"one life left", 2, 0, 1, 31, FormatString(Localization::GetString(33).c_str(), 1), restart,
         Localization::GetString(31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.mProfile->mLives = c.lives;
        Row().mMissionType = c.missionType;
        Row().mGoalKind = c.goal;
        Row().mFailHint = c.hint;
        Play(kPlainLevel);
        app.sounds.clear();
        board.FailMission();
        EXPECT_TRUE(board.mMissionFailed);
        EXPECT_EQ(Asked(), Request::kMissionFailed);
        EXPECT_EQ(Failed().mCauseLine1, c.cause1);
        EXPECT_EQ(Failed().mCauseLine2, c.cause2);
        EXPECT_EQ(Failed().mCauseTitle, c.title);
        EXPECT_TRUE(app.Played(EXPLOSION_DRY_BIG_SND));
        EXPECT_TRUE(app.Played(FIREWORK_SND));
        EXPECT_EQ(board.mScoreFadeStep, -2);
        EXPECT_TRUE(board.IsDialogWindowActive());
        EXPECT_TRUE(board.GetOnlyAnimsRunAsDialogActive());
        EXPECT_EQ(board.GetAbsTimeOfDialogStart(), int(board.mNow));
    }
}

TEST_F(GoalBoard, FailingOnTheLastLifeSavesTheCampaignStartAndTheBoardsEndTakesTheLifeAndSavesIt)
{
    struct Case {
        int level, lives;
        int wantLevel, wantLives;
    };
    // Level 23 is the last of campaign 2: it goes back to 12, not to 20.
    const Case cases[] = {{23, 1, 12, 3}, {14, 1, 12, 3}, {14, 2, 14, 1}};
    PlayerProfile stored;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 10 + c.lives);
        const std::string file = GetUserDataDir() + "Ivan.sav";
        std::remove(file.c_str());
        app.mProfile->mLevel = c.level;
        app.mProfile->mLives = c.lives;
        {
            Board failing(&app);
            failing.mLevel = c.level;
            failing.mLevelNotStarted = false;
            failing.FailMission();
            // In memory the player keeps the life until the board goes.
            EXPECT_EQ(app.mProfile->mLives, c.lives);
            EXPECT_EQ(app.mProfile->mLevel, c.level);
        }
        EXPECT_EQ(app.mProfile->mLevel, c.wantLevel);
        EXPECT_EQ(app.mProfile->mLives, c.wantLives);
        // Read back as the file holds it, without applying its settings to an application.
        LumoAppBase* const running = gLumoAppBase;
        gLumoAppBase = nullptr;
        const bool loaded = stored.Load("Ivan");
        gLumoAppBase = running;
        // The file holds what the board's end left, so quitting now keeps the life lost.
        ASSERT_TRUE(loaded);
        EXPECT_EQ(stored.mLives, c.wantLives);
        EXPECT_EQ(stored.mLevel, c.wantLevel);
    }
}

TEST_F(GoalBoard, ACareerWinMovesTheCareerOnAndOffersTheRecords)
{
    struct Case {
        int level;
        int wantLevel;
    };
    const Case cases[] = {{kPlainLevel, kPlainLevel + 1}, {119, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ResetTables();
        app.mProfile->mLevel = c.level;
        app.mProfile->mRank = 4;
        app.mProfile->mPlaySeconds = 100;
        app.mProfile->mTotalScore = 1000;
        Play(c.level);
        Row().mGoalKind = 1;
        board.mMissionType = 0;
        board.mScore = board.mShownScore = 23450;
        app.sounds.clear();
        At(0);  // 60999 ms after the start
        EXPECT_TRUE(board.mMissionWon);
        EXPECT_EQ(Asked(), Request::kRank);
        EXPECT_TRUE(app.Played(APPLAUSE_SND));
        EXPECT_EQ(board.mLevelTime, 60999u);
        EXPECT_EQ(app.mProfile->mLevel, c.wantLevel);
        EXPECT_EQ(app.mProfile->mPlaySeconds, 160);
        // 1000 + 23450, and the rank dialog's bonus on the 1000 before: int(10 * 10 / 12.0) = 8.
        EXPECT_EQ(app.mProfile->mTotalScore, 24458);
        EXPECT_EQ(gHighScoreBlock.ranks[4].bestScore, 23450);
        EXPECT_EQ(gHighScoreBlock.levels[c.level].bestScore, 23450);
        EXPECT_EQ(gHighScoreBlock.levels[c.level].bestTimeSec, 60);
        EXPECT_TRUE(board.IsDialogWindowActive());
        EXPECT_TRUE(board.GetOnlyAnimsRunAsDialogActive());
        board.mMissionWon = false;
        board.SetOnlyAnimsRunAsDialogActive(false);
    }
}

// A new best score or best time is in "highscores.la" as soon as the rank dialog shows it,
// however long the career has been played; a level won without one leaves the file's row.
TEST_F(GoalBoard, ANewLevelRecordIsOnDiskAtOnce)
{
    struct Case {
        const char* what;
        int storedScore, storedSeconds;
        int wantScore, wantSeconds;
    };
    const Case cases[] = {
        {"first win", 0, kNoBestTime, 23450, 60},
        {"higher score only", 20000, 50, 23450, 50},
        {"faster only", 30000, 70, 30000, 60},
        {"neither", 30000, 50, 30000, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTables();
        LevelRecordRow& row = gHighScoreBlock.levels[kPlainLevel];
        row.bestScore = c.storedScore;
        row.bestTimeSec = c.storedSeconds;
        app.mProfile->mLevel = kPlainLevel;
        app.mProfile->mPlaySeconds = 5000;
        Play(kPlainLevel);
        Row().mGoalKind = 1;
        board.mMissionType = 0;
        board.mScore = board.mShownScore = 23450;
        At(0);
        ASSERT_TRUE(board.mMissionWon);
        gHighScoreBlock = HighScoreBlock{};
        ASSERT_TRUE(LoadHighScores());
        EXPECT_EQ(gHighScoreBlock.levels[kPlainLevel].bestScore, c.wantScore);
        EXPECT_EQ(gHighScoreBlock.levels[kPlainLevel].bestTimeSec, c.wantSeconds);
        board.mMissionWon = false;
        board.SetOnlyAnimsRunAsDialogActive(false);
    }
}

// The career's sums stop at the largest number instead of turning negative.
TEST_F(GoalBoard, TheCareersSumsStopAtTheLargestNumber)
{
    app.mProfile->mTotalScore = INT32_MAX - 100;
    app.mProfile->mPlaySeconds = INT32_MAX - 10;
    Row().mGoalKind = 1;
    board.mMissionType = 0;
    board.mScore = board.mShownScore = 23450;
    At(0);
    ASSERT_EQ(Asked(), Request::kRank);
    EXPECT_EQ(app.mProfile->mPlaySeconds, INT32_MAX);
    EXPECT_EQ(app.mProfile->mTotalScore, INT32_MAX);
}

TEST_F(GoalBoard, AQuickGameWinGoesToTheTopTenAndLeavesTheCareerAlone)
{
    board.mQuickGame = true;
    Play(kQuickGameLevel);
    app.mProfile->mRank = 2;
    app.mWantCursorClip = true;
    board.mScore = board.mShownScore = 99999999;
    At(0);
    EXPECT_TRUE(board.mMissionWon);
    EXPECT_EQ(Asked(), Request::kHighScores);
    EXPECT_TRUE(app.Played(HIGH_SCORES_SND));
    EXPECT_FALSE(app.mWantCursorClip);
    EXPECT_EQ(app.mProfile->mLevel, kPlainLevel);
    EXPECT_EQ(app.mProfile->mPlaySeconds, 0);
    EXPECT_EQ(app.mProfile->mTotalScore, 0);
    EXPECT_EQ(gHighScoreBlock.topTen[0].score, 99999999);
    EXPECT_STREQ(gHighScoreBlock.topTen[0].name, "Ivan");
    EXPECT_EQ(gHighScoreBlock.topTen[0].rankIndex, 2);
    EXPECT_EQ(gHighScoreBlock.levels[kPlainLevel].bestScore, 0);
}

// The wait after a goal of kind 3 or 4 is met, through the real update and draw.
struct GoalRun : headless::BoardRun {
    const std::array<MissionRow, kMissionRows> savedMissions = gMissionTable;
    ~GoalRun() override { gMissionTable = savedMissions; }
};

TEST_F(GoalRun, AMetTargetGoalWinsFourHundredUpdatesLaterOnceNoTorpedoRuns)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    gMissionTable[board->mLevel].mGoalKind = 4;
    board->mTargetSunk = true;
    board->mTorpedoes.push_back(std::make_unique<Torpedo>());
    board->mTorpedoes.back()->pos = {600.0f, 2000.0f};  // far below the harbour: it keeps running
    board->mTorpedoes.back()->start = board->mTorpedoes.back()->end = board->mTorpedoes.back()->pos;

    Step(app);
    EXPECT_TRUE(board->mLevelOver);
    EXPECT_EQ(board->mEndCountdown, 400);
    Step(app, 399);
    EXPECT_EQ(board->mEndCountdown, 1);
    EXPECT_FALSE(board->mMissionWon);
    Step(app, 20);
    EXPECT_EQ(board->mEndCountdown, 0);
    EXPECT_FALSE(board->mForceWin);
    EXPECT_FALSE(board->mMissionWon);

    // Smoke over a ship that hits have slowed to a crawl stays for minutes; the mission
    // does not wait for it.
    auto ship = std::make_unique<Ship>();
    ship->id = 4711;
    ship->x = 600.0f;
    ship->speed = 0.02f;
    board->AddAttachedEffect(8, 600, 300, 3, false, ship.get(), false);
    board->mShips.push_back(std::move(ship));
    board->mTorpedoes.clear();
    Step(app, 2);
    EXPECT_FALSE(board->mEffects.empty());
    EXPECT_TRUE(board->mForceWin);
    EXPECT_TRUE(board->mMissionWon);
    EXPECT_EQ(GoalBoard::KindOf(app.FindDialog(19)), Request::kHighScores);
    EXPECT_TRUE(board->IsDialogWindowActive());
}

// Play never waits for a frame: a demo that jumps draws none on its way and must end where
// it ended when recorded.
TEST_F(GoalRun, TheLauncherFiresAndAMetGoalWinsWithoutAFrameDrawn)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    Board* board = StartMission(app, true);
    ASSERT_NE(board, nullptr);
    PressStart(app, board, false);
    ASSERT_FALSE(board->mWaitingForStart);
    Step(app, 100, false);
    board->MouseUp(640, 300, 1);
    EXPECT_EQ(board->mTorpedoes.size(), 1u);

    board->mTorpedoes.clear();
    gMissionTable[board->mLevel].mGoalKind = 4;
    board->mTargetSunk = true;
    Step(app, 402, false);
    EXPECT_TRUE(board->mMissionWon);
}

}  // namespace
