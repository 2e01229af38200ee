// pixman compositing the same picture, as the reference figure for the blit benchmarks:
// OVER for the normal blits, OVER through a solid mask for the colourised ones, ADD for
// the additive ones. pixman works on premultiplied pixels, so the source is converted once.
#pragma once
#ifdef TORVANEL_PIXMAN
#include <pixman.h>

#include <cstdint>
#include <vector>

namespace benchref {

class PixmanBlit {
public:
    // straight: 0xAARRGGBB pixels; the destination is the caller's memory in destFormat.
    PixmanBlit(const uint32_t* straight, int width, int height, pixman_format_code_t destFormat, void* dest,
               int destStride)
        : mWidth(width), mHeight(height), mPixels(size_t(width) * height)
    {
        for (size_t i = 0; i < mPixels.size(); ++i) {
            const uint32_t p = straight[i], a = p >> 24;
            auto c = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift; };
            mPixels[i] = a << 24 | c(16) | c(8) | c(0);
        }
        mSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, mPixels.data(), width * 4);
        mDest = pixman_image_create_bits(destFormat, width, height, static_cast<uint32_t*>(dest), destStride);
    }
    PixmanBlit(const PixmanBlit&) = delete;
    PixmanBlit& operator=(const PixmanBlit&) = delete;
    ~PixmanBlit()
    {
        if (mMask) pixman_image_unref(mMask);
        pixman_image_unref(mSource);
        pixman_image_unref(mDest);
    }

    // A solid mask of the colour (channels 0..255, straight), per channel.
    void SetMask(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
    {
        auto c = [alpha](uint32_t v) { return uint16_t(v * alpha / 255 * 257); };
        const pixman_color_t colour{c(red), c(green), c(blue), uint16_t(alpha * 257)};
        mMask = pixman_image_create_solid_fill(&colour);
        pixman_image_set_component_alpha(mMask, 1);
    }

    // Samples the source scaled by factor (destination pixels per source pixel), nearest.
    void SetScale(double factor)
    {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1.0 / factor), pixman_double_to_fixed(1.0 / factor));
        pixman_image_set_transform(mSource, &t);
        pixman_image_set_filter(mSource, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }

    void Run(pixman_op_t op)
    {
        pixman_image_composite32(op, mSource, mMask, mDest, 0, 0, 0, 0, 0, 0, mWidth, mHeight);
    }

private:
    int mWidth, mHeight;
    std::vector<uint32_t> mPixels;
    pixman_image_t* mSource = nullptr;
    pixman_image_t* mDest = nullptr;
    pixman_image_t* mMask = nullptr;
};

}  // namespace benchref
#endif
