// The abstract font through which a drawing context measures and draws text.
#pragma once
#include <string>

#include "graphics/Color.h"
#include "graphics/Rect.h"

namespace Lumo {

class Graphics;

class Font {
public:
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;

    virtual ~Font() = default;

    virtual int GetAscent() { return mAscent; }
    virtual int GetAscentPadding() { return mAscentPadding; }
    virtual int GetDescent() { return mHeight - mAscent; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int TextWidth(const std::string&) { return 0; }
    virtual int CharWidth(char c) { return TextWidth(std::string(1, c)); }
    // Width of one character placed after the previous one (0 for none); the base ignores
    // the previous character.
    virtual int CharWidthWithKerning(char c, char /*previous*/) { return CharWidth(c); }
    // Draws the text with its baseline at y, starting at x.
    virtual void DrawString(Graphics* /*g*/, int /*x*/, int /*y*/, const std::string& /*text*/,
                            const Color& /*color*/, const Rect& /*clipRect*/) {}
    virtual Font* Clone() = 0;
};

}  // namespace Lumo
