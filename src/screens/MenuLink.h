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

// The application's menu, when it is up and not starting a mission by itself.
bool MenuIsShown();
// Repaints the application's menu, when there is one.
void MarkMenuDirty();

}  // namespace Lumo
