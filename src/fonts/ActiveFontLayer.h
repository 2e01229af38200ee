// A font layer prepared for one image font: the layer's own image, or a copy scaled to the
// font's size, with the glyph rectangles in that image.
#pragma once
#include "graphics/Rect.h"

namespace Lumo {

class Image;
struct FontLayer;

class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // A scaled image owned by the source is duplicated, not shared.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    FontLayer* mBaseLayer = nullptr;
    Image* mImage = nullptr;
    bool mOwnsImage = false;  // a scaled copy made for this font
    Rect mScaledRects[256];
};

}  // namespace Lumo
