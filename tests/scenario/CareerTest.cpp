// The career as a player meets it: the map from the menu, the first mission played to a
// win by aiming and firing, the next one lost by letting its clock run out, a merchant hunt
// lost by letting a merchant sail off, and what each outcome leaves in the player's file;
// the window closed in the middle of a mission.
#include "board/Map.h"
#include "board/ProgressBar.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "platform/Cp1251.h"
#include "screens/AddPlayerBox.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/MissionFailedDialog.h"
#include "screens/OutcomeDialog.h"
#include "screens/RankDialog.h"
#include "support/ScenarioDriver.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DialogButton.h"

using namespace Lumo;

namespace {

using scenario::Picture;
using scenario::ScenarioGame;
namespace fs = std::filesystem;

class Career : public scenario::Scenario {
protected:
    scenario::SavedProfile Saved(const std::string& name)
    {
        const std::optional<scenario::SavedProfile> saved = ReadProfile(name);
        EXPECT_TRUE(saved) << name;
        return saved.value_or(scenario::SavedProfile{});
    }

    // Menu -> Career -> the map -> Play, up to the pressed start button.
    Board* PlayFromMap(ScenarioGame& app)
    {
        Fast(app, 100);
        ClickOn(app, app.mMenu->mMenuBox->mCareerLink);
        auto* map = dynamic_cast<Map*>(app.FindDialog(Map::kDialogId));
        EXPECT_NE(map, nullptr);
        if (!map) return nullptr;
        Fast(app, 20);
        ClickOn(app, map->mPlayButton);
        EXPECT_EQ(app.FindDialog(Map::kDialogId), nullptr);
        Board* board = app.mBoard;
        EXPECT_NE(board, nullptr);
        if (!board) return nullptr;
        EXPECT_FALSE(board->mQuickGame);
        if (!Loop(app, [&] { return !board->mLevelNotStarted && board->mStartButton; }, 3000)) return nullptr;
        ClickOn(app, board->mStartButton);
        return board->mWaitingForStart ? nullptr : board;
    }

    OutcomeDialog* Outcome(ScenarioGame& app)
    {
        return dynamic_cast<OutcomeDialog*>(app.FindDialog(OutcomeDialog::kDialogId));
    }

    // Alt+F4, its question held open for `updates` updates of the loop (`during` looks at
    // each), then answered with its yes or no button; the question's text.
    std::string AltF4(ScenarioGame& app, bool yes, int updates, const std::function<void()>& during = nullptr)
    {
        std::string text;
        int seen = 0;
        bool answered = false;
        app.afterUpdate = [&] {
            Dialog* question = app.FindDialog(14);
            if (!question || answered) return;
            if (seen++ == 0) text = question->mDialogLines;
            if (during) during();
            if (seen < updates) return;
            answered = true;
            QueueClickOn(app, yes ? question->mYesButton : question->mNoButton);
        };
        Key(app, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
        app.afterUpdate = nullptr;
        EXPECT_TRUE(answered);
        return text;
    }

    static int ClockShown(const Board& board) { return board.mClockMinutes * 60 + board.mClockSeconds; }
};

TEST_F(Career, TheFirstMissionWonMovesTheCareerOnTheNextLostCostsALife)
{
    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Boris"));
    EXPECT_EQ(Saved("Boris").level, 0);
    EXPECT_EQ(Saved("Boris").lives, 3);

    // The first mission, fired at until it is won.
    Board* board = PlayFromMap(app);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->mLevel, 0);
    int shots = 0;
    for (int turn = 0; turn < 600 && !Outcome(app); ++turn) {
        if (board->mLevelOver) {
            // The board concludes the mission from its frame, once nothing moves any more.
            Fast(app, 50);
            Run(app, 1);
        }
        else shots += AimAndFire(app, *board, 60) ? 1 : 0;
    }
    EXPECT_GT(shots, 0);
    auto* rank = dynamic_cast<RankDialog*>(Outcome(app));
    ASSERT_NE(rank, nullptr) << "score " << board->mScore;
    EXPECT_TRUE(board->mMissionWon);
    Fast(app, 30);
    const Picture shown = Screen(app);
    EXPECT_LT(CountIn(app, shown, rank->mX, rank->mY, rank->mWidth, rank->mHeight, Dark),
              rank->mWidth * rank->mHeight / 4);

    // The player's file moves on to the second mission with the score of the first.
    ClickOn(app, rank->mButtons[RankDialog::kMenuButton - 1]);
    Fast(app, 10);
    ASSERT_EQ(app.mBoard, nullptr);
    ASSERT_NE(app.mMenu, nullptr);
    const scenario::SavedProfile won = Saved("Boris");
    EXPECT_EQ(won.level, 1);
    EXPECT_EQ(won.lives, 3);
    EXPECT_GT(won.totalScore, 0);
    EXPECT_GT(won.shipsDown, 0);

    // The second mission, its points never made: the clock runs out and it is lost.
    board = PlayFromMap(app);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->mLevel, 1);
    ASSERT_TRUE(FastUntil(app, [&] { return Outcome(app) != nullptr; }, 60000));
    auto* failed = dynamic_cast<MissionFailedDialog*>(Outcome(app));
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(board->mMissionFailed);
    Fast(app, 30);

    // Back to the menu: one life fewer in the file, the mission still to do.
    ClickOn(app, failed->mButtons[MissionFailedDialog::kMenuButton - 1]);
    Fast(app, 10);
    ASSERT_EQ(app.mBoard, nullptr);
    ASSERT_NE(app.mMenu, nullptr);
    EXPECT_FALSE(app.mMenu->mAutoStart);
    const scenario::SavedProfile lost = Saved("Boris");
    EXPECT_EQ(lost.level, 1);
    EXPECT_EQ(lost.lives, 2);
    EXPECT_EQ(lost.totalScore, won.totalScore);
}

TEST_F(Career, AMerchantHuntIsLostWhenAMerchantSailsOff)
{
    // A player who has come as far as the lieutenant's rank test, mission 3-12, as the game
    // itself wrote the file.
    SetUserDataDir();
    {
        PlayerProfile lena;
        lena.SetDefaults("Lena");
        lena.mLevel = 35;
        lena.mRank = 2;
        lena.mFullScreen = false;
        ASSERT_TRUE(lena.Save());
    }
    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(Boot(app));
    ASSERT_EQ(app.mMenu->mAddPlayerBox, nullptr);
    ASSERT_STREQ(app.mProfile->mName, "Lena");

    // Nothing is fired: the merchants cross, and the first to sail off ends the hunt long
    // before its clock.
    Board* board = PlayFromMap(app);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->mLevel, 35);
    ASSERT_EQ(board->mMissionType, 6);
    bool merchantSeen = false;
    ASSERT_TRUE(FastUntil(app, [&] {
        for (const auto& ship : board->mShips)
            merchantSeen = merchantSeen || ship->kind == 3;
        return Outcome(app) != nullptr;
    }, 30000));
    EXPECT_TRUE(merchantSeen);
    auto* failed = dynamic_cast<MissionFailedDialog*>(Outcome(app));
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(board->mMerchantEscaped);
    EXPECT_GT(board->mMissionGauge->GetValue(), 0.0f);
    EXPECT_EQ(failed->mCauseLine1, Localization::GetString(176));
    EXPECT_EQ(failed->mCauseLine2, Localization::GetString(34));
    EXPECT_EQ(board->mScore, 0);
    Fast(app, 30);

    // Back to the menu: the rank test still to do, one life fewer, no promotion.
    ClickOn(app, failed->mButtons[MissionFailedDialog::kMenuButton - 1]);
    Fast(app, 10);
    ASSERT_EQ(app.mBoard, nullptr);
    const scenario::SavedProfile lost = Saved("Lena");
    EXPECT_EQ(lost.level, 35);
    EXPECT_EQ(lost.lives, 2);
    EXPECT_EQ(app.mProfile->mRank, 2);
}

// Closing the window asks first. In the menu the question is the plain one; in a mission it
// warns that the progress goes, and while it waits play stands still (the clock, the ships)
// with the cursor let go, so a player slow to answer loses nothing. A no gives the mission
// back as it was; a yes ends the game.
TEST_F(Career, AltF4AsksAndHoldsTheMissionWhileTheQuestionIsOpen)
{
    ScenarioGame app;
    ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Dora"));
    Fast(app, 50);
    EXPECT_EQ(AltF4(app, false, 5), plat::Utf8ToCp1251("Выйти из игры?"));
    EXPECT_FALSE(app.mShutdown);

    Board* board = PlayFromMap(app);
    ASSERT_NE(board, nullptr);
    Fast(app, 500);
    ASSERT_TRUE(board->mClockShown);
    ASSERT_FALSE(board->mShips.empty());
    ASSERT_TRUE(app.mWantCursorClip);
    const int clockBefore = ClockShown(*board);

    // Held open for 8 s of the game's clock.
    std::vector<float> shipsAsked;
    int clockAsked = -1;
    bool stood = true, letGo = true;
    const auto shipsNow = [&] {
        std::vector<float> xs;
        for (const auto& ship : board->mShips) xs.push_back(ship->x);
        return xs;
    };
    const std::string text = AltF4(app, false, 800, [&] {
        if (clockAsked < 0) {
            clockAsked = ClockShown(*board);
            shipsAsked = shipsNow();
        }
        stood = stood && ClockShown(*board) == clockAsked && shipsNow() == shipsAsked && board->mDialogWindowActive;
        letGo = letGo && !app.mWantCursorClip && !app.mCursorClipApplied;
    });
    EXPECT_EQ(text, plat::Utf8ToCp1251("Вы согласны выйти и потерять прогресс игры?"));
    EXPECT_TRUE(stood);
    EXPECT_TRUE(letGo);
    EXPECT_LE(clockBefore - clockAsked, 1);
    ASSERT_EQ(app.mBoard, board);
    EXPECT_FALSE(app.mShutdown);

    // Play goes on from where it stood.
    EXPECT_FALSE(board->mDialogWindowActive);
    EXPECT_FALSE(board->GetGameplayAndAnimationsArePaused());
    EXPECT_TRUE(app.mWantCursorClip);
    Fast(app, 300);
    EXPECT_NE(shipsNow(), shipsAsked);
    EXPECT_GE(ClockShown(*board), clockAsked - 4);
    EXPECT_LE(ClockShown(*board), clockAsked - 2);
    EXPECT_EQ(Outcome(app), nullptr);

    EXPECT_EQ(AltF4(app, true, 5), plat::Utf8ToCp1251("Вы согласны выйти и потерять прогресс игры?"));
    EXPECT_TRUE(app.mShutdown);
}

}  // namespace
