// A pair of floats: a point or a size on the battle screen.
#pragma once

namespace Lumo {

struct Vector2 {
    float mX = 0.0f;
    float mY = 0.0f;
};

}  // namespace Lumo
