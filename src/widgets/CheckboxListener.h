/*
 * Receives a checkbox's id and new checked state when it toggles.
 */
#pragma once

namespace Lumo {

class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;

    virtual void OnCheckboxToggled(int, bool) {}
};

}  // namespace Lumo
