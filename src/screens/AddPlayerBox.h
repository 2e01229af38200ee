// The box in which the player types a name: on the first run (the default name filled in,
// its second button quits), to add a player, or to rename one. It refuses characters a name
// may not hold and names already taken.
#pragma once
#include "game/ProfileFiles.h"
#include "widgets/ButtonListener.h"
#include "widgets/EditListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ChoosePlayerOptionsBox;
class DialogButton;
class EditWidget;
class Image;
class Menu;

class AddPlayerBox : public Widget, public ButtonListener, public EditListener {
public:
    static constexpr int kEditId = 1;
    static constexpr int kOkId = 2;
    static constexpr int kSecondId = 3;

    // The options box opens it with a name to rename that player, without one to add a
    // player; the menu opens it on the first run.
    AddPlayerBox(ChoosePlayerOptionsBox* owner, Menu* menu, const char* initialName, bool firstRun);
    ~AddPlayerBox() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void OnButtonMouseMove(int id, int x, int y) override;
    bool AcceptChar(int id, char c) override;
    void OnTextEntered(int id, const std::string& text) override;
    void OnButtonReleased(int id) override;
    // Out of the manager at once, deleted later; the opener gets its links back at once.
    void Close();
    void AcceptName();

    Image* mImage;
    ChoosePlayerOptionsBox* mOwner;
    EditWidget* mEdit;
    DialogButton* mOkButton;
    DialogButton* mCancelButton;
    char mInitialName[kProfileNameSize] = {};
    bool mFirstRun;
    Menu* mMenu;

private:
    void AcceptFirstName(const std::string& name);
    void AcceptRename(const std::string& name);
    void AcceptNewPlayer(const std::string& name);
    void ClosePlayerBoxes();
    bool mClosed = false;
};

}  // namespace Lumo
