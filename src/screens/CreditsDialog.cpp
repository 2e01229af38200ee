/*
 * Shows the short credits as a modal dialog with a single OK button. The dialog owns the button:
 * it adds it on attach and removes it on detach. Resize places the button, and subclasses move it
 * through PlaceOkButton. Pressing OK plays applause, closes the dialog through the app and, when a
 * menu was given, gives focus back to it.
 */
#include "screens/CreditsDialog.h"

#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "screens/Menu.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

CreditsDialog::CreditsDialog(Board* board, Menu* menu)
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_BUTTON_NORMAL, kDialogId, true, "", "", "", BUTTONS_NONE),
      mOkButton(new DialogButton(IMAGE_BUTTON_NORMAL, kOkButtonId, this)),
      mBoard(board),
      mMenu(menu)
{
    // The content insets and the header spacing set where the text block sits inside the dialog
    // art.
    mContentInsets = Insets{-10, 44, 23, 20};
    mSpaceAfterHeader = 30;
    SetButtonFont(FONT_BUTTON);
    SetLinesFont(FONT_DIALOGTEXT);
    SetHeaderFont(FONT_DIALOGHEADER);
    SetColor(COLOR_HEADER, Color(255, 246, 109));
    SetColor(COLOR_LINES, Color(0, 57, 20));
    mOkButton->mLabel = Localization::GetString(1);
    mOkButton->SetFont(FONT_BUTTON);
    mOkButton->SetColor(ButtonWidget::COLOR_LABEL, Color(255, 255, 255));
    mOkButton->SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(255, 0, 0));
}

CreditsDialog::~CreditsDialog() { delete mOkButton; }

void CreditsDialog::OnAttached(WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    manager->AddWidget(mOkButton);
}

void CreditsDialog::OnDetached(WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    manager->RemoveWidget(mOkButton);
}

void CreditsDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    PlaceOkButton(x + 297, y + 290, 102);
}

void CreditsDialog::PlaceOkButton(int x, int y, int width)
{
    // A missing button image gives the button zero height.
    mOkButton->Resize(x, y, width, IMAGE_BUTTON_NORMAL ? IMAGE_BUTTON_NORMAL->GetHeight() : 0);
}

void CreditsDialog::OnButtonReleased(int id)
{
    // The base handler runs for every id; only the OK id goes on to close.
    Dialog::OnButtonReleased(id);
    if (id != kOkButtonId) return;
    gGameApp->PlaySoundPanned(APPLAUSE_SND, 0.0f, 1.0f, false);
    // The menu regains focus only after the dialog is closed, and only when one was passed in.
    gGameApp->CloseDialogObject(this);
    if (mMenu) mMenu->RegainFocus();
}

void CreditsDialog::DrawLogos(Graphics* g)
{
    // The logos are drawn through DrawLogos so that the longer credits can draw them too.
    g->DrawImage(IMAGE_LOGO_KELDRA_SMALL, 165, 78);
    g->DrawImage(IMAGE_LOGO_QV_SMALL, 445, 68);
}

void CreditsDialog::Draw(Graphics* g)
{
    Dialog::Draw(g);
    DrawLogos(g);
    g->DrawImage(IMAGE_COPYRIGHT, 144, 28);
    g->SetColor(Color(255, 250, 153));
    g->SetFont(FONT_CREDITS_COOL);
    g->DrawString(Localization::GetString(7), 133, 240);
    g->DrawString(Localization::GetString(8), 415, 240);
}

}  // namespace Lumo
