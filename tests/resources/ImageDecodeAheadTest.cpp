// Image files decoded ahead on other threads: the taker gets exactly what reading the file
// itself would give, each request once, and nothing for what was not asked for.
#include <png.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "resources/ImageDecodeAhead.h"
#include "resources/ImageLib.h"

using namespace ImageFixtures;
using Lumo::ImageDecodeAhead;
namespace fs = std::filesystem;

namespace {

// Pixels that differ from file to file and from pixel to pixel.
void WritePatternPng(const fs::path& path, int width, int height, uint8_t seed) {
    PngSpec spec(width, height, PNG_COLOR_TYPE_RGB_ALPHA, {});
    for (int i = 0; i < width * height; ++i)
        spec.rows.insert(spec.rows.end(), {uint8_t(seed + i), uint8_t(seed * 3 + i / 7), uint8_t(i * 5), uint8_t(255 - i)});
    WritePngFile(path, spec);
}

void WriteGreyPng(const fs::path& path, int width, int height, const std::vector<uint8_t>& grey) {
    WritePngFile(path, {width, height, PNG_COLOR_TYPE_GRAY, grey});
}

std::vector<uint32_t> Bits(const ImageDecodeAhead::Pixels& pixels) {
    return {pixels.bits.get(), pixels.bits.get() + size_t(pixels.width) * pixels.height};
}

std::vector<uint32_t> ReadItself(const std::string& path, uint32_t alphaColor) {
    ImageLib::gAlphaComposeColor = alphaColor;
    std::unique_ptr<ImageLib::Image> image = ImageLib::LoadImageFile(path, true);
    ImageLib::gAlphaComposeColor = 0xFFFFFF;
    return image ? image->mBits : std::vector<uint32_t>{};
}

}  // namespace

TEST(ImageDecodeAhead, TakerGetsWhatReadingTheFileGivesOnce) {
    const fs::path dir = FreshDir("decode-ahead");
    std::vector<ImageDecodeAhead::Request> requests;
    for (int i = 0; i < 24; ++i) {
        const std::string name = (dir / ("ship" + std::to_string(i))).string();
        WritePatternPng(name + ".png", 5 + i, 3 + i % 4, uint8_t(i * 11));
        requests.push_back({name, 0xFFFFFF});
    }
    // An image made from its alpha companion alone takes the request's colour.
    WriteGreyPng(dir / "_smoke.png", 2, 1, {0x00, 0x80});
    requests.push_back({(dir / "smoke").string(), 0x123456});
    requests.push_back({(dir / "missing").string(), 0xFFFFFF});

    ImageDecodeAhead ahead;
    ahead.Start(requests);
    // Taken in the loading order, as the loader does, while the thread is at work: each
    // comes back equal to the file's own reading, whichever thread decoded it.
    for (const ImageDecodeAhead::Request& request : requests) {
        ImageDecodeAhead::Pixels pixels = ahead.Take(request.path, request.alphaColor);
        if (request.path.ends_with("missing")) {
            EXPECT_FALSE(pixels.bits);
            continue;
        }
        ASSERT_TRUE(pixels.bits) << request.path;
        EXPECT_EQ(ReadItself(request.path, request.alphaColor), Bits(pixels)) << request.path;
        EXPECT_FALSE(ahead.Take(request.path, request.alphaColor).bits) << "handed out twice";
    }
    EXPECT_EQ((std::vector<uint32_t>{0x00123456, 0x80123456}), ReadItself((dir / "smoke").string(), 0x123456));
    // The taker's own colour is left as it was.
    EXPECT_EQ(0xFFFFFFu, ImageLib::gAlphaComposeColor);
}

TEST(ImageDecodeAhead, NothingForOtherFilesColoursOrAfterStop) {
    const fs::path dir = FreshDir("decode-ahead-misses");
    const std::string boat = (dir / "boat").string();
    WritePatternPng(boat + ".png", 4, 4, 7);
    WriteGreyPng(dir / "_mist.png", 1, 1, {0x40});
    const std::string mist = (dir / "mist").string();

    ImageDecodeAhead ahead;
    ahead.Start({{boat, 0xFFFFFF}, {mist, 0x00FF00}});
    EXPECT_FALSE(ahead.Take((dir / "other").string(), 0xFFFFFF).bits);
    // The colour is part of the request: the same file in another colour is another image.
    ImageDecodeAhead::Pixels wrongColour = ahead.Take(mist, 0xFFFFFF);
    EXPECT_FALSE(wrongColour.bits);
    ahead.Stop();
    EXPECT_FALSE(ahead.Take(boat, 0xFFFFFF).bits);
    EXPECT_FALSE(ahead.Take(mist, 0x00FF00).bits);

    // A second start serves its own requests.
    ahead.Start({{mist, 0x00FF00}});
    ahead.Stop();
    EXPECT_FALSE(ahead.Take(mist, 0x00FF00).bits);
}

TEST(ImageDecodeAhead, TheBufferHasRoomForTheGuardWord) {
    const fs::path dir = FreshDir("decode-ahead-guard");
    const std::string boat = (dir / "boat").string();
    WritePatternPng(boat + ".png", 3, 2, 1);
    ImageDecodeAhead ahead;
    ahead.Start({{boat, 0xFFFFFF}});
    ImageDecodeAhead::Pixels pixels = ahead.Take(boat, 0xFFFFFF);
    ASSERT_TRUE(pixels.bits);
    ASSERT_EQ(3, pixels.width);
    ASSERT_EQ(2, pixels.height);
    pixels.bits[6] = 0x4BEEFADE;  // one word past the pixels, written under the sanitizers
    EXPECT_EQ(ReadItself(boat, 0xFFFFFF), Bits(pixels));
}
