/*
 * The box holds five menu links, each reached through a member pointer in kLinkRows together with
 * its text id, its menu item and its row. CreateLinks creates the links, OnAttached places them
 * and adds them to the manager, and OnDetached removes and frees them, nulling each pointer.
 * Visibility and disabling set on the box carry over to every existing link. Releasing a link maps
 * its button id back through the table to a Menu::LaunchAction item.
 */
#include "screens/MenuBox.h"

#include "base/CommonUtils.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "graphics/Graphics.h"
#include "platform/DebugLog.h"
#include "screens/Menu.h"
#include "screens/MenuLink.h"
#include "widgets/WidgetManager.h"

#include <cstdint>
#include <iterator>

namespace Lumo {

namespace {

struct LinkRow {
    // The member pointer lets one table reach each link field of the box.
    MenuLink* MenuBox::*mLink;
    int mTextId;
    int mItem;  // of Menu::LaunchAction
    // Row order differs from id order: Options (id 3) sits in row 4 and Credits (id 4) in row 3.
    int mRow;   // from the top, 1 to 5
};

// By button id - 1.
constexpr LinkRow kLinkRows[5] = {
    {&MenuBox::mCareerLink, 130, Menu::kCareer, 1},        // Career
    {&MenuBox::mQuickGameLink, 124, Menu::kQuickGame, 2},  // Quick Game
    {&MenuBox::mOptionsLink, 17, Menu::kOptions, 4},       // Options
    {&MenuBox::mCreditsLink, 6, Menu::kCredits, 3},        // Credits
    {&MenuBox::mQuitLink, 4, Menu::kQuit, 5},              // Quit
};

// The order the links are created in, and added to the tree in.
constexpr int kCreateOrder[5] = {5, 3, 2, 4, 1};
constexpr int kAttachOrder[5] = {5, 4, 2, 3, 1};

}  // namespace

MenuBox::MenuBox(Menu* menu) : mMenu(menu) {}

std::array<MenuLink*, 5> MenuBox::Links() const
{
    return {mCareerLink, mQuickGameLink, mOptionsLink, mCreditsLink, mQuitLink};
}

void MenuBox::CreateLinks()
{
    // Each link's button id is its table index plus one, which OnButtonReleased relies on. Id 5
    // comes first and creates the Quit link with text 4.
    for (int id : kCreateOrder) this->*kLinkRows[id - 1].mLink = new MenuLink(id, this, kLinkRows[id - 1].mTextId);
}

void MenuBox::OnAttached(WidgetManager* manager)
{
    AnimatedWidget::OnAttached(manager);
    // The links are placed inside the box before they are added.
    Moved();
    for (int id : kAttachOrder) {
        MenuLink* link = this->*kLinkRows[id - 1].mLink;
        if (!link) continue;
        link->mDoFinger = true;
        link->SetVisible(true);
        link->SetDisabled(false);
        manager->AddWidget(link);
    }
}

void MenuBox::OnDetached(WidgetManager* manager)
{
    plat::DebugOutput(FormatString("MenuBox widget is %X\n", unsigned(reinterpret_cast<uintptr_t>(this))));
    AnimatedWidget::OnDetached(manager);
    for (const LinkRow& row : kLinkRows) {
        MenuLink*& link = this->*row.mLink;
        if (!link) continue;
        manager->RemoveWidget(link);
        // While the application itself goes there is no later update to delete it in.
        if (gGameApp) gGameApp->DeferWidgetDelete(link);
        else delete link;
        // Nulled so that Moved, SetVisible and a second detach all skip the freed link.
        link = nullptr;
    }
}

void MenuBox::Moved()
{
    // Each existing link is placed in its row, 1 to 5, relative to the box.
    for (const LinkRow& row : kLinkRows)
        if (MenuLink* link = this->*row.mLink) PlaceInRow(link, *this, row.mRow);
}

void MenuBox::Arrived()
{
    SetDisabled(false);
    for (MenuLink* link : Links())
        if (link) link->SetDisabled(false);
}

void MenuBox::SetVisible(bool visible)
{
    AnimatedWidget::SetVisible(visible);
    for (MenuLink* link : Links())
        if (link) link->SetVisible(visible);
}

void MenuBox::SetDisabled(bool disabled)
{
    AnimatedWidget::SetDisabled(disabled);
    for (MenuLink* link : Links())
        if (link) link->SetDisabled(disabled);
}

void MenuBox::Draw(Graphics* g)
{
    // Draws nothing when the box is hidden.
    if (!MenuIsShown() || !mVisible) return;
    g->DrawImage(mImage, 0, 0);
}

// Moves over the box mark the menu dirty, so the menu is redrawn.
void MenuBox::MouseMove(int, int) { MarkMenuDirty(); }
void MenuBox::MouseDrag(int, int) { MarkMenuDirty(); }

void MenuBox::OnButtonReleased(int id)
{
    // Ids outside 1 to 5 are ignored. Id 3 maps to kOptions, for example.
    if (id >= 1 && id <= int(std::size(kLinkRows))) mMenu->LaunchAction(kLinkRows[id - 1].mItem);
}

}  // namespace Lumo
