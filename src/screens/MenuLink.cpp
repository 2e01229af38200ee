#include "screens/MenuLink.h"

#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "screens/Menu.h"

namespace Lumo {

bool MenuIsShown() { return gGameApp && gGameApp->mMenu && !gGameApp->mMenu->mAutoStart; }

void MarkMenuDirty()
{
    if (gGameApp && gGameApp->mMenu) gGameApp->mMenu->MarkDirty();
}

MenuLink::MenuLink(int id, ButtonListener* listener, int labelTextId) : HyperlinkWidget(id, listener)
{
    mLabel = Localization::GetString(labelTextId);
    if (FONT_MAINMENU) SetFont(FONT_MAINMENU);
    mColor = Color(255, 255, 255);
    mOverColor = Color(159, 14, 14);
    mUnderlineSize = 0;
    mDoFinger = true;
}

void MenuLink::Draw(Graphics* g)
{
    if (MenuIsShown()) HyperlinkWidget::Draw(g);
}

void MenuLink::MouseDown(int, int, int) { MarkMenuDirty(); }
void MenuLink::MouseMove(int, int) { MarkMenuDirty(); }
void MenuLink::MouseDrag(int, int) { MarkMenuDirty(); }

}  // namespace Lumo
