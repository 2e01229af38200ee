#pragma once

namespace Lumo {

// One horizontal run of pixels handed to the span fills.
struct CoverageSpan {
    int mY = 0;
    int mX = 0;
    int mWidth = 0;
};

}  // namespace Lumo
