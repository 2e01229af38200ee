/*
 * Four margins (left, top, right, bottom), all zero unless set.
 */
#pragma once

namespace Lumo {

struct Insets {
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;
};

}  // namespace Lumo
