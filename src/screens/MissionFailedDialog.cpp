/*
 * Builds the failure dialog on the shared outcome box. It places the two buttons side by side near
 * the bottom right and draws up to three centred cause lines under the header. Both buttons save
 * the profile. OK sends the game back to the menu to replay the mission, and the menu button runs
 * the shared way back from the board.
 */
#include "screens/MissionFailedDialog.h"

#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Lumo {

// A null cause becomes an empty string, so Draw can skip it with empty() and no string is ever
// built from a null pointer.
MissionFailedDialog::MissionFailedDialog(Board* board, const char* cause1, const char* cause2, const char* title)
    : OutcomeDialog(board, {IMAGE_DIALOG_BOX, Localization::GetString(131), Insets{-10, 44, 23, 20}, 80,
                            FONT_DIALOGHEADER, Color(255, 246, 109), Color(135, 198, 241), {132, 133}, Color(255, 0, 0)}),
      mCauseLine1(cause1 ? cause1 : ""),
      mCauseLine2(cause2 ? cause2 : ""),
      mCauseTitle(title ? title : "")
{
}

void MissionFailedDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    // Both buttons are 101 wide and start 104 apart, which leaves a 3-pixel gap between them.
    PlaceButton(mButtons[0], x + 662, y + 219, 101);
    PlaceButton(mButtons[1], x + 766, y + 219, 101);
}

void MissionFailedDialog::OnButtonReleased(int id)
{
    Dialog::OnButtonReleased(id);
    gGameApp->mProfile->Save();
    if (id == kMenuButton) {
        // The dialog is closed before LeaveBoardForMenu, which restarts the board and quits to the
        // menu.
        gGameApp->CloseDialogObject(this);
        LeaveBoardForMenu();
    } else if (id == kOkButton) {
        // The menu starts the mission again: a failure leaves the profile's level as it was.
        gGameApp->ReturnToMenu();
        gGameApp->CloseDialogObject(this);
    }
}

void MissionFailedDialog::Draw(Graphics* g)
{
    Dialog::Draw(g);
    g->SetFont(FONT_HIGH_SCORES);
    g->SetColor(Color(135, 198, 241));
    // A title pushes the cause lines down.
    const int shift = mCauseTitle.empty() ? 0 : 15;
    const std::pair<const std::string*, int> lines[] = {
        {&mCauseTitle, 123}, {&mCauseLine1, 142 + shift}, {&mCauseLine2, 179 + shift}};
    for (const auto& [text, y] : lines) {
        if (text->empty()) continue;
        const int width = FONT_HIGH_SCORES ? FONT_HIGH_SCORES->TextWidth(*text) : 0;
        // The x is taken from the dialog's own width, so each line is centred in the box. Without
        // the font the width counts as 0 and the text starts at the middle.
        g->DrawString(*text, (mWidth - width) / 2, y);
    }
}

}  // namespace Lumo
