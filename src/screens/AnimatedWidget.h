// The base of the menu's boxes: a named widget that is told after each step of a movement
// and when it arrives.
#pragma once
#include "widgets/Widget.h"

namespace Lumo {

class AnimatedWidget : public Widget {
public:
    virtual void Moved() {}
    virtual void Arrived() {}
    // Copies the name, cut to the buffer.
    void SetName(const char* name);

    char mWidgetName[64] = {};
};

}  // namespace Lumo
