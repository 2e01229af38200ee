/*
 * Shows the saved player profiles under a title, with the current player's name selected. The box
 * owns its list and scrollbar: it adds them to the manager on attach and removes them on detach.
 * The lines are read from the profile names each time it is attached. Mouse moves, drags and list
 * clicks mark the menu dirty so that it redraws.
 */
#include "screens/ChoosePlayerBox.h"

#include "base/CommonUtils.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "platform/DebugLog.h"
#include "screens/MenuLink.h"
#include "screens/WelcomePlayerBox.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"

#include <cstdint>

namespace Lumo {

namespace {

constexpr int kListColours[6][3] = {{49, 74, 104}, {0, 0, 0},       {255, 255, 255},
                                    {159, 14, 14}, {81, 117, 165}, {255, 255, 255}};
constexpr int kTitle = 43;  // "Players"

}  // namespace

ChoosePlayerBox::ChoosePlayerBox(WelcomePlayerBox* owner)
    : mImage(IMAGE_NO_BUTTONS_DLG),
      mOwner(owner),
      mList(new ListWidget(kListId, FONT_MAINMENU, this)),
      mScrollbar(new ScrollbarWidget(kScrollbarId, mList))
{
    // Logs the box's address, cut to 32 bits, when it is created.
    plat::DebugOutput(FormatString("ChoosePlayerBox [%X]\n", unsigned(reinterpret_cast<uintptr_t>(this))));
    // Made here rather than on attach: the options box is given the list before this box
    // is added.
    mList->SetColors(kListColours, 6);
    mList->mDrawOutline = false;
    mList->mScrollbar = mScrollbar;
    // The scrollbar hides itself whenever all the names fit.
    mScrollbar->SetHideWhenUnneeded(true);
}

ChoosePlayerBox::~ChoosePlayerBox()
{
    delete mList;
    delete mScrollbar;
    // Clears the owner's link so the owner does not reach a deleted box.
    if (mOwner) mOwner->mChooseBox = nullptr;
}

void ChoosePlayerBox::OnAttached(WidgetManager* manager)
{
    Widget::OnAttached(manager);
    // The list has a fixed screen x and a y taken from the box; the scrollbar covers the list's
    // right 25 pixels.
    mList->Resize(487, mY + 65, 311, 182);
    mScrollbar->Resize(mList->mX + mList->mWidth - 25, mList->mY, 25, mList->mHeight);

    // ListProfiles refreshes gProfileNames and gProfileCount before they are read. Without
    // gGameApp the current name is empty.
    PlayerProfile::ListProfiles();
    const char* current = gGameApp ? gGameApp->mProfile->mName : "";
    // Every matching name selects its line, so if two names compare the same, the later one stays
    // selected.
    for (int i = 0; i < gProfileCount; ++i) {
        const int line = mList->InsertLine(gProfileNames[i], false);
        if (SameProfileName(gProfileNames[i], current)) mList->SetSelect(line);
    }
    manager->AddWidget(mList);
    manager->AddWidget(mScrollbar);
}

void ChoosePlayerBox::OnDetached(WidgetManager* manager)
{
    Widget::OnDetached(manager);
    manager->RemoveWidget(mList);
    manager->RemoveWidget(mScrollbar);
}

void ChoosePlayerBox::Draw(Graphics* g)
{
    g->DrawImage(mImage, 0, 0);
    const std::string title = Localization::GetString(kTitle);
    Font* font = FONT_MAINMENU;
    g->SetFont(font);
    g->SetColor(gColorWhite);
    // The title is centred on the box width; with no font its width counts as zero.
    g->DrawString(title, mWidth / 2 - (font ? font->TextWidth(title) : 0) / 2, mY - 157);
}

void ChoosePlayerBox::MouseMove(int, int) { MarkMenuDirty(); }
void ChoosePlayerBox::MouseDrag(int, int) { MarkMenuDirty(); }

void ChoosePlayerBox::OnListClicked(int id, int line, int)
{
    // Clicks from any list id other than kListId are ignored.
    if (id != kListId) return;
    mList->SetSelect(line);
    MarkMenuDirty();
}

void ChoosePlayerBox::Close() { CloseMenuWidget(this); }

}  // namespace Lumo
