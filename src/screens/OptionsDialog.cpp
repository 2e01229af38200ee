/*
 * Builds the options dialog, hangs its own sliders, buttons and checkbox on the widget manager
 * beside itself, and lays them out from image sizes. Slider moves take effect at once. The
 * full-screen box only records a choice, which is applied when OK or Menu is pressed; while
 * windowed mode is refused, the box will not stay unchecked. The owner shapes the dialog: over a
 * board it gains a Menu button, and closing it resumes the board. When it is detached from the
 * current menu, it shows and enables the menu's two boxes again.
 */
#include "screens/OptionsDialog.h"

#include "base/CommonUtils.h"
#include "board/Board.h"
#include "catalogue/ResourceIds.h"
#include "game/DrawUtils.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/DebugLog.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/WelcomePlayerBox.h"
#include "shell/ErrorLog.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"
#include "widgets/Slider.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

constexpr int kHeaderText = 17;
constexpr int kOkText = 1;
constexpr int kMenuText = 133;
constexpr int kMusicText = 135;
constexpr int kEffectsText = 136;
// Four lines in place of the sliders when there is no sound.
constexpr int kNoSoundTexts[4] = {137, 138, 139, 140};
// Offsets from the effects slider's top for the four lines, from 100 above it to 10 below.
constexpr int kNoSoundOffsets[4] = {-100, -70, -30, 10};
constexpr int kFullScreenText = 142;
constexpr int kErrorHeaderText = 39;
constexpr int kFullScreenOnlyText = 145;

const Color kWhite(255, 255, 255);

// A missing image counts as zero-sized, so layout still runs without it.
int WidthOf(Image* image) { return image ? image->GetWidth() : 0; }
int HeightOf(Image* image) { return image ? image->GetHeight() : 0; }

// Centred pan at full volume.
void PlaySound(int sound) { gGameApp->PlaySoundPanned(sound, 0.0f, 1.0f, false); }

DialogButton* MakeButton(int id, int text, ButtonListener* listener)
{
    // The dialog owns each button it makes here and deletes it in its destructor.
    auto* button = new DialogButton(IMAGE_BUTTON_NORMAL, id, listener);
    button->mLabel = Localization::GetString(text);
    button->SetFont(FONT_BUTTON);
    button->SetColor(ButtonWidget::COLOR_LABEL, kWhite);
    button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(255, 0, 0));
    return button;
}

}  // namespace

// The base dialog gets no buttons of its own. OK and Menu are separate widgets that OnAttached
// adds.
OptionsDialog::OptionsDialog(Board* board, Menu* menu)
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_BUTTON_NORMAL, kDialogId, true, Localization::GetString(kHeaderText), "", "",
             BUTTONS_NONE),
      mMusicSlider(new Slider(IMAGE_SLIDER_TRACK, IMAGE_SLIDER_THUMB, kMusicSlider, this)),
      mEffectsSlider(new Slider(IMAGE_SLIDER_TRACK, IMAGE_SLIDER_THUMB, kEffectsSlider, this)),
      mMenuButton(MakeButton(kMenuButton, kMenuText, this)),
      mOkButton(MakeButton(kOkButton, kOkText, this)),
      mBoard(board),
      mMenu(menu),
      mFullScreenCheckbox(new Checkbox(IMAGE_CHECKBOX, IMAGE_CHECKBOX, kFullScreenCheckbox, this))
{
    mContentInsets = Insets{-10, 48, 23, 20};
    mSpaceAfterHeader = 30;
    SetButtonFont(FONT_BUTTON);
    SetLinesFont(FONT_DIALOGTEXT);
    SetHeaderFont(FONT_DIALOGHEADER);
    SetColor(COLOR_HEADER, kWhite);
    SetColor(COLOR_LINES, kWhite);
    mMusicSlider->SetValue(gGameApp->GetMusicLevel());
    mEffectsSlider->SetValue(gGameApp->GetEffectsLevel());
}

OptionsDialog* OptionsDialog::Open(Board* board, Menu* menu)
{
    PlaySound(OPTIONS_DLG_SND);
    auto* dialog = new OptionsDialog(board, menu);
    // A 370 by 500 box centred on the logical screen, e.g. x = width / 2 - 185.
    dialog->Resize(gGameWidth / 2 - 185, gGameHeight / 2 - 250, 370, 500);
    gGameApp->AddDialogWithId(kDialogId, dialog);
    return dialog;
}

OptionsDialog::~OptionsDialog()
{
    delete mMusicSlider;
    delete mEffectsSlider;
    delete mMenuButton;
    delete mOkButton;
    delete mFullScreenCheckbox;
}

void OptionsDialog::OnAttached(WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    // Without a sound manager the sliders are never added, but they are still sized by Resize.
    // Draw uses their positions to place the no-sound text.
    for (Slider* slider : {mMusicSlider, mEffectsSlider}) {
        if (gGameApp->GetSoundManager()) {
            manager->AddWidget(slider);
        } else {
            slider->SetVisible(false);
            slider->SetDisabled(true);
        }
    }
    manager->AddWidget(mOkButton);

    // Both states are halves of one image: unchecked left, checked right.
    const int w = WidthOf(IMAGE_CHECKBOX), h = HeightOf(IMAGE_CHECKBOX);
    // For a 40 by 20 image, unchecked is Rect(0,0,20,20) and checked is Rect(20,0,20,20).
    mFullScreenCheckbox->mUncheckedRect = Rect(0, 0, w / 2, h);
    mFullScreenCheckbox->mCheckedRect = Rect(w / 2, 0, w / 2, h);
    // The box takes the mode in force before it is added, so its first frame shows it.
    ShowScreenMode();
    manager->AddWidget(mFullScreenCheckbox);

    // The Menu button joins only over a board; OnDetached removes it under the same test.
    if (mBoard) manager->AddWidget(mMenuButton);
    plat::DebugOutput("\n#Options Dialog added to manager\n");
}

void OptionsDialog::OnDetached(WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    manager->RemoveWidget(mMusicSlider);
    manager->RemoveWidget(mEffectsSlider);
    manager->RemoveWidget(mOkButton);
    if (mBoard) manager->RemoveWidget(mMenuButton);
    manager->RemoveWidget(mFullScreenCheckbox);
    // At shutdown the game and its menu are gone before the dialogs.
    if (mMenu && gGameApp && gGameApp->mMenu == mMenu) {
        for (Widget* box : {static_cast<Widget*>(mMenu->mWelcomeBox), static_cast<Widget*>(mMenu->mMenuBox)}) {
            if (!box) continue;
            box->SetVisible(true);
            box->SetDisabled(false);
        }
    }
}

void OptionsDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    // With a 370-wide dialog and a 200-wide track, the music slider starts at x + 85. The effects
    // slider sits 40 pixels below the music slider's bottom.
    const int trackW = WidthOf(IMAGE_SLIDER_TRACK), trackH = HeightOf(IMAGE_SLIDER_TRACK);
    mMusicSlider->Resize(x + width / 2 - trackW / 2, y + 130, trackW, trackH);
    mEffectsSlider->Resize(mMusicSlider->mX, mMusicSlider->mY + trackH + 40, trackW, trackH);

    const int buttonH = HeightOf(IMAGE_BUTTON_NORMAL);
    // The buttons' tops are set so their bottoms sit 15 pixels above the dialog's bottom edge.
    const int buttonY = y + height - 15 - buttonH;
    if (mBoard) {
        constexpr int kButtonW = 102;
        // Over a board OK starts at x + (370 - 102) / 2 + 16 = x + 150, and Menu follows at x +
        // 252, ending at x + 354.
        mOkButton->Resize(x + (width - kButtonW) / 2 + 16, buttonY, kButtonW, buttonH);
        mMenuButton->Resize(mOkButton->mX + kButtonW, buttonY, kButtonW, buttonH);
    } else {
        constexpr int kButtonW = 205;
        // A single 205-wide OK starts at x + 82 + 68 = x + 150 and ends at x + 355.
        mOkButton->Resize(x + (width - kButtonW) / 2 + 68, buttonY, kButtonW, buttonH);
    }

    // The checkbox is as wide as one half of its image.
    mFullScreenCheckbox->Resize(x + 172, y + 323, WidthOf(IMAGE_CHECKBOX) / 2, HeightOf(IMAGE_CHECKBOX));
}

void OptionsDialog::MouseMove(int, int)
{
    // They show through around the dialog.
    if (mMenu) mMenu->MarkDirty();
    if (mBoard) mBoard->MarkDirty();
}

void OptionsDialog::Draw(Graphics* g)
{
    Dialog::Draw(g);
    g->SetFont(FONT_DIALOGTEXT);
    g->SetColor(kWhite);
    // Draw works in the dialog's own coordinates, hence the subtraction of mX and mY. The labels
    // go 10 pixels above each slider.
    const int centreX = mMusicSlider->mX - mX + mMusicSlider->mWidth / 2;
    const int musicY = mMusicSlider->mY - mY, effectsY = mEffectsSlider->mY - mY;
    if (gGameApp->GetSoundManager()) {
        DrawStringJustified(g, Localization::GetString(kMusicText), centreX, musicY - 10, kJustifyCenter);
        DrawStringJustified(g, Localization::GetString(kEffectsText), centreX, effectsY - 10, kJustifyCenter);
    } else {
        for (int i = 0; i < 4; ++i)
            DrawStringJustified(g, Localization::GetString(kNoSoundTexts[i]), centreX, effectsY + kNoSoundOffsets[i],
                                kJustifyCenter);
    }
    DrawFullScreenLabel(g);
}

void OptionsDialog::DrawFullScreenLabel(Graphics* g)
{
    // Fitted to each language's label.
    int dx = -68, dy = -36;
    // Language codes 2 and 1 get their own offsets; code 1 changes only the vertical one.
    if (gLanguageCode == 2) {
        dx = -76;
        dy = -25;
    } else if (gLanguageCode == 1) {
        dy = -29;
    }
    g->DrawString(Localization::GetString(kFullScreenText), mFullScreenCheckbox->mX - mX + dx,
                  mFullScreenCheckbox->mY - mY + dy);
}

void OptionsDialog::OnSliderMoved(int id, double value)
{
    PlayerProfile& profile = *gGameApp->mProfile;
    if (id == kMusicSlider) {
        // The slider's value goes unchanged to both the application's level and the profile field.
        gGameApp->SetMusicLevel(value);
        profile.mMusicVolume = value;
        profile.Save();
    } else if (id == kEffectsSlider) {
        gGameApp->SetEffectsLevel(value);
        profile.mSfxVolume = value;
        profile.Save();
        // The sample sound plays once the thumb is let go, not at every step of a drag.
        if (!mEffectsSlider->mDragging) PlaySound(FX_VOL_SND);
    }
}

void OptionsDialog::OnCheckboxToggled(int id, bool checked)
{
    // The click sound plays for any checkbox, before the id is checked.
    PlaySound(CHECKBOX_SND);
    if (id != kFullScreenCheckbox) return;
    plat::DebugOutput("Test output\n");
    plat::DebugOutput(
        FormatString("gLumoAppBase->mForceFullscreen[%d] checked[%d]\n", int(gGameApp->mWindowedRefused), int(checked)));
    // Only unchecking is refused. Checking passes silently, and nothing is applied until a button
    // is pressed.
    if (gGameApp->mWindowedRefused && !checked) {
        gGameApp->ShowDialog(kFullScreenOnlyDialog, true, Localization::GetString(kErrorHeaderText),
                             Localization::GetString(kFullScreenOnlyText), Localization::GetString(kOkText),
                             BUTTONS_FOOTER);
        // Rechecked so that OK keeps full screen.
        mFullScreenCheckbox->SetChecked(true, true);
    }
}

void OptionsDialog::OnButtonReleased(int id)
{
    PlaySound(DLG_BTN_SND);
    // The sound and the base handler run before this dialog acts on the id.
    Dialog::OnButtonReleased(id);
    if (id == kOkButton) {
        CancelOptionsDialog();
    } else if (id == kMenuButton && mBoard) {
        // The mission is abandoned: nothing to give back to its clock.
        mBoard->SetDialogWindowActive(false);
        gGameApp->mWantCursorClip = false;
        // The game's switch stores the mode in the profile too: a profile that kept the old
        // mode while the game showed the new one would switch back at the next start.
        gGameApp->SwitchScreenMode(!mFullScreenCheckbox->IsChecked(), true, false);
        // The dialog is closed before the game quits to the menu.
        gGameApp->CloseDialogObject(this);
        gGameApp->QuitToMenu();
    }
}

// Checked means full screen, which is the opposite of windowed.
void OptionsDialog::ShowScreenMode() { mFullScreenCheckbox->SetChecked(!gGameApp->mIsWindowed, false); }

void OptionsDialog::CancelOptionsDialog()
{
    plat::DebugOutput("\n#CancelOptionsDialog()\n");
    if (mBoard) {
        plat::DebugOutput("Calling Unpause(C) from Cancel Options Dialog\n");
        // Only over a board: the board is resumed, then its dialog state is cleared.
        gGameApp->Unpause(2);
        mBoard->SetDialogWindowActive(false);
    }
    const bool fullScreen = mFullScreenCheckbox->IsChecked();
    PlayerProfile& profile = *gGameApp->mProfile;
    // The profile stores the box's state before the switch applies it. Closing then follows, and
    // the menu hears of it last.
    profile.mFullScreen = fullScreen;
    plat::DebugOutput(FormatString("SET FULLSCREEN [%d]\n", int(fullScreen)));
    profile.Save();
    gGameApp->SwitchScreenMode(!fullScreen, true, false);
    gGameApp->CloseDialogObject(this);
    if (mMenu) mMenu->OptionsClosed();
}

}  // namespace Lumo
