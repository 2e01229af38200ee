// What a finished screen transition tells the screen that owns it.
#pragma once

namespace Lumo {

class TransitionCallback {
public:
    virtual ~TransitionCallback() = default;
    virtual void TransitionDone(int) {}
    virtual void TransitionNotify(int) {}
};

}  // namespace Lumo
