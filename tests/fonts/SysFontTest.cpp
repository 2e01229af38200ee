/*
 * Checks SysFont against the installed system faces: how requested names resolve, how point sizes
 * become pixels, how text is measured, how coverage is merged, and how strokes, shadow, double
 * strike and underline are drawn. Canvas pairs a filled MemoryImage with a Graphics bound to it.
 * Blitted pushes one pixel through the same DrawImage blending, so fully covered pixels are
 * compared with what the graphics really produce rather than with an assumed formula. Several
 * checks read or set SysFont's members mFace, mShadow and mDoubleStrike directly. The last test
 * runs fonts on two threads and compares the pixels with a run on one thread.
 */
#include "fonts/SysFont.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/Cp1251.h"
#include "platform/SystemFontFace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace Lumo;

namespace {

// Only the file name is compared, so the checks hold wherever the fonts are installed.
std::string FaceFile(const SysFont& font)
{
    return std::filesystem::path(font.mFace->FilePath()).filename().string();
}

// Members are initialised in declaration order, so image exists before g is bound to it.
struct Canvas {
    Canvas(int width, int height, uint32_t fill) : image(nullptr)
    {
        image.Create(width, height);
        // The fill and At both take rows as contiguous, with a stride equal to the width.
        std::fill(image.GetPixels(), image.GetPixels() + width * height, fill);
    }
    uint32_t At(int x, int y) { return image.GetPixels()[y * image.GetWidth() + x]; }
    int Width() const { return image.GetWidth(); }
    int Height() const { return image.GetHeight(); }
    MemoryImage image;
    Graphics g{&image};
};

// What one pixel becomes when blitted over the background: the oracle for pixels the font
// fully covers.
uint32_t Blitted(uint32_t pixel, uint32_t background)
{
    Canvas source(1, 1, pixel);
    Canvas target(1, 1, background);
    // A 1 by 1 source drawn at the origin covers the whole target, so the result is exactly the
    // blend DrawImage applies to that pixel.
    target.g.DrawImage(&source.image, 0, 0);
    return target.At(0, 0);
}

}  // namespace

TEST(SysFont, PointSizeGivesTheCharacterHeightAt96Dpi)
{
    struct Case { int pointSize; int em; };
    // At 96 dpi the em in pixels is the point size times 96/72, rounded: 12 gives 16, 11 gives
    // 14.67 and so 15, 10 gives 13.33 and so 13, and 36 gives 48.
    const Case cases[] = {{12, 16}, {11, 15}, {10, 13}, {9, 12}, {36, 48}};
    for (const Case& c : cases) {
        SysFont font("Tahoma", c.pointSize, false, false, false);
        EXPECT_EQ(font.mFace->EmPixels(), c.em) << c.pointSize;
        EXPECT_GT(font.GetAscent(), 0);
        EXPECT_GT(font.GetDescent(), 0);
        EXPECT_EQ(font.GetAscentPadding(), 0);
        EXPECT_EQ(font.GetLineSpacingOffset(), 0);
    }
    // DejaVu Sans: Windows ascent 1901 and descent 483 of 2048 units, at 16 pixels.
    SysFont font("Tahoma", 12, false, false, false);
    EXPECT_EQ(font.GetAscent(), 15);
    // 1901 and 483 units at 16/2048 give 14.85 and 3.77 pixels, which become 15 and 4; their sum
    // is the height of 19.
    EXPECT_EQ(font.GetHeight(), 19);
}

TEST(SysFont, RequestedFacesResolveToInstalledOnes)
{
    EXPECT_EQ(FaceFile(SysFont("Tahoma", 12, false, false, false)), "DejaVuSans.ttf");
    // The bold flag alone moves the choice to the bold file of the same family.
    EXPECT_EQ(FaceFile(SysFont("Tahoma", 12, true, false, false)), "DejaVuSans-Bold.ttf");
    // The longer constructor resolves Arial Unicode MS to the same regular face that Tahoma gets.
    EXPECT_EQ(FaceFile(SysFont(nullptr, "Arial Unicode MS", 10, 0, false, false, false)),
              "DejaVuSans.ttf");
    // Courier New asks for a fixed-pitch face; which one depends on the fonts installed.
    SysFont courier("Courier New", 10, false, false, false);
    EXPECT_NE(FaceFile(courier), "");
    EXPECT_GT(courier.TextWidth("iiii"), 0);
    // Narrow 'i' and wide 'W' measure the same only in a fixed-pitch face.
    EXPECT_EQ(courier.TextWidth("iiii"), courier.TextWidth("WWWW"));
}

TEST(SysFont, MeasuresEveryCharacterAndTheWidestLine)
{
    SysFont font("Tahoma", 12, false, false, false);
    const int ab = font.TextWidth("ab");
    EXPECT_GT(ab, 0);
    EXPECT_GT(font.TextWidth("a&b"), ab);  // the ampersand is no prefix
    // Both "\r\n" and "\n" end a line, and only the widest line counts: "abab" is wider than "ab"
    // and "b".
    EXPECT_EQ(font.TextWidth("ab\r\nabab\nb"), font.TextWidth("abab"));
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_EQ(font.CharWidth('a') + font.CharWidth('b'), ab);
    // The pair b then a adds no kerning, so its width is just the width of 'b'.
    EXPECT_EQ(font.CharWidthWithKerning('b', 'a'), font.CharWidth('b'));
    // Cyrillic letters have their own glyphs: a wide and a narrow one.
    EXPECT_GT(font.TextWidth(plat::Utf8ToCp1251("Ш")), font.TextWidth(plat::Utf8ToCp1251("г")));

    SysFont mono("Courier New", 12, false, false, false);
    // All four characters, Cyrillic included, are as wide as '.', so the fixed pitch holds across
    // code page 1251 letters.
    EXPECT_EQ(mono.TextWidth(plat::Utf8ToCp1251("ШгW.")), 4 * mono.CharWidth('.'));
}

TEST(SysFont, CoverageComesFromTheWhiteAndBlackRenderings)
{
    struct Case { uint32_t onWhite, onBlack, pixel; };
    // The expected pixels follow this rule. A channel's coverage is 255 minus (white rendering
    // minus black rendering). The alpha is the smallest coverage. A colour channel is the black
    // rendering times 255 divided by that channel's coverage, truncated. For 0xFFC080 over
    // 0x804020 the coverages are 128, 127 and 159, so the alpha is 0x7F. The colour channels are
    // 128*255/128 = 0xFF, 64*255/127 = 128.5, which becomes 0x80, and 32*255/159 = 0x33.
    const Case cases[] = {
        {0x123456, 0x123456, 0xFF123456},  // fully covered
        {0xFFFFFF, 0x000000, 0x00000000},  // not covered
        {0x808080, 0x000000, 0x7F000000},  // half-covered black text
        {0xFFFFFF, 0x7F7F7F, 0x7FFFFFFF},  // half-covered white text
        {0xFFC080, 0x804020, 0x7FFF8033},  // the smallest coverage is the alpha
        // A channel with no coverage gets no colour instead of a division by zero.
        {0xFFFF80, 0x000040, 0x00000055},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysFont::MergeCoverage(c.onWhite, c.onBlack), c.pixel)
            << std::hex << c.onWhite << " " << c.onBlack;
}

TEST(SysFont, DrawsOpaqueStrokesAndLeavesTheRestUntouched)
{
    SysFont font("Tahoma", 36, true, false, false);
    Canvas canvas(80, 60, 0);
    font.DrawString(&canvas.g, 10, 50, "I", Color(200, 100, 50), Rect());
    // Colour 200,100,50 at full alpha, blended over black; pixels equal to it are fully covered
    // strokes.
    const uint32_t covered = Blitted(0xFFC86432, 0);
    int stroke = 0;
    int partial = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const uint32_t p = canvas.At(x, y);
            if (p == covered)
                ++stroke;
            else if (p != 0)
                ++partial;
            // Every inked pixel must lie right of the pen x and within the line box, from baseline
            // minus ascent down through the font's height.
            if (p != 0) {
                EXPECT_GE(x, 10);
                EXPECT_GE(y, 50 - font.GetAscent());
                EXPECT_LT(y, 50 - font.GetAscent() + font.GetHeight());
            }
        }
    }
    EXPECT_GT(stroke, 100);
    EXPECT_EQ(canvas.At(0, 0), 0u);
}

TEST(SysFont, ShadowLiesOnePixelRightAndDownUnderTheText)
{
    SysFont plain("Tahoma", 24, true, false, false);
    SysFont shadowed("Tahoma", 24, true, false, false);
    // The shadow is switched on after construction, on an otherwise identical font.
    shadowed.mShadow = true;
    const uint32_t grey = 0xFF808080;
    const uint32_t white = Blitted(0xFFFFFFFF, grey);
    const uint32_t black = Blitted(0xFF000000, grey);
    Canvas a(60, 40, grey);
    Canvas b(60, 40, grey);
    plain.DrawString(&a.g, 5, 30, "IL", Color(255, 255, 255), Rect());
    shadowed.DrawString(&b.g, 5, 30, "IL", Color(255, 255, 255), Rect());
    int shadowPixels = 0;
    // The loops stop one short, so x+1 and y+1 stay inside the 60 by 40 canvas.
    for (int y = 0; y + 1 < 40; ++y) {
        for (int x = 0; x + 1 < 60; ++x) {
            // A white text pixel whose down-right neighbour is still background in the plain
            // rendering must have a black shadow pixel there in the shadowed one.
            if (a.At(x, y) == white && a.At(x + 1, y + 1) == grey) {
                EXPECT_EQ(b.At(x + 1, y + 1), black) << x << "," << y;
                ++shadowPixels;
            }
            // The text is drawn over its shadow, so each plain white pixel stays white.
            if (a.At(x, y) == white) {
                EXPECT_EQ(b.At(x, y), white) << x << "," << y;
            }
        }
    }
    EXPECT_GT(shadowPixels, 10);

    std::unique_ptr<Font> copy(shadowed.Clone());
    // Clone does not carry mShadow over, so the copy must draw pixel for pixel like the plain
    // font.
    EXPECT_FALSE(static_cast<SysFont&>(*copy).mShadow);
    EXPECT_EQ(copy->GetAscent(), shadowed.GetAscent());
    Canvas c(60, 40, grey);
    copy->DrawString(&c.g, 5, 30, "IL", Color(255, 255, 255), Rect());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(c.At(x, y), a.At(x, y)) << x << "," << y;
}

TEST(SysFont, DoubleStrikeWidensTheStrokes)
{
    SysFont font("Tahoma", 24, false, false, false);
    Canvas single(40, 40, 0);
    font.DrawString(&single.g, 5, 30, "l", Color(0, 0, 0), Rect());
    // The same font draws twice, with only double strike switched on between the two draws.
    font.mDoubleStrike = true;
    Canvas twice(40, 40, 0);
    font.DrawString(&twice.g, 5, 30, "l", Color(0, 0, 0), Rect());
    // The canvases start at alpha 0, so only fully opaque pixels are counted as covered.
    auto covered = [](Canvas& canvas) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                n += canvas.At(x, y) >> 24 == 0xFF;
        return n;
    };
    EXPECT_GT(covered(twice), covered(single));
}

TEST(SysFont, AmpersandIsDrawnAsACharacter)
{
    SysFont font("Tahoma", 14, false, false, false);
    Canvas canvas(40, 30, 0);
    font.DrawString(&canvas.g, 2, 20, "&", Color(255, 255, 255), Rect());
    int inked = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            inked += canvas.At(x, y) != 0;
    EXPECT_GT(inked, 10);
}

TEST(SysFont, NothingIsDrawnForEmptyTextOrThePlaceholder)
{
    SysFont font("Tahoma", 12, false, false, false);
    // An unusual fill value makes any write to the canvas show.
    Canvas canvas(20, 20, 0x12345678);
    font.DrawString(&canvas.g, 0, 15, "", Color(255, 255, 255), Rect());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.At(x, y), 0x12345678u);
    // A Graphics over no image; no check follows, so the call only has to return.
    Graphics placeholder(nullptr);
    font.DrawString(&placeholder, 0, 15, "text", Color(255, 255, 255), Rect());
}

TEST(SysFont, CyrillicAndUnderlinedTextDraw)
{
    // The last flag asks for the underline that the row scan below looks for.
    SysFont font("Arial Unicode MS", 14, false, false, true);
    Canvas canvas(120, 30, 0);
    const std::string text = plat::Utf8ToCp1251("Привет");
    font.DrawString(&canvas.g, 2, 20, text, Color(255, 255, 255), Rect());
    // The underline runs under the whole text.
    int underlined = 0;
    // The scan covers the rows from the baseline at y 20 down, across exactly the measured text
    // width.
    for (int y = 20; y < 30; ++y) {
        int run = 0;
        for (int x = 2; x < 2 + font.TextWidth(text); ++x)
            run += canvas.At(x, y) != 0;
        underlined = std::max(underlined, run);
    }
    // Some row must be inked in every column of the text, which only an underline provides.
    EXPECT_EQ(underlined, font.TextWidth(text));
}

TEST(SysFont, FacesOpenMeasureAndDrawFromTwoThreads)
{
    const std::string text = plat::Utf8ToCp1251("Загрузка 100%");
    // Each pass builds 20 fonts with sizes 10 to 12 and bold on every other pass; the last pass, i
    // 19, leaves 11 points not bold, so all three runs end on the same font.
    auto work = [&](std::vector<uint32_t>* pixels, int* width) {
        for (int i = 0; i < 20; ++i) {
            SysFont font("Tahoma", 10 + i % 3, i % 2 == 0, false, false);
            *width = font.TextWidth(text);
            pixels->assign(size_t(*width) * font.GetHeight(), 0);
            // The text is drawn in white at 0,0 into a buffer exactly one line high and as wide as
            // the text.
            font.mFace->DrawText(pixels->data(), *width, font.GetHeight(), 0, 0, text, 0xFFFFFF);
        }
    };
    std::vector<uint32_t> first;
    std::vector<uint32_t> second;
    std::vector<uint32_t> alone;
    int w1 = 0, w2 = 0, w3 = 0;
    std::thread other(work, &first, &w1);
    work(&second, &w2);
    other.join();
    // A third run with no other thread running is the reference; both concurrent results must
    // equal it exactly.
    work(&alone, &w3);
    EXPECT_EQ(w1, w3);
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}
