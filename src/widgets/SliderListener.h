/*
 * Callback interface through which a slider reports its value.
 */
#pragma once

namespace Lumo {

class SliderListener {
public:
    virtual ~SliderListener() = default;

    virtual void OnSliderMoved(int, double) {}
};

}  // namespace Lumo
