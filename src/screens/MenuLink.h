// A text link of the main menu: the menu font, white turning dark red under the pointer,
// no underline, the hand cursor. It acts on the release over it.
#pragma once
#include "widgets/HyperlinkWidget.h"

namespace Lumo {

class MenuLink : public HyperlinkWidget {
public:
    MenuLink(int id, ButtonListener* listener, int labelTextId);

    using HyperlinkWidget::MouseDown;
    void Draw(Graphics* g) override;
    // Presses only repaint the menu: the link never shows a pressed state.
    void MouseDown(int x, int y, int clickCount) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
};

// Places a link centred in a box on row 1, 2, ... from the top, 50 pixels apart, as tall as
// the menu font and 4 more.
void PlaceInRow(MenuLink* link, const Widget& box, int row);

// The application's menu, when it is up and not starting a mission by itself.
bool MenuIsShown();
// Repaints the application's menu, when there is one.
void MarkMenuDirty();
// Takes one of the menu's boxes out of the application's widget manager at once and deletes
// it once the loop step has returned.
void CloseMenuWidget(Widget* widget);
// Shows the modal dialog 14 (header and lines are texts of the text table) and waits for
// it: the button's id, or Dialog::NoResult when the dialog went or the game closed first.
int AskAndWait(int headerText, int linesText, const std::string& footer, int buttonMode);

}  // namespace Lumo
