/*
 * Greets the current player by profile name and manages a "Change player" link as a separate
 * widget. CreateLink makes the link, OnAttached places it at the box's top right and adds it to
 * the manager, and OnDetached removes it and queues it for deferred deletion. Releasing the link
 * opens a player chooser and its options box in place of the menu box, which is hidden and
 * disabled, and ClosePlayerBoxes undoes this. The box forwards its disabled and visible state to
 * the link, and movement keeps the link centred at the bottom.
 */
#include "screens/WelcomePlayerBox.h"

#include "base/CommonUtils.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "screens/ChoosePlayerBox.h"
#include "screens/ChoosePlayerOptionsBox.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

constexpr int kChangeLabel = 167;  // "Change player"
constexpr int kGreeting = 168;     // "Hello, %s."

}  // namespace

// The menu supplies the application, the player profile, the menu box and its position.
WelcomePlayerBox::WelcomePlayerBox(Menu* menu) : mMenu(menu) {}

// Never attached: the link was never handed to the deferred deletion.
WelcomePlayerBox::~WelcomePlayerBox() { delete mChangeLink; }

// Must run before OnAttached, which does nothing without the link. The link reports its releases
// to this box under kChangeLinkId.
void WelcomePlayerBox::CreateLink() { mChangeLink = new MenuLink(kChangeLinkId, this, kChangeLabel); }

void WelcomePlayerBox::OnAttached(WidgetManager* manager)
{
    if (!mChangeLink) return;
    Font* font = FONT_MAINMENU;
    const int width = font ? font->TextWidth(mChangeLink->mLabel) : 0;
    const int height = font ? font->GetHeight() : 0;
    // The link is right-aligned 25 pixels inside the box's right edge and 24 below its top, one
    // font height plus 4 tall. Without a font, width and height are 0.
    mChangeLink->Resize(mX + mWidth - width - 25, mY + 24, width, height + 4);
    mChangeLink->mDoFinger = true;
    mChangeLink->SetVisible(true);
    mChangeLink->SetDisabled(false);
    manager->AddWidget(mChangeLink);
}

void WelcomePlayerBox::OnDetached(WidgetManager* manager)
{
    AnimatedWidget::OnDetached(manager);
    // Boxes still open when the menu goes go with it.
    if (mChooseBox || mOptionsBox) ClosePlayerBoxes();
    if (!mChangeLink) return;
    // The link is removed and queued for deferred deletion. Nulling the pointer keeps the
    // destructor's delete from freeing it a second time, and turns later link calls into no-ops.
    manager->RemoveWidget(mChangeLink);
    mMenu->mApp->DeferWidgetDelete(mChangeLink);
    mChangeLink = nullptr;
}

void WelcomePlayerBox::SetDisabled(bool disabled)
{
    // The box's own disabled state is left alone, so Arrived calls the base class directly to
    // enable the box.
    if (mChangeLink) mChangeLink->SetDisabled(disabled);
}

void WelcomePlayerBox::SetVisible(bool visible)
{
    AnimatedWidget::SetVisible(visible);
    if (mChangeLink) mChangeLink->SetVisible(visible);
}

void WelcomePlayerBox::Moved()
{
    // Under way the link rides centred at the box's bottom.
    if (!mChangeLink) return;
    // The width comes from the main menu font and the height from the dialog text font. The link's
    // top sits that height plus 28 pixels above the box's bottom.
    const int width = FONT_MAINMENU ? FONT_MAINMENU->TextWidth(mChangeLink->mLabel) : 0;
    const int height = FONT_DIALOGTEXT ? FONT_DIALOGTEXT->GetHeight() : 0;
    mChangeLink->Resize(mX + mWidth / 2 - width / 2, mY + mHeight - height - 28, width, height + 4);
}

void WelcomePlayerBox::Arrived()
{
    // Calls the base class version, bypassing this class's override, which only touches the link.
    AnimatedWidget::SetDisabled(false);
    if (mChangeLink) mChangeLink->SetDisabled(false);
}

void WelcomePlayerBox::Draw(Graphics* g)
{
    // Nothing is drawn while the menu is hidden.
    if (!MenuIsShown()) return;
    g->DrawImage(mImage, 0, 0);
    g->SetFont(FONT_MAINMENU);
    g->SetColor(gColorWhite);
    // The greeting string kGreeting is formatted with the profile's name and drawn at (25, 59).
    g->DrawString(FormatString(Localization::GetString(kGreeting).c_str(), mMenu->mApp->mProfile->mName), 25, 59);
}

// Any mouse movement or drag over the box redraws the menu.
void WelcomePlayerBox::MouseMove(int, int) { MarkMenuDirty(); }
void WelcomePlayerBox::MouseDrag(int, int) { MarkMenuDirty(); }

void WelcomePlayerBox::OnButtonReleased(int id)
{
    if (id == kChangeLinkId) OpenPlayerBoxes();
}

void WelcomePlayerBox::OpenPlayerBoxes()
{
    GameApp* app = mMenu->mApp;
    // The link stays disabled while the player boxes are open. ClosePlayerBoxes enables it again.
    mChangeLink->SetDisabled(true);
    mMenu->mMenuBox->SetVisible(false);
    mMenu->mMenuBox->SetDisabled(true);

    mChooseBox = new ChoosePlayerBox(this);
    Image* chooseImage = mChooseBox->mImage;
    const int chooseWidth = chooseImage ? chooseImage->GetWidth() : 0;
    // The chooser is centred horizontally, shifted 6 pixels right, with its top at 204, and sized
    // to its image. A missing image gives it zero size.
    mChooseBox->Resize(gGameWidth / 2 - chooseWidth / 2 + 6, 204, chooseWidth, chooseImage ? chooseImage->GetHeight() : 0);
    app->GetWidgetManager()->AddWidget(mChooseBox);

    // Created after the chooser because it is handed the chooser's list.
    mOptionsBox = new ChoosePlayerOptionsBox(this, mChooseBox->mList);
    Image* optionsImage = mOptionsBox->mImage;
    const int optionsWidth = optionsImage ? optionsImage->GetWidth() : 0;
    // Placed at the right with a third of its own width as margin: a 300-wide box lands at
    // gGameWidth − 400. Its top is aligned with the menu box.
    mOptionsBox->Resize(gGameWidth - optionsWidth - optionsWidth / 3, mMenu->mMenuBoxY, optionsWidth,
                        optionsImage ? optionsImage->GetHeight() : 0);
    app->GetWidgetManager()->AddWidget(mOptionsBox);
}

void WelcomePlayerBox::ClosePlayerBoxes()
{
    // The boxes close in reverse of the order they were opened. Each box's owner pointer is
    // cleared before Close, and this box's pointer is nulled, so a repeated call skips both.
    if (mOptionsBox) {
        mOptionsBox->mOwner = nullptr;
        mOptionsBox->Close();
        mOptionsBox = nullptr;
    }
    if (mChooseBox) {
        mChooseBox->mOwner = nullptr;
        mChooseBox->Close();
        mChooseBox = nullptr;
    }
    if (mChangeLink) mChangeLink->SetDisabled(false);
    // The menu box is restored only if the menu still has one.
    if (mMenu->mMenuBox) {
        mMenu->mMenuBox->SetVisible(true);
        mMenu->mMenuBox->SetDisabled(false);
    }
}

}  // namespace Lumo
