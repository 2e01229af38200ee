#pragma once

namespace Lumo {

class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    // The click count is signed: negative for the right button.
    virtual void OnButtonPressed(int id, int clickCount) {
        (void)clickCount;
        OnButtonPressed(id);
    }
    virtual void OnButtonPressed(int) {}
    virtual void OnButtonReleased(int) {}
    virtual void OnButtonHeld(int) {}
    virtual void OnButtonHover(int) {}
    virtual void OnButtonUnhover(int) {}
    virtual void OnButtonMouseMove(int, int, int) {}
};

}  // namespace Lumo
