#include "fonts/SysFont.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/SystemFontFace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Lumo {

namespace {

constexpr int kDotsPerInch = 96;

// value * numerator / denominator rounded to the nearest integer, halves away from zero.
int MulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

uint32_t SysFont::MergeCoverage(uint32_t w, uint32_t k)
{
    w &= 0xFFFFFF;
    k &= 0xFFFFFF;
    if (w == k)
        return w | 0xFF000000u;
    if (w == 0xFFFFFF && k == 0)
        return 0;
    int alpha = 255;
    uint32_t colour = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int wc = (w >> shift) & 0xFF;
        const int kc = (k >> shift) & 0xFF;
        const int coverage = 255 + kc - wc;
        alpha = std::min(alpha, coverage);
        // A channel with no coverage has no colour of its own.
        const int c = coverage > 0 ? kc * 255 / coverage : 0;
        colour |= static_cast<uint32_t>(c) << shift;
    }
    return (static_cast<uint32_t>(alpha) << 24) | colour;
}

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
{
    Init(face, pointSize, bold, italic, underline);
}

SysFont::SysFont(FontHost*, const std::string& face, int pointSize, int, bool bold, bool italic,
                 bool underline)
{
    Init(face, pointSize, bold, italic, underline);
}

SysFont::SysFont(const SysFont& other)
    : Font(other), mFace(std::make_unique<plat::SystemFontFace>(*other.mFace))
{
}

SysFont::~SysFont() = default;

void SysFont::Init(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
{
    // The character height in pixels, as the system computes it for a point size.
    const int emPixels = std::abs(MulDiv(pointSize, kDotsPerInch, 72));
    mFace = std::make_unique<plat::SystemFontFace>(face, emPixels, bold, italic, underline);
    mHeight = mFace->Height();
    mAscent = mFace->Ascent();
}

Font* SysFont::Clone()
{
    return new SysFont(*this);
}

int SysFont::TextWidth(const std::string& text)
{
    return mFace->TextWidth(text);
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                         const Rect&)
{
    if (g->mDestImage == &gPlaceholderImage)
        return;
    const int width = TextWidth(text);
    const int height = mHeight;
    if (text.empty() || width <= 0 || height <= 0)
        return;

    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint32_t> onWhite(count, 0xFFFFFF);
    std::vector<uint32_t> onBlack(count, 0);
    const uint32_t rgb = (static_cast<uint32_t>(color.mRed & 0xFF) << 16) |
                         (static_cast<uint32_t>(color.mGreen & 0xFF) << 8) |
                         static_cast<uint32_t>(color.mBlue & 0xFF);
    for (std::vector<uint32_t>* bitmap : {&onWhite, &onBlack}) {
        uint32_t* pixels = bitmap->data();
        if (mShadow) {
            mFace->DrawText(pixels, width, height, 1, 1, text, 0);
            if (mDoubleStrike)
                mFace->DrawText(pixels, width, height, 2, 1, text, 0);
        }
        mFace->DrawText(pixels, width, height, 0, 0, text, rgb);
        if (mDoubleStrike)
            mFace->DrawText(pixels, width, height, 1, 0, text, rgb);
    }

    std::vector<uint32_t> result(count);
    for (size_t i = 0; i < count; ++i)
        result[i] = MergeCoverage(onWhite[i], onBlack[i]);
    MemoryImage image;
    image.SetPixels(result.data(), width, height, true);
    // The same row on every kind of image, the screen's surfaces included: one renderer
    // serves them all, and the baseline at y is where every font puts it, so a text
    // placed by its ascent sits alike on the screen and in a memory image, and a label
    // keeps its row when an image font takes the system font's place.
    g->DrawImage(&image, x, y - mAscent);
}

}  // namespace Lumo
