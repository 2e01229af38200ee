#include "graphics/CelAnimInfo.h"

namespace Lumo {

void CelAnimInfo::SetPerFrameDelay(int frame, int delay) {
    if (int(mPerFrameDelay.size()) < frame + 1) mPerFrameDelay.resize(frame + 1, 0);
    mPerFrameDelay[frame] = delay;
}

bool CelAnimInfo::Compute(int numCels, int beginDelay, int endDelay) {
    mNumFrames = numCels < 1 ? 1 : numCels;
    if (mFrameDelay < 1) mFrameDelay = 1;

    if (mAnimType == ANIM_PINGPONG && mNumFrames >= 2) {
        // The turning cels are not repeated: 0..n-1, then n-2 down to 1.
        mFrameMap.clear();
        for (int i = 0; i < mNumFrames; ++i) mFrameMap.push_back(i);
        for (int i = mNumFrames - 2; i >= 1; --i) mFrameMap.push_back(i);
    }
    if (!mFrameMap.empty()) mNumFrames = int(mFrameMap.size());

    if (beginDelay > 0) SetPerFrameDelay(0, beginDelay);
    if (endDelay > 0) SetPerFrameDelay(mNumFrames - 1, endDelay);

    // Summed in 64 bits: delays near the int limit must not wrap the total.
    int64_t total = 0;
    if (!mPerFrameDelay.empty()) {
        mPerFrameDelay.resize(mNumFrames, 0);
        for (int32_t& delay : mPerFrameDelay) {
            if (delay < 1) delay = mFrameDelay;
            total += delay;
        }
    } else {
        total = int64_t{mFrameDelay} * mNumFrames;
    }
    if (!mFrameMap.empty()) mFrameMap.resize(mNumFrames);
    if (total > INT32_MAX) return false;
    mTotalAnimTime = static_cast<int32_t>(total);
    return true;
}

}  // namespace Lumo
