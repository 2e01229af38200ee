// One layer of a bitmap font: an image, and per character its rectangle, offsets, kerning,
// width and draw order, with the layer-wide colours, metrics and the point sizes and tags
// under which the layer is used.
#pragma once
#include "graphics/Color.h"
#include "graphics/Point.h"
#include "graphics/Rect.h"
#include "graphics/SharedImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class FontData;

struct LayerCharInfo {
    Rect mImageRect;
    int mOffsetX = 0;
    int mOffsetY = 0;
    int8_t mKerning[256] = {};  // indexed by the byte value of the following character
    int mWidth = 0;
    int mOrder = 0;
};

struct FontLayer {
    explicit FontLayer(FontData* owner) : mOwner(owner) {}

    FontData* mOwner;
    std::vector<std::string> mRequiredTags;  // upper case
    std::vector<std::string> mExcludedTags;  // upper case
    LayerCharInfo mChars[256];
    Color mColorMult{255, 255, 255, 255};
    Color mColorAdd{0, 0, 0, 0};
    SharedImageHandle mImage;
    int mDrawMode = -1;  // -1: the drawing context's own mode
    Point mOffset;
    int mSpacing = 0;
    int mMinPointSize = -1;  // -1: no bound
    int mMaxPointSize = -1;
    int mPointSize = 0;  // 0: the images are not rescaled for the font's point size
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mDefaultHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
};

}  // namespace Lumo
