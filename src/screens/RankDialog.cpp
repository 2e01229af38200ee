#include "screens/RankDialog.h"

#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "base/Saturating.h"
#include "board/Board.h"
#include "board/MissionTable.h"
#include "catalogue/ResourceIds.h"
#include "game/DrawUtils.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/Clock.h"
#include "screens/HighScores.h"
#include "shell/ErrorLog.h"

#include <span>

namespace Lumo {

namespace {

// Only the first kPraiseChoices phrases of a list are ever picked.
constexpr int kPraiseChoices = 19;

const char* const kEnglishPraise[] = {
    "Great job,",
    "Nice work,",
    "Well done,",
    "Not bad,",
    "You did well,",
    "Bravo,",
    "Way to go,Good,",
    "You're doing great,",
    "Nicely done,",
    "Nice shooting,",
    "Excellent,",
    "That was fast,",
    "That went well,",
    "Take a break,",
    "Good work,",
    "Great targeting,",
    "You did your best,",
    "Outstanding,",
    "That was amazing,",
};
const char* const kGermanPraise[] = {
    " Gute Arbeit,",
    " Toller Job,",
    " Gut gemacht,",
    " Nicht schlecht,",
    " Toll,",
    " Bravo,",
    " Gut,",
    " Du machst dich gut,",
    " Sch?n gemacht,",
    " Gut geschossen,",
    " Exzellent,",
    " Das war schnell,",
    " Das lief gut,",
    " Mach mal eine Pause,",
    " Gute Arbeit,",
    " Gut gezielt,",
    " Du hast dein Bestes gegeben,",
    " Herausragend,",
    " Brillant,",
    " OK,",
};
const char* const kPortuguesePraise[] = {
    "Bom trabalho,",
    "Belo trabalho,",
    "Muito bem,",
    "Nada mal,",
    "Mandou bem,",
    "Bravo,",
    "Isso mesmo,",
    "Continue assim,",
    "Bem feito,",
    "Belo tiro,",
    "Excelente,",
    "Foi rapido,",
    "Correu bem,",
    "Descanse um pouco,",
    "Otimo trabalho,",
    "Boa pontaria,",
    "Deu o seu melhor,",
    "Fantastico,",
    "Foi incrivel,",
    "Parabens,",
};
// The pick is rand() % 19, so no phrase past the 19th is ever shown: the Polish list holds
// 20 like the Russian and Portuguese ones, as a longer one would only add phrases no player
// ever sees.
const char* const kPolishPraise[] = {
    "Dobra robota,",
    "Niezla robota,",
    "Dobrze zrobione,",
    "Niezle,",
    "Dobrze ci poszlo,",
    "Brawo,",
    "Tak trzymaj,",
    "Swietnie ci idzie,",
    "Ladnie zrobione,",
    "Dobry strzal,",
    "Doskonale,",
    "To bylo szybkie,",
    "Poszlo gladko,",
    "Odpocznij chwile,",
    "Dobra praca,",
    "Celne strzaly,",
    "Dales z siebie wszystko,",
    "Znakomicie,",
    "To bylo niesamowite,",
    "Gratulacje,",
};
// Windows-1251.
const char* const kRussianPraise[] = {
    "\xCE\xF2\xEB\xE8\xF7\xED\xEE,",
    "\xC2\xE5\xEB\xE8\xEA\xEE\xEB\xE5\xEF\xED\xEE,",
    "\xC2\xEE\xF2 \xFD\xF2\xEE \xEF\xEE\xEF\xE0\xE4\xE0\xED\xE8\xFF,",
    "\xC2\xFB \xE4\xE5\xEB\xE0\xE5\xF2\xE5 \xF3\xF1\xEF\xE5\xF5\xE8,",
    "\xC2\xFB \xEC\xEE\xEB\xEE\xE4\xE5\xF6,",
    "\xC7\xE0\xEC\xE5\xF7\xE0\xF2\xE5\xEB\xFC\xED\xEE,",
    "\xD5\xEE\xF0\xEE\xF8\xEE,",
    "\xCE\xF2\xEB\xE8\xF7\xED\xE0\xFF \xF1\xF2\xF0\xE5\xEB\xFC\xE1\xE0,",
    "\xCF\xF0\xE5\xE2\xEE\xF1\xF5\xEE\xE4\xED\xEE,",
    "\xCE\xF7\xE5\xED\xFC \xF5\xEE\xF0\xEE\xF8\xEE,",
    "\xCE\xF2\xEB\xE8\xF7\xED\xFB\xE9 \xE4\xE5\xED\xFC,",
    "\xC2\xFB \xEC\xEE\xE6\xE5\xF2\xE5 \xEE\xF2\xE4\xEE\xF5\xED\xF3\xF2\xFC,",
    "\xD3\xE4\xE0\xF7\xED\xE0\xFF \xEC\xE8\xF1\xF1\xE8\xFF,",
    "\xCC\xFB \xE2\xE0\xEC\xE8 \xE3\xEE\xF0\xE4\xE8\xEC\xF1\xFF,",
    "\xC2\xFB \xE1\xFB\xEB\xE8 \xEB\xF3\xF7\xF8\xE8\xEC,",
    "\xCF\xF0\xE8\xE2\xE5\xF2\xF1\xF2\xE2\xF3\xFE,",
    "\xC2\xEE\xEB\xFC\xED\xEE,",
    "\xD5\xEE\xF0\xEE\xF8\xEE \xEE\xF2\xF1\xF2\xF0\xE5\xEB\xFF\xEB\xE8\xF1\xFC,",
    "\xC2\xFB - \xEB\xF3\xF7\xF8\xE8\xE9,",
    "\xD1\xF2\xE0\xE2\xEB\xFE \xE2\xE0\xF1 \xE2 \xEF\xF0\xE8\xEC\xE5\xF0,",
};

// Language codes of the build.
constexpr int kCodeEnglish = 0;
constexpr int kCodePortuguese = 1;
constexpr int kCodePolish = 2;
constexpr int kCodeRussian = 3;
constexpr int kCodeGerman = 99;

// Rank insignia and shoulder boards by rank; the catalogue fills the globals when the game's
// group is bound.
Image** const kInsignia[kTopRank + 1] = {
    nullptr,          &IMAGE_O_1_ENSIGN,  &IMAGE_O_2_LIEUT_JR, &IMAGE_O_3_LIEUT,
    &IMAGE_O_4_LIEUT_COM, &IMAGE_O_5_COM, &IMAGE_O_6_CAPTAIN, &IMAGE_O_7_READ_LH,
    &IMAGE_O_8_READ_UH, &IMAGE_O_9_VICE_ADM, &IMAGE_O_10_ADM, &IMAGE_O_11_FLEET_ADM,
};
Image** const kShoulderBoards[kTopRank] = {
    &IMAGE_POGON0, &IMAGE_POGON1, &IMAGE_POGON2, &IMAGE_POGON3, &IMAGE_POGON4, &IMAGE_POGON5,
    &IMAGE_POGON6, &IMAGE_POGON7, &IMAGE_POGON8, &IMAGE_POGON9, &IMAGE_POGON10,
};

constexpr int kCertificateX = 475;
constexpr int kInsigniaY = 308;
constexpr int kLeftColumn = 295;
constexpr int kRightColumn = 652;
constexpr int kColumnTop = 115;
constexpr int kValueDrop = 24;
constexpr int kRecordStep = 53;
constexpr int kHolderDrop = 42;
constexpr int kTotalStep = 73;
constexpr int kCountStep = 21;
constexpr int kScoreGoal = 2;

const Color kLabelColour(255, 246, 109);
const Color kValueColour(255, 132, 0);

int WidthOf(Image* image) { return image ? image->mWidth : 0; }
int HeightOf(Image* image) { return image ? image->mHeight : 0; }
int TextWidth(Font* font, const std::string& text) { return font ? font->TextWidth(text) : 0; }

PlayerProfile& Profile() { return *gGameApp->mProfile; }

// A level out of the career has no record: nothing held, no time.
const LevelRecordRow& LevelRecord(int level)
{
    static const LevelRecordRow none{.bestTimeSec = kNoBestTime};
    return level >= 0 && level < kLevelRecordCount ? gHighScoreBlock.levels[level] : none;
}

void DrawLabel(Graphics* g, const std::string& text, int x, int y)
{
    g->SetColor(kLabelColour);
    g->SetFont(FONT_DIALOGTEXT);
    DrawStringJustified(g, text, x, y, kJustifyCenter);
}

void DrawValue(Graphics* g, int value, int x, int y)
{
    g->SetColor(kValueColour);
    g->SetFont(FONT_IFC);
    DrawNumber(g, value, x, y, kJustifyCenter, 0);
}

void DrawTimeValue(Graphics* g, int seconds, int x, int y)
{
    g->SetColor(kValueColour);
    g->SetFont(FONT_IFC);
    DrawTime(g, seconds, x, y, kJustifyCenter);
}

// Who holds a record, in the language's manner.
std::string Holder(const char* name)
{
    if (gLanguageCode == kCodeEnglish) return std::string("by  ") + name;
    if (gLanguageCode == kCodeGerman) return std::string("von  ") + name;
    return name;
}

// A count after its label, the pair centred on the right column; the offsets fit each
// language's label.
void DrawCount(Graphics* g, const std::string& label, int count, int y, int dx)
{
    const int countWidth = TextWidth(FONT_DIALOGHEADER, FormatString("%d", count));
    const int labelWidth = TextWidth(FONT_DIALOGHEADER, label);
    DrawLabel(g, label, kRightColumn - countWidth / 2, y);
    const bool raised = gLanguageCode == kCodeEnglish || gLanguageCode == kCodeRussian || gLanguageCode == kCodeGerman;
    DrawValue(g, count, kRightColumn + labelWidth / 2 + dx, y + 3 + (raised ? -2 : 0));
}

int ByLanguage(int english, int russian, int german)
{
    switch (gLanguageCode) {
    case kCodeEnglish: return english;
    case kCodeRussian: return russian;
    case kCodeGerman: return german;
    default: return 0;
    }
}

}  // namespace

const char* RankDialog::PraisePhrase(int index)
{
    std::span<const char* const> list = kEnglishPraise;
    switch (gLanguageCode) {
    case kCodeRussian: list = kRussianPraise; break;
    case kCodePolish: list = kPolishPraise; break;
    case kCodePortuguese: list = kPortuguesePraise; break;
    case kCodeGerman: list = kGermanPraise; break;
    default: break;
    }
    return list[size_t(index)];
}

RankDialog::RankDialog(Board* board)
    : OutcomeDialog(board, {IMAGE_PROMOTION_DIALOG_BACK, "", Insets{-10, 45, 23, 20}, 30, FONT_RANKHEADER,
                            Color(255, 246, 109), Color(0, 57, 20), {133, 157}, Color(0, 255, 0)}),
      mLevel(board->mLevel),
      mOpenedAt(plat::TickMs())
{
    PlayerProfile& profile = Profile();
    mGameComplete = mLevel == kLastCareerLevel;
    // Each campaign ends in a rank test; the last one has two.
    mPromotion = (mLevel + 1) % 12 == 0 || mLevel == 118 || mLevel == 120;
    if (mPromotion) profile.mRank = mGameComplete ? kTopRank : mLevel / 12 + 1;
    profile.Save();

    // The rows of the ship-type kill table are not marked here: a row holds only its sunk
    // count and its type's row, so there is no further field to set, and the next mission's
    // board starts the counts again from zero when it is built.

    // The board has added this level's score: the bonus comes from the total before it.
    // The level's record was kept by the board when it changed (UpdateLevelRecord), its best
    // time against the level's own time: the career's accumulated play seconds, which grow
    // with every mission, would put a career's total in the level's row as its time.
    const int64_t before = int64_t(profile.mTotalScore) - board->mShownScore;
    if (before > 0) {
        mScoreBonus = int((before / 100) * 10.0 / 12.0);
        profile.mTotalScore = SaturatingAdd(profile.mTotalScore, mScoreBonus);
        profile.Save();
    }
}

void RankDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    PlaceButton(mButtons[0], x + 33, y + 552, 114);
    PlaceButton(mButtons[1], x + 800, y + 552, 114);
}

void RankDialog::OnButtonReleased(int id)
{
    Dialog::OnButtonReleased(id);
    if (id == kMenuButton) {
        gGameApp->CloseDialogObject(this);
        LeaveBoardForMenu();
    } else if (id == kContinueButton) {
        // The menu starts the next mission by itself; after the last there is none.
        if (mGameComplete) gGameApp->QuitToMenu();
        else gGameApp->ReturnToMenu();
        gGameApp->CloseDialogObject(this);
    }
    mBoard->mMissionWon = false;
}

void RankDialog::Draw(Graphics* g)
{
    Dialog::Draw(g);
    if (mPromotion) DrawCertificate(g);
    else DrawResults(g);
}

void RankDialog::DrawCertificate(Graphics* g)
{
    const PlayerProfile& profile = Profile();
    g->DrawImage(IMAGE_CERT_OF_APT, 150, 86);
    g->SetColor(Color(34, 34, 34));
    g->SetFont(FONT_RANKHEADER);
    DrawStringJustified(g, profile.mName, kCertificateX, 427, kJustifyCenter);
    DrawStringJustified(g, gRankNames[profile.mRank], kCertificateX, 480, kJustifyCenter);

    Image* insignia = kInsignia[profile.mRank] ? *kInsignia[profile.mRank] : nullptr;
    const int x = kCertificateX - WidthOf(insignia) / 2;
    g->DrawImage(insignia, x, kInsigniaY - HeightOf(insignia) / 2);
    g->DrawImage(IMAGE_LEFT_WING, x - WidthOf(IMAGE_LEFT_WING), kInsigniaY - HeightOf(IMAGE_LEFT_WING) / 2);
    g->DrawImage(IMAGE_RIGHT_WING, x + WidthOf(insignia), kInsigniaY - HeightOf(IMAGE_RIGHT_WING) / 2);
}

void RankDialog::DrawResults(Graphics* g)
{
    const PlayerProfile& profile = Profile();
    g->DrawImage(IMAGE_RANK_DIALOG_BACK, 0, 0);
    for (int rank = 1; rank <= profile.mRank; ++rank) g->DrawImage(*kShoulderBoards[rank - 1], rank * 81 - 45, 305);

    if (mPraiseIndex < 0) mPraiseIndex = gCRand.Next() % kPraiseChoices;
    g->SetColor(kLabelColour);
    g->SetFont(FONT_DIALOGHEADER);
    DrawStringJustified(g,
                        FormatString("%s %s %s!", PraisePhrase(mPraiseIndex), gRankNamesShort[profile.mRank],
                                     profile.mName),
                        467, 64, kJustifyCenter);

    const bool scoreGoal = mLevel >= 0 && mLevel < kMissionRows && gMissionTable[mLevel].mGoalKind == kScoreGoal;
    DrawScoreColumn(g, scoreGoal);
    DrawTimeColumn(g, scoreGoal);
}

void RankDialog::DrawScoreColumn(Graphics* g, bool scoreGoal)
{
    const LevelRecordRow& record = LevelRecord(mLevel);
    int y = kColumnTop;
    DrawLabel(g, Localization::GetString(160), kLeftColumn, y);
    DrawValue(g, mBoard->mShownScore, kLeftColumn, y + kValueDrop);
    // A mission won by reaching a score shows no top score.
    if (!scoreGoal) {
        y += kRecordStep;
        DrawLabel(g, Localization::GetString(161), kLeftColumn - (gLanguageCode == kCodePortuguese ? 12 : 0), y);
        DrawValue(g, record.bestScore, kLeftColumn, y + kValueDrop);
        DrawLabel(g, Holder(record.scoreName), kLeftColumn, y + kHolderDrop);
    }
    y += kTotalStep;
    DrawLabel(g, Localization::GetString(162), kLeftColumn, y);
    DrawValue(g, Profile().mTotalScore, kLeftColumn, y + kValueDrop);
}

void RankDialog::DrawTimeColumn(Graphics* g, bool scoreGoal)
{
    const LevelRecordRow& record = LevelRecord(mLevel);
    int y = kColumnTop;
    DrawLabel(g, Localization::GetString(163), kRightColumn, y);
    DrawTimeValue(g, int(mBoard->mLevelTime / 1000), kRightColumn, y + kValueDrop);
    y += kRecordStep;
    DrawLabel(g, Localization::GetString(164), kRightColumn, y);
    DrawTimeValue(g, record.bestTimeSec, kRightColumn, y + kValueDrop);
    DrawLabel(g, Holder(record.timeName), kRightColumn, y + kHolderDrop);
    y += kTotalStep;
    DrawCount(g, Localization::GetString(165), mBoard->mNumShipsHit, y, ByLanguage(-37, -26, -13));
    if (!scoreGoal)
        DrawCount(g, Localization::GetString(166), mBoard->mNumshipsInjured, y + kCountStep, ByLanguage(21, 0, 9));
}

}  // namespace Lumo
