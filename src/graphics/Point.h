#pragma once

namespace Lumo {

struct Point {
    int mX = 0;
    int mY = 0;
};

}  // namespace Lumo
