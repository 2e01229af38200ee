// The five links beside the player list: OK (make the selected player the current one),
// Rename, Remove, Add Player and Cancel.
#pragma once
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

#include <array>
#include <string>

namespace Lumo {

class AddPlayerBox;
class Image;
class ListWidget;
class MenuLink;
class WelcomePlayerBox;

class ChoosePlayerOptionsBox : public Widget, public ButtonListener {
public:
    enum LinkId { kOk = 1, kAdd = 2, kRemove = 3, kRename = 4, kCancel = 5 };

    ChoosePlayerOptionsBox(WelcomePlayerBox* owner, ListWidget* list);
    ~ChoosePlayerOptionsBox() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void OnButtonReleased(int id) override;
    void Close();
    // The name entry it opened has closed: the links and the list work again.
    void EntryClosed();

    // By id - 1.
    std::array<MenuLink*, 5> Links() const;

    Image* mImage;
    MenuLink* mOkLink = nullptr;
    MenuLink* mAddLink = nullptr;
    MenuLink* mRemoveLink = nullptr;
    MenuLink* mRenameLink = nullptr;
    MenuLink* mCancelLink = nullptr;
    WelcomePlayerBox* mOwner;  // null once the owner has let it go
    ListWidget* mList;
    AddPlayerBox* mAddPlayerBox = nullptr;

private:
    // The selected line, -1 when none.
    int Selected() const;
    void SetLinksAndListDisabled(bool disabled);
    void OpenNameEntry(const std::string& name);
    void ChooseSelected();
    void RemoveSelected();
    void AddPlayer();
};

}  // namespace Lumo
