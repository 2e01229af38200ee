// Tells the player that the mission failed and why, in up to three lines, and offers to play
// it again (OK) or to go back to the menu. Either way the profile is saved first.
#pragma once
#include <string>

#include "screens/OutcomeDialog.h"

namespace Lumo {

class MissionFailedDialog : public OutcomeDialog {
public:
    static constexpr int kOkButton = kFirstButton;
    static constexpr int kMenuButton = kSecondButton;

    // Any text may be null or empty; empty ones are not drawn.
    MissionFailedDialog(Board* board, const char* cause1, const char* cause2, const char* title);

    void Draw(Graphics* g) override;
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void OnButtonReleased(int id) override;

    std::string mCauseLine1;
    std::string mCauseLine2;
    std::string mCauseTitle;
};

}  // namespace Lumo
