// The options: music and effect volumes, which go to the application and the player's profile
// at every step, and full screen. The menu opens it, and so does the board during play, where
// it stops the mission while open and offers a way back to the menu.
#pragma once
#include "widgets/CheckboxListener.h"
#include "widgets/Dialog.h"
#include "widgets/SliderListener.h"

namespace Lumo {

class Board;
class Checkbox;
class Menu;
class Slider;

// No transition-callback base: no screen transition ever runs for this dialog and it would
// override none of the callback's operations, so the base would be unused. Nor a second,
// spare checkbox: it was never added to a manager, so it could never be seen or clicked.
class OptionsDialog : public Dialog, public SliderListener, public CheckboxListener {
public:
    static constexpr int kDialogId = 19;
    static constexpr int kMusicSlider = 0;
    static constexpr int kEffectsSlider = 1;
    static constexpr int kOkButton = 2;
    static constexpr int kMenuButton = 4;
    static constexpr int kFullScreenCheckbox = 9;
    // The message shown when a window cannot be had.
    static constexpr int kFullScreenOnlyDialog = 14;

    // Exactly one of them is set: the owner that opened it.
    OptionsDialog(Board* board, Menu* menu);
    // With its sound, in the middle of the screen, as dialog 19.
    static OptionsDialog* Open(Board* board, Menu* menu);
    ~OptionsDialog() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void MouseMove(int x, int y) override;
    void OnButtonReleased(int id) override;
    void OnSliderMoved(int id, double value) override;
    void OnCheckboxToggled(int id, bool checked) override;

    // OK: play resumes on the board, the full-screen choice is applied and kept in the
    // profile, and the dialog closes.
    void CancelOptionsDialog();
    // The full-screen box shows the mode in force, as after a switch while the dialog is
    // open (Alt+Enter), so that OK keeps that mode.
    void ShowScreenMode();

    Slider* mMusicSlider;           // owned
    Slider* mEffectsSlider;         // owned
    DialogButton* mMenuButton;      // owned; placed only over a board
    DialogButton* mOkButton;        // owned
    Board* mBoard;
    Menu* mMenu;
    Checkbox* mFullScreenCheckbox;  // owned

private:
    void DrawFullScreenLabel(Graphics* g);
};

}  // namespace Lumo
