/*
 * Builds the main menu's text links and the free helpers its boxes share: whether the menu draws,
 * repainting it, taking a box away, asking a modal question and placing a link in a row. The
 * helpers read the global application and its menu: MenuIsShown, MarkMenuDirty and CloseMenuWidget
 * check for them first, while AskAndWait expects the application to be there.
 */
#include "screens/MenuLink.h"

#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "graphics/Font.h"
#include "screens/Menu.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

bool MenuIsShown() { return gGameApp && gGameApp->mMenu && !gGameApp->mMenu->mAutoStart; }

void MarkMenuDirty()
{
    if (gGameApp && gGameApp->mMenu) gGameApp->mMenu->MarkDirty();
}

void CloseMenuWidget(Widget* widget)
{
    if (!gGameApp) return;
    gGameApp->GetWidgetManager()->RemoveWidget(widget);
    // Removal comes first, so the manager no longer holds the widget by the time it is freed.
    gGameApp->DeferWidgetDelete(widget);
}

int AskAndWait(int headerText, int linesText, const std::string& footer, int buttonMode)
{
    constexpr int kQuestionDialog = 14;
    Dialog* dialog = gGameApp->ShowDialog(kQuestionDialog, true, Localization::GetString(headerText),
                                          Localization::GetString(linesText), footer, buttonMode);
    // Set before waiting so that the wait starts from no answer.
    dialog->mResult = Dialog::NoResult;
    return dialog->WaitForResult(true);
}

void PlaceInRow(MenuLink* link, const Widget& box, int row)
{
    constexpr int kRowSpacing = 50;
    // The offset is -60. With a 30-pixel font and a box whose top is at 100, row 1 lands at 100 +
    // 30 + 50 - 60 = 120, which is 20 pixels below the box top; each further row adds 50.
    const int offset = -int(kRowSpacing * 1.2);
    Font* font = FONT_MAINMENU;
    const int height = font ? font->GetHeight() : 0;
    const int width = font ? font->TextWidth(link->mLabel) : 0;
    link->Resize(box.mX + box.mWidth / 2 - width / 2, box.mY + height + kRowSpacing * row + offset, width, height + 4);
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
    // When the menu is starting a mission by itself, or is gone, the links draw nothing.
    if (MenuIsShown()) HyperlinkWidget::Draw(g);
}

void MenuLink::MouseDown(int, int, int) { MarkMenuDirty(); }
void MenuLink::MouseMove(int, int) { MarkMenuDirty(); }
void MenuLink::MouseDrag(int, int) { MarkMenuDirty(); }

}  // namespace Lumo
