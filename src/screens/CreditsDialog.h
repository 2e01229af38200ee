// The makers of the game: the two studios' small logos, the copyright and the studios' names
// from the text table, with one OK button that closes it to applause.
#pragma once
#include "widgets/Dialog.h"

namespace Lumo {

class Board;
class Menu;

class CreditsDialog : public Dialog {
public:
    static constexpr int kDialogId = 19;
    static constexpr int kOkButtonId = 4;

    // Either may be null; the menu gets the keyboard focus back when the dialog closes.
    CreditsDialog(Board* board, Menu* menu);
    ~CreditsDialog() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override {}
    void Draw(Graphics* g) override;
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void OnButtonReleased(int id) override;

    DialogButton* mOkButton;  // owned
    Board* mBoard;
    Menu* mMenu;

protected:
    // `width` wide and as high as the button face.
    void PlaceOkButton(int x, int y, int width);
    // Both studios' small logos.
    static void DrawLogos(Graphics* g);
};

}  // namespace Lumo
