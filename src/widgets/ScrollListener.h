/*
 * Callback interface through which a scroll bar reports its new value.
 */
#pragma once

namespace Lumo {

class ScrollListener {
public:
    virtual ~ScrollListener() = default;

    virtual void OnScrolled(int, double) {}
};

}  // namespace Lumo
