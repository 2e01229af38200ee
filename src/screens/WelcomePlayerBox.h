// The box at the bottom of the main menu that greets the current player and holds the
// "Change player" link, which opens the player boxes in place of the menu box.
#pragma once
#include "screens/AnimatedWidget.h"
#include "widgets/ButtonListener.h"

namespace Lumo {

class ChoosePlayerBox;
class ChoosePlayerOptionsBox;
class Image;
class Menu;
class MenuLink;

class WelcomePlayerBox : public AnimatedWidget, public ButtonListener {
public:
    static constexpr int kChangeLinkId = 1;

    explicit WelcomePlayerBox(Menu* menu);
    ~WelcomePlayerBox() override;

    void CreateLink();
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    // Only the link's state changes.
    void SetDisabled(bool disabled) override;
    void SetVisible(bool visible) override;
    void Draw(Graphics* g) override;
    // A movement carries the link along centred at the bottom; its end enables the box and
    // the link.
    void Moved() override;
    void Arrived() override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void OnButtonReleased(int id) override;

    // Closes both player boxes and brings back the link and the menu box.
    void ClosePlayerBoxes();

    Image* mImage = nullptr;
    MenuLink* mChangeLink = nullptr;
    Menu* mMenu;
    ChoosePlayerBox* mChooseBox = nullptr;
    ChoosePlayerOptionsBox* mOptionsBox = nullptr;

private:
    void OpenPlayerBoxes();
};

}  // namespace Lumo
