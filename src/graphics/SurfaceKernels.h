// The inner loops with which a surface image draws straight into its locked surface: fills,
// lines, blits (normal, additive, colourised, mirrored, direct ARGB), nearest-sample
// stretches and the bilinear rotated blit. They take plain data so that the dispatch in
// DDImage stays readable and every loop can be checked pixel by pixel.
//
// The kernels trust their arguments (the callers clip). 16- and 32-bit surfaces are drawn;
// any other depth draws nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Surface.h"

namespace Lumo::SurfaceKernels {

// What the kernels read of the display: per channel the shift of the mask's lowest bit,
// its bit count, and the saturation table (entry i = min(i, 2^bits - 1)).
struct Channels {
    uint32_t redShift = 0, greenShift = 0, blueShift = 0;
    uint32_t redBits = 0, greenBits = 0, blueBits = 0;
    const uint32_t* redClamp = nullptr;
    const uint32_t* greenClamp = nullptr;
    const uint32_t* blueClamp = nullptr;
};

// Per channel of a format: the lowest set bit of the mask, the number of bit positions from
// there to the highest set bit, and the saturation table of 2 x max + 1 entries.
class ChannelTables {
public:
    explicit ChannelTables(const plat::PixelFormat& format);
    ChannelTables(const ChannelTables&) = delete;  // the channels point into the tables
    ChannelTables& operator=(const ChannelTables&) = delete;
    const Channels& Get() const { return mChannels; }

private:
    std::vector<uint32_t> mRed, mGreen, mBlue;
    Channels mChannels;
};

// Lowest set bit of a mask (0 for an empty mask) and the width from it to the highest.
uint32_t MaskShift(uint32_t mask);
uint32_t MaskBits(uint32_t mask);

// A drawing colour, channels 0..255.
struct Rgba {
    uint32_t red = 255, green = 255, blue = 255, alpha = 255;
    bool IsWhite() const { return red == 255 && green == 255 && blue == 255 && alpha == 255; }
};

// A source in the display's premultiplied format: one native word per pixel, or, with
// colour indices, one per colour-table entry; plus one run byte per pixel.
struct NativeSource {
    const uint32_t* native = nullptr;
    const uint8_t* indices = nullptr;
    const uint8_t* runs = nullptr;
    int stride = 0;  // the source's width
    uint32_t At(int i) const { return indices ? native[indices[i]] : native[i]; }
};

// A source of straight 0xAARRGGBB pixels, or a colour table with one index per pixel.
struct ArgbSource {
    const uint32_t* pixels = nullptr;
    const uint8_t* indices = nullptr;
    int stride = 0;
    uint32_t At(int i) const { return indices ? pixels[indices[i]] : pixels[i]; }
};

// The region of a blit: the source rectangle and the destination's top-left pixel.
struct BlitArea {
    int destX = 0, destY = 0;
    int srcX = 0, srcY = 0;
    int width = 0, height = 0;
};

// ---- Rectangles and lines ----
void NormalFillRect(const plat::LockedPixels& s, int x, int y, int width, int height, const Rgba& c);
void AdditiveFillRect(const plat::LockedPixels& s, int x, int y, int width, int height, const Rgba& c,
                      const Channels& ch);
void NormalDrawLine(const plat::LockedPixels& s, double x1, double y1, double x2, double y2, const Rgba& c);
void AdditiveDrawLine(const plat::LockedPixels& s, double x1, double y1, double x2, double y2, const Rgba& c,
                      const Channels& ch);
void NormalDrawLineSmooth(const plat::LockedPixels& s, double x1, double y1, double x2, double y2,
                          const Rgba& c);

// ---- Unscaled blits ----
// Writes native words as they are; with skipTransparent, pixels of alpha 0 are left out.
void CopyNative(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, bool skipTransparent);
// Run by run over the alpha run table, white or colourising.
void BlendAlphaRuns(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, const Rgba& c,
                    bool mirrored);
// Run by run over the non-black run table, saturating through the display's tables.
void BlendAdditiveRuns(const plat::LockedPixels& s, const BlitArea& a, const NativeSource& src, const Rgba& c,
                       const Channels& ch, bool mirrored);
// Every pixel blended from straight ARGB, without native data or run tables.
void BlendDirect(const plat::LockedPixels& s, const BlitArea& a, const ArgbSource& src, bool rgbOrder);

// ---- Coverage-weighted spans ----
// One span: y, x, width; weights come from a byte map placed at (coverageX, coverageY).
void FillCoverageSpan(const plat::LockedPixels& s, int y, int x, int width, const Rgba& c,
                      const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch);

// ---- Nearest-sample stretch ----
struct StretchArea {
    int destX = 0, destY = 0, destWidth = 0, destHeight = 0;
    double srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
};
void StretchNearest(const plat::LockedPixels& s, const StretchArea& a, const NativeSource& src, const Rgba& c,
                    bool additive, const Channels& ch, bool mirrored);

// ---- Bilinear rotated blit ----
struct RotatedArea {
    float x = 0, y = 0;                // the source rectangle's corner before turning
    float centreX = 0, centreY = 0;    // relative to that corner
    double angle = 0;                  // radians
    double boundsX = 0, boundsY = 0, boundsWidth = 0, boundsHeight = 0;  // clipped bounds
    int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
};
void RotatedBilinear(const plat::LockedPixels& s, const RotatedArea& a, const ArgbSource& src, const Rgba& c,
                     bool additive, const Channels& ch, bool rgbOrder);

}  // namespace Lumo::SurfaceKernels
