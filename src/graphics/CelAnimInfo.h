// How an image's cels play as an animation.
#pragma once
#include <cstdint>
#include <vector>

namespace Lumo {

struct CelAnimInfo {
    enum { ANIM_NONE = 0, ANIM_ONCE = 1, ANIM_PINGPONG = 2, ANIM_LOOP = 3 };

    int32_t mAnimType = ANIM_NONE;
    int32_t mFrameDelay = 1;
    int32_t mNumFrames = 1;
    std::vector<int32_t> mPerFrameDelay;  // empty: every frame uses mFrameDelay
    std::vector<int32_t> mFrameMap;       // cel of each frame (ping-pong)
    int32_t mTotalAnimTime = 0;

    void SetPerFrameDelay(int frame, int delay);
    // False when the total play time passes the int range.
    bool Compute(int numCels, int beginDelay, int endDelay);
};

}  // namespace Lumo
