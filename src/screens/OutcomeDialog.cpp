/*
 * Gives the outcome dialogs their shared construction. The base Dialog is made without buttons,
 * the look is applied, and two owned buttons with ids 1 and 2 are made with white labels and a
 * pressed face when disabled. The buttons join and leave the widget manager together with the
 * dialog and are deleted with it. Subclasses place them with PlaceButton and return from the board
 * through LeaveBoardForMenu.
 */
#include "screens/OutcomeDialog.h"

#include "board/Board.h"
#include "catalogue/ResourceIds.h"
#include "game/DrawUtils.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "graphics/Image.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

OutcomeDialog::OutcomeDialog(Board* board, const OutcomeDialogLook& look)
    : Dialog(look.background, IMAGE_BUTTON_NORMAL, kDialogId, true, look.header, "", "", BUTTONS_NONE), mBoard(board)
{
    mContentInsets = look.contentInsets;
    mSpaceAfterHeader = look.spaceAfterHeader;
    SetLinesFont(FONT_DIALOGTEXT);
    SetHeaderFont(look.headerFont);
    SetColor(COLOR_HEADER, look.headerColour);
    SetColor(COLOR_LINES, look.linesColour);
    for (int i = 0; i < 2; ++i) {
        auto* button = new DialogButton(IMAGE_BUTTON_NORMAL, kFirstButton + i, this);
        button->mLabel = Localization::GetString(look.buttonLabels[i]);
        button->SetFont(FONT_BUTTON);
        button->SetColor(ButtonWidget::COLOR_LABEL, Color(255, 255, 255));
        button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, look.buttonHover);
        button->mButtonImage = IMAGE_BUTTON_NORMAL;
        // A disabled button shows the down image.
        button->mDisabledImage = IMAGE_BUTTON_DOWN;
        mButtons[i] = button;
    }
}

OutcomeDialog::~OutcomeDialog()
{
    for (DialogButton* button : mButtons) delete button;
}

void OutcomeDialog::OnAttached(WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    for (DialogButton* button : mButtons) manager->AddWidget(button);
}

void OutcomeDialog::OnDetached(WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    for (DialogButton* button : mButtons) manager->RemoveWidget(button);
}

void OutcomeDialog::PlaceButton(DialogButton* button, int x, int y, int width)
{
    // With no button image the height is 0.
    button->Resize(x, y, width, IMAGE_BUTTON_NORMAL ? IMAGE_BUTTON_NORMAL->mHeight : 0);
}

void OutcomeDialog::LeaveBoardForMenu()
{
    // A board is required here, because mBoard is used without a null check.
    mBoard->SetDialogWindowActive(false);
    mBoard->SetOnlyAnimsRunAsDialogActive(false);
    // A value of 0 means no dialog start was recorded, and the clock is left alone.
    const auto dialogStart = unsigned(mBoard->GetAbsTimeOfDialogStart());
    if (dialogStart != 0)
        mBoard->SetGameStartTime(mBoard->GetGameStartTime() + GetTickDelta(dialogStart, mBoard->ReadTimer()));
    // Cleared so that the same open span is never added twice.
    mBoard->SetAbsTimeOfDialogStart(0);
    gGameApp->QuitToMenu();
}

}  // namespace Lumo
