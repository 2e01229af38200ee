// A first start played through to the top ten: the name entry, the menu, a quick game with
// a few ships hit by aiming and clicking, the clock running out and the table shown.
#include "screens/AddPlayerBox.h"
#include "screens/HighScores.h"
#include "screens/HighScoresDialog.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/OutcomeDialog.h"
#include "game/PlayerProfile.h"
#include "support/ScenarioDriver.h"
#include "widgets/ButtonWidget.h"
#include "widgets/EditWidget.h"

using namespace Lumo;

namespace {

using scenario::Picture;
using scenario::ScenarioGame;
namespace fs = std::filesystem;

class QuickGame : public scenario::Scenario {
protected:
    // A table from earlier games whose scores a few hits beat: 10 down to 1 points.
    void EarlierTable()
    {
        SetUserDataDir();
        ResetTables();
        for (int i = 0; i < kTopTenCount; ++i) gHighScoreBlock.topTen[i].score = kTopTenCount - i;
        ASSERT_TRUE(SaveHighScores());
    }
};

TEST_F(QuickGame, FirstStartNameEntryQuickGameWithHitsEndsInTheTopTen)
{
    EarlierTable();
    const std::string tableBefore = ReadFile(Data() / gHighScoresFileName);
    ScenarioGame app;
    // The first start asks for a name; typing replaces the offered one.
    ASSERT_NO_FATAL_FAILURE(FirstStart(app, "Anna"));
    EXPECT_TRUE(ReadFile(Data() / "Anna.las").empty());
    EXPECT_EQ(ReadFile(Data() / "Anna.sav").size(), size_t(kProfileFileSize));

    // The menu's Quick Game link, once the box has come in.
    Fast(app, 100);
    ClickOn(app, app.mMenu->mMenuBox->mQuickGameLink);
    ASSERT_NE(app.mBoard, nullptr);
    EXPECT_TRUE(app.mQuickGame);
    Board* board = app.mBoard;
    ASSERT_TRUE(Loop(app, [&] { return !board->mLevelNotStarted && board->mStartButton; }, 3000));
    ClickOn(app, board->mStartButton);
    ASSERT_FALSE(board->mWaitingForStart);

    // A few hits, each seen as the score going up.
    int hits = 0, shots = 0;
    for (int previous = board->mScore; hits < 3 && shots < 60 && !board->mLevelOver;) {
        if (AimAndFire(app, *board, 150)) ++shots;
        if (board->mScore > previous) ++hits;
        previous = board->mScore;
    }
    EXPECT_GE(hits, 3) << shots << " shots";

    // The three minutes run out: the top ten comes up.
    ASSERT_TRUE(FastUntil(app, [&] { return app.FindDialog(OutcomeDialog::kDialogId) != nullptr; }, 20000));
    auto* table = dynamic_cast<HighScoresDialog*>(app.FindDialog(OutcomeDialog::kDialogId));
    ASSERT_NE(table, nullptr);
    const int score = board->mScore;
    ASSERT_GT(score, kTopTenCount);
    Fast(app, 50);

    // On disk: the table holds the player's score on top, the earlier rows one down.
    EXPECT_NE(ReadFile(Data() / gHighScoresFileName), tableBefore);
    ASSERT_TRUE(LoadHighScores());
    EXPECT_EQ(gHighScoreBlock.topTen[0].defaultIndex, kPlayerTopTenRow);
    EXPECT_STREQ(gHighScoreBlock.topTen[0].name, "Anna");
    EXPECT_EQ(gHighScoreBlock.topTen[0].score, score);
    for (int i = 1; i < kTopTenCount; ++i) EXPECT_EQ(gHighScoreBlock.topTen[i].score, kTopTenCount - i + 1) << i;
    ASSERT_TRUE(ReadProfile("Anna"));
    EXPECT_EQ(ReadProfile("Anna")->level, 0);  // a quick game moves no career
    EXPECT_EQ(Files(".las"), std::set<std::string>{"Anna"});

    // On screen: the table is drawn, the player's row in red and no other.
    const Picture shown = Screen(app);
    const int x = table->mX, y = table->mY;
    EXPECT_LT(CountIn(app, shown, x, y, table->mWidth, table->mHeight, Dark), table->mWidth * table->mHeight / 4);
    const auto red = [](uint32_t argb) { return Near(argb, 255, 0, 0, 30); };
    const int rowTop = y + 120 - 30;
    EXPECT_GT(CountIn(app, shown, x + 600, rowTop, 230, 43, red), 20);  // the score's digits
    EXPECT_GT(CountIn(app, shown, x + 120, rowTop, 400, 43, red), 20);  // the place and the name
    EXPECT_EQ(CountIn(app, shown, x + 120, rowTop + 43, 700, 43 * 9, red), 0);

    // OK: back to the menu.
    ClickOn(app, table->mButtons[HighScoresDialog::kOkButton - 1]);
    Fast(app, 10);
    EXPECT_EQ(app.mBoard, nullptr);
    EXPECT_NE(app.mMenu, nullptr);
}

}  // namespace
