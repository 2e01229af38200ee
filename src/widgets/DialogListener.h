/*
 * Receives a dialog's button presses and releases; both hooks do nothing by default.
 */
#pragma once

namespace Lumo {

class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void OnDialogButtonPressed(int, int) {}
    virtual void OnDialogButtonReleased(int, int) {}
};

}  // namespace Lumo
