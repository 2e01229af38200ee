// What the board's outcome dialogs share: the game's dialog box (id 19, modal, no buttons of
// its own) with two buttons of the dialog's own, ids 1 and 2, that follow it into and out of
// the widget manager, and the way back from the board to the menu.
#pragma once
#include "widgets/Dialog.h"

namespace Lumo {

class Board;
class Font;
class Image;

// How an outcome dialog looks: its box, header and lines, and its buttons' labels (texts of
// the text table; white, `buttonHover` under the mouse).
struct OutcomeDialogLook {
    Image* background;
    std::string header;
    Insets contentInsets;
    int spaceAfterHeader;
    Font* headerFont;
    Color headerColour;
    Color linesColour;
    int buttonLabels[2];
    Color buttonHover;
};

class OutcomeDialog : public Dialog {
public:
    static constexpr int kDialogId = 19;
    static constexpr int kFirstButton = 1;
    static constexpr int kSecondButton = 2;

    ~OutcomeDialog() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;

    Board* mBoard;                     // may be null
    DialogButton* mButtons[2] = {};    // ids 1 and 2; owned

protected:
    OutcomeDialog(Board* board, const OutcomeDialogLook& look);

    // `width` wide and as high as the button face.
    static void PlaceButton(DialogButton* button, int x, int y, int width);
    // The board runs again, the time the dialog stood open not counted against its clock;
    // then to the menu, the mission's groups let go.
    void LeaveBoardForMenu();
};

}  // namespace Lumo
