// The quick game's top ten, shown when a quick game ends; OK leaves the board for the menu.
// Its Reset button is never placed, so it can't be seen or pressed; a reset confirmed by the
// player deletes the file and resets every table, once.
#pragma once
#include "screens/OutcomeDialog.h"

namespace Lumo {

class Menu;

class HighScoresDialog : public OutcomeDialog {
public:
    static constexpr int kOkButton = kFirstButton;
    static constexpr int kResetButton = kSecondButton;
    static constexpr int kResetQuestion = 15;

    // Either may be null; the menu gets the focus back when the dialog closes.
    HighScoresDialog(Board* board, Menu* menu);

    void Update() override;
    void Draw(Graphics* g) override;
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void OnButtonReleased(int id) override;

    Menu* mMenu;
    bool mResetPending = false;
};

}  // namespace Lumo
