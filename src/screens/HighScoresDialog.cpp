#include "screens/HighScoresDialog.h"

#include "base/CommonUtils.h"
#include "board/Board.h"
#include "catalogue/ResourceIds.h"
#include "game/DrawUtils.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "screens/HighScores.h"
#include "screens/Menu.h"
#include "widgets/DialogButton.h"

#include <cstring>

namespace Lumo {

namespace {

constexpr int kMaxEntryWidth = 530;
const Color kRowColour(30, 40, 40);
const Color kPlayerColour(255, 0, 0);

int TextWidth(Font* font, const std::string& text) { return font ? font->TextWidth(text) : 0; }

// A player's row: the rank's full name, or its short one where the full one makes it too wide.
// A rank the table does not know (the file is read as it is) leaves the name alone.
std::string PlayerEntry(const TopTenRow& row)
{
    if (row.rankIndex < 0 || row.rankIndex > kTopRank) return row.name;
    const std::string full = FormatString("%s %s", gRankNames[row.rankIndex], row.name);
    if (TextWidth(FONT_HIGH_SCORES, full) <= kMaxEntryWidth) return full;
    return FormatString("%s %s", gRankNamesShort[row.rankIndex], row.name);
}

// A captain index past the defaults (the file is read as it is) shows no name, only the score.
std::string DefaultEntry(const TopTenRow& row)
{
    if (row.defaultIndex < 0 || row.defaultIndex >= kTopTenCount) return "";
    const std::string& name = gTopTenDefaults[row.defaultIndex].name;
    if (TextWidth(FONT_HIGH_SCORES, name) > kMaxEntryWidth) DebugPrintf("FAMOUS CAPTAIN's NAME IS TOO LONG\n");
    return name;
}

}  // namespace

HighScoresDialog::HighScoresDialog(Board* board, Menu* menu)
    : OutcomeDialog(board, {IMAGE_SCORES_BACK, Localization::GetString(90), Insets{-10, 24, 23, 0}, 30,
                            FONT_DIALOGHEADER, Color(0, 255, 0), Color(255, 255, 25), {1, 89}, Color(255, 0, 0)}),
      mMenu(menu)
{
}

void HighScoresDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    PlaceButton(mButtons[0], x + 711, y + 548, 201);
}

void HighScoresDialog::OnButtonReleased(int id)
{
    Dialog::OnButtonReleased(id);
    if (id == kOkButton) {
        gGameApp->CloseDialogObject(this);
        if (mMenu) mMenu->RegainFocus();
        if (mBoard) LeaveBoardForMenu();
    } else if (id == kResetButton) {
        gGameApp->ShowDialog(kResetQuestion, true, Localization::GetString(91), Localization::GetString(92), "",
                             BUTTONS_YES_NO);
        gGameApp->mDialogAnswer = -1;
        mResetPending = true;
    }
    if (mBoard) mBoard->mMissionWon = false;
}

void HighScoresDialog::Update()
{
    // Yes deletes the file and resets every table; the file comes back with the next save.
    // The answer stays until another question, so the pending flag goes with the first look:
    // the reset happens once instead of on every update while the answer is still Yes, so a
    // save made while the dialog stays open is not deleted again.
    if (!mResetPending) return;
    const int answer = gGameApp->mDialogAnswer;
    if (answer != 0 && answer != 1) return;
    mResetPending = false;
    if (answer != 1) return;
    DeleteHighScores();
    ResetTables();
}

void HighScoresDialog::Draw(Graphics* g)
{
    Dialog::Draw(g);
    g->DrawImage(IMAGE_OLD_DOCUMENT, 20, 52);
    g->SetFont(FONT_HIGH_SCORES);
    const char* player = gGameApp->mProfile ? gGameApp->mProfile->mName : "";
    for (int i = 0; i < kTopTenCount; ++i) {
        const TopTenRow& row = gHighScoreBlock.topTen[i];
        const int y = i * 43 + 120;
        // Default rows too: their name field may still hold an older player's name.
        g->SetColor(std::strcmp(row.name, player) == 0 ? kPlayerColour : kRowColour);
        g->DrawString(FormatString("%d.", i + 1), i + 1 < 10 ? 140 : 126, y);
        g->DrawString(row.defaultIndex == kPlayerTopTenRow ? PlayerEntry(row) : DefaultEntry(row), 225, y);
        DrawStringJustified(g, FormatString("%d", row.score), 816, y, kJustifyRight);
    }
}

}  // namespace Lumo
