// A font drawn with an installed face: measured by the face, and drawn on any image by
// rendering the text onto a white and a black bitmap and deriving colour and coverage from
// the pair.
#pragma once
#include "graphics/Font.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat {
class SystemFontFace;
}

namespace Lumo {

class FontHost;

class SysFont : public Font {
public:
    SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline);
    // The application and the character set change nothing here: text is always
    // Windows-1251 and every display is taken to have 96 dots per inch.
    SysFont(FontHost* app, const std::string& face, int pointSize, int charSet, bool bold,
            bool italic, bool underline);
    // Same face and metrics; shadow and double strike off.
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    Font* Clone() override;
    // Width of the widest line of the text.
    int TextWidth(const std::string& text) override;
    // y is the baseline; the clip rectangle is not used, the context's own clip applies.
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clipRect) override;

    // The pixel of text rendered onto white and onto black (0xRRGGBB each) as colour and
    // coverage (0xAARRGGBB).
    static uint32_t MergeCoverage(uint32_t onWhite, uint32_t onBlack);

    std::unique_ptr<plat::SystemFontFace> mFace;
    bool mShadow = false;        // a black copy one pixel right and down, under the text
    bool mDoubleStrike = false;  // every text again one pixel to the right

private:
    void Init(const std::string& face, int pointSize, bool bold, bool italic, bool underline);
};

}  // namespace Lumo
