// The game's main menu: the background, the box of menu links, the box that greets the
// player and the publisher's logo button. It launches what the player can do from the menu,
// and asks for a name when no player exists yet.
#pragma once
#include "screens/TransitionCallback.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class AddPlayerBox;
class ButtonWidget;
class GameApp;
class MenuBox;
class WelcomePlayerBox;

class Menu : public Widget, public ButtonListener, public TransitionCallback {
public:
    enum Item { kCareer = 0, kOptions = 1, kQuickGame = 2, kCredits = 3, kQuit = 4 };
    static constexpr int kLogoButtonId = 33;

    // autoStart: start the next career mission at the first update after the old board is
    // gone, showing nothing.
    Menu(GameApp* app, bool fadeIn, bool autoStart);
    ~Menu() override;

    void CreateEntries();
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void OnButtonReleased(int id) override;
    void TransitionDone(int) override;

    void LaunchAction(int item);
    void StartGame();
    void StartGameFromHelp();
    void RegainFocus();
    // The options dialog has closed.
    void OptionsClosed();

    // The menu keeps no pointer to the options dialog, the credits or the career map it opens:
    // the application's dialog map owns and deletes them, and a kept pointer would dangle once
    // one closed. Nothing reads them through the menu.
    GameApp* mApp;
    MenuBox* mMenuBox;
    bool mNewCareerRequested = false;
    WelcomePlayerBox* mWelcomeBox;
    AddPlayerBox* mAddPlayerBox = nullptr;  // the first run's name entry while it is open
    bool mAutoStart;
    int mMenuBoxY = 80;
    ButtonWidget* mLogoButton;
    bool mLogoShown = false;

private:
    // No player yet: the name entry opens over the menu, whose boxes wait hidden.
    void AskFirstName(WidgetManager* manager);
    // The career map, or at once the next mission; a finished career asks first.
    void LaunchCareer();
    void OpenCredits();
};

}  // namespace Lumo
