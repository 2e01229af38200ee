// The HUD: the score in its digit cells, the lives beside the panel or squeezed, the bonus
// strip with its timer bars, the fog, the mission clock and the mission title; checked on
// the pixels drawn or on the texts handed to the fonts.
#include "board/Board.h"

#include "base/CommonUtils.h"
#include "board/MissionTable.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "game/Quotes.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/TestCanvas.h"
#include "platform/Cp1251.h"
#include "shell/ErrorLog.h"
#include "support/RecordingFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// A board drawing onto a black 1280 x 720 canvas; the catalogue slots it binds and the
// language are put back afterwards.
struct HudBoard : testing::Test {
    GameApp app;
    Board board{&app};
    TestCanvas screen{gGameWidth, gGameHeight, kBlack};
    Graphics g{&screen.image};
    std::vector<std::unique_ptr<TestCanvas>> pictures;
    std::vector<std::pair<Image**, Image*>> savedImages;
    std::vector<std::pair<Font**, Font*>> savedFonts;
    const int savedLanguage = gLanguageCode;

    HudBoard()
    {
        app.mProfile = std::make_unique<PlayerProfile>();
        board.mLevel = 14;
    }
    ~HudBoard() override
    {
        // Backwards, so a slot bound twice gets its first value back.
        for (auto it = savedImages.rbegin(); it != savedImages.rend(); ++it) *it->first = it->second;
        for (auto it = savedFonts.rbegin(); it != savedFonts.rend(); ++it) *it->first = it->second;
        gLanguageCode = savedLanguage;
    }
    // A plain picture of one colour in the slot.
    Image* Bind(Image*& slot, int width, int height, uint32_t colour)
    {
        pictures.push_back(std::make_unique<TestCanvas>(width, height, colour));
        savedImages.emplace_back(&slot, slot);
        slot = &pictures.back()->image;
        return slot;
    }
    RecordingFont& Record(Font*& slot)
    {
        auto* font = new RecordingFont;
        font->charWidth = 10;
        fonts.emplace_back(font);
        savedFonts.emplace_back(&slot, slot);
        slot = font;
        return *font;
    }
    void Wipe()
    {
        const std::vector<uint32_t> black(size_t(gGameWidth) * gGameHeight, kBlack);
        screen.image.SetPixels(black.data(), gGameWidth, gGameHeight, true);
    }
    bool Blank()
    {
        for (uint32_t p : screen.Pixels())
            if (p != kBlack) return false;
        return true;
    }

private:
    std::vector<std::unique_ptr<RecordingFont>> fonts;
};

TEST_F(HudBoard, TheScoreShowsSevenDigitCellsGroupedByCommas)
{
    struct Case {
        int score;
        std::string shown;
        std::vector<int> xs;
    };
    // Cells of "8" + 2 = 12 pixels from x 241; a comma sits a quarter cell left of the pen
    // and moves it a quarter cell on.
    const std::vector<int> cells = {241, 250, 256, 268, 280, 289, 295, 307, 319};
    std::vector<int> negative = {241};
    for (int x : cells) negative.push_back(x + 10);
    const Case cases[] = {
        {12340, "0,012,340", cells},
        {0, "0,000,000", cells},
        {1234567, "1,234,567", cells},
        {-12340, "-0,012,340", negative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        RecordingFont& font = Record(FONT_IFC_POINTS);
        board.mShownScore = c.score;
        board.DrawScore(&g, true, 0);
        EXPECT_EQ(font.Joined(), c.shown);
        std::vector<int> xs;
        for (const auto& call : font.calls) {
            xs.push_back(call.x);
            EXPECT_EQ(call.y, 525);
        }
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(HudBoard, ElevenLivesAreCutToTenAndAQuickGameShowsOne)
{
    app.mProfile->mLives = 11;
    board.DrawScore(&g, true, 0);
    EXPECT_EQ(app.mProfile->mLives, 10);
    EXPECT_EQ(board.mLevelLives, 10);

    app.mProfile->mLives = 11;
    board.mQuickGame = true;
    board.DrawScore(&g, true, 0);
    EXPECT_EQ(app.mProfile->mLives, 11);
    EXPECT_EQ(board.mLevelLives, 1);
}

TEST_F(HudBoard, FewLivesStandBesideThePanelAndManyAreSqueezedNearTheTop)
{
    Bind(IMAGE_IFC_HEART, 8, 8, kRed);
    const auto row = [&](int x, int y, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += screen.At(x + i, y) == kRed ? 'R' : screen.At(x + i, y) == kBlack ? '.' : '?';
        return out;
    };

    // Three hearts two pixels apart, the last ending at x 515.
    app.mProfile->mLives = 3;
    board.DrawScore(&g, true, 0);
    EXPECT_EQ(row(487, 458, 30), ".RRRRRRRR..RRRRRRRR..RRRRRRRR.");

    // Five hearts in the width of three, 5 pixels apart, from x 632 at the top.
    Wipe();
    app.mProfile->mLives = 5;
    board.DrawScore(&g, true, 0);
    EXPECT_EQ(row(631, 26, 30), ".RRRRRRRRRRRRRRRRRRRRRRRRRRRR.");
    EXPECT_EQ(row(487, 458, 30), std::string(30, '.'));

    // A failed mission fades the last heart out with the score.
    Wipe();
    app.mProfile->mLives = 3;
    board.mScoreFade = 0;
    board.DrawScore(&g, true, 0);
    EXPECT_EQ(row(487, 458, 30), ".RRRRRRRR..RRRRRRRR...........");
}

TEST_F(HudBoard, TheBonusStripDrawsNothingWithoutBonusesAndOverlapsWhenTooWide)
{
    Bind(IMAGE_ICON_2X_POINTS, 100, 8, kRed);
    Bind(IMAGE_ICON_FAST_RELOAD, 100, 8, kGreen);
    Bind(IMAGE_ICON_YIELD_RED_CROSS, 100, 8, kBlue);
    Bind(IMAGE_RED_BONUS_BAR, 20, 4, kBlue);
    Bind(IMAGE_GREEN_BONUS_BAR, 20, 4, kGreen);
    board.DrawBonusStrip(&g);
    EXPECT_TRUE(Blank());

    // 300 pixels of icons in 255: each next icon 22 pixels further left than flush.
    board.mBonus.active[kBonusDoublePoints] = true;
    board.mBonus.timer[kBonusDoublePoints] = 9999;
    board.mBonus.active[kBonusFastReload] = true;
    board.mBonus.timer[kBonusFastReload] = 1500;
    board.mHospitalShipOnScreen = true;
    board.DrawBonusStrip(&g);
    EXPECT_EQ(screen.At(260, 612), kRed);
    EXPECT_EQ(screen.At(337, 612), kRed);
    EXPECT_EQ(screen.At(338, 612), kGreen);
    EXPECT_EQ(screen.At(415, 612), kGreen);
    EXPECT_EQ(screen.At(416, 612), kBlue);
    EXPECT_EQ(screen.At(515, 612), kBlue);
    EXPECT_EQ(screen.At(516, 612), kBlack);
    // The timer bars stand over the middle of their icons: no expiry full, half time half.
    EXPECT_EQ(screen.At(300, 607), kGreen);
    EXPECT_EQ(screen.At(319, 607), kGreen);
    EXPECT_EQ(screen.At(378, 607), kGreen);
    EXPECT_EQ(screen.At(397, 607), kBlue);
}

// The small red cross blinks at the top middle of the board, whatever the desktop's width.
TEST_F(HudBoard, TheSmallRedCrossBlinksAtTheTopMiddleOfTheBoard)
{
    Bind(IMAGE_ICON_YIELD_RED_CROSS_SMALL, 20, 10, kRed);
    const int savedWidth = gAppWindowWidth;
    gAppWindowWidth = 1920;
    board.mHospitalShipOnScreen = true;
    struct Case {
        int frame;
        bool paused, shown;
    };
    for (const Case& c : {Case{25, false, false}, Case{26, false, true}, Case{75, false, false}, Case{75, true, true}}) {
        Wipe();
        board.mFrameCounter = c.frame;
        board.mGameplayAndAnimationsArePaused = c.paused;
        board.DrawBonusStrip(&g);
        EXPECT_EQ(screen.At(630, 24) == kRed, c.shown) << c.frame;
        EXPECT_EQ(screen.At(649, 33) == kRed, c.shown) << c.frame;
        EXPECT_EQ(screen.At(629, 24), kBlack);
        EXPECT_EQ(screen.At(650, 24), kBlack);
    }
    gAppWindowWidth = savedWidth;
}

TEST_F(HudBoard, AScrolledFogWrapsAroundTheScreen)
{
    std::vector<uint32_t> columns(size_t(gGameWidth) * 2);
    for (int x = 0; x < gGameWidth; ++x) columns[x] = columns[gGameWidth + x] = 0xFF000000u | uint32_t(x);
    TestCanvas fog(1, 1, kBlack);
    fog.image.SetPixels(columns.data(), gGameWidth, 2, true);
    savedImages.emplace_back(&IMAGE_FOG, IMAGE_FOG);
    IMAGE_FOG = &fog.image;
    board.mHudExtraShown = true;
    board.mHudExtraIndex = 2;
    board.mHudExtraScroll = 100;
    board.DrawHudImages(&g);
    EXPECT_EQ(screen.At(105, 1), 0xFF000000u | 5u);
    EXPECT_EQ(screen.At(3, 1), 0xFF000000u | 1183u);
}

TEST_F(HudBoard, TheClockShowsMinutesAndSecondsInMissionsWithoutATimeGauge)
{
    RecordingFont& clock = Record(FONT_IFC);
    RecordingFont& warning = Record(FONT_BIG_TIMER);
    board.mLevel = 14;  // goal kind 3
    board.mHudTextShift = 0;
    board.mClockShown = true;
    board.mClockMinutes = 1;
    board.mClockSeconds = 5;
    board.DrawHudTexts(&g);
    EXPECT_EQ(clock.Joined(), "01:05");
    ASSERT_EQ(clock.calls.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(clock.calls[i].x, 89 + 10 * i);
    EXPECT_TRUE(warning.calls.empty());

    // The last ten seconds blink a warning in the middle.
    clock.calls.clear();
    board.mClockMinutes = 0;
    board.mClockBlink = true;
    board.DrawHudTexts(&g);
    EXPECT_EQ(clock.Joined(), "00:05");
    ASSERT_EQ(warning.calls.size(), 1u);
    const std::string text = FormatString(Localization::GetString(169).c_str(), 0, 5);
    EXPECT_EQ(warning.calls[0].text, text);
    EXPECT_EQ(warning.calls[0].x, 640 - 5 * int(text.size()));
    EXPECT_EQ(warning.calls[0].y, 360);

    // Under a dialog the clock blinks on the half second.
    clock.calls.clear();
    board.mOnlyAnimsRunAsDialogActive = true;
    board.mNow = 1700;
    board.DrawHudTexts(&g);
    EXPECT_TRUE(clock.calls.empty());

    // A survival mission counts its time on the red gauge only.
    board.mOnlyAnimsRunAsDialogActive = false;
    board.mLevel = 4;
    ASSERT_EQ(gMissionTable[4].mGoalKind, 1);
    board.DrawHudTexts(&g);
    EXPECT_TRUE(clock.calls.empty());
}

TEST_F(HudBoard, TheTitleNamesTheMissionAndRankTestsShowNone)
{
    RecordingFont& font = Record(FONT_IFC);
    struct Case {
        int language, level;
        std::string title;
    };
    const Case cases[] = {
        {3, 14, plat::Utf8ToCp1251("Миссия 2-3")},
        {0, 14, "Level 2-3"},
        {0, 119, ""},
        {3, 11, ""},
        {3, kQuickGameLevel, plat::Utf8ToCp1251("Быстрая игра")},
        {0, 300, "Level 1-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        font.calls.clear();
        gLanguageCode = c.language;
        board.mLevel = c.level;
        board.DrawLevelTitle(&g, 0, 0, false);
        if (c.title.empty()) {
            EXPECT_TRUE(font.calls.empty());
            continue;
        }
        ASSERT_EQ(font.calls.size(), 1u);
        EXPECT_EQ(font.calls[0].text, c.title);
        EXPECT_EQ(font.calls[0].x, 640 - 5 * int(c.title.size()) + 2);
        EXPECT_EQ(font.calls[0].y, 15);
    }
}

// Without blanks and line breaks, so a text compares whole however its lines were broken.
std::string Unbroken(std::string text)
{
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

// The loading panel, from the first frame of a board on: the mission's heading at the
// panel's y + 49, under it the start quote with its signature and a line, or the campaign's
// introduction on mission 1-4.
TEST_F(HudBoard, TheLoadingPanelShowsTheHeadingWithTheStartQuoteOrTheIntroduction)
{
    Bind(IMAGE_LOADING_SCREEN, 660, 230, kBlue);
    RecordingFont& heading = Record(FONT_RANKDLGHEAD);
    RecordingFont& quote = Record(FONT_IFC);
    RecordingFont& intro = Record(FONT_IFC_MED);
    for (RecordingFont* font : {&quote, &intro}) {
        font->mHeight = 20;
        font->mAscent = 16;
    }
    intro.charWidth = 4;  // the introduction is long
    gLanguageCode = 0;
    app.mProfile->mLevel = 14;
    const int panelX = 310, panelY = 720 - 230, boxY = panelY + 49 + 25;
    ASSERT_TRUE(gQuoteTable[50].mAttribution.size() > 0);
    ASSERT_TRUE(gQuoteTable[3].mAttribution.empty());

    struct Case {
        const char* what;
        int level;  // -1: not set up yet
        bool quick;
        int warp;
        int quoteIndex;
        std::string heading;  // empty: none
        bool introduction;
    };
    const Case cases[] = {
        {"a mission", 14, false, -1, 50, "Level 2-3", false},
        {"before the set-up", -1, false, -1, 50, "Level 2-3", false},
        {"a quick game before the set-up", -1, true, -1, 3, "Quick game", false},
        {"a warp before the set-up", -1, true, 26, 3, "Level 3-3", false},
        {"a rank test", 11, false, -1, 3, "", false},
        {"mission 1-4", 3, false, -1, 50, "Level 1-4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heading.calls.clear();
        quote.calls.clear();
        intro.calls.clear();
        Wipe();
        board.mLevel = c.level;
        board.mQuickGame = c.quick;
        board.mLevelWarp = c.warp;
        board.mStartQuoteIndex = c.quoteIndex;
        board.DrawLevelScreen(&g, 0);

        if (c.heading.empty()) {
            EXPECT_TRUE(heading.calls.empty());
        } else {
            ASSERT_EQ(heading.calls.size(), 1u);
            EXPECT_EQ(heading.calls[0].text, c.heading);
            EXPECT_EQ(heading.calls[0].x, 640 - 5 * int(c.heading.size()));
            EXPECT_EQ(heading.calls[0].y, panelY + 49);
        }

        // Measuring draws through the font too, in no colour: only the coloured calls show.
        const auto shownIn = [](const RecordingFont& font, const Color& colour) {
            std::vector<RecordingFont::Call> calls;
            for (const RecordingFont::Call& call : font.calls)
                if (call.color == colour) calls.push_back(call);
            return calls;
        };
        RecordingFont& body = c.introduction ? intro : quote;
        EXPECT_TRUE(shownIn(c.introduction ? quote : intro, Color(245, 250, 159)).empty());
        const QuoteRow& row = gQuoteTable[size_t(c.quoteIndex)];
        const std::string& text = c.introduction ? Localization::GetString(184) : row.mText;
        const std::vector<RecordingFont::Call> lines = shownIn(body, Color(245, 250, 159));
        ASSERT_FALSE(lines.empty());
        std::string shown;
        for (const RecordingFont::Call& line : lines) {
            EXPECT_GE(line.y, boxY);
            EXPECT_LT(line.y, boxY + 155);
            shown += line.text;
        }
        EXPECT_EQ(Unbroken(shown), Unbroken(text));
        const std::vector<RecordingFont::Call> signature = shownIn(quote, Color(255, 168, 0));
        if (c.introduction || row.mAttribution.empty()) {
            EXPECT_TRUE(signature.empty());
            continue;
        }

        // The signature ends at x 820, 35 pixels under the text; the line lies over it.
        g.SetFont(&quote);
        const int height = g.MeasureWrappedText(631, text);
        const int textY = height < 40 ? boxY + (155 - height) / 2 : boxY;
        ASSERT_EQ(signature.size(), 1u);
        EXPECT_EQ(signature[0].text, row.mAttribution);
        EXPECT_EQ(signature[0].x, 820 - 1 - 10 * int(row.mAttribution.size()));
        EXPECT_EQ(signature[0].y, textY + height + 35);
        const int lineY = signature[0].y - 23;
        EXPECT_EQ(screen.At(panelX - 245 + 330, lineY), 0xFFFFFE66u);
        EXPECT_EQ(screen.At(panelX - 245 + 330 + 489, lineY), 0xFFFFFE66u);
        EXPECT_NE(screen.At(panelX - 245 + 330 + 490, lineY), 0xFFFFFE66u);
    }
}

}  // namespace
