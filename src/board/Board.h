// The playing field of one mission. Only what the application reads of it is here so far:
// the board is a widget of the tree, and it notes while a dialog stops play.
#pragma once
#include "widgets/Widget.h"

namespace Lumo {

class Board : public Widget {
public:
    bool mDialogWindowActive = false;  // a dialog opened over the board is up
    void SetDialogWindowActive(bool active);
};

}  // namespace Lumo
