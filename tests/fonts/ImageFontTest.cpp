/*
 * Tests for the layered image font. Each test writes descriptor text to a scratch file and builds
 * an ImageFont over a RecordingHost that serves one opaque white image by file name. It then
 * measures strings or draws them onto a transparent canvas and checks widths, glyph rectangles,
 * the total advance and single pixels. The fixtures keep one order: the image is registered with
 * the host first, the font is built next, and drawing comes last. The tests cover layer levels,
 * point ranges, tags, scaling, colour, draw modes, kerning, the glyph pool, failed loads, copies,
 * legacy fonts, integer limits and the character map.
 */
#include "fonts/ImageFont.h"

#include "FontTestSupport.h"
#include "fonts/FontData.h"
#include "graphics/Graphics.h"
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Lumo;
using fonttest::RecordingHost;
using fonttest::WriteScratchFile;

namespace {

// A font from descriptor text; every layer image is opaque white, so a glyph's colour is
// the drawing colour through the layer's colour mult and add.
struct TestFont {
    TestFont(const std::string& name, const std::string& descriptor)
    {
        // Registered before the font is built so any lookup of 'white.png' made while the font
        // loads finds this image instead of the host's empty slot for unreadable files.
        white = host.AddImage("white.png", 64, 32, 0xFFFFFFFF);
        font = std::make_unique<ImageFont>(
            &host, WriteScratchFile("imagefont_" + name + ".txt", descriptor));
        // gtest evaluates the streamed message only when the check fails, so front() is reached
        // only when at least one popup was recorded.
        EXPECT_TRUE(host.popups.empty()) << host.popups.front();
    }
    RecordingHost host;
    Image* white = nullptr;
    std::unique_ptr<ImageFont> font;
};

// A transparent canvas with a drawing context on it.
struct Canvas {
    Canvas(int width, int height) : image(nullptr)
    {
        image.Create(width, height);
        // Every pixel starts at zero, so a later At() equal to 0 means nothing was drawn there.
        std::fill(image.GetPixels(), image.GetPixels() + width * height, 0u);
    }
    // Pixels are stored row by row, so (x, y) sits at index y * width + x.
    uint32_t At(int x, int y) { return image.GetPixels()[y * image.GetWidth() + x]; }
    MemoryImage image;
    Graphics g{&image};
};

// Channel helpers for 0xAARRGGBB pixels: red is bits 16 to 23, green 8 to 15, blue 0 to 7.
int Red(uint32_t p) { return (p >> 16) & 0xFF; }
int Green(uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(uint32_t p) { return p & 0xFF; }

// One layer named Main with glyph 'a' (4 wide, advance 4) and 'V' and 'A' (advance 10).
const char* kSimpleLayer =
    "CreateLayer Main; LayerSetImage Main 'white.png'; LayerSetAscent Main 8;\n"
    "LayerSetImageMap Main ('a' 'A' 'V') ((0 0 4 8) (0 0 10 8) (0 0 10 8));\n"
    "LayerSetCharWidths Main ('a' 'A' 'V') (4 10 10);\n";

}  // namespace

// Pen starts at 2. The first outline covers x 1..6 and its fill 2..5; the second pen is 6, so the
// outline covers 5..10 and the fill 6..9. The outline's base order of -10 puts it under the fill.
TEST(ImageFont, LowerLevelsLieUnderHigherOnesAcrossTheString)
{
    // The outline is wider than the advance, so each outline overlaps its neighbour's fill.
    TestFont t("levels",
               "CreateLayer Outline; LayerSetImage Outline 'white.png'; LayerSetAscent Outline 8;\n"
               "LayerSetImageMap Outline ('a') ((0 0 6 8)); LayerSetCharWidths Outline ('a') (4);\n"
               "LayerSetCharOffsets Outline ('a') ((-1 0));\n"
               "LayerSetColorMult Outline (0 0 1 1); LayerSetBaseOrder Outline -10;\n"
               "CreateLayer Fill; LayerSetImage Fill 'white.png'; LayerSetAscent Fill 8;\n"
               "LayerSetImageMap Fill ('a') ((0 0 4 8)); LayerSetCharWidths Fill ('a') (4);\n"
               "LayerSetColorMult Fill (1 0 0 1);\n");
    Canvas canvas(20, 10);
    int drawn = 0;
    t.font->DrawTextDetailed(&canvas.g, 2, 8, "aa", Color(255, 255, 255), Rect(), nullptr, &drawn);
    // The total advance is two glyphs of 4; the wider outline does not add to it.
    EXPECT_EQ(drawn, 8);
    // x 5 is under the second outline (5..10) and the first fill (2..5): the fill wins.
    for (int x : {2, 5, 6, 9}) {
        EXPECT_GT(Red(canvas.At(x, 4)), 200) << x;
        EXPECT_LT(Blue(canvas.At(x, 4)), 50) << x;
    }
    // x 1 and x 10 are covered by an outline alone, so they stay blue.
    EXPECT_GT(Blue(canvas.At(1, 4)), 200);
    EXPECT_GT(Blue(canvas.At(10, 4)), 200);
    EXPECT_EQ(canvas.At(12, 4), 0u);
}

TEST(ImageFont, OrdersBeyondTheLevelsShareTheOuterLevels)
{
    // Both layers of each font land in one level and draw in the order they were queued,
    // so the second layer is on top although its order is nearer the middle.
    struct Case { int first; int second; };
    // 300 and 127 land in the same top level, -500 and -128 in the same bottom level, and INT_MAX
    // clamps like 300 does.
    for (const Case& c : {Case{300, 127}, Case{-500, -128}, Case{300, INT_MAX}}) {
        TestFont t("clamp" + std::to_string(c.first),
                   std::string(kSimpleLayer) +
                       "LayerSetColorMult Main (1 0 0 1); LayerSetBaseOrder Main " +
                       std::to_string(c.first) + ";\n"
                       "CreateLayerFrom Second Main; LayerSetColorMult Second (0 0 1 1);\n"
                       "LayerSetBaseOrder Second " + std::to_string(c.second) + ";\n");
        Canvas canvas(8, 10);
        t.font->DrawString(&canvas.g, 0, 8, "a", Color(255, 255, 255), Rect());
        EXPECT_GT(Blue(canvas.At(1, 4)), 200) << c.first;
        EXPECT_LT(Red(canvas.At(1, 4)), 50) << c.first;
    }
}

TEST(ImageFont, PointRangeChoosesLayers)
{
    TestFont t("range", std::string(kSimpleLayer) + "LayerPointRange Main 10 20;\n"
                        "CreateLayerFrom Open Main; LayerPointRange Open 30 -1;\n"
                        "LayerSetCharWidths Open ('a') (7);\n");
    struct Case { int pointSize; int width; };
    // Main is used from 10 to 20 inclusive. Open has no upper bound because of its -1, and between
    // 21 and 29 neither layer applies, so 'a' measures 0.
    const Case cases[] = {{9, 0}, {10, 4}, {20, 4}, {21, 0}, {29, 0}, {30, 7}, {1000, 7}};
    for (const Case& c : cases) {
        t.font->SetPointSize(c.pointSize);
        EXPECT_EQ(t.font->TextWidth("a"), c.width) << c.pointSize;
        // The point size reads back as set even when no layer matches it.
        EXPECT_EQ(t.font->GetPointSize(), c.pointSize);
    }
}

TEST(ImageFont, TagsChooseLayers)
{
    TestFont t("tags", std::string(kSimpleLayer) + "LayerRequireTags Main ('Bold');\n"
                       "CreateLayer Plain; LayerSetImage Plain 'white.png';\n"
                       "LayerSetImageMap Plain ('a') ((0 0 2 8)); LayerSetCharWidths Plain ('a') (2);\n"
                       "LayerExcludeTags Plain ('bold');\n");
    ImageFont& font = *t.font;
    // With no tags, Main's required 'Bold' is absent and Plain is not excluded, so Plain's width
    // of 2 is used.
    EXPECT_EQ(font.TextWidth("a"), 2);
    EXPECT_TRUE(font.AddTag("bold"));
    EXPECT_EQ(font.TextWidth("a"), 4);
    // Tags are stored in upper case and HasTag compares as given, so only "BOLD" matches.
    EXPECT_FALSE(font.HasTag("bold"));
    EXPECT_TRUE(font.HasTag("BOLD"));
    EXPECT_FALSE(font.AddTag("BOLD"));
    EXPECT_TRUE(font.AddTag("bold"));  // not found in lower case, so stored again
    EXPECT_EQ(font.mTags, (std::vector<std::string>{"BOLD", "BOLD"}));
    // Each call removes one stored "BOLD", so the third call finds nothing.
    EXPECT_TRUE(font.RemoveTag("Bold"));
    EXPECT_TRUE(font.RemoveTag("Bold"));
    EXPECT_FALSE(font.RemoveTag("Bold"));
    EXPECT_EQ(font.TextWidth("a"), 2);
}

TEST(ImageFont, PointSizeScalesLayersWithTheirOwnSize)
{
    TestFont t("scaled", std::string(kSimpleLayer) +
                             "LayerSetPointSize Main 16; LayerSetHeight Main 10;\n"
                             "LayerSetAscentPadding Main 3; SetDefaultPointSize 16;\n");
    ImageFont& font = *t.font;
    EXPECT_EQ(font.GetDefaultPointSize(), 16);
    EXPECT_EQ(font.TextWidth("A"), 10);
    // At ratio 1 the active layer points straight at the description's image instead of a scaled
    // copy.
    EXPECT_EQ(font.mActiveLayers.front().mImage, font.mFontData->mLayers.front().mImage.GetImage());

    font.SetPointSize(24);  // ratio 1.5
    EXPECT_EQ(font.TextWidth("A"), 15);
    EXPECT_EQ(font.GetAscent(), 12);
    EXPECT_EQ(font.GetHeight(), 15);
    // Ascent 8 becomes 12, height 10 becomes 15 and padding 3 becomes 4.5, kept as 4.
    EXPECT_EQ(font.GetAscentPadding(), 4);  // 4.5 truncated
    const ActiveFontLayer& active = font.mActiveLayers.front();
    // Once scaled, the active layer holds its own image, and glyph rectangles scale too: 'A' 10x8
    // becomes 15x12.
    EXPECT_TRUE(active.mOwnsImage);
    EXPECT_EQ(active.mScaledRects['A'].mWidth, 15);
    EXPECT_EQ(active.mScaledRects['A'].mHeight, 12);

    std::vector<Rect> rects;
    Canvas canvas(40, 20);
    int drawn = 0;
    font.DrawTextDetailed(&canvas.g, 1, 14, "aA", Color(255, 255, 255), Rect(), &rects, &drawn);
    ASSERT_EQ(rects.size(), 2u);
    // Top is baseline 14 minus ascent 12, which is 2. 'a' is 6 wide at x 1 and 'A' starts at 7, so
    // the total advance is 6 + 15 = 21.
    EXPECT_EQ(rects[0], Rect(1, 2, 6, 12));
    EXPECT_EQ(rects[1], Rect(7, 2, 15, 12));
    EXPECT_EQ(drawn, 21);
    // 'A' spans x 7..21, so column 20 is painted and column 23 is not.
    EXPECT_NE(canvas.At(20, 10), 0u);
    EXPECT_EQ(canvas.At(23, 10), 0u);

    font.SetPointSize(16);
    font.SetScale(0.5);
    // Scale multiplies on top of the point size ratio, here 10 * 1 * 0.5.
    EXPECT_EQ(font.TextWidth("A"), 5);
}

TEST(ImageFont, NegativeGlyphSizesScaleToNothing)
{
    // Layer size 8 against default 16 gives ratio 2, with 'b' given a negative width and 'c' a
    // negative height.
    TestFont t("negative", std::string(kSimpleLayer) +
                               "LayerSetImageMap Main ('b' 'c') ((8 0 -30 8) (0 4 2 -9));\n"
                               "LayerSetCharWidths Main ('b') (3); LayerSetPointSize Main 8;\n"
                               "SetDefaultPointSize 16;\n");
    const ActiveFontLayer& active = t.font->mActiveLayers.front();
    EXPECT_TRUE(active.mOwnsImage);
    EXPECT_EQ(active.mScaledRects['b'].mWidth, 0);
    EXPECT_EQ(active.mScaledRects['c'].mHeight, 0);
    // The scaled image has room for the glyphs side by side at ratio 2: 'a' 4, 'A' 10, 'V' 10 and
    // 'c' 2. 'b' adds nothing.
    EXPECT_EQ(active.mImage->GetWidth(), 2 * (4 + 10 + 10 + 2));
    // 'b' still advances by its char width, 3 * 2, and 'a' by 4 * 2.
    EXPECT_EQ(t.font->TextWidth("ba"), 6 + 8);
    Canvas canvas(40, 20);
    t.font->DrawString(&canvas.g, 0, 18, "bca", Color(255, 255, 255), Rect());
    // The empty glyphs do not stop 'a' from being painted after them.
    EXPECT_NE(canvas.At(8, 10), 0u);
}

TEST(ImageFont, GlyphColourIsTheDrawingColourThroughMultAndAdd)
{
    TestFont t("colour", std::string(kSimpleLayer) + "LayerSetColorMult Main 0xFFFF0000;\n");
    Canvas text(8, 10);
    text.g.SetTintImages(false);
    // The mult keeps alpha and red only, so white at alpha 128 turns half-transparent red.
    t.font->DrawString(&text.g, 0, 8, "a", Color(255, 255, 255, 128), Rect());
    // The font restores the context's tint flag after drawing.
    EXPECT_FALSE(text.g.GetTintImages());

    // The same white glyph drawn directly in half-transparent red.
    Canvas direct(8, 10);
    direct.g.SetTintImages(true);
    direct.g.SetColor(Color(255, 0, 0, 128));
    direct.g.DrawImage(t.white, 0, 0, Rect(0, 0, 4, 8));
    // Column 4 is outside the 4-wide glyph and must be empty in both canvases.
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(text.At(x, 3), direct.At(x, 3)) << x;
    EXPECT_GT(Red(text.At(1, 3)), 0);
    EXPECT_EQ(Green(text.At(1, 3)), 0);

    // Colour add saturates at 255.
    TestFont added("coloradd", std::string(kSimpleLayer) +
                                   "LayerSetColorMult Main (0.5 0 0 1); LayerSetColorAdd Main (0.8 0 0 0);\n");
    Canvas sum(8, 10);
    // Red becomes 255 * 0.5 plus 255 * 0.8, which is above 255, so it should equal full red.
    added.font->DrawString(&sum.g, 0, 8, "a", Color(255, 255, 255), Rect());
    Canvas full(8, 10);
    full.g.SetTintImages(true);
    full.g.SetColor(Color(255, 0, 0, 255));
    full.g.DrawImage(added.white, 0, 0, Rect(0, 0, 4, 8));
    EXPECT_EQ(sum.At(1, 3), full.At(1, 3));

    // A colour mult far above 1 saturates too: the product is not left to overflow.
    TestFont large("colorlarge", std::string(kSimpleLayer) + "LayerSetColorMult Main (39216 0 0 1);\n");
    Canvas big(8, 10);
    large.font->DrawString(&big.g, 0, 8, "a", Color(255, 255, 255), Rect());
    EXPECT_EQ(big.At(1, 3), full.At(1, 3));
}

TEST(ImageFont, LayerDrawModeAppliesToItsGlyphsOnly)
{
    // The first layer adds its red to the grey canvas; the second, with no mode of its own,
    // draws in the context's normal mode.
    TestFont t("drawmode", std::string(kSimpleLayer) +
                               "LayerSetColorMult Main (1 0 0 1); LayerSetDrawMode Main 1;\n"
                               "CreateLayer Other; LayerSetImage Other 'white.png'; LayerSetAscent Other 8;\n"
                               "LayerSetImageMap Other ('a') ((0 0 4 8)); LayerSetOffset Other (6 0);\n"
                               "LayerSetColorMult Other (0 0 1 1);\n");
    Canvas canvas(12, 10);
    // 120 pixels fill the whole 12 x 10 canvas with opaque grey 0x40.
    std::fill(canvas.image.GetPixels(), canvas.image.GetPixels() + 120, 0xFF404040u);
    t.font->DrawString(&canvas.g, 0, 8, "a", Color(255, 255, 255), Rect());
    // Red 0x40 + 0xFF saturates to 0xFF, while green and blue keep the grey.
    EXPECT_EQ(canvas.At(1, 4) & 0xFFFFFF, 0xFF4040u);
    EXPECT_EQ(Red(canvas.At(7, 4)), 0);  // covered, not added to
    EXPECT_GT(Blue(canvas.At(7, 4)), 240);
    // The layer's mode applies only while its glyphs draw, and the context's mode is restored
    // afterwards.
    EXPECT_EQ(canvas.g.GetDrawMode(), 0);
}

TEST(ImageFont, KerningMovesTheNextCharacter)
{
    TestFont t("kerning", std::string(kSimpleLayer) +
                              "LayerSetSpacing Main 1; LayerSetKerningPairs Main ('AV' 'Va') (-3 -40);\n");
    ImageFont& font = *t.font;
    // The width of 'V' after 'A' is 10, plus spacing 1, plus the AV pair's -3.
    EXPECT_EQ(font.CharWidthWithKerning('V', 'A'), 8);
    EXPECT_EQ(font.CharWidthWithKerning('a', 'V'), 0);  // 4 + 1 - 40 is negative
    // CharWidth ignores both spacing and kerning.
    EXPECT_EQ(font.CharWidth('V'), 10);
    // The first character counts its plain width: 10 for 'A' plus 8 for the kerned 'V'. "aa" is 4
    // + 4 + spacing 1.
    EXPECT_EQ(font.TextWidth("AV"), 18);
    EXPECT_EQ(font.TextWidth("aa"), 9);

    std::vector<Rect> rects;
    Canvas canvas(40, 10);
    int drawn = 0;
    font.DrawTextDetailed(&canvas.g, 0, 8, "AVa", Color(), Rect(), &rects, &drawn);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1].mX, 8);
    EXPECT_EQ(rects[2].mX, 8);  // V then a would step back: the pen stays where it was
    // The total advance is 8 to reach 'V', 0 to reach 'a' and 4 for 'a' itself.
    EXPECT_EQ(drawn, 12);
}

TEST(ImageFont, PoolHoldsAtMost4096GlyphDraws)
{
    TestFont t("pool", std::string(kSimpleLayer) + "CreateLayerFrom Second Main;\n");
    std::vector<Rect> rects;
    Canvas canvas(8, 8);
    int drawn = 0;
    t.font->DrawTextDetailed(&canvas.g, 0, 8, std::string(3000, 'a'), Color(), Rect(), &rects,
                             &drawn);
    // Each character queues one draw per layer, so two layers reach the 4096 cap after 2048 of the
    // 3000 characters.
    EXPECT_EQ(rects.size(), 4096u);
    EXPECT_EQ(drawn, 2048 * 4);
    // The rectangle list is replaced, not appended to.
    t.font->DrawTextDetailed(&canvas.g, 0, 8, "aa", Color(), Rect(), &rects, &drawn);
    EXPECT_EQ(rects.size(), 4u);  // every call starts with an empty pool
    EXPECT_EQ(drawn, 8);
}

TEST(ImageFont, FailedDescriptionGivesAnEmptyFont)
{
    RecordingHost host;
    // "Bogus" is not a descriptor command, so loading fails with one popup.
    ImageFont font(&host, WriteScratchFile("imagefont_broken.txt", "CreateLayer A; Bogus;"));
    EXPECT_FALSE(font.mFontData->mLoaded);
    EXPECT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(font.TextWidth("abc"), 0);
    EXPECT_EQ(font.GetHeight(), 0);
    Canvas canvas(8, 8);
    // rects and drawn are pre-filled so the test shows the call clears and writes them even for an
    // empty font.
    std::vector<Rect> rects{Rect(1, 1, 1, 1)};
    int drawn = -1;
    font.DrawTextDetailed(&canvas.g, 0, 8, "abc", Color(), Rect(), &rects, &drawn);
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(rects.empty());
}

TEST(ImageFont, CopiesShareTheDescriptionAndOwnTheirScaledImages)
{
    TestFont t("copy", std::string(kSimpleLayer) + "LayerSetPointSize Main 8; SetDefaultPointSize 16;\n"
                                                    "Define Sizes (1 2);\n");
    ImageFont& font = *t.font;
    EXPECT_EQ(font.mFontData->mRefCount, 1);
    // Definition lookup ignores case, and the value comes back written as "(1, 2)". An unknown
    // name gives an empty string.
    EXPECT_EQ(font.LookupDefinition("sizes"), "(1, 2)");
    EXPECT_EQ(font.LookupDefinition("Never"), "");
    {
        // The clone holds a second reference to the shared description, which is released when the
        // clone goes out of scope.
        std::unique_ptr<Font> clone(font.Clone());
        auto& copy = static_cast<ImageFont&>(*clone);
        EXPECT_EQ(copy.mFontData, font.mFontData);
        EXPECT_EQ(font.mFontData->mRefCount, 2);
        ASSERT_EQ(copy.mActiveLayers.size(), 1u);
        EXPECT_TRUE(copy.mActiveLayers.front().mOwnsImage);
        EXPECT_NE(copy.mActiveLayers.front().mImage, font.mActiveLayers.front().mImage);
        // At ratio 2 (size 8 against default 16), 'a' measures 4 * 2.
        EXPECT_EQ(copy.TextWidth("a"), 8);
    }
    EXPECT_EQ(font.mFontData->mRefCount, 1);
    font.SetPointSize(8);
    // After copy construction at point size 8 the copy has no active layers yet, and still
    // measures 'a' as its unscaled 4.
    ImageFont unprepared(font);
    EXPECT_TRUE(unprepared.mActiveLayers.empty());
    EXPECT_EQ(unprepared.TextWidth("a"), 4);
}

TEST(ImageFont, LegacyFontMeasuresAndDraws)
{
    // Legacy fonts take their glyphs from this image directly, with no application host.
    MemoryImage glyphs(nullptr);
    glyphs.Create(12, 6);
    std::fill(glyphs.GetPixels(), glyphs.GetPixels() + 72, 0xFFFFFFFFu);
    ImageFont font(&glyphs, WriteScratchFile("imagefont_legacy.txt", "3 5 x 4 y 8"));
    EXPECT_EQ(font.GetAscent(), 5);
    EXPECT_EQ(font.GetHeight(), 6);
    EXPECT_EQ(font.TextWidth("X y"), 15);
    Canvas canvas(20, 8);
    font.DrawString(&canvas.g, 0, 6, "xy", Color(255, 255, 255), Rect());
    // Drawn at x 0, "xy" reaches column 11 and no further, so 13 stays empty.
    EXPECT_NE(canvas.At(11, 3), 0u);
    EXPECT_EQ(canvas.At(13, 3), 0u);

    // Scaling and copying a font that has no application behind it.
    font.SetScale(2.0);
    std::unique_ptr<Font> copy(font.Clone());
    // Doubling gives (4 + 8) * 2.
    EXPECT_EQ(copy->TextWidth("xy"), 24);
    Canvas scaled(30, 14);
    copy->DrawString(&scaled.g, 0, 12, "y", Color(255, 255, 255), Rect());
    // The doubled 'y' is 16 wide, covering columns 0..15.
    EXPECT_NE(scaled.At(15, 6), 0u);
    EXPECT_EQ(scaled.At(17, 6), 0u);
}

TEST(ImageFont, LegacyMetricsAtTheIntLimitsDoNotWrap)
{
    MemoryImage glyphs(nullptr);
    glyphs.Create(12, 6);
    // 'b' lies far outside the image and ends at the int limit; the ascent is the lowest int.
    ImageFont font(&glyphs, WriteScratchFile("imagefont_legacy_limits.txt",
                                             "0 -2147483648 a 4 b 2147483643"));
    // The sum of widths stops at INT_MAX instead of wrapping negative.
    EXPECT_EQ(font.TextWidth("ab"), INT_MAX);
    EXPECT_EQ(font.TextWidth("abb"), INT_MAX);
    std::vector<Rect> rects;
    Canvas canvas(20, 8);
    int drawn = 0;
    font.DrawTextDetailed(&canvas.g, 10, 0, "aba", Color(255, 255, 255), Rect(), &rects, &drawn);
    ASSERT_EQ(rects.size(), 3u);
    // The top is the baseline 0 minus an ascent of INT_MIN, which is held at INT_MAX. The third x,
    // 14 + 2147483643, is held there too.
    EXPECT_EQ(rects[0], Rect(10, INT_MAX, 4, 6));
    EXPECT_EQ(rects[1], Rect(14, INT_MAX, 2147483643, 6));
    EXPECT_EQ(rects[2], Rect(INT_MAX, INT_MAX, 4, 6));
    // The advance is the clamped end INT_MAX minus the start 10.
    EXPECT_EQ(drawn, INT_MAX - 10);
    // Every glyph lies far below the canvas, so no pixel may change.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(canvas.At(x, y), 0u);
}

TEST(ImageFont, ScaledLayersBeyondTheLargestImageKeepNoImage)
{
    TestFont t("hugescale", std::string(kSimpleLayer) +
                                "LayerSetPointSize Main 1; SetDefaultPointSize 100;\n");
    ImageFont& font = *t.font;
    ASSERT_EQ(font.mActiveLayers.size(), 1u);
    // Glyphs 'a', 'A' and 'V' side by side are 24 wide; at ratio 100 that gives 2400.
    EXPECT_EQ(font.mActiveLayers.front().mImage->GetWidth(), 2400);  // ratio 100 still fits

    font.SetPointSize(1000);  // 24000 pixels of glyphs side by side
    // Metrics still scale although the 24000-wide image is not kept.
    EXPECT_EQ(font.TextWidth("A"), 10000);
    ASSERT_EQ(font.mActiveLayers.size(), 1u);
    EXPECT_EQ(font.mActiveLayers.front().mImage, nullptr);
    Canvas canvas(20, 10);
    font.DrawString(&canvas.g, 0, 8, "aA", Color(255, 255, 255), Rect());
    // With no image the layer paints nothing.
    EXPECT_EQ(canvas.At(2, 4), 0u);

    // Sizes past the int range stop at its end.
    font.SetScale(1e12);
    EXPECT_EQ(font.TextWidth("AV"), INT_MAX);
    EXPECT_EQ(font.GetAscent(), INT_MAX);
    // This call must complete even with clamped metrics.
    font.DrawString(&canvas.g, 0, 8, "aA", Color(255, 255, 255), Rect());
}

TEST(ImageFont, CyrillicTextUsesTheCharMap)
{
    // The descriptor is converted to CP1251 so the Cyrillic letters are single bytes, and the char
    // map sends lowercase ж and я to the uppercase glyphs.
    TestFont t("cyrillic",
               plat::Utf8ToCp1251("CreateLayer Main; LayerSetImage Main 'white.png';\n"
                                  "LayerSetImageMap Main ('Ж' 'Я') ((0 0 7 8) (0 0 5 8));\n"
                                  "LayerSetCharWidths Main ('Ж' 'Я') (7 5);\n"
                                  "SetCharMap ('ж' 'я') ('Ж' 'Я');\n"
                                  "LayerSetKerningPairs Main ('ЖЯ') (-1);\n"));
    // "жЯ" maps to ЖЯ: 7 + 5 - 1 for the pair. "ЯЖ" has no pair, so it is 5 + 7.
    EXPECT_EQ(t.font->TextWidth(plat::Utf8ToCp1251("жЯ")), 11);
    EXPECT_EQ(t.font->TextWidth(plat::Utf8ToCp1251("ЯЖ")), 12);
}
