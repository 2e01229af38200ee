// The board's head-up display: the weapon and score panel with the lives, the strip of
// active bonus icons with their timers, the fog over the harbour, the mission clock and the
// mission title with its briefing box.
#include "board/Board.h"

#include "base/CommonUtils.h"
#include "board/ProgressBar.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "game/Quotes.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/Cp1251.h"
#include "platform/DebugLog.h"
#include "shell/ErrorLog.h"

#include <cmath>

namespace Lumo {

namespace {

constexpr int kPanelX = 26;
constexpr int kPanelY = 473;
constexpr int kTargetsText = 174;
constexpr int kTimeText = 173;
constexpr int kTimeLeftText = 169;
constexpr int kRankTestText = 28;
constexpr int kTestText = 27;
constexpr int kCampaignIntroText = 184;
constexpr int kCampaignIntroLevel = 3;
constexpr int kMaxLives = 10;
constexpr int kTimerFull = 3000;
constexpr int kNoExpiry = 9999;
constexpr int kStripWidth = 255;
constexpr int kGoalTraders = 6;
constexpr int kEnglishCode = 0;
constexpr int kRussianCode = 3;

const Color kWhite(255, 255, 255);

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }
int TextWidth(Font* font, const std::string& text) { return font ? font->TextWidth(text) : 0; }

void Put(Graphics* g, Image* image, int x, int y)
{
    if (image) g->DrawImage(image, x, y);
}

void Write(Graphics* g, Font* font, const Color& color, const std::string& text, int x, int y)
{
    if (!font) return;
    g->SetFont(font);
    g->SetColor(color);
    g->DrawString(text, x, y);
}

// The first active kind of the torpedo kinds in the order the panel ranks them, as an
// index into its picture tables; 4 when none is active.
int TorpedoKindIndex(const BonusState& bonus)
{
    static const BonusKind kOrder[4] = {kBonusFastTorpedoes, kBonusHeavyTorpedoes, kBonusRicochet, kBonusPiercing};
    for (int i = 0; i < 4; ++i)
        if (bonus.active[kOrder[i]]) return i;
    return 4;
}

// The image's part (0, 0, W - s, h) at x = s and its part (W - s, 0, s, h) at 0: a copy
// scrolled right by s that wraps around; the opposite sense scrolls left.
void DrawScrolled(Graphics* g, Image* image, int s, bool opposite)
{
    if (!image) return;
    const int w = gGameWidth, h = image->GetHeight();
    if (!opposite) {
        g->DrawImage(image, s, 0, Rect(0, 0, w - s, h));
        if (s != 0) g->DrawImage(image, 0, 0, Rect(w - s, 0, s, h));
        return;
    }
    g->DrawImage(image, w - s, 0, Rect(0, 0, s, h));
    if (s != 0) g->DrawImage(image, 0, 0, Rect(s, 0, w - s, h));
}

bool IsRankTest(int level) { return (level + 1) % 12 == 0 || level == 118; }

// The words of the mission heading in the build's language; empty where it adds none.
std::string MissionWord()
{
    if (gLanguageCode == kEnglishCode) return "Level";
    if (gLanguageCode == kRussianCode) return plat::Utf8ToCp1251("Миссия");
    return "";
}

std::string QuickGameWord()
{
    if (gLanguageCode == kEnglishCode) return "Quick game";
    if (gLanguageCode == kRussianCode) return plat::Utf8ToCp1251("Быстрая игра");
    return "";
}

}  // namespace

void Board::DrawScore(Graphics* g, bool panelHidden, int yOffset)
{
    const int x0 = kPanelX, y0 = kPanelY;
    if (!panelHidden) {
        if (!mQuickGame) mScoreGauge->Draw(g, yOffset);
        mMissionGauge->Draw(g, yOffset);
        mAmmoGauge->Draw(g, 0);
        mAmmoGauge2->Draw(g, 0);

        const bool laser = mBonus.active[kBonusLaser];
        Image* back = laser ? (mReloading ? IMAGE_FON_BIG_LASER_RELOADING : IMAGE_FON_BIG_LASER_SHOOTING)
                            : (mReloading ? IMAGE_FON_BIG_TORPEDO_RELOADING : IMAGE_FON_BIG_TORPEDO_SHOOTING);
        Put(g, back, x0 + 24, y0 + 28);

        Put(g, IMAGE_BOTTOM_IFC_OFF, x0 + 28, y0 + 131);
        const std::pair<BonusKind, Image*> lamps[4] = {{kBonusTwoTorpedoes, IMAGE_BOTTOM_IFC_DOUBLESHOT},
                                                       {kBonusPiercing, IMAGE_BOTTOM_IFC_PENETRATE},
                                                       {kBonusRicochet, IMAGE_BOTTOM_IFC_RICOCHET},
                                                       {kBonusFastReload, IMAGE_BOTTOM_IFC_FASTRELOAD}};
        for (const auto& [kind, image] : lamps)
            if (mBonus.active[kind]) Put(g, image, x0 + 28, y0 + 131);

        Put(g, IMAGE_strelka, x0 + 91, y0 + 99);
        Put(g, IMAGE_strelka_t, x0 + 106, y0 + 115);
        Put(g, IMAGE_torp, x0 + 163, y0 + 106);
        Put(g, IMAGE_laser, x0 + 168, y0 + 128);
        Put(g, IMAGE_reload, x0 + 27, y0 + 124);
        Put(g, IMAGE_fair, x0 + 32, y0 + 107);

        const int kind = TorpedoKindIndex(mBonus);
        Image* const backdrops[5] = {IMAGE_fon_yellow, IMAGE_fon_red, IMAGE_fon_blue, IMAGE_fon_green, IMAGE_fon_grey};
        Put(g, backdrops[kind], x0 + 26, y0 + 27);
        if (laser) {
            Image* const lasers[5] = {IMAGE_LASER_YELLOW, IMAGE_LASER_RED, IMAGE_LASER_BLUE, IMAGE_LASER_GREEN,
                                      IMAGE_LASER_GRAY};
            Put(g, lasers[kind], x0 + 85, y0 + 39);
        } else {
            Image* const torpedoes[5] = {IMAGE_TORPEDO_YELLOW, IMAGE_TORPEDO_RED, IMAGE_TORPEDO_BLUE,
                                         IMAGE_TORPEDO_GREEN, IMAGE_TORPEDO_GRAY};
            Put(g, torpedoes[kind], x0 + 82, y0 + 44);
        }
        for (int i = 0; i < mMagazine; ++i) Put(g, IMAGE_TORPEDO_MINI, x0 + 263 + 10 * i, y0 + 76);
        Put(g, IMAGE_rama, x0, y0);

        if (Row().mGoalKind != kGoalTraders)
            Write(g, FONT_IFC_SMALL, kWhite, Localization::GetString(kTargetsText), x0 + 201, y0 + 218);
        Write(g, FONT_IFC_SMALL, kWhite, Localization::GetString(kTimeText), x0 + 219, y0 + 204);
    }

    // The score in seven digit cells with leading zeros, grouped by commas: 0,012,340.
    if (Font* font = FONT_IFC_POINTS) {
        g->SetFont(font);
        g->SetColor(kWhite);
        const int cell = font->TextWidth("8") + 2;
        int pen = x0 + 215;
        const int py = y0 + 52;
        int64_t value = mShownScore;  // wide enough to negate the lowest score
        if (value < 0) {
            g->DrawString("-", pen, py);
            pen += font->TextWidth("-");
            value = -value;
        }
        for (int place = 1000000; place >= 1; place /= 10) {
            if (place == 100000 || place == 100) {
                g->DrawString(",", pen - cell / 4, py);
                pen += cell / 4;
            }
            g->DrawString(FormatString("%d", int(value / place)), pen, py);
            pen += cell;
            value %= place;
        }
    }

    // Lives: beside the panel, or for four and more squeezed into three hearts' width near
    // the top right. The last heart fades out with the score when a mission fails.
    int lives = 1;
    if (!mQuickGame) {
        PlayerProfile& profile = *mApp->mProfile;
        if (profile.mLives > kMaxLives) profile.mLives = kMaxLives;
        lives = profile.mLives;
    }
    mLevelLives = lives;
    if (Image* heart = IMAGE_IFC_HEART) {
        const int h = heart->GetWidth();
        const bool squeezed = lives >= 4;
        const int step = squeezed ? (3 * h + 4 - h) / (lives - 1) : h + 2;
        const int right = squeezed ? x0 + 626 : x0 + 482;
        const int y = (squeezed ? y0 - 448 : y0 - 16) + yOffset;
        for (int i = 0; i < lives; ++i) {
            const bool fading = i == lives - 1 && mScoreFade < 255;
            if (fading) {
                g->SetTintImages(true);
                g->SetColor(Color(255, 255, 255, mScoreFade));
            }
            g->DrawImage(heart, right - (lives - i - 1) * step, y);
            if (fading) g->SetTintImages(false);
        }
    }

    const int goal = Row().mGoalKind;
    if (goal < 1 || goal > 6) plat::DebugOutput("Error");
}

void Board::DrawBonusStrip(Graphics* g)
{
    struct Icon {
        Image* image;
        int timedKind;  // -1: no timer bar
    };
    Icon icons[7];
    int count = 0;
    const auto add = [&](bool shown, Image* image, int timedKind) {
        if (shown && image) icons[count++] = {image, timedKind};
    };
    add(mBonus.active[kBonusDoublePoints], IMAGE_ICON_2X_POINTS, kBonusDoublePoints);
    add(mBonus.active[kBonusFastReload], IMAGE_ICON_FAST_RELOAD, kBonusFastReload);
    add(mBonus.active[kBonusAutofire], IMAGE_IFC_AUTOFIRE, kBonusAutofire);
    add(mBonus.active[kBonusSlowShips], IMAGE_ICON_SPEED_LIMIT, kBonusSlowShips);
    add(mBonus.blastCount != 0, IMAGE_ICON_NUKE, -1);
    add(mBonus.mineCount != 0, IMAGE_ICON_MINES, -1);
    add(mHospitalShipOnScreen, IMAGE_ICON_YIELD_RED_CROSS, -1);

    int total = 0;
    for (int i = 0; i < count; ++i) total += icons[i].image->GetWidth();
    // Too wide a strip overlaps its icons to keep within its width.
    const int gap = total > kStripWidth && count > 1 ? int(std::ceil(double(kStripWidth - total)) / (count - 1)) : 0;

    if (!mBonusTimerGauge)
        mBonusTimerGauge = std::make_unique<ProgressBar>(0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    ProgressBar& bar = *mBonusTimerGauge;
    bar.mFrameImage = IMAGE_RED_BONUS_BAR;
    bar.mFillImage = IMAGE_GREEN_BONUS_BAR;

    int x = 260;
    for (int i = 0; i < count; ++i) {
        Image* image = icons[i].image;
        const int width = image->GetWidth();
        if (icons[i].timedKind >= 0 && bar.mFrameImage && bar.mFillImage) {
            const int timer = mBonus.timer[icons[i].timedKind];
            bar.CenterAt(x + width / 2, 615);
            bar.SetValueInt(timer == kNoExpiry ? kTimerFull : timer, kTimerFull);
            bar.Draw(g, 0);
        }
        g->DrawImage(image, x, 610);
        x += width + gap;
    }

    Image* small = IMAGE_ICON_YIELD_RED_CROSS_SMALL;
    if (small && mHospitalShipOnScreen &&
        (mFrameCounter % 75 > 25 || mGameplayAndAnimationsArePaused || mDialogWindowActive))
        // Centred on the board's own width: the window's width follows the desktop.
        g->DrawImage(small, gGameWidth / 2 - small->GetWidth() / 2, 24);
}

void Board::DrawHudImages(Graphics* g)
{
    if (!mHudExtraShown) return;
    const int s = mHudExtraScroll;
    switch (mHudExtraIndex) {
    case 0: Put(g, IMAGE_FOG, 0, 0); break;
    case 1: Put(g, IMAGE_FOG_BLUR, 0, 0); break;
    case 2: DrawScrolled(g, IMAGE_FOG, s, false); break;
    case 3: DrawScrolled(g, IMAGE_FOG_BLUR, s, false); break;
    case 4:
        Put(g, IMAGE_FOG, 0, 0);
        DrawScrolled(g, IMAGE_FOG_BLUR, s, false);
        break;
    case 5:
        DrawScrolled(g, IMAGE_FOG_BLUR, s, false);
        DrawScrolled(g, IMAGE_FOG_BLUR, s, true);
        break;
    default: break;
    }
}

void Board::DrawHudTexts(Graphics* g)
{
    // The clock belongs to the missions whose gauges do not count the time down.
    const MissionRow& row = Row();
    const bool clockMission =
        row.mGoalKind == 2 || row.mGoalKind == 3 || row.mMissionType == 2 || row.mMissionType == 7;
    if (!clockMission || !mClockShown) return;

    const bool blinkOff = mOnlyAnimsRunAsDialogActive && mNow % 1000 > 500;
    if (!blinkOff && FONT_IFC) {
        g->SetFont(FONT_IFC);
        g->SetColor(kWhite);
        const int cell = FONT_IFC->TextWidth("0");
        const std::string clock = FormatString("%02d:%02d", mClockMinutes, mClockSeconds);
        int x = 89 - mHudTextShift;
        for (char c : clock) {
            g->DrawString(std::string(1, c), x, 20);
            x += cell;
        }
    }
    if (mClockBlink && !mLevelOver && FONT_BIG_TIMER) {
        const std::string text =
            FormatString(Localization::GetString(kTimeLeftText).c_str(), mClockMinutes, mClockSeconds);
        Write(g, FONT_BIG_TIMER, Color(255, 0, 0), text, gGameWidth / 2 - FONT_BIG_TIMER->TextWidth(text) / 2, 360);
    }
}

void Board::DrawLevelTitle(Graphics* g, int x, int y, bool briefing)
{
    // Before the set-up has picked the level, the one it will pick.
    int level = mLevel != -1       ? mLevel
                : mLevelWarp != -1 ? mLevelWarp
                : mQuickGame       ? kQuickGameLevel
                                   : mApp->mProfile->mLevel;
    if ((level < 0 || level > kCareerMissions - 1) && level != kQuickGameLevel) level = 0;
    const MissionRow& row = gMissionTable[level];
    // "?????? c-m": the mission word takes the place of the question marks.
    const std::string heading = level == kQuickGameLevel ? QuickGameWord()
                                : row.mTitle                ? MissionWord() + (row.mTitle + 6)
                                                            : std::string();

    if (!briefing) {
        // The title line shows the same heading as the briefing, as the mission table has its
        // titles read: row 101 is an ordinary mission and gets the mission word, not the
        // quick-game word, which would call a career mission a quick game; the quick game's
        // row (120) gets the quick-game word, as its own title is not a "?????? c-m" label
        // that could be cut after its sixth character.
        if (IsRankTest(level)) return;
        Write(g, FONT_IFC, kWhite, heading, gGameWidth / 2 - TextWidth(FONT_IFC, heading) / 2 + 2, 15);
        return;
    }

    if (!IsRankTest(level))
        Write(g, FONT_RANKDLGHEAD, kWhite, heading, gGameWidth / 2 - TextWidth(FONT_RANKDLGHEAD, heading) / 2, y);

    const bool intro = level == kCampaignIntroLevel;
    Font* font = intro ? FONT_IFC_MED : FONT_IFC;
    if (!font) return;
    const int quote = mStartQuoteIndex >= 0 && mStartQuoteIndex < gQuoteCount ? mStartQuoteIndex : 0;
    const std::string& text = intro ? Localization::GetString(kCampaignIntroText) : gQuoteTable[quote].mText;
    const Rect box(x + 29, y + 25, Width(IMAGE_LOADING_SCREEN) - 29, Height(IMAGE_LOADING_SCREEN) - 75);
    g->SetFont(font);
    g->SetColor(Color(245, 250, 159));
    const int height = g->MeasureWrappedText(box.mWidth, text);
    int textY = box.mY;
    if (height < 40) {
        textY = box.mY + (box.mHeight - height) / 2;
        g->DrawTaggedText(text, gGameWidth / 2, textY, -1, 0, true, 0, -1, -1);
    } else {
        g->DrawWrappedText(box, text);
    }

    const std::string& attribution = gQuoteTable[quote].mAttribution;
    if (intro || attribution.empty()) return;
    const int attributionY = textY + height + 35;
    g->SetColor(Color(255, 168, 0));
    g->DrawTaggedText(attribution, gGameHeight + 100, attributionY, -1, 1, true, 0, -1, -1);
    g->SetColor(Color(255, 254, 102));
    g->FillRect(x - 245 + Width(IMAGE_LOADING_SCREEN) / 2, attributionY - 23, 490, 1);
}

}  // namespace Lumo
