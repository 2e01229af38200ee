// The main menu's box of five links on the right of the screen. It creates, places, shows,
// enables and removes the links together and turns their releases into the menu's items.
#pragma once
#include "screens/AnimatedWidget.h"
#include "widgets/ButtonListener.h"

#include <array>

namespace Lumo {

class Image;
class Menu;
class MenuLink;

class MenuBox : public AnimatedWidget, public ButtonListener {
public:
    explicit MenuBox(Menu* menu);

    void CreateLinks();
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    // Places the links centred in the box, one row apart.
    void Moved() override;
    void Arrived() override;
    void SetVisible(bool visible) override;
    void SetDisabled(bool disabled) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void OnButtonReleased(int id) override;

    // The links by button id 1 to 5: Career, Quick Game, Options, Credits, Quit.
    std::array<MenuLink*, 5> Links() const;

    Image* mImage = nullptr;
    MenuLink* mCareerLink = nullptr;
    MenuLink* mCreditsLink = nullptr;
    MenuLink* mQuitLink = nullptr;
    MenuLink* mOptionsLink = nullptr;
    MenuLink* mQuickGameLink = nullptr;
    Menu* mMenu;
};

}  // namespace Lumo
