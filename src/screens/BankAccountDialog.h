// The longer credits: the studios, the developers and the people they thank, in fixed texts
// of its own. It looks and closes like the credits dialog, with its OK button lower down.
#pragma once
#include "screens/CreditsDialog.h"

namespace Lumo {

class BankAccountDialog : public CreditsDialog {
public:
    using CreditsDialog::CreditsDialog;

    void Draw(Graphics* g) override;
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
};

}  // namespace Lumo
