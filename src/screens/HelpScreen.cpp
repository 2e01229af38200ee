/*
 * The help page owns its start button and its checkbox: the constructor creates both and the
 * destructor deletes them. OnAttached adds them to the widget manager after the dialog itself, and
 * OnDetached removes them again. Resize puts them at fixed offsets from the dialog's corner, and
 * Draw lays the help picture over the dialog face. Pressing start writes the profile only when the
 * box is unticked, closes the dialog, and then has the menu start the game.
 */
#include "screens/HelpScreen.h"

#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "screens/Menu.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// Where the picture stands: between the checkbox row and the start button.
const Rect kPictureArea(40, 100, 680, 400);

// Zero when the button image is not loaded, so Resize never reads a null image.
int ButtonHeight() { return IMAGE_BUTTON_NORMAL ? IMAGE_BUTTON_NORMAL->GetHeight() : 0; }

}  // namespace

HelpScreen::HelpScreen(Menu* menu)
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_BUTTON_NORMAL, kDialogId, true, Localization::GetString(181), "", "",
             BUTTONS_NONE),
      mStartButton(new DialogButton(IMAGE_BUTTON_NORMAL, kStartButtonId, this)),
      mMenu(menu),
      mShowHelpCheckbox(new Checkbox(IMAGE_CHECKBOX, nullptr, kShowHelpCheckboxId, this))
{
    mContentInsets = Insets{-10, 44, 23, 20};
    mSpaceAfterHeader = 30;
    SetLinesFont(FONT_DIALOGTEXT);
    SetHeaderFont(FONT_DIALOGHEADER);
    SetColor(COLOR_HEADER, Color(255, 246, 109));
    mStartButton->mLabel = Localization::GetString(126);
    mStartButton->SetFont(FONT_BUTTON);
    mStartButton->SetColor(ButtonWidget::COLOR_LABEL, Color(255, 255, 255));
    mStartButton->SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(255, 0, 0));
}

HelpScreen::~HelpScreen()
{
    delete mStartButton;
    delete mShowHelpCheckbox;
}

void HelpScreen::OnAttached(WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    manager->AddWidget(mStartButton);
    // The checkbox image holds both states side by side, unchecked on the left and checked on the
    // right. A 60-wide image gives two 30-wide rects, at x 0 and at x 30.
    const int half = IMAGE_CHECKBOX ? IMAGE_CHECKBOX->GetWidth() / 2 : 0;
    const int height = IMAGE_CHECKBOX ? IMAGE_CHECKBOX->GetHeight() : 0;
    mShowHelpCheckbox->mUncheckedRect = Rect(0, 0, half, height);
    mShowHelpCheckbox->mCheckedRect = Rect(half, 0, half, height);
    // The box starts ticked on every attach, whatever the profile holds.
    mShowHelpCheckbox->SetChecked(true, false);
    manager->AddWidget(mShowHelpCheckbox);
}

void HelpScreen::OnDetached(WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    manager->RemoveWidget(mStartButton);
    manager->RemoveWidget(mShowHelpCheckbox);
}

void HelpScreen::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    // The offsets are fixed for the kWidth by kHeight layout, and they do not follow the width
    // passed in.
    mStartButton->Resize(x + 522, y + 510, 202, ButtonHeight());
    if (IMAGE_CHECKBOX)
        mShowHelpCheckbox->Resize(x + 473, y + 56, IMAGE_CHECKBOX->GetWidth() / 2, IMAGE_CHECKBOX->GetHeight());
}

void HelpScreen::Draw(Graphics* g)
{
    Dialog::Draw(g);
    // The whole image is scaled into kPictureArea.
    if (IMAGE_HELP_SCREEN) g->DrawImage(IMAGE_HELP_SCREEN, kPictureArea, Rect(0, 0, IMAGE_HELP_SCREEN->GetWidth(), IMAGE_HELP_SCREEN->GetHeight()));
}

void HelpScreen::MouseMove(int, int)
{
    // The menu is redrawn only when something over it changes, so a move over this page marks it
    // dirty.
    if (mMenu) mMenu->MarkDirty();
}

void HelpScreen::OnCheckboxToggled(int, bool)
{
    gGameApp->PlaySoundPanned(CHECKBOX_SND, 0.0f, 1.0f, false);
    MarkDirty();
}

void HelpScreen::OnButtonReleased(int id)
{
    Dialog::OnButtonReleased(id);
    if (id != kStartButtonId) return;
    // A ticked box leaves the profile untouched, and it never sets the flag back to true.
    if (!mShowHelpCheckbox->IsChecked()) {
        gGameApp->mProfile->mShowHelp = false;
        gGameApp->mProfile->Save();
    }
    // The menu pointer is read before the dialog closes, so no member is read after
    // CloseDialogObject.
    Menu* menu = mMenu;
    gGameApp->CloseDialogObject(this);
    if (menu) menu->StartGameFromHelp();
}

}  // namespace Lumo
