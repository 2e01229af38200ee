// The image readers on fixtures written by the tests: TGA, GIF, PNG, JPEG, JPEG 2000.
#include <png.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>

#include "ImageFixtures.h"
#include "resources/ImageLib.h"

using namespace ImageFixtures;
namespace fs = std::filesystem;

namespace {

// Packs one ARGB word per pixel, row by row, from its coordinates: alpha x*40+y, red x*17, green
// y*29 and blue x^y. For x = 2, y = 1 that is 0x51, 0x22, 0x1D and 0x03, giving 0x51221D03. Alpha
// varies from pixel to pixel, so the lossless readers are checked on all four channels.
std::vector<uint32_t> Gradient(int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back((uint32_t(x * 40 + y) << 24) | (uint32_t(x * 17) << 16) |
                             (uint32_t(y * 29) << 8) | uint32_t(x ^ y));
    return pixels;
}

// Every channel of every pixel within the tolerance of lossy coding.
void ExpectNear(const std::vector<uint32_t>& expected, const ImageLib::Image& image,
                int tolerance) {
    // Sizes must match first, so the channel loop below never indexes past the image.
    ASSERT_EQ(expected.size(), image.mBits.size());
    // Splits each word into four bytes by shifts of 0, 8, 16 and 24 and compares each byte within
    // the tolerance. A fatal assertion here leaves only this helper, at the first bad channel, and
    // the message names the pixel and the shift.
    for (size_t i = 0; i < expected.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            ASSERT_NEAR(int((expected[i] >> shift) & 0xFF), int((image.mBits[i] >> shift) & 0xFF),
                        tolerance)
                << "pixel " << i << " channel shift " << shift;
}

// Blocks of flat colour survive JPEG coding well enough to compare closely.
std::vector<uint32_t> ColorBlocks(int width, int height) {
    static const uint32_t kColors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF40};
    // Tiles of 16 x 16 alternate across and down: the table index is (x/16)%2 plus 2*((y/16)%2).
    // So x = 20, y = 5 picks entry 1, and x = 20, y = 20 picks entry 3. A 32 x 32 image holds one
    // tile of each colour.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(kColors[(x / 16) % 2 + 2 * ((y / 16) % 2)]);
    return pixels;
}

// ---- TGA ----------------------------------------------------------------------------

TEST(ImageTga, ReadsTopDown32BitPixelsAfterTheImageId) {
    fs::path dir = FreshDir("tga-read");
    std::vector<uint32_t> pixels = Gradient(5, 3);
    // The id string sits between the header and the pixels, so the reader must skip it to find the
    // first pixel.
    WriteBytes(dir / "a.tga", TgaBytes(5, 3, 0x28, pixels, "an id"));
    auto image = ImageLib::ReadTGA((dir / "a.tga").string());
    ASSERT_TRUE(image);
    EXPECT_EQ(5, image->mWidth);
    EXPECT_EQ(3, image->mHeight);
    // Compared word for word with alpha included, since nothing is lost in this format.
    EXPECT_EQ(pixels, image->mBits);
}

TEST(ImageTga, RefusesOtherVariantsAndShortFiles) {
    fs::path dir = FreshDir("tga-refuse");
    std::vector<uint32_t> pixels = Gradient(4, 4);
    // Only the descriptor value differs from the readable file. The file name marks this as the
    // bottom-up layout, which the reader must refuse.
    WriteBytes(dir / "bottomup.tga", TgaBytes(4, 4, 0x08, pixels));
    std::vector<uint8_t> depth24 = TgaBytes(4, 4, 0x28, pixels);
    // Byte 16 of a TGA header is the pixel depth. Setting it to 24 leaves a header that claims
    // 24-bit pixels over 32-bit data.
    depth24[16] = 24;
    WriteBytes(dir / "depth24.tga", depth24);
    std::vector<uint8_t> shortFile = TgaBytes(4, 4, 0x28, pixels);
    // One byte short of the last pixel.
    shortFile.resize(shortFile.size() - 1);
    WriteBytes(dir / "short.tga", shortFile);
    // Zero width, with no pixels at all.
    WriteBytes(dir / "empty.tga", TgaBytes(0, 4, 0x28, {}));
    // A bare header asking for the largest image: refused before its gigabyte is allocated.
    WriteBytes(dir / "huge.tga", TgaBytes(16384, 16384, 0x28, {}));
    // none.tga is never written, so it stands for a file that cannot be opened.
    for (const char* name :
         {"bottomup.tga", "depth24.tga", "short.tga", "empty.tga", "none.tga", "huge.tga"})
        EXPECT_FALSE(ImageLib::ReadTGA((dir / name).string())) << name;
}

// ---- GIF ----------------------------------------------------------------------------

const std::vector<uint8_t> kFourColors = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                          0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};

// Gives the opaque ARGB word the reader should make from each entry of kFourColors. Only indices 0
// to 3 are valid, since the table has four words.
uint32_t FourColor(int index) {
    static const uint32_t kPixels[4] = {0xFFFFFFFF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    return kPixels[index];
}

TEST(ImageGif, DecodesAWellKnownTenByTenImage) {
    // A widely published 10 x 10 example: white, red, blue and black, with a graphic control
    // extension that names no transparent colour.
    const std::vector<uint8_t> bytes = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x0A, 0x00, 0x0A, 0x00, 0x91, 0x00, 0x00, 0xFF,
        0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x00,
        0x00, 0x02, 0x16, 0x8C, 0x2D, 0x99, 0x87, 0x2A, 0x1C, 0xDC, 0x33, 0xA0, 0x02, 0x75,
        0xEC, 0x95, 0xFA, 0xA8, 0xDE, 0x60, 0x8C, 0x04, 0x91, 0x4C, 0x01, 0x00, 0x3B};
    const char* rows[10] = {"1111122222", "1111122222", "1111122222", "1110000222",
                            "1110000222", "2220000111", "2220000111", "2222211111",
                            "2222211111", "2222211111"};
    fs::path dir = FreshDir("gif-known");
    WriteBytes(dir / "sample.gif", bytes);
    auto image = ImageLib::ReadGIF((dir / "sample.gif").string());
    ASSERT_TRUE(image);
    ASSERT_EQ(10, image->mWidth);
    ASSERT_EQ(10, image->mHeight);
    // Each character of rows is an index written as a digit, so rows[y][x] - '0' turns '2' into 2.
    // The image is stored row-major, hence y * 10 + x.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(FourColor(rows[y][x] - '0'), image->mBits[y * 10 + x]) << x << "," << y;
}

TEST(ImageGif, DecodesLongDataAsTheCodeWidthGrows) {
    // Pseudo-random indices make hundreds of codes, so the width climbs from 3 to 10 bits.
    GifSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.globalTable = kFourColors;
    // A fixed seed makes the sequence, and so the file, the same on every run. The multiply wraps
    // modulo 2^32.
    uint32_t state = 12345;
    for (int i = 0; i < spec.width * spec.height; ++i) {
        state = state * 1103515245 + 12345;
        // Bits 16 and up of the state, taken mod 4, give an index 0 to 3 for the four-entry table.
        spec.indices.push_back(static_cast<uint8_t>((state >> 16) % 4));
    }
    // The second argument is the minimum code size, 2 for four colours. The data is encoded here
    // only to measure its length.
    std::vector<uint8_t> lzw = GifLzwData(spec.indices, 2);
    // 700 bytes hold 5600 bits, or about 622 codes even at 9 bits each, so the next free code must
    // climb past 512.
    ASSERT_GT(lzw.size(), 700u);  // even at 9 bits a code, more than 512 table entries
    fs::path dir = FreshDir("gif-grow");
    WriteBytes(dir / "grow.gif", GifBytes(spec));
    auto image = ImageLib::ReadGIF((dir / "grow.gif").string());
    ASSERT_TRUE(image);
    ASSERT_EQ(64, image->mWidth);
    ASSERT_EQ(48, image->mHeight);
    for (size_t i = 0; i < spec.indices.size(); ++i)
        ASSERT_EQ(FourColor(spec.indices[i]), image->mBits[i]) << "pixel " << i;
}

TEST(ImageGif, TransparentIndexGivesZeroAndTheLocalTableWins) {
    GifSpec spec;
    spec.width = 4;
    spec.height = 2;
    // Every global entry is 0x11, so any pixel wrongly taken from the global table would show as
    // 0xFF111111.
    spec.globalTable.assign(8 * 3, 0x11);
    for (int i = 0; i < 8; ++i) {  // local table: entry i is (i, 2i, 3i)
        spec.localTable.push_back(static_cast<uint8_t>(i));
        spec.localTable.push_back(static_cast<uint8_t>(2 * i));
        spec.localTable.push_back(static_cast<uint8_t>(3 * i));
    }
    // Eight entries need 3-bit indices, so the minimum code size is 3.
    spec.minCodeSize = 3;
    // Pixels with index 5 must come out as 0, not as the local entry (5, 10, 15).
    spec.transparent = 5;
    spec.indices = {0, 5, 7, 5, 1, 2, 5, 6};
    fs::path dir = FreshDir("gif-transparent");
    WriteBytes(dir / "t.gif", GifBytes(spec));
    auto image = ImageLib::ReadGIF((dir / "t.gif").string());
    ASSERT_TRUE(image);
    // For example, index 7 should give 0xFF070E15: opaque, then 7, 14 and 21 from the local table.
    std::vector<uint32_t> expected;
    for (uint8_t index : spec.indices)
        expected.push_back(index == 5 ? 0
                                      : 0xFF000000u | (index << 16) | (2 * index << 8) |
                                            3 * index);
    EXPECT_EQ(expected, image->mBits);
}

TEST(ImageGif, InterlacedRowsFollowThePasses) {
    // Height 3: the file holds rows 0, 2 and 1 in that order.
    GifSpec spec;
    spec.width = 2;
    spec.height = 3;
    spec.globalTable = kFourColors;
    spec.interlaced = true;
    // In file order, row 0 gets index 1, row 2 gets 2 and row 1 gets 3, so from the top the
    // picture reads 1, 3, 2.
    spec.indices = {1, 1, 2, 2, 3, 3};
    fs::path dir = FreshDir("gif-interlace");
    WriteBytes(dir / "i.gif", GifBytes(spec));
    auto image = ImageLib::ReadGIF((dir / "i.gif").string());
    ASSERT_TRUE(image);
    std::vector<uint32_t> expected = {FourColor(1), FourColor(1), FourColor(3),
                                      FourColor(3), FourColor(2), FourColor(2)};
    EXPECT_EQ(expected, image->mBits);
}

TEST(ImageGif, IndicesWithoutAColourAreOpaqueBlack) {
    // A 2-entry table with indices up to 3, and an image with no table at all.
    GifSpec small;
    small.width = 4;
    small.height = 1;
    // Two RGB entries only, so indices 2 and 3 point past the table.
    small.globalTable = {0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x30};
    small.indices = {0, 1, 2, 3};
    GifSpec none = small;
    // With no table at all, no index has a colour.
    none.globalTable.clear();
    fs::path dir = FreshDir("gif-range");
    WriteBytes(dir / "small.gif", GifBytes(small));
    WriteBytes(dir / "none.gif", GifBytes(none));
    auto image = ImageLib::ReadGIF((dir / "small.gif").string());
    ASSERT_TRUE(image);
    EXPECT_EQ((std::vector<uint32_t>{0xFFFFFFFF, 0xFF102030, 0xFF000000, 0xFF000000}),
              image->mBits);
    image = ImageLib::ReadGIF((dir / "none.gif").string());
    ASSERT_TRUE(image);
    EXPECT_EQ(std::vector<uint32_t>(4, 0xFF000000), image->mBits);
}

TEST(ImageGif, DataEndingEarlyLeavesTheRestClear) {
    GifSpec spec;
    spec.width = 8;
    spec.height = 8;
    spec.globalTable = kFourColors;
    spec.indices.assign(64, 1);
    std::vector<uint8_t> bytes = GifBytes(spec);
    // Cut the data after its first sub-block byte: a few pixels, then a count of 0.
    size_t dataStart = bytes.size() - 1 - GifLzwData(spec.indices, 2).size();
    bytes.resize(dataStart + 3);  // code size, count 1, one data byte
    // The first sub-block count becomes 1, so the block holds only the single data byte kept after
    // it.
    bytes[dataStart + 1] = 1;
    // A zero count ends the image data. No trailer follows it.
    bytes.push_back(0);
    fs::path dir = FreshDir("gif-short");
    WriteBytes(dir / "s.gif", bytes);
    auto image = ImageLib::ReadGIF((dir / "s.gif").string());
    ASSERT_TRUE(image);
    // Pixel 0 comes from the codes that survive the cut. The last pixel is never reached and must
    // stay 0.
    EXPECT_EQ(FourColor(1), image->mBits[0]);
    EXPECT_EQ(0u, image->mBits[63]);
}

TEST(ImageGif, MalformedCodesEndTheDecodingSafely) {
    // Minimum code size 2: clear 4, end 5, first free code 6, 3-bit codes throughout.
    struct Case {
        const char* name;
        std::vector<int> codes;
        std::vector<uint32_t> expected;
    };
    const uint32_t red = FourColor(1);
    // For beyond-free, after the clear and code 1 the next free code is 6, so 7 names nothing yet
    // and decoding stops after one red pixel. For end-code, the codes after 5 are ignored. For
    // clear-midway, the second clear drops the table, code 2 gives blue, and code 6, the one being
    // defined, expands to 2 followed by its own first index, adding two more blues.
    const Case cases[] = {
        // A table code straight after a clear would chain entry 6 to itself.
        {"self-chain", {4, 6, 6, 6, 5}, {0, 0, 0, 0}},
        {"beyond-free", {4, 1, 7, 1, 5}, {red, 0, 0, 0}},
        {"end-code", {4, 1, 5, 1, 1}, {red, 0, 0, 0}},
        {"clear-midway", {4, 1, 4, 2, 6, 5}, {red, FourColor(2), FourColor(2), FourColor(2)}},
    };
    fs::path dir = FreshDir("gif-malformed");
    for (const Case& c : cases) {
        GifSpec spec;
        spec.width = 4;
        spec.height = 1;
        spec.globalTable = kFourColors;
        // GifRawCodes packs the listed codes at 3 bits each under minimum code size 2.
        // spec.indices stays empty; the packed codes are the image data.
        spec.lzwData = GifRawCodes(2, 3, c.codes);
        fs::path path = dir / (std::string(c.name) + ".gif");
        WriteBytes(path, GifBytes(spec));
        auto image = ImageLib::ReadGIF(path.string());
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(c.expected, image->mBits) << c.name;
    }
}

TEST(ImageGif, RefusesBadFiles) {
    GifSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.globalTable = kFourColors;
    spec.indices = {0, 1, 2, 3};
    std::vector<uint8_t> good = GifBytes(spec);
    // Counted back from the end as in the truncation test, so codeSizeAt is the minimum-code-size
    // byte.
    size_t codeSizeAt = good.size() - 1 - GifLzwData(spec.indices, 2).size();

    // Keeps 13 bytes of signature and screen descriptor plus the 12-byte global table, then puts
    // the ';' trailer where the image descriptor would start. The file therefore holds no image.
    std::vector<uint8_t> trailerFirst(good.begin(), good.begin() + 13 + 12);
    trailerFirst.push_back(';');
    std::vector<uint8_t> bigCodeSize = good;
    // 12 is refused as a minimum code size, as is 0 below.
    bigCodeSize[codeSizeAt] = 12;
    std::vector<uint8_t> zeroCodeSize = good;
    zeroCodeSize[codeSizeAt] = 0;
    std::vector<uint8_t> badSignature = good;
    // Byte 4 is the '7' or '9' of the version. Writing '8' gives a signature that neither GIF
    // version uses.
    badSignature[4] = '8';
    GifSpec empty = spec;
    empty.width = 0;
    empty.indices.clear();

    fs::path dir = FreshDir("gif-bad");
    // cut.gif stops at byte 20, inside the 12-byte colour table that starts at byte 13.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"trailer.gif", trailerFirst}, {"big.gif", bigCodeSize}, {"zero.gif", zeroCodeSize},
        {"signature.gif", badSignature}, {"empty.gif", GifBytes(empty)},
        {"cut.gif", std::vector<uint8_t>(good.begin(), good.begin() + 20)}};
    for (const auto& [name, bytes] : cases) {
        WriteBytes(dir / name, bytes);
        EXPECT_FALSE(ImageLib::ReadGIF((dir / name).string())) << name;
    }
    // The unedited file still reads, so each refusal above comes from its single change.
    WriteBytes(dir / "good.gif", good);
    EXPECT_TRUE(ImageLib::ReadGIF((dir / "good.gif").string()));
}

TEST(ImageGif, HeaderAskingMoreThanTheDataCanDeliverIsRefused) {
    // A few codes cannot fill the largest image.
    GifSpec spec;
    // 16384 x 16384 pixels stand against just three codes: clear, index 1 and end.
    spec.width = 16384;
    spec.height = 16384;
    spec.globalTable = kFourColors;
    spec.lzwData = GifRawCodes(2, 3, {4, 1, 5});
    fs::path dir = FreshDir("gif-huge");
    WriteBytes(dir / "huge.gif", GifBytes(spec));
    EXPECT_FALSE(ImageLib::ReadGIF((dir / "huge.gif").string()));

    // The same data under a header it could fill still reads, the rest left clear.
    spec.width = 100;
    // The same three codes are accepted for 2000 pixels, so the refusal depends on the header's
    // size against the data, not on the codes. Only pixel 0 is red.
    spec.height = 20;
    WriteBytes(dir / "fits.gif", GifBytes(spec));
    auto image = ImageLib::ReadGIF((dir / "fits.gif").string());
    ASSERT_TRUE(image);
    EXPECT_EQ(FourColor(1), image->mBits[0]);
    EXPECT_EQ(0u, image->mBits.back());
}

// ---- PNG ----------------------------------------------------------------------------

struct PngCase {
    // One case: a name for the file and the failure messages, the spec WritePngFile writes, and
    // the expected ARGB words in row order.
    const char* name;
    PngSpec spec;
    std::vector<uint32_t> expected;
};

TEST(ImagePng, EveryColourTypeBecomesArgb) {
    // Three RGB entries, 10,20,30 then 40,50,60 then 70,80,90, which are 0x0A141E, 0x28323C and
    // 0x46505A.
    const std::vector<uint8_t> palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // The fifth spec value is the bit depth. In grey1 the byte 0b10100000 holds the 1-bit samples
    // 1, 0, 1, read as white, black, white; the remaining bits are row padding. grey-trns drops
    // only the alpha of sample 0x40. In palette-trns, 0x21 gives indices 2 and 1 and 0x00 gives 0,
    // so entry 1 takes alpha 0x80 and entry 0 takes 0. Alpha comes last in PNG bytes but first in
    // the ARGB word.
    const PngCase cases[] = {
        {"grey8", {2, 1, PNG_COLOR_TYPE_GRAY, {0x00, 0x80}}, {0xFF000000, 0xFF808080}},
        {"grey1", {3, 1, PNG_COLOR_TYPE_GRAY, {0b10100000}, 1},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"grey-trns", PngSpec(2, 1, PNG_COLOR_TYPE_GRAY, {0x40, 0x41}).WithTransparentGrey(0x40),
         {0x00404040, 0xFF414141}},
        {"grey-alpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, {0x10, 0x20, 0x30, 0x40}},
         {0x20101010, 0x40303030}},
        {"rgb", {2, 1, PNG_COLOR_TYPE_RGB, {1, 2, 3, 4, 5, 6}}, {0xFF010203, 0xFF040506}},
        {"rgba", {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, {1, 2, 3, 4, 5, 6, 7, 8}},
         {0x04010203, 0x08050607}},
        {"palette", PngSpec(3, 1, PNG_COLOR_TYPE_PALETTE, {2, 0, 1}).WithPalette(palette),
         {0xFF46505A, 0xFF0A141E, 0xFF28323C}},
        // 4-bit indices 2, 1, 0; the chunk gives alphas to the first two entries only.
        {"palette-trns",
         PngSpec(3, 1, PNG_COLOR_TYPE_PALETTE, {0x21, 0x00}, 4).WithPalette(palette, {0x00, 0x80}),
         {0xFF46505A, 0x8028323C, 0x000A141E}},
    };
    fs::path dir = FreshDir("png-types");
    for (const PngCase& c : cases) {
        fs::path path = dir / (std::string(c.name) + ".png");
        WritePngFile(path, c.spec);
        auto image = ImageLib::ReadPNG(path.string());
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(c.spec.width, image->mWidth) << c.name;
        EXPECT_EQ(c.spec.height, image->mHeight) << c.name;
        EXPECT_EQ(c.expected, image->mBits) << c.name;
    }
}

TEST(ImagePng, InterlacedImagesReadEveryPass) {
    // 19 x 13 is not a multiple of the 8 x 8 interlace grid, so the passes cover uneven parts of
    // the image. Rows start empty and are filled below.
    PngSpec spec = PngSpec(19, 13, PNG_COLOR_TYPE_RGB_ALPHA, {}).Interlaced();
    std::vector<uint32_t> expected = Gradient(19, 13);
    // PNG stores each pixel as R, G, B, A, so each ARGB word is split in that order, and the read
    // must rebuild the same words.
    for (uint32_t p : expected)
        spec.rows.insert(spec.rows.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p),
                                           uint8_t(p >> 24)});
    fs::path dir = FreshDir("png-interlace");
    WritePngFile(dir / "i.png", spec);
    auto image = ImageLib::ReadPNG((dir / "i.png").string());
    ASSERT_TRUE(image);
    EXPECT_EQ(expected, image->mBits);
}

TEST(ImagePng, RefusesSixteenBitAndDamagedFiles) {
    fs::path dir = FreshDir("png-refuse");
    // At bit depth 16 each sample takes two bytes, so these six bytes are one RGB pixel. The
    // reader must refuse this depth.
    WritePngFile(dir / "deep.png", {1, 1, PNG_COLOR_TYPE_RGB, {0, 1, 0, 2, 0, 3}, 16});
    EXPECT_FALSE(ImageLib::ReadPNG((dir / "deep.png").string()));

    PngSpec spec(16, 16, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(16 * 16 * 3, 7));
    WritePngFile(dir / "whole.png", spec);
    std::vector<uint8_t> bytes = ReadBytes(dir / "whole.png");
    // Halving the file drops at least its final chunk, and the read must fail.
    bytes.resize(bytes.size() / 2);
    WriteBytes(dir / "cut.png", bytes);
    EXPECT_FALSE(ImageLib::ReadPNG((dir / "cut.png").string()));
    // Ten bytes without the PNG signature.
    WriteBytes(dir / "junk.png", {'n', 'o', 't', ' ', 'p', 'n', 'g', 0, 0, 0});
    EXPECT_FALSE(ImageLib::ReadPNG((dir / "junk.png").string()));
    // missing.png is never written.
    EXPECT_FALSE(ImageLib::ReadPNG((dir / "missing.png").string()));
}

TEST(ImagePng, HeaderAskingMoreThanTheDataCanDeliverIsRefused) {
    fs::path dir = FreshDir("png-huge");
    // A 1 x 1 RGB image, so the file carries data for a single pixel.
    WritePngFile(dir / "one.png", {1, 1, PNG_COLOR_TYPE_RGB, {1, 2, 3}});
    std::vector<uint8_t> bytes = ReadBytes(dir / "one.png");
    // IHDR: width and height after the signature, the chunk length and type; then its CRC.
    for (size_t at : {16, 20}) {
        // Past the 8-byte signature and the chunk's 4-byte length and 4-byte type, the width sits
        // at 16 and the height at 20, both big-endian. Writing 00 00 40 00 makes each of them
        // 16384.
        bytes[at] = 0;
        bytes[at + 1] = 0;
        bytes[at + 2] = 0x40;
        bytes[at + 3] = 0;
    }
    // The CRC covers the 4-byte type and the 13 data bytes, 17 bytes from offset 12. It sits just
    // after them at 29, most significant byte first. Without it the file would fail as damaged
    // rather than because of its size.
    uLong crc = crc32(0, bytes.data() + 12, 17);
    for (int i = 0; i < 4; ++i) bytes[29 + i] = uint8_t(crc >> (24 - 8 * i));
    WriteBytes(dir / "huge.png", bytes);
    // A 16384 x 16384 header over one pixel's worth of data must be refused.
    EXPECT_FALSE(ImageLib::ReadPNG((dir / "huge.png").string()));
}

// ---- JPEG ---------------------------------------------------------------------------

TEST(ImageJpeg, ReadsColourGreyAndCmyk) {
    fs::path dir = FreshDir("jpeg-read");
    std::vector<uint32_t> colors = ColorBlocks(32, 32);
    std::vector<uint8_t> rgb, grey, cmyk;
    for (uint32_t p : colors) {
        // Each narrowing keeps only the low byte of the shifted word, picking out red, green and
        // blue.
        uint8_t r = p >> 16, g = p >> 8, b = p;
        rgb.insert(rgb.end(), {r, g, b});
        // The grey file takes the red channel, which for these block colours is 0xFF or 0x00.
        grey.push_back(r);
        // Inverted CMYK as Adobe stores it: with K = 0 the stored values are R, G, B, 255.
        cmyk.insert(cmyk.end(), {r, g, b, 255});
    }
    WriteJpegFile(dir / "rgb.jpg", 32, 32, 3, rgb);
    WriteJpegFile(dir / "grey.jpg", 32, 32, 1, grey);
    WriteJpegFile(dir / "cmyk.jpg", 32, 32, 4, cmyk);

    auto image = ImageLib::ReadJPEG((dir / "rgb.jpg").string());
    ASSERT_TRUE(image);
    // A tolerance of six steps per channel allows for the lossy coding of flat blocks.
    ExpectNear(colors, *image, 6);

    image = ImageLib::ReadJPEG((dir / "grey.jpg").string());
    ASSERT_TRUE(image);
    std::vector<uint32_t> greys;
    // A grey sample becomes equal R, G and B under full alpha.
    for (uint8_t g : grey) greys.push_back(0xFF000000u | g << 16 | g << 8 | g);
    ExpectNear(greys, *image, 3);
    // Beyond being close, a grey read must give exactly equal channels and alpha 0xFF.
    for (uint32_t p : image->mBits) {
        ASSERT_EQ(p >> 24, 0xFFu);
        ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF);
        ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF);
    }

    image = ImageLib::ReadJPEG((dir / "cmyk.jpg").string());
    ASSERT_TRUE(image);
    // The stored CMYK must come back as the same colours within the RGB tolerance.
    ExpectNear(colors, *image, 6);
}

TEST(ImageJpeg, EmptyFilesFailAndTruncatedFilesStillDecode) {
    fs::path dir = FreshDir("jpeg-damaged");
    WriteBytes(dir / "empty.jpg", {});
    EXPECT_FALSE(ImageLib::ReadJPEG((dir / "empty.jpg").string()));
    WriteBytes(dir / "junk.jpg", {1, 2, 3, 4, 5, 6, 7, 8});
    // Eight bytes with no JPEG start marker.
    EXPECT_FALSE(ImageLib::ReadJPEG((dir / "junk.jpg").string()));

    // Noise, so that the coded data outweighs the headers and the cut falls inside it.
    std::vector<uint8_t> rgb;
    uint32_t state = 99;
    for (int i = 0; i < 64 * 64; ++i) {
        state = state * 1103515245 + 12345;
        // The top byte of the state, masked to 0 to 63.
        uint8_t noise = static_cast<uint8_t>(state >> 24) & 0x3F;
        // Red runs from 0xC0 to 0xFF over green and blue of 0 to 63: strongly red noise that gives
        // a large coded body.
        rgb.insert(rgb.end(), {uint8_t(0xC0 + noise), noise, noise});
    }
    WriteJpegFile(dir / "whole.jpg", 64, 64, 3, rgb);
    std::vector<uint8_t> bytes = ReadBytes(dir / "whole.jpg");
    // Keeps the first two thirds of the bytes.
    bytes.resize(bytes.size() * 2 / 3);
    WriteBytes(dir / "cut.jpg", bytes);
    auto image = ImageLib::ReadJPEG((dir / "cut.jpg").string());
    // A cut file must still yield an image at the full size. How its missing part is filled is not
    // checked.
    ASSERT_TRUE(image);
    EXPECT_EQ(64, image->mWidth);
    EXPECT_EQ(64, image->mHeight);
    // 0xB0 lies below the lowest red written, 0xC0, which leaves room for coding error.
    EXPECT_GE(int((image->mBits[0] >> 16) & 0xFF), 0xB0);  // the top is still there
}

TEST(ImageJpeg, HeaderAskingMoreThanTheDataCanDeliverIsRefused) {
    fs::path dir = FreshDir("jpeg-huge");
    // An 8 x 8 single-channel file of mid grey.
    WriteJpegFile(dir / "small.jpg", 8, 8, 1, std::vector<uint8_t>(64, 0x80));
    std::vector<uint8_t> bytes = ReadBytes(dir / "small.jpg");
    // The baseline frame header: marker, length, precision, then height and width.
    size_t sof = 0;
    while (sof + 1 < bytes.size() && !(bytes[sof] == 0xFF && bytes[sof + 1] == 0xC0)) ++sof;
    // Finding FF C0 this far from the end makes sure the height and width bytes exist before they
    // are overwritten.
    ASSERT_LT(sof + 9, bytes.size());
    for (size_t at : {sof + 5, sof + 7}) {
        // Each big-endian 16-bit field becomes 0x4000, or 16384, so the header claims 16384 x
        // 16384 over 8 x 8 worth of data.
        bytes[at] = 0x40;
        bytes[at + 1] = 0;
    }
    WriteBytes(dir / "huge.jpg", bytes);
    EXPECT_FALSE(ImageLib::ReadJPEG((dir / "huge.jpg").string()));
}

// ---- JPEG 2000 ----------------------------------------------------------------------

TEST(ImageJpeg2000, DecodesCodeStreamsAndJp2FilesLosslessly) {
    // The codec is loaded at run time. The last test shows that every read fails without it.
    ImageLib::LoadJ2KLibrary();
    fs::path dir = FreshDir("j2k-read");
    std::vector<uint32_t> pixels = Gradient(23, 17);
    std::vector<uint8_t> rgb, grey;
    std::vector<uint32_t> opaque, greys;
    for (uint32_t p : pixels) {
        rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        // Only three channels are coded, so the read is expected to be opaque whatever alpha
        // Gradient gave.
        opaque.push_back(p | 0xFF000000);
        // The grey file takes the green byte of each pixel.
        uint8_t g = p >> 8;
        grey.push_back(g);
        greys.push_back(0xFF000000u | g << 16 | g << 8 | g);
    }
    // The second argument chooses the container: false writes a bare code stream, true a JP2 file.
    WriteJpeg2000File(dir / "rgb.j2k", false, 23, 17, 3, rgb);
    WriteJpeg2000File(dir / "rgb.jp2", true, 23, 17, 3, rgb);
    WriteJpeg2000File(dir / "grey.jp2", true, 23, 17, 1, grey);

    for (const char* name : {"rgb.j2k", "rgb.jp2"}) {
        auto image = ImageLib::ReadJPEG2000((dir / name).string());
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(23, image->mWidth);
        EXPECT_EQ(17, image->mHeight);
        // Exact equality, since lossless coding must give back every byte.
        EXPECT_EQ(opaque, image->mBits) << name;
    }
    auto image = ImageLib::ReadJPEG2000((dir / "grey.jp2").string());
    ASSERT_TRUE(image);
    EXPECT_EQ(greys, image->mBits);

    // The SOC and SIZ markers followed by a zero segment length and nothing more.
    WriteBytes(dir / "junk.j2k", {0xFF, 0x4F, 0xFF, 0x51, 0, 0});
    EXPECT_FALSE(ImageLib::ReadJPEG2000((dir / "junk.j2k").string()));
}

TEST(ImageJpeg2000, HeaderAskingMoreThanTheDataCanDeliverIsRefused) {
    ImageLib::LoadJ2KLibrary();
    fs::path dir = FreshDir("j2k-huge");
    WriteJpeg2000File(dir / "small.j2k", false, 4, 4, 1, std::vector<uint8_t>(16, 9));
    std::vector<uint8_t> bytes = ReadBytes(dir / "small.j2k");
    // The image and tile sizes of the SIZ segment, after its marker, length and capabilities.
    for (size_t at : {8, 12, 24, 28}) {
        // In a bare code stream SOC takes bytes 0 and 1 and SIZ begins at 2, so Xsiz, Ysiz, XTsiz
        // and YTsiz sit at 8, 12, 24 and 28. Each becomes 0x00004000, which is 16384.
        bytes[at] = 0;
        bytes[at + 1] = 0;
        bytes[at + 2] = 0x40;
        bytes[at + 3] = 0;
    }
    WriteBytes(dir / "huge.j2k", bytes);
    EXPECT_FALSE(ImageLib::ReadJPEG2000((dir / "huge.j2k").string()));
}

TEST(ImageJpeg2000, SizeHeadersAreCheckedBeforeTheCodecReadsThem) {
    // A picture of 16384 x 4 in 1 x 1 tiles: few enough pixels for the file, but 65536 tiles
    // that could never each have their tile-part in it, in a code stream and in a JP2 file.
    ImageLib::LoadJ2KLibrary();
    fs::path dir = FreshDir("j2k-tiles");
    for (bool jp2 : {false, true}) {
        const fs::path small = dir / (jp2 ? "small.jp2" : "small.j2k");
        WriteJpeg2000File(small, jp2, 4, 4, 1, std::vector<uint8_t>(16, 9));
        std::vector<uint8_t> bytes = ReadBytes(small);
        // The unedited file reads, so the failure below comes from the edits.
        ASSERT_TRUE(ImageLib::ReadJPEG2000(small.string())) << jp2;
        const uint8_t start[4] = {0xFF, 0x4F, 0xFF, 0x51};
        // Searching for SOC followed by SIZ also finds the code stream inside a JP2 file, so the
        // offsets below count from SOC just as in a bare stream. If the search fails, siz equals
        // bytes.size() and the next assertion stops the test.
        const size_t siz = std::search(bytes.begin(), bytes.end(), start, start + 4) - bytes.begin();
        ASSERT_LT(siz + 40, bytes.size());
        // Writes a 32-bit big-endian value at an offset from SOC.
        auto put = [&](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i) bytes[siz + at + i] = uint8_t(value >> (24 - 8 * i));
        };
        // Ysiz stays 4, so one-pixel tiles over 16384 x 4 pixels make 65536 tiles.
        put(8, 16384);  // Xsiz
        put(24, 1);     // XTsiz
        put(28, 1);     // YTsiz
        const fs::path tiled = dir / (jp2 ? "tiled.jp2" : "tiled.j2k");
        WriteBytes(tiled, bytes);
        EXPECT_FALSE(ImageLib::ReadJPEG2000(tiled.string())) << jp2;
    }
}

TEST(ImageJpeg2000, WithoutTheCodecEveryFileFails) {
    fs::path dir = FreshDir("j2k-absent");
    WriteJpeg2000File(dir / "a.j2k", false, 4, 4, 1, std::vector<uint8_t>(16, 9));
    // Unloads the codec. Both the direct reader and LoadImageFile, given the name without its
    // extension, must then fail.
    ImageLib::FreeJ2KLibrary();
    EXPECT_FALSE(ImageLib::ReadJPEG2000((dir / "a.j2k").string()));
    EXPECT_FALSE(ImageLib::LoadImageFile((dir / "a").string(), false));
    // Reloading restores the codec for later tests and shows that the file itself was readable.
    ImageLib::LoadJ2KLibrary();
    EXPECT_TRUE(ImageLib::ReadJPEG2000((dir / "a.j2k").string()));
}

}  // namespace
