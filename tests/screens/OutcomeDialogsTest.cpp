// The board's outcome dialogs: what the rank dialog does to the profile and the records when
// it opens, the texts the three dialogs draw and where, and where their buttons lead, with
// the board's clock given back; the high-score reset once the player confirms it.
#include "screens/HighScoresDialog.h"
#include "screens/MissionFailedDialog.h"
#include "screens/RankDialog.h"

#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "board/Board.h"
#include "board/MissionTable.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "game/ProfileFixture.h"
#include "platform/Clock.h"
#include "screens/HighScores.h"
#include "screens/Menu.h"
#include "shell/ErrorLog.h"
#include "support/BoardFixture.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Lumo;
using widgettest::FakeFont;

namespace {

namespace fs = std::filesystem;

using Drawn = std::vector<FakeFont::Drawn>;

// The texts of one font's log on the line y, joined from left to right.
std::string LineAt(const Drawn& log, int y)
{
    // Keeps only the entries drawn on line y, then sorts them by x so the joined text reads left
    // to right whatever order they were drawn in. If nothing was drawn on that line, the result is
    // an empty string.
    Drawn line;
    for (const FakeFont::Drawn& d : log)
        if (d.y == y) line.push_back(d);
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    std::string text;
    for (const FakeFont::Drawn& d : line) text += d.text;
    return text;
}

// Returns the first entry in drawing order whose text matches exactly, or nullptr. The pointer
// points into the log, so it must not be kept across a clear or a redraw.
const FakeFont::Drawn* Find(const Drawn& log, const std::string& text)
{
    for (const FakeFont::Drawn& d : log)
        if (d.text == text) return &d;
    return nullptr;
}

// Expects `text` drawn once, centred on x (its width `advance` a character) on the line y.
void ExpectCentred(const Drawn& log, const std::string& text, int x, int y, int advance)
{
    // Worked example: "Score" in the text font is 5 characters of advance 7, so 35 / 2 = 17, and
    // centred on 295 it must start at x 278. The width is multiplied before it is halved, which
    // gives the same truncation as the dialogs.
    const FakeFont::Drawn* d = Find(log, text);
    ASSERT_NE(d, nullptr) << text;
    EXPECT_EQ(d->x, x - int(text.size()) * advance / 2) << text;
    EXPECT_EQ(d->y, y) << text;
}

// A game and a board built without start-up, in a data folder of the test's own, with fonts
// of fixed-width glyphs that record what each draws, and rank names of the test's own.
class OutcomeDialogs : public profiletest::DataFolder {
protected:
    // The data folder is set up first so that every profile or high-score save goes to the test's
    // folder. The profile is named "Anna" so that Saved() can load it back.
    void SetUp() override
    {
        DataFolder::SetUp();
        app = std::make_unique<GameApp>();
        app->mProfile = std::make_unique<PlayerProfile>();
        app->mProfile->SetName("Anna");
        board = std::make_unique<Board>(app.get());
        // Language 0 is the language whose texts the tests compare against, such as "Score" and
        // "Top score".
        gLanguageCode = 0;
        // Each global is saved here before it is overwritten, and TearDown copies it back.
        std::copy(std::begin(gRankNames), std::end(gRankNames), savedRankNames);
        std::copy(std::begin(gRankNamesShort), std::end(gRankNamesShort), savedShortNames);
        std::copy(std::begin(gTopTenDefaults), std::end(gTopTenDefaults), savedDefaults);
        // The bound is inclusive because the name arrays hold kTopRank + 1 entries. The globals
        // point into the member strings, which stay alive until TearDown has restored the globals.
        for (int rank = 0; rank <= kTopRank; ++rank) {
            rankNames[rank] = "Rank" + std::to_string(rank);
            shortNames[rank] = "R" + std::to_string(rank);
            gRankNames[rank] = rankNames[rank].c_str();
            gRankNamesShort[rank] = shortNames[rank].c_str();
        }
        // The default rows are named Captain<row>, so the fourth row of the top ten draws
        // "Captain3".
        for (int row = 0; row < kTopTenCount; ++row) gTopTenDefaults[row].name = "Captain" + std::to_string(row);
        gHighScoreBlock = HighScoreBlock{};
        ResetTables();
        // Saves the five font pointers, then points each global at a recording font with a fixed
        // advance per glyph: scores 8, text 7, header 10, rank 9, value 6. The centring checks
        // below use these advances.
        for (int i = 0; i < 5; ++i) savedFonts[i] = *kFonts[i];
        FONT_HIGH_SCORES = &scoresFont;
        FONT_DIALOGTEXT = &textFont;
        FONT_DIALOGHEADER = &headerFont;
        FONT_RANKHEADER = &rankFont;
        FONT_IFC = &valueFont;
    }
    // Undoes SetUp in reverse order. The board is destroyed before the game because the board was
    // built with the game's pointer.
    void TearDown() override
    {
        for (int i = 0; i < 5; ++i) *kFonts[i] = savedFonts[i];
        std::copy(std::begin(savedRankNames), std::end(savedRankNames), gRankNames);
        std::copy(std::begin(savedShortNames), std::end(savedShortNames), gRankNamesShort);
        std::copy(std::begin(savedDefaults), std::end(savedDefaults), gTopTenDefaults);
        gLanguageCode = savedLanguage;
        board.reset();
        app.reset();
        DataFolder::TearDown();
    }

    PlayerProfile& Profile() { return *app->mProfile; }

    // The player's file as it is on disk.
    PlayerProfile Saved()
    {
        PlayerProfile saved;
        EXPECT_TRUE(saved.Load("Anna"));
        return saved;
    }

    // Draws onto a recording image. Only the fake fonts' logs are checked, so the pixels
    // themselves do not matter.
    void DrawDialog(Dialog& dialog)
    {
        widgettest::RecordingImage screen;
        Graphics g(&screen);
        dialog.Draw(&g);
    }

    std::unique_ptr<GameApp> app;
    std::unique_ptr<Board> board;
    // Holds the addresses of the five font globals, so that SetUp and TearDown can save and
    // restore them in a loop.
    static constexpr Font** kFonts[5] = {&FONT_HIGH_SCORES, &FONT_DIALOGTEXT, &FONT_DIALOGHEADER, &FONT_RANKHEADER,
                                         &FONT_IFC};
    Font* savedFonts[5] = {};
    const char* savedRankNames[kTopRank + 1] = {};
    const char* savedShortNames[kTopRank + 1] = {};
    TopTenDefault savedDefaults[kTopTenCount];
    // Takes its value when the fixture is built, before SetUp sets the language to 0.
    int savedLanguage = gLanguageCode;
    std::string rankNames[kTopRank + 1];
    std::string shortNames[kTopRank + 1];
    // Each draw appends to its font's log. Tests clear a log before they draw again.
    Drawn scoresLog, textLog, headerLog, rankLog, valueLog;
    FakeFont scoresFont{&scoresLog, 8};
    FakeFont textFont{&textLog, 7};
    FakeFont headerFont{&headerLog, 10};
    FakeFont rankFont{&rankLog, 9};
    FakeFont valueFont{&valueLog, 6};
};

// A career level that is no rank test, with the goal kind wanted or any other.
int OrdinaryLevel(bool scoreGoal)
{
    // Returns the first career level that does not promote and has the wanted goal kind. It skips
    // every twelfth level (11, 23, …), which the first test shows as promoting, and it skips 118.
    // It returns -1 when no level qualifies, which callers assert against.
    for (int level = 0; level < kCareerMissions; ++level)
        if ((level + 1) % 12 != 0 && level != 118 && (gMissionTable[level].mGoalKind == 2) == scoreGoal) return level;
    return -1;
}

}  // namespace

TEST_F(OutcomeDialogs, TheLastLevelOfACampaignPromotesAndTheProfileIsSavedEitherWay)
{
    // Each row gives a level and the rank before it. It then gives whether the RankDialog
    // constructor promotes, the rank afterwards, and whether it marks the game complete. Building
    // the dialog is enough to change the live profile and to save it.
    const struct {
        int level;
        int rankBefore;
        bool promotion;
        int rankAfter;
        bool complete;
    } cases[] = {
        {10, 0, false, 0, false},  {11, 0, true, 1, false},  {12, 1, false, 1, false},
        {23, 1, true, 2, false},   {117, 9, false, 9, false}, {118, 9, true, 10, false},
        {119, 10, true, 11, true}, {120, 10, true, 11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Profile().mRank = c.rankBefore;
        // The play time differs for each level, so finding it on disk proves that this case's
        // constructor saved the profile.
        Profile().mPlaySeconds = 5000 + c.level;  // only the save can carry it to the file
        board->mLevel = c.level;
        RankDialog dialog(board.get());
        EXPECT_EQ(dialog.mPromotion, c.promotion);
        EXPECT_EQ(dialog.mGameComplete, c.complete);
        EXPECT_EQ(Profile().mRank, c.rankAfter);
        const PlayerProfile saved = Saved();
        EXPECT_EQ(saved.mRank, c.rankAfter);
        EXPECT_EQ(saved.mPlaySeconds, 5000 + c.level);
    }
}

TEST_F(OutcomeDialogs, TheDialogNotesTheSystemTimerWhenItIsMade)
{
    board->mLevel = 40;
    // The starting times include one near the top of the 32-bit range. Advancing the clock after
    // construction shows that mOpenedAt is taken when the dialog is made and not read later.
    for (uint32_t now : {0u, 73215u, 0xFFFFFFF0u}) {
        plat::VirtualClock clock(now);
        clock.Install();
        RankDialog dialog(board.get());
        clock.AdvanceMs(500);
        EXPECT_EQ(dialog.mOpenedAt, now);
    }
}

TEST_F(OutcomeDialogs, TheBonusIsATenthOfTwelfthOfTheWholeHundredsBeforeTheLevel)
{
    // Worked example for the first row: the total before the level is 1199, which has 1100 in
    // whole hundreds. Then 1100 / 12 = 91 and 91 / 10 = 9. For the second row, 1200 gives 100 and
    // then 10. Totals of 100 or less, including negative ones, give 0.
    const struct {
        int totalBefore;  // before the level's score was added
        int levelScore;
        int bonus;
    } cases[] = {{1199, 500, 9}, {1200, 0, 10}, {100, 500, 0}, {99, 500, 0}, {0, 500, 0}, {-300, 500, 0}};
    board->mLevel = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.totalBefore);
        board->mShownScore = c.levelScore;
        // The profile's total already includes the level's shown score, and the dialog works back
        // to the earlier total from that.
        Profile().mTotalScore = c.totalBefore + c.levelScore;
        RankDialog dialog(board.get());
        EXPECT_EQ(dialog.mScoreBonus, c.bonus);
        EXPECT_EQ(Profile().mTotalScore, c.totalBefore + c.levelScore + c.bonus);
        // The bonus is added to the live total and also reaches the saved file.
        EXPECT_EQ(Saved().mTotalScore, c.totalBefore + c.levelScore + c.bonus);
    }
}

// The board keeps the level's record when it changes; the career's play time is no level's
// time, whatever the two hold.
TEST_F(OutcomeDialogs, TheLevelsRecordIsLeftAsTheBoardKeptIt)
{
    // The stored times fall around the career's 400 play seconds: one below, one equal and none
    // stored. In every case the record stays as set, and no high-score file is written.
    const int stored[] = {399, 400, kNoBestTime};
    const std::string file = folder + gHighScoresFileName;
    board->mLevel = 5;
    Profile().mRank = 2;
    Profile().mPlaySeconds = 400;
    for (const int seconds : stored) {
        SCOPED_TRACE(seconds);
        // The file is removed before each case, so the exists check sees only what this
        // constructor wrote.
        fs::remove(file);
        LevelRecordRow& row = gHighScoreBlock.levels[5];
        row.bestTimeSec = seconds;
        std::strcpy(row.timeName, "Boris");
        row.timeRank = 7;
        RankDialog dialog(board.get());
        EXPECT_EQ(row.bestTimeSec, seconds);
        EXPECT_STREQ(row.timeName, "Boris");
        EXPECT_EQ(row.timeRank, 7);
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST_F(OutcomeDialogs, ResultsShowTheLevelItsRecordsAndThePlayerWithAPraiseThatStays)
{
    // A level that neither promotes nor has a score goal, so the results page shows Top score and
    // damaged ships.
    const int level = OrdinaryLevel(false);
    ASSERT_GE(level, 0);
    board->mLevel = level;
    board->mShownScore = 12345;
    // The time shows as 2:05, so the fraction of a second is dropped. The best time of 95 seconds
    // shows as 1:35.
    board->mLevelTime = 125900;
    board->mNumShipsHit = 7;
    board->mNumshipsInjured = 13;
    Profile().mRank = 3;
    Profile().mPlaySeconds = 5000;
    // The total before the level is 112345 - 12345 = 100000. Then 100000 / 12 = 8333, and 8333 /
    // 10 = 833. The total shown is therefore 113,178.
    Profile().mTotalScore = 112345;  // a bonus of 833 follows
    LevelRecordRow& record = gHighScoreBlock.levels[level];
    record.bestScore = 54321;
    std::strcpy(record.scoreName, "Boris");
    record.bestTimeSec = 95;
    std::strcpy(record.timeName, "Cleo");
    RankDialog dialog(board.get());
    ASSERT_FALSE(dialog.mPromotion);

    // The dialog was built before the seed was set. A second generator with the same seed predicts
    // the index taken at the first draw.
    gCRand.Seed(77);
    CRand expected(77);
    const int praise = expected.Next() % 19;
    DrawDialog(dialog);
    // The headline is the praise phrase, then the short rank name and the player's name, centred
    // on 467 in the header font.
    const std::string headline = std::string(RankDialog::PraisePhrase(praise)) + " R3 Anna!";
    ExpectCentred(headerLog, headline, 467, 64, 10);

    ExpectCentred(textLog, "Score", 295, 115, 7);
    ExpectCentred(valueLog, "12,345", 295, 139, 6);
    ExpectCentred(textLog, "Top score", 295, 168, 7);
    ExpectCentred(valueLog, "54,321", 295, 192, 6);
    ExpectCentred(textLog, "by  Boris", 295, 210, 7);
    ExpectCentred(textLog, "Total score", 295, 241, 7);
    EXPECT_EQ(LineAt(valueLog, 265), "113,178");
    ExpectCentred(textLog, "Time", 652, 115, 7);
    EXPECT_EQ(LineAt(valueLog, 139), "12,3452:05");
    ExpectCentred(textLog, "Best time", 652, 168, 7);
    EXPECT_EQ(LineAt(valueLog, 192), "54,3211:35");
    ExpectCentred(textLog, "by  Cleo", 652, 210, 7);

    // Each count follows its label, measured in the header font.
    const std::string destroyed = Localization::GetString(165), damaged = Localization::GetString(166);
    // The label is drawn in the text font, but the offsets come from the header font's advance of
    // 10. For example, the count is centred at 652 + (label length × 10) / 2 - 37.
    ExpectCentred(textLog, destroyed, 652 - 10 / 2, 241, 7);
    ExpectCentred(valueLog, "7", 652 + int(destroyed.size()) * 10 / 2 - 37, 242, 6);
    ExpectCentred(textLog, damaged, 652 - 20 / 2, 262, 7);
    ExpectCentred(valueLog, "13", 652 + int(damaged.size()) * 10 / 2 + 21, 263, 6);

    // The phrase is picked once.
    gCRand.Next();
    headerLog.clear();
    DrawDialog(dialog);
    ExpectCentred(headerLog, headline, 467, 64, 10);
}

TEST_F(OutcomeDialogs, AScoreGoalShowsNeitherTopScoreNorDamagedShips)
{
    const int level = OrdinaryLevel(true);
    ASSERT_GE(level, 0);
    board->mLevel = level;
    Profile().mPlaySeconds = 5000;
    RankDialog dialog(board.get());
    DrawDialog(dialog);
    EXPECT_EQ(Find(textLog, "Top score"), nullptr);
    EXPECT_EQ(Find(textLog, Localization::GetString(166)), nullptr);
    ExpectCentred(textLog, "Total score", 295, 188, 7);
    EXPECT_NE(Find(textLog, Localization::GetString(165)), nullptr);
}

TEST_F(OutcomeDialogs, APromotionShowsTheCertificateWithTheNameAndTheNewRankOnly)
{
    // Level 23 promotes, as in the first test. The certificate draws only two rank-font texts, and
    // every other font stays silent.
    board->mLevel = 23;
    RankDialog dialog(board.get());
    DrawDialog(dialog);
    ExpectCentred(rankLog, "Anna", 475, 427, 9);
    ExpectCentred(rankLog, "Rank2", 475, 480, 9);
    EXPECT_EQ(rankLog.size(), 2u);
    EXPECT_EQ(rankLog[0].color, Color(34, 34, 34));
    EXPECT_TRUE(textLog.empty());
    EXPECT_TRUE(valueLog.empty());
    EXPECT_TRUE(headerLog.empty());
}

TEST_F(OutcomeDialogs, PraisePhrasesFollowTheBuildsLanguage)
{
    const struct {
        int code;
        int index;
        const char* phrase;
    } cases[] = {{0, 0, "Great job,"}, {0, 18, "That was amazing,"}, {5, 6, "Way to go,Good,"},
                 {3, 0, "\xCE\xF2\xEB\xE8\xF7\xED\xEE,"}, {99, 8, " Sch?n gemacht,"}};
    // The first cases give a set phrase for each language code, including one code with no
    // language. For codes 1 and 2, the loop below only checks that each of the 19 phrases ends
    // with a comma.
    for (const auto& c : cases) {
        gLanguageCode = c.code;
        EXPECT_STREQ(RankDialog::PraisePhrase(c.index), c.phrase) << c.code;
    }
    for (int code : {1, 2})
        for (int index = 0; index < 19; ++index) {
            gLanguageCode = code;
            const std::string phrase = RankDialog::PraisePhrase(index);
            EXPECT_EQ(phrase.back(), ',') << code << " " << index;
        }
}

TEST_F(OutcomeDialogs, TheTopTenMarksThePlayersNameAndShortensRankNamesThatDontFit)
{
    TopTenRow* rows = gHighScoreBlock.topTen;
    // The player's row and a default row that holds the same stale name are both drawn red. The
    // default row still shows its default captain's name.
    rows[0] = {kPlayerTopTenRow, 4000000, 2, "Anna"};
    std::strcpy(rows[3].name, "Anna");  // a default row's stale name
    // The 64 W's take 512 pixels, and with " Dora" the line is wider than 530, so the row falls
    // back to the short name "R4".
    rankNames[4] = std::string(64, 'W');  // 64 x 8 + " Dora" is wider than 530
    gRankNames[4] = rankNames[4].c_str();
    rows[5] = {kPlayerTopTenRow, 1600000, 4, "Dora"};
    HighScoresDialog dialog(nullptr, nullptr);
    DrawDialog(dialog);

    const Color red(255, 0, 0), plain(30, 40, 40);
    for (int i = 0; i < kTopTenCount; ++i) {
        SCOPED_TRACE(i);
        // Rows are 43 pixels apart, starting at 120. Scores are right-aligned to 816, so a 7-digit
        // score starts at 816 - 56 = 760.
        const int y = i * 43 + 120;
        const std::string number = std::to_string(i + 1) + ".";
        const FakeFont::Drawn* position = Find(scoresLog, number);
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(position->x, i == 9 ? 126 : 140);
        EXPECT_EQ(position->y, y);
        EXPECT_EQ(position->color, i == 0 || i == 3 ? red : plain);
        const std::string score = std::to_string(rows[i].score);
        const FakeFont::Drawn* drawn = Find(scoresLog, score);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->x, 816 - int(score.size()) * 8);
    }
    EXPECT_EQ(LineAt(scoresLog, 120), "1.Rank2 Anna4000000");
    EXPECT_EQ(LineAt(scoresLog, 3 * 43 + 120), "4.Captain32000000");
    EXPECT_EQ(LineAt(scoresLog, 5 * 43 + 120), "6.R4 Dora1600000");
    EXPECT_EQ(LineAt(scoresLog, 9 * 43 + 120), "10.Captain9500000");
}

// The file is read as it is, so a row may name a rank or a captain that does not exist: the
// row shows its name or nothing, with its score, and the other rows are drawn as usual.
TEST_F(OutcomeDialogs, TopTenRowsWithUnknownRanksOrCaptainsShowTheirScores)
{
    TopTenRow* rows = gHighScoreBlock.topTen;
    // Rank kTopRank + 1 and rank -1 are outside the names array, so these rows show only the name.
    // Default rows with an out-of-range index show only the position and the score.
    rows[1] = {kPlayerTopTenRow, 3100000, kTopRank + 1, "Odd"};
    rows[2] = {kPlayerTopTenRow, 2600000, -1, "Neg"};
    rows[4].defaultIndex = kTopTenCount;
    rows[6].defaultIndex = -2;
    rows[7].defaultIndex = INT32_MIN;
    HighScoresDialog dialog(nullptr, nullptr);
    DrawDialog(dialog);

    EXPECT_EQ(LineAt(scoresLog, 1 * 43 + 120), "2.Odd3100000");
    EXPECT_EQ(LineAt(scoresLog, 2 * 43 + 120), "3.Neg2600000");
    EXPECT_EQ(LineAt(scoresLog, 3 * 43 + 120), "4.Captain32000000");
    EXPECT_EQ(LineAt(scoresLog, 4 * 43 + 120), "5.1750000");
    EXPECT_EQ(LineAt(scoresLog, 6 * 43 + 120), "7.1250000");
    EXPECT_EQ(LineAt(scoresLog, 7 * 43 + 120), "8.1000000");
    EXPECT_EQ(LineAt(scoresLog, 8 * 43 + 120), "9.Captain8800000");
}

TEST_F(OutcomeDialogs, CauseLinesAreCentredAndATitlePushesThemDown)
{
    // Without a title, the lines sit at 142 and 179, and a null line2 and an empty title draw
    // nothing. A title at 123 moves the lines down by 15. An empty line is never drawn.
    const struct {
        const char* line1;
        const char* line2;
        const char* title;
        std::vector<std::pair<std::string, int>> drawn;  // text and line, top to bottom
    } cases[] = {
        {"Only one", nullptr, nullptr, {{"Only one", 142}}},
        {"First", "Second", "", {{"First", 142}, {"Second", 179}}},
        {"First", "Second", "Title", {{"Title", 123}, {"First", 157}, {"Second", 194}}},
        {"", "", "Red Cross", {{"Red Cross", 123}}},
    };
    for (const auto& c : cases) {
        scoresLog.clear();
        MissionFailedDialog dialog(board.get(), c.line1, c.line2, c.title);
        // After the resize, each line's x is (900 - length × 8) / 2 in the scores font, measured
        // across the dialog's width.
        dialog.Resize(190, 220, 900, 280);
        DrawDialog(dialog);
        ASSERT_EQ(scoresLog.size(), c.drawn.size());
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            EXPECT_EQ(scoresLog[i].text, c.drawn[i].first);
            EXPECT_EQ(scoresLog[i].x, (900 - int(c.drawn[i].first.size()) * 8) / 2);
            EXPECT_EQ(scoresLog[i].y, c.drawn[i].second);
            EXPECT_EQ(scoresLog[i].color, Color(135, 198, 241));
        }
    }
}

namespace {

// The outcome dialogs on a running board in the headless game, opened the way the board
// opens them, their buttons clicked.
class OutcomeDialogRun : public headless::BoardRun {
protected:
    // The board stops for the dialog, which goes up as dialog 19.
    template <typename D, typename... Args>
    D* Open(headless::HeadlessGame& app, Board* board, Args... args)
    {
        // Stops the board the way it does for its own dialogs and records mNow as the dialog's
        // start, which the time-back check later subtracts. The game takes the new dialog under
        // OutcomeDialog::kDialogId, and the test keeps only a raw pointer.
        board->SetDialogWindowActive(true);
        board->SetOnlyAnimsRunAsDialogActive(true);
        board->SetAbsTimeOfDialogStart(int(board->mNow));
        auto* dialog = new D(board, args...);
        dialog->Resize(100, 40, 950, 640);
        app.AddDialogWithId(OutcomeDialog::kDialogId, dialog);
        return dialog;
    }

    // Clicks the button and expects the board, still there until the deferred deletes,
    // to have its clock moved on by the time the dialog stood open.
    void ClickGivingTimeBack(headless::HeadlessGame& app, Board* board, Widget* button)
    {
        // ReadTimer is read after the click, so the expected start moves on by everything between
        // opening and closing, including the Step calls.
        const unsigned start = board->GetGameStartTime();
        const unsigned opened = unsigned(board->GetAbsTimeOfDialogStart());
        Click(app, button);
        EXPECT_EQ(board->GetGameStartTime(), start + (board->ReadTimer() - opened));
        EXPECT_EQ(board->GetAbsTimeOfDialogStart(), 0);
        EXPECT_FALSE(board->IsDialogWindowActive());
        EXPECT_FALSE(board->GetOnlyAnimsRunAsDialogActive());
    }

    // Where a button led: the board gone, no dialog 19, the menu up, starting the next
    // mission by itself or not.
    void ExpectMenu(headless::HeadlessGame& app, bool autoStart)
    {
        EXPECT_EQ(app.mBoard, nullptr);
        EXPECT_EQ(app.FindDialog(OutcomeDialog::kDialogId), nullptr);
        ASSERT_NE(app.mMenu, nullptr);
        EXPECT_EQ(app.mMenu->mAutoStart, autoStart);
    }

    // One step lets the menu settle before the next mission is started and its start pressed. The
    // result is nullptr when no board came up.
    Board* NextBoard(headless::HeadlessGame& app)
    {
        Step(app);
        Board* board = StartMission(app, false);
        if (board) PressStart(app, board);
        return board;
    }

    int SavedTotal(headless::HeadlessGame& app)
    {
        PlayerProfile saved;
        EXPECT_TRUE(saved.Load(app.mProfile->mName));
        return saved.mTotalScore;
    }
};

}  // namespace

TEST_F(OutcomeDialogRun, AFailedMissionSavesTheProfileThenReplaysOrQuitsToTheMenu)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app, false);
    ASSERT_NE(board, nullptr);
    auto* dialog = Open<MissionFailedDialog>(app, board, "A ship escaped!", "Restart mission?", "");
    // Button 2 has a height, so it is shown. The kOkButton and kMenuButton constants count from 1,
    // hence the -1 when indexing mButtons.
    ASSERT_GT(dialog->mButtons[1]->mHeight, 0);
    Step(app, 50);
    // The total is set after the dialog opens, so only the save done by the button can carry 4242
    // to the file.
    app.mProfile->mTotalScore = 4242;
    ClickGivingTimeBack(app, board, dialog->mButtons[MissionFailedDialog::kMenuButton - 1]);
    ExpectMenu(app, false);
    EXPECT_EQ(SavedTotal(app), 4242);

    board = NextBoard(app);
    ASSERT_NE(board, nullptr);
    dialog = Open<MissionFailedDialog>(app, board, "", "", "You hit the Red Cross ship!");
    app.mProfile->mTotalScore = 4343;
    Click(app, dialog->mButtons[MissionFailedDialog::kOkButton - 1]);
    ExpectMenu(app, true);
    EXPECT_EQ(SavedTotal(app), 4343);
    // The menu starts the mission again at once.
    Step(app, 3);
    EXPECT_NE(app.mBoard, nullptr);
}

TEST_F(OutcomeDialogRun, ContinueStartsTheNextMissionExceptAfterTheLastAndMenuQuits)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app, false);
    ASSERT_NE(board, nullptr);
    const struct {
        int level;
        int button;
        bool autoStart;
    } cases[] = {
        {40, RankDialog::kContinueButton, true},
        {kLastCareerLevel, RankDialog::kContinueButton, false},
        {40, RankDialog::kMenuButton, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.button);
        // The board is cleared after each case, and the next one comes from NextBoard.
        if (!board) board = NextBoard(app);
        ASSERT_NE(board, nullptr);
        board->mLevel = c.level;
        board->mMissionWon = true;
        auto* dialog = Open<RankDialog>(app, board);
        Step(app, 30);
        Widget* button = dialog->mButtons[c.button - 1];
        // Only the Menu case checks the returned time. Continue just clicks, with or without a
        // next mission.
        if (c.button == RankDialog::kMenuButton) ClickGivingTimeBack(app, board, button);
        else Click(app, button);
        EXPECT_FALSE(board->mMissionWon);
        ExpectMenu(app, c.autoStart);
        board = nullptr;
        if (c.autoStart) {
            // The menu starts the next mission; back to the menu for the next case.
            Step(app, 3);
            ASSERT_NE(app.mBoard, nullptr);
            // Returns to the menu so the next case can start a fresh mission.
            app.QuitToMenu();
        }
    }
}

TEST_F(OutcomeDialogRun, AConfirmedResetDeletesTheFileResetsEveryTableOnceAndOkQuits)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app, true);
    ASSERT_NE(board, nullptr);
    board->mMissionWon = true;
    // The cast lets the template deduce a Menu* argument for the null menu.
    auto* dialog = Open<HighScoresDialog>(app, board, static_cast<Menu*>(nullptr));
    // The Reset button has no width, so the test presses it through OnButtonReleased.
    EXPECT_EQ(dialog->mButtons[1]->mWidth, 0);  // Reset is never shown
    const TopTenRow zed = {kPlayerTopTenRow, 9000000, 3, "Zed"};
    gHighScoreBlock.topTen[0] = zed;
    gHighScoreBlock.levels[3].bestScore = 77;
    gHighScoreBlock.levels[3].bestTimeSec = 40;
    gHighScoreBlock.ranks[2].bestScore = 55;
    // The tables are saved first, so the No answer can show that the file survives.
    ASSERT_TRUE(SaveHighScores());
    const std::string file = GetUserDataDir() + gHighScoresFileName;

    // No comes first, so the Yes pass starts from unchanged tables. The answer is applied in the
    // steps after the click, while the reset stays pending until then.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        dialog->OnButtonReleased(HighScoresDialog::kResetButton);
        Dialog* question = app.FindDialog(HighScoresDialog::kResetQuestion);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->mDialogHeader, Localization::GetString(91));
        EXPECT_EQ(question->mDialogLines, Localization::GetString(92));
        EXPECT_EQ(app.mDialogAnswer, -1);
        Step(app, 3);
        EXPECT_TRUE(dialog->mResetPending);
        Click(app, yes ? question->mYesButton : question->mNoButton);
        Step(app, 3);
        EXPECT_EQ(app.FindDialog(HighScoresDialog::kResetQuestion), nullptr);
        EXPECT_FALSE(dialog->mResetPending);
        EXPECT_EQ(fs::exists(file), !yes);
        EXPECT_EQ(gHighScoreBlock.topTen[0].defaultIndex, yes ? 0 : kPlayerTopTenRow);
        EXPECT_EQ(gHighScoreBlock.topTen[0].score, yes ? gTopTenDefaults[0].score : 9000000);
        EXPECT_EQ(gHighScoreBlock.levels[3].bestScore, yes ? 0 : 77);
        EXPECT_EQ(gHighScoreBlock.levels[3].bestTimeSec, yes ? kNoBestTime : 40);
        EXPECT_EQ(gHighScoreBlock.ranks[2].bestScore, yes ? 0 : 55);
    }
    // Once: with the answer still Yes, a later save and score stay.
    ASSERT_EQ(app.mDialogAnswer, 1);
    // The Yes answer stays recorded, but the reset ran only once: a fresh save and score survive
    // the next steps.
    gHighScoreBlock.topTen[0] = zed;
    ASSERT_TRUE(SaveHighScores());
    Step(app, 3);
    EXPECT_EQ(gHighScoreBlock.topTen[0].score, 9000000);
    EXPECT_TRUE(fs::exists(file));

    // OK gives the time back, clears the won flag and returns to the menu without starting a
    // mission.
    ClickGivingTimeBack(app, board, dialog->mButtons[HighScoresDialog::kOkButton - 1]);
    EXPECT_FALSE(board->mMissionWon);
    ExpectMenu(app, false);
}
