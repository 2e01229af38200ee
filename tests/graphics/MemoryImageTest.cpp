/*
 * Checks MemoryImage's pixel bookkeeping: alpha and non-black run tables, the transparency flags,
 * change counting, the guard word after the last pixel, adopting and dropping buffers, and
 * conversion to and from an 8-bit palette through Quantize8Bit. Display888 and Display565 build
 * the native formats that ToNativePixel, FromNativePixel and BuildNonBlackRunTable work in.
 * FakeHost records which images register with it and how often their 3D data is removed. Most
 * tests pass a null host, so those images have no display and DropPixels keeps their pixels.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "graphics/MemoryImage.h"
#include "graphics/MemoryImageHost.h"
#include "graphics/NativeDisplay.h"
#include "graphics/Quantize8Bit.h"

using namespace Lumo;

namespace {

// 32-bit format with 8 bits per channel; each mask is ((1 << bits) - 1) << shift, so red is 0xFF
// << 16 = 0xFF0000.
NativeDisplay Display888() {
    NativeDisplay d;
    d.mBitsPerPixel = 32;
    d.mRedMask = 0xFF0000, d.mGreenMask = 0xFF00, d.mBlueMask = 0xFF;
    d.mRedBits = d.mGreenBits = d.mBlueBits = 8;
    d.mRedShift = 16, d.mGreenShift = 8, d.mBlueShift = 0;
    return d;
}

// 16-bit 5-6-5 format: red takes the top 5 bits (0x1F << 11 = 0xF800), green 6 bits at shift 5,
// and blue the low 5.
NativeDisplay Display565() {
    NativeDisplay d;
    d.mBitsPerPixel = 16;
    d.mRedMask = 0xF800, d.mGreenMask = 0x07E0, d.mBlueMask = 0x001F;
    d.mRedBits = 5, d.mGreenBits = 6, d.mBlueBits = 5;
    d.mRedShift = 11, d.mGreenShift = 5, d.mBlueShift = 0;
    return d;
}

// Host that keeps the set of registered images, so tests can check that construction and copying
// add an image and destruction removes it; it reports no 3D acceleration and no readable texture.
class FakeHost : public MemoryImageHost {
public:
    NativeDisplay display = Display888();
    std::set<MemoryImage*> images;
    // Counts RemoveImage3DData calls; DeleteExtraData triggers one in the dropped-pixels test.
    int removed3D = 0;
    void AddMemoryImage(MemoryImage* image) override { images.insert(image); }
    void ForgetMemoryImage(MemoryImage* image) override { images.erase(image); }
    bool Is3DAccelerated() override { return false; }
    NativeDisplay* GetNativeDisplay() override { return &display; }
    void RemoveImage3DData(MemoryImage*) override { ++removed3D; }
    bool ReadTexturePixels(MemoryImage*) override { return false; }
};

// Copies count bytes starting at from, so a run table can be compared with EXPECT_EQ; the caller
// keeps from + count inside the table.
std::vector<uint8_t> Row(const uint8_t* table, int from, int count) {
    return std::vector<uint8_t>(table + from, table + from + count);
}

}  // namespace

TEST(MemoryImageTest, AlphaRunTableCountsRunsWithinRows) {
    MemoryImage image(nullptr);
    std::vector<uint32_t> row(300, 0xFF102030);
    image.SetPixels(row.data(), 300, 1, true);
    const uint8_t* runs = image.BuildAlphaRunTable();
    // A run is counted from each pixel to the row end and capped at 255, so pixels 0 to 45 (300
    // down to 255 remaining) give 255, and pixel 46 onward gives 254 down to 1.
    std::vector<uint8_t> expected(46, 255);
    for (int v = 254; v >= 1; --v) expected.push_back(uint8_t(v));
    EXPECT_EQ(Row(runs, 0, 300), expected);

    // A = opaque, B = transparent, C = translucent; runs never cross a row end.
    const uint32_t A = 0xFF000000, B = 0x00FFFFFF, C = 0x80000000;
    // Width 3 makes the rows AAB, ABB, ABC and BBB: row 0 gives 2,1 then 1, row 1 gives 1 then
    // 2,1, row 2 gives three runs of 1, and row 3 gives 3,2,1.
    const uint32_t pixels[] = {A, A, B, A, B, B, A, B, C, B, B, B};
    image.SetPixels(pixels, 3, 4, true);
    runs = image.BuildAlphaRunTable();
    EXPECT_EQ(Row(runs, 0, 12), (std::vector<uint8_t>{2, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1}));

    // Width 1 puts each pixel in its own row, so every run is 1, even where two Bs sit next to
    // each other in memory.
    image.SetPixels(pixels, 1, 12, true);
    EXPECT_EQ(Row(image.BuildAlphaRunTable(), 0, 12), std::vector<uint8_t>(12, 1));
}

TEST(MemoryImageTest, NativeDataPremultipliesIntoTheDisplayFormat) {
    NativeDisplay d888 = Display888(), d565 = Display565();
    EXPECT_EQ(ToNativePixel(0xFFFFFFFF, d888), 0xFFFFFFFFu);
    // 0x80FF8040, m = 129: red 255*129>>8 = 128 >> 3 = 16, green 0x80*129>>8 = 64 >> 2 = 16,
    // blue 0x40*129>>8 = 32 >> 3 = 4.
    EXPECT_EQ(ToNativePixel(0x80FF8040, d565), 0x80000000u | (16u << 11) | (16u << 5) | 4u);
    // 0x8204 splits into the 5-6-5 fields 16, 16 and 4, and the expected value is what dividing
    // each field by 129/256 before widening gives: 16 * 256 / 129 = 31, then 31 << 3 = 0xF8 and 31
    // << 2 = 0x7C; 4 * 256 / 129 = 7, then 7 << 3 = 0x38.
    EXPECT_EQ(FromNativePixel(0x80008204, d565), 0x80F87C38u);
    EXPECT_EQ(ToNativePixel(0x00FFFFFF, d888), 0x00000000u);  // alpha 0 keeps 1/256: black

    MemoryImage image(nullptr);
    const uint32_t pixels[] = {0x00FFFFFF, 0x00FFFFFF, 0xFF000000, 0xFF010000, 0x80FFFFFF};
    image.SetPixels(pixels, 5, 1, true);
    // Alpha 0 premultiplies any colour to black, so both transparent whites count as black; runs
    // then count pixels of one kind up to the row end, giving 3,2,1 for the first three pixels and
    // 2,1 for the last two.
    const uint8_t* runs = image.BuildNonBlackRunTable(&d888);
    // Transparent white and opaque black are black; the others not.
    EXPECT_EQ(Row(runs, 0, 5), (std::vector<uint8_t>{3, 2, 1, 2, 1}));
}

TEST(MemoryImageTest, TransAlphaFlagsFollowThePixelsUnlessForced) {
    MemoryImage image(nullptr);
    const uint32_t opaque[] = {0xFF000000, 0xFFFFFFFF};
    const uint32_t mixed[] = {0x00000000, 0x7F000000};
    image.SetPixels(opaque, 2, 1, true);
    EXPECT_FALSE(image.mHasTransparent);
    EXPECT_FALSE(image.mHasTranslucent);
    image.SetPixels(mixed, 2, 1, true);
    EXPECT_TRUE(image.mHasTransparent);
    EXPECT_TRUE(image.mHasTranslucent);
    // Forcing both flags off holds through the next SetPixels, which would otherwise set them
    // again from the same mixed pixels.
    image.SetTransAlpha(false, false);
    image.SetPixels(mixed, 2, 1, true);
    EXPECT_FALSE(image.mHasTransparent);
    EXPECT_FALSE(image.mHasTranslucent);
}

TEST(MemoryImageTest, PixelsComeBackZeroedWithGuardAndChangesAreCounted) {
    MemoryImage image(nullptr);
    image.Create(4, 3);
    const uint32_t* pixels = image.GetPixels();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(pixels[i], 0u);
    // Create allocates one slot after the 12 pixels and fills it with kGuardWord.
    EXPECT_EQ(pixels[12], MemoryImage::kGuardWord);

    const uint32_t before = image.mChangeCounter;
    // Builds the run table so the next steps can show whether it survives.
    image.BuildAlphaRunTable();
    image.SetPixels(image.mPixels.get(), 4, 3, true);  // its own buffer: nothing happens
    EXPECT_EQ(image.mChangeCounter, before);
    EXPECT_TRUE(image.mAlphaRuns);
    // MarkPixelsChanged bumps mChangeCounter and drops the cached alpha run table, so later builds
    // see the new pixels.
    image.MarkPixelsChanged();
    EXPECT_EQ(image.mChangeCounter, before + 1);
    EXPECT_FALSE(image.mAlphaRuns);
}

TEST(MemoryImageTest, AdoptedPixelsReplaceThePaletteAndGetTheGuard) {
    MemoryImage image(nullptr);
    const uint32_t grey[] = {0xFF808080, 0xFF808080};
    image.SetPixels(grey, 2, 1, true);
    // Palettizing first lets the test show that adopting a buffer discards the palette and its
    // indices.
    ASSERT_TRUE(image.ConvertToPalette());
    const uint32_t before = image.mChangeCounter;

    // Seven slots for a 3 by 2 image: make_unique_for_overwrite leaves the seventh uninitialised,
    // so kGuardWord there can only come from AdoptPixels.
    auto bits = std::make_unique_for_overwrite<uint32_t[]>(7);
    const uint32_t adopted[] = {0x00000000, 0xFF112233, 0x80445566, 0xFF778899, 0xFF000000, 0xFFFFFFFF};
    std::copy_n(adopted, 6, bits.get());
    const uint32_t* buffer = bits.get();
    image.AdoptPixels(std::move(bits), 3, 2);
    EXPECT_EQ(image.mPixels.get(), buffer);  // kept, not copied
    EXPECT_FALSE(image.mPalette);
    EXPECT_FALSE(image.mPaletteIndices);
    EXPECT_EQ(image.mPixels[6], MemoryImage::kGuardWord);
    EXPECT_EQ(image.mChangeCounter, before + 1);
    // The adopted pixels include alpha 0x00 and 0x80, so both flags are set from the new contents.
    EXPECT_TRUE(image.mHasTransparent);
    EXPECT_TRUE(image.mHasTranslucent);
    EXPECT_EQ(std::vector<uint32_t>(image.GetPixels(), image.GetPixels() + 6), std::vector<uint32_t>(adopted, adopted + 6));
}

TEST(QuantizeTest, PaletteInOrderOfFirstAppearanceUpTo256Colours) {
    const uint32_t pixels[] = {0xFF000000, 0xFFFFFFFF, 0xFF000000};
    uint8_t indices[3];
    uint32_t palette[256];
    // Black is seen first and gets index 0, white gets 1, and the repeated black reuses 0.
    ASSERT_TRUE(Quantize8Bit(pixels, 3, 1, indices, palette));
    EXPECT_EQ(palette[0], 0xFF000000u);
    EXPECT_EQ(palette[1], 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<uint8_t>(indices, indices + 3), (std::vector<uint8_t>{0, 1, 0}));
    // Runs of a colour across a row's end and after a change.
    const uint32_t runs[] = {0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF};
    uint8_t runIndices[6];
    // With width 3 and height 2, blue comes first and gets 0 and green gets 1; the green that
    // starts row two continues the run from row one, and the final blue maps back to 0.
    ASSERT_TRUE(Quantize8Bit(runs, 3, 2, runIndices, palette));
    EXPECT_EQ(std::vector<uint8_t>(runIndices, runIndices + 6), (std::vector<uint8_t>{0, 0, 1, 1, 1, 0}));
    EXPECT_EQ(palette[1], 0xFF00FF00u);
    // An empty image with null buffers still reports success.
    EXPECT_TRUE(Quantize8Bit(nullptr, 0, 0, nullptr, nullptr));

    std::vector<uint32_t> many;
    // i * 7919 stays below 0x1000000 for i up to 256, so all 257 colours differ; the 257-entry
    // vectors leave room for the failing call.
    for (uint32_t i = 0; i < 257; ++i) many.push_back(0xFF000000 | ((i * 7919) & 0xFFFFFF));
    std::vector<uint8_t> manyIndices(257);
    ASSERT_TRUE(Quantize8Bit(many.data(), 256, 1, manyIndices.data(), palette));
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(manyIndices[i], i);
        ASSERT_EQ(palette[i], many[i]);
    }
    // The 257th distinct colour does not fit the 256-entry palette, so quantization fails.
    EXPECT_FALSE(Quantize8Bit(many.data(), 257, 1, manyIndices.data(), palette));
}

TEST(MemoryImageTest, ConvertToPaletteRoundTripsAndRefusesTooManyColours) {
    MemoryImage image(nullptr);
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 257; ++i) many.push_back(0xFF000000 | i);
    image.SetPixels(many.data(), 257, 1, true);
    image.mPalettizeWanted = true;
    EXPECT_FALSE(image.ConvertToPalette());
    EXPECT_FALSE(image.mPalettizeWanted);
    ASSERT_TRUE(image.mPixels);
    // A failed conversion clears mPalettizeWanted and keeps the 32-bit pixels; entry 256 is
    // 0xFF000000 | 256.
    EXPECT_EQ(image.mPixels[256], 0xFF000100u);

    const uint32_t few[] = {0x80112233, 0xFF445566, 0x80112233, 0x00000000};
    image.SetPixels(few, 2, 2, true);
    // Three colours fit, so the 32-bit buffer is released and the request is remembered in
    // mPalettizeWanted.
    ASSERT_TRUE(image.ConvertToPalette());
    EXPECT_TRUE(image.mPalettizeWanted);
    EXPECT_FALSE(image.mPixels);
    EXPECT_TRUE(image.ConvertToPalette());  // already palettized
    // The run table is built from the palette: the 2 by 2 rows are translucent, opaque and then
    // translucent, transparent, so every run is 1.
    EXPECT_EQ(Row(image.BuildAlphaRunTable(), 0, 4), (std::vector<uint8_t>{1, 1, 1, 1}));
    // GetPixels expands the indices back to the exact colours and then discards the palette.
    const uint32_t* back = image.GetPixels();
    EXPECT_EQ(std::vector<uint32_t>(back, back + 4), std::vector<uint32_t>(few, few + 4));
    EXPECT_FALSE(image.mPalette);

    // Create never expands an old palette at a new size.
    image.ConvertToPalette();
    // Even after reconverting, Create(3, 3) starts from zeroed pixels; index 8 is the last of the
    // nine.
    image.Create(3, 3);
    EXPECT_FALSE(image.mPalette);
    EXPECT_EQ(image.GetPixels()[8], 0u);
}

TEST(MemoryImageTest, DroppedPixelsLiveOnInTheNativeData) {
    FakeHost host;
    {
        // Constructing with a host registers the image; leaving the block unregisters both it and
        // its copy.
        MemoryImage image(&host);
        EXPECT_EQ(host.images.count(&image), 1u);
        const uint32_t pixels[] = {0xFFFFFFFF, 0x80FF8040, 0x00123456};
        image.SetPixels(pixels, 3, 1, true);
        // With a display present, DropPixels frees mPixels and keeps only the premultiplied native
        // copy.
        image.DropPixels();
        EXPECT_TRUE(image.mDropPixelsWanted);
        EXPECT_FALSE(image.mPixels);
        ASSERT_TRUE(image.mNativePixels);
        const uint32_t* back = image.GetPixels();
        // 0x80FF8040 premultiplied by 129/256 and divided back: 128*256/129 = 254,
        // 64*256/129 = 127, 32*256/129 = 63; alpha 0 leaves only black.
        EXPECT_EQ(std::vector<uint32_t>(back, back + 3),
                  (std::vector<uint32_t>{0xFFFFFFFF, 0x80FE7F3F, 0x00000000}));

        // The copy registers itself, gets its own 32-bit buffer with the guard at index 3, and
        // starts without a texture.
        MemoryImage copy(image);
        EXPECT_EQ(host.images.size(), 2u);
        EXPECT_NE(copy.mPixels.get(), image.mPixels.get());
        EXPECT_EQ(copy.mPixels[1], 0x80FE7F3Fu);
        EXPECT_EQ(copy.mPixels[3], MemoryImage::kGuardWord);
        EXPECT_FALSE(copy.mTextureSet);
        copy.DeleteExtraData();
        EXPECT_EQ(host.removed3D, 1);
    }
    EXPECT_TRUE(host.images.empty());

    // Without a display there is nowhere to keep the pixels: they stay.
    MemoryImage lonely(nullptr);
    const uint32_t one = 0xFF010203;
    lonely.SetPixels(&one, 1, 1, true);
    lonely.DropPixels();
    EXPECT_TRUE(lonely.mPixels);
}

TEST(MemoryImageTest, CopyOfAnImageWithoutPixelsBorrowsAndReturnsThem) {
    MemoryImage image(nullptr);
    image.Create(2, 2);
    // Create(2, 2) leaves the source with no mPixels buffer, and copying does not give it one; the
    // copy holds a zeroed 2 by 2 buffer with the guard at index 4.
    MemoryImage copy(image);
    EXPECT_FALSE(image.mPixels);
    ASSERT_TRUE(copy.mPixels);
    EXPECT_EQ(copy.mPixels[0], 0u);
    EXPECT_EQ(copy.mPixels[4], MemoryImage::kGuardWord);
}
