// The help page before a game: a picture of how to play, a "show help" checkbox and a button
// that starts the game. Starting with the box unticked clears the profile's show-help flag,
// so that the page can be skipped next time.
#pragma once
#include "widgets/CheckboxListener.h"
#include "widgets/Dialog.h"

namespace Lumo {

class Checkbox;
class Menu;

class HelpScreen : public Dialog, public CheckboxListener {
public:
    static constexpr int kDialogId = 19;
    static constexpr int kStartButtonId = 1;
    static constexpr int kShowHelpCheckboxId = 2;
    // The size the page is laid out for.
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 580;

    explicit HelpScreen(Menu* menu);
    ~HelpScreen() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override {}
    void Draw(Graphics* g) override;
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void MouseMove(int x, int y) override;
    void OnButtonReleased(int id) override;
    void OnCheckboxToggled(int id, bool checked) override;

    DialogButton* mStartButton;  // owned
    Menu* mMenu;
    Checkbox* mShowHelpCheckbox;  // owned
};

}  // namespace Lumo
