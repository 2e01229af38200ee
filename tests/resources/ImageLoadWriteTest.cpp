// Choosing the reader by name, companion alpha images, and the PNG and JPEG writers.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "ImageFixtures.h"
#include "PakBuilder.h"
#include "ScratchFolder.h"
#include "resources/ImageLib.h"
#include "resources/PakFile.h"

using namespace ImageFixtures;
namespace fs = std::filesystem;

namespace {

// A one-pixel-per-colour PNG that tells the files apart.
void WriteSolidPng(const fs::path& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    // Three bytes per pixel, no alpha, so readers return it opaque, e.g. 1, 2, 3 read back as
    // 0xFF010203.
    PngSpec spec(width, height, PNG_COLOR_TYPE_RGB, {});
    for (int i = 0; i < width * height; ++i) spec.rows.insert(spec.rows.end(), {r, g, b});
    WritePngFile(path, spec);
}

void WriteGreyPng(const fs::path& path, int width, int height, const std::vector<uint8_t>& grey) {
    WritePngFile(path, {width, height, PNG_COLOR_TYPE_GRAY, grey});
}

// Two pixels of a black and grey (0x7F) table.
GifSpec BlackAndGreyGif(std::vector<uint8_t> indices) {
    GifSpec spec;
    spec.width = 2;
    spec.height = 1;
    // Two table entries: index 0 is black, index 1 is grey 0x7F.
    spec.globalTable = {0x00, 0x00, 0x00, 0x7F, 0x7F, 0x7F};
    spec.indices = std::move(indices);
    return spec;
}

TEST(ImageLoad, ANameWithoutExtensionTriesTheReadersInOrder) {
    fs::path dir = FreshDir("load-order");
    WriteJpegFile(dir / "boat.jpg", 8, 8, 1, std::vector<uint8_t>(64, 0x80));
    // Same base name as the JPEG with a different colour, so the test can tell which file was
    // read.
    WriteSolidPng(dir / "boat.png", 8, 8, 1, 2, 3);
    WriteSolidPng(dir / "ship.png", 4, 2, 1, 2, 3);
    // Descriptor 0x08 is refused by the TGA reader, letting the search go on.
    WriteBytes(dir / "ship.tga", TgaBytes(2, 2, 0x08, std::vector<uint32_t>(4, 0)));  // refused

    auto boat = ImageLib::LoadImageFile((dir / "boat").string(), false);
    ASSERT_TRUE(boat);
    // Grey 0x80 comes back in the blue byte within JPEG loss; the PNG's blue would be 3.
    EXPECT_NEAR(0x80, int(boat->mBits[0] & 0xFF), 2);  // the JPEG, tried before the PNG

    // The TGA is refused, so the PNG after it is read.
    auto ship = ImageLib::LoadImageFile((dir / "ship").string(), false);
    ASSERT_TRUE(ship);
    // The pixel layout is 0xAARRGGBB: opaque alpha, then 1, 2, 3.
    EXPECT_EQ(0xFF010203u, ship->mBits[0]);
}

TEST(ImageLoad, AnExtensionPicksOneReaderIgnoringCase) {
    fs::path dir = FreshDir("load-extension");
    WriteJpegFile(dir / "boat.jpg", 8, 8, 1, std::vector<uint8_t>(64, 0x80));
    WriteSolidPng(dir / "boat.png", 8, 8, 1, 2, 3);
    WriteJpegFile(dir / "only.jpg", 8, 8, 1, std::vector<uint8_t>(64, 0x80));
    WriteSolidPng(dir / "pic.bmp", 8, 8, 1, 2, 3);

    // Upper-case ".PNG" still picks the PNG reader, although boat.jpg is also present.
    auto boat = ImageLib::LoadImageFile((dir / "boat.PNG").string(), false);
    ASSERT_TRUE(boat);
    EXPECT_EQ(0xFF010203u, boat->mBits[0]);
    // An explicit extension tries only that reader: only.jpg is not found in its place.
    EXPECT_FALSE(ImageLib::LoadImageFile((dir / "only.png").string(), false));
    // .bmp names no reader, so the PNG bytes inside are never tried.
    EXPECT_FALSE(ImageLib::LoadImageFile((dir / "pic.bmp").string(), false));
    EXPECT_FALSE(ImageLib::LoadImageFile((dir / "missing").string(), true));
}

TEST(ImageLoad, ACompanionImageGivesTheAlpha) {
    fs::path dir = FreshDir("load-companion");
    // Same colour in every pixel, so only the alpha varies below.
    WriteSolidPng(dir / "boat.png", 2, 2, 0x10, 0x20, 0x30);
    // Blue channel (the grey level of a grey image) becomes the alpha.
    WriteGreyPng(dir / "_boat.png", 2, 2, {0x00, 0x40, 0x80, 0xFF});
    auto boat = ImageLib::LoadImageFile((dir / "boat.png").string(), true);
    ASSERT_TRUE(boat);
    // Each companion grey level replaces the alpha byte, e.g. 0x40 gives 0x40102030.
    EXPECT_EQ((std::vector<uint32_t>{0x00102030, 0x40102030, 0x80102030, 0xFF102030}),
              boat->mBits);

    // Without the search the image is as read.
    boat = ImageLib::LoadImageFile((dir / "boat.png").string(), false);
    EXPECT_EQ(0xFF102030u, boat->mBits[0]);
}

TEST(ImageLoad, ACompanionOfAnotherSizeIsDropped) {
    fs::path dir = FreshDir("load-mismatch");
    WriteSolidPng(dir / "boat.png", 2, 2, 0x10, 0x20, 0x30);
    // 1x2 against the 2x2 image, so the sizes differ.
    WriteGreyPng(dir / "_boat.png", 1, 2, {0x00, 0x40});
    auto boat = ImageLib::LoadImageFile((dir / "boat.png").string(), true);
    ASSERT_TRUE(boat);
    // All four pixels keep the opaque alpha of the plain read.
    EXPECT_EQ(std::vector<uint32_t>(4, 0xFF102030), boat->mBits);
}

TEST(ImageLoad, ACompanionAloneTakesTheComposeColour) {
    fs::path dir = FreshDir("load-alone");
    GifSpec spec = BlackAndGreyGif({0, 1});
    // Only a companion, with the "_" after the name; there is no boat.gif.
    WriteBytes(dir / "boat_.gif", GifBytes(spec));

    auto boat = ImageLib::LoadImageFile((dir / "boat").string(), true);
    ASSERT_TRUE(boat);
    // The grey levels 0x00 and 0x7F become the alphas over the default colour 0xFFFFFF.
    EXPECT_EQ((std::vector<uint32_t>{0x00FFFFFF, 0x7FFFFFFF}), boat->mBits);

    // The colour is the calling thread's own; another thread keeps the default.
    ImageLib::gAlphaComposeColor = 0x123456;
    std::vector<uint32_t> otherThread;
    // A fresh thread starts from the default colour, whatever this thread has set.
    std::thread([&] {
        otherThread = ImageLib::LoadImageFile((dir / "boat").string(), true)->mBits;
    }).join();
    boat = ImageLib::LoadImageFile((dir / "boat").string(), true);
    // Reset before the checks so later tests see the default even when one fails.
    ImageLib::gAlphaComposeColor = 0xFFFFFF;
    EXPECT_EQ((std::vector<uint32_t>{0x00123456, 0x7F123456}), boat->mBits);
    EXPECT_EQ((std::vector<uint32_t>{0x00FFFFFF, 0x7FFFFFFF}), otherThread);

    // With an extension the "_" suffix names no reader's file.
    WriteBytes(dir / "ship_.gif", GifBytes(spec));
    EXPECT_FALSE(ImageLib::LoadImageFile((dir / "ship.gif").string(), true));
}

TEST(ImageLoad, EveryFormatComesFromTheArchive) {
    // The archive is written into and mounted from the scratch folder.
    ScratchFolder folder("image-pak");
    fs::path dir = FreshDir("load-pak-sources");
    WriteSolidPng(dir / "a.png", 3, 2, 0x10, 0x20, 0x30);
    WriteGreyPng(dir / "alpha.png", 3, 2, {1, 2, 3, 4, 5, 6});
    WriteJpegFile(dir / "a.jpg", 8, 8, 1, std::vector<uint8_t>(64, 0x80));
    WriteJpeg2000File(dir / "a.jp2", true, 5, 4, 1, std::vector<uint8_t>(20, 0x42));
    WriteJpeg2000File(dir / "a.j2k", false, 5, 4, 1, std::vector<uint8_t>(20, 0x43));
    WriteBytes(dir / "a.gif", GifBytes(BlackAndGreyGif({1, 0})));
    auto text = [](const std::vector<uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    // Entry names use backslashes; the lookups below use other case and slashes.
    paktest::WritePak(folder.Path("main.pak"),
                      {{"images\\boat.png", text(ReadBytes(dir / "a.png"))},
                       {"images\\_boat.png", text(ReadBytes(dir / "alpha.png"))},
                       {"images\\photo.jpg", text(ReadBytes(dir / "a.jpg"))},
                       {"images\\wave.jp2", text(ReadBytes(dir / "a.jp2"))},
                       {"images\\wave2.j2k", text(ReadBytes(dir / "a.j2k"))},
                       {"images\\flag.gif", text(ReadBytes(dir / "a.gif"))},
                       {"images\\tile.tga", text(TgaBytes(1, 1, 0x28, {0x80402010}))}});
    // The JPEG 2000 reader is set up before any .jp2 or .j2k file is read.
    ImageLib::LoadJ2KLibrary();
    PakInterface pak;
    // Constructing the interface makes it the shared one the loader uses.
    ASSERT_EQ(Lumo::FindSharedPakInterface(), &pak);
    ASSERT_TRUE(pak.MountPak("main.pak"));

    // Different case from the stored name; the companion grey levels 1 to 6 become the alphas.
    auto boat = ImageLib::LoadImageFile("Images\\Boat.png", true);
    ASSERT_TRUE(boat);
    EXPECT_EQ((std::vector<uint32_t>{0x01102030, 0x02102030, 0x03102030, 0x04102030,
                                     0x05102030, 0x06102030}),
              boat->mBits);
    // Forward slash and no extension: found through the reader search.
    auto photo = ImageLib::LoadImageFile("images/photo", true);
    ASSERT_TRUE(photo);
    EXPECT_NEAR(0x80, int(photo->mBits[63] & 0xFF), 2);
    auto wave = ImageLib::LoadImageFile("images\\wave", true);
    ASSERT_TRUE(wave);
    // Lossless coding, so grey 0x42 comes back exactly.
    EXPECT_EQ(std::vector<uint32_t>(20, 0xFF424242), wave->mBits);
    auto wave2 = ImageLib::LoadImageFile("images\\wave2.J2K", true);
    ASSERT_TRUE(wave2);
    EXPECT_EQ(std::vector<uint32_t>(20, 0xFF434343), wave2->mBits);
    auto flag = ImageLib::LoadImageFile("images\\flag.gif", true);
    ASSERT_TRUE(flag);
    // Indices 1, 0 give grey then black, both opaque since no transparency was set.
    EXPECT_EQ((std::vector<uint32_t>{0xFF7F7F7F, 0xFF000000}), flag->mBits);
    auto tile = ImageLib::LoadImageFile("images\\tile", true);
    ASSERT_TRUE(tile);
    // Descriptor 0x28 is accepted and the pixel returns exactly as given.
    EXPECT_EQ(std::vector<uint32_t>{0x80402010}, tile->mBits);
}

TEST(ImageLoad, GuardedHeightOfAMissingImage) {
    ImageLib::Image image(3, 7, std::vector<uint32_t>(21));
    EXPECT_EQ(7, ImageLib::Image::GetHeightGuarded(&image));
    // A null image reports 1024 instead of failing.
    EXPECT_EQ(1024, ImageLib::Image::GetHeightGuarded(nullptr));
}

// ---- writers ------------------------------------------------------------------------

ImageLib::Image TestPattern(int width, int height) {
    std::vector<uint32_t> bits;
    // Every channel varies with x and y; for 17x11 the largest values are 16*9+10 = 154 and 16*13
    // = 208, so no channel overflows into the next.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits.push_back(uint32_t(x * 9 + y) << 24 | uint32_t(x * 13) << 16 |
                           uint32_t(y * 7) << 8 | uint32_t(x + y));
    return ImageLib::Image(width, height, std::move(bits));
}

TEST(ImageWrite, PngRoundTripsEveryValue) {
    fs::path dir = FreshDir("write-png");
    ImageLib::Image image = TestPattern(17, 11);
    ASSERT_TRUE(ImageLib::WritePNG((dir / "out.png").string(), image));
    auto back = ImageLib::ReadPNG((dir / "out.png").string());
    ASSERT_TRUE(back);
    EXPECT_EQ(17, back->mWidth);
    EXPECT_EQ(11, back->mHeight);
    // PNG is lossless and keeps the alpha, so every value, alpha included, must match.
    EXPECT_EQ(image.mBits, back->mBits);
    // The folder does not exist, so opening the file fails.
    EXPECT_FALSE(ImageLib::WritePNG((dir / "no-such-dir" / "out.png").string(), image));
}

TEST(ImageWrite, AWriteTheLibraryRefusesLeavesNoFile) {
    fs::path dir = FreshDir("write-refused");
    // libpng refuses a zero width, libjpeg a width above its largest dimension; both only
    // after the file was opened.
    fs::path png = dir / "empty.png";
    // A default image has zero width.
    EXPECT_FALSE(ImageLib::WritePNG(png.string(), ImageLib::Image()));
    EXPECT_FALSE(fs::exists(png));

    fs::path jpeg = dir / "wide.jpg";
    // 65501 is one past libjpeg's usual largest dimension of 65500.
    EXPECT_FALSE(ImageLib::WriteJPEG(jpeg.string(), TestPattern(65501, 1)));
    EXPECT_FALSE(fs::exists(jpeg));
}

TEST(ImageWrite, JpegRoundTripsWithinTheLossOfCoding) {
    fs::path dir = FreshDir("write-jpeg");
    std::vector<uint32_t> bits;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) bits.push_back(x < 32 ? 0x12C83250 : 0x343264C8);
    ImageLib::Image image(64, 32, bits);
    ASSERT_TRUE(ImageLib::WriteJPEG((dir / "out.jpg").string(), image));
    auto back = ImageLib::ReadJPEG((dir / "out.jpg").string());
    ASSERT_TRUE(back);
    ASSERT_EQ(64, back->mWidth);
    ASSERT_EQ(32, back->mHeight);
    // The alpha is dropped: everything comes back opaque. Subsampled colour blurs the
    // edge between the two halves, so only pixels away from it are compared.
    for (size_t i = 0; i < bits.size(); ++i) {
        ASSERT_EQ(0xFFu, back->mBits[i] >> 24);
        // Skips columns within 4 of the edge at 32.
        if (std::abs(int(i % 64) - 32) < 4) continue;
        for (int shift = 0; shift < 24; shift += 8)
            ASSERT_NEAR(int((bits[i] >> shift) & 0xFF), int((back->mBits[i] >> shift) & 0xFF), 8)
                << i;
    }
}

TEST(ImageWrite, JpegRectWritesOnlyRectanglesInsideTheImage) {
    fs::path dir = FreshDir("write-jpeg-rect");
    std::vector<uint32_t> bits(40 * 30, 0xFF0000FF);
    // A 16x10 red block inside a blue 40x30 image.
    for (int y = 10; y < 20; ++y)
        for (int x = 16; x < 32; ++x) bits[y * 40 + x] = 0xFFFF0000;
    ImageLib::Image image(40, 30, bits);
    // Exactly the red block is written, so every pixel read back must be red.
    ASSERT_TRUE(ImageLib::WriteJPEGRect((dir / "rect.jpg").string(), image, 16, 10, 16, 10));
    auto back = ImageLib::ReadJPEG((dir / "rect.jpg").string());
    ASSERT_TRUE(back);
    EXPECT_EQ(16, back->mWidth);
    EXPECT_EQ(10, back->mHeight);
    for (uint32_t p : back->mBits) {
        ASSERT_NEAR(0xFF, int((p >> 16) & 0xFF), 8);
        ASSERT_NEAR(0, int(p & 0xFF), 8);
    }

    struct Rect { int x, y, w, h; };
    // In turn: x+w = 41 past 40, y+h = 31 past 30, negative x, negative y, zero width, zero
    // height.
    const Rect refused[] = {{25, 0, 16, 10}, {0, 21, 8, 10}, {-1, 0, 4, 4}, {0, -1, 4, 4},
                            {0, 0, 0, 4},    {0, 0, 4, 0}};
    for (const Rect& r : refused) {
        fs::path path = dir / "refused.jpg";
        EXPECT_FALSE(ImageLib::WriteJPEGRect(path.string(), image, r.x, r.y, r.w, r.h))
            << r.x << "," << r.y << " " << r.w << "x" << r.h;
        // A refused rectangle must leave no file, not even an empty one.
        EXPECT_FALSE(fs::exists(path));
    }
}

}  // namespace
