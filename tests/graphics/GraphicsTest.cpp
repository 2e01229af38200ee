/*
 * Tests the Graphics drawing context against two fakes: RecordingImage, a destination that turns
 * each drawing call it receives into a string and keeps line coordinates and tints apart, and
 * FakeFont, a font with fixed ten-pixel characters that records each string drawn with its
 * position and colour. Each test drives a Graphics through its public calls or by setting its
 * fields directly. It then compares what arrived with the expected translation, truncation,
 * clipping and choice of copy route. Expected rects are written as (x,y,w,h).
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/Graphics.h"

using namespace Lumo;

namespace {

// Records the operations the context hands to its destination.
class RecordingImage : public Image {
public:
    // Each entry names the call and lists its integer arguments, with every rect written by R.
    std::vector<std::string> calls;

    RecordingImage(int width, int height) {
        mWidth = width;
        mHeight = height;
    }
    static std::string R(const Rect& r) {
        return "(" + std::to_string(r.mX) + "," + std::to_string(r.mY) + "," +
               std::to_string(r.mWidth) + "," + std::to_string(r.mHeight) + ")";
    }
    void FillRect(const Rect& r, const Color&, int) override { calls.push_back("fill" + R(r)); }
    void DrawRect(const Rect& r, const Color&, int) override { calls.push_back("rect" + R(r)); }
    // Lines are kept in lines as doubles, not as strings.
    void DrawLine(double x1, double y1, double x2, double y2, const Color&, int) override {
        lines.push_back({x1, y1, x2, y2});
    }
    void CopyImage(Image*, int x, int y, const Rect& s, const Color& c, int) override {
        calls.push_back("copy" + std::to_string(x) + "," + std::to_string(y) + R(s));
        tints.push_back(c);
    }
    void CopyImageFlipped(Image*, int x, int y, const Rect& s, const Color&, int) override {
        calls.push_back("flip" + std::to_string(x) + "," + std::to_string(y) + R(s));
    }
    void CopyImageStretched(Image*, const Rect& d, const Rect& s, const Rect& clip, const Color&,
                            int, bool) override {
        calls.push_back("stretch" + R(d) + R(s) + R(clip));
    }
    void CopyImageTransformed(Image*, float x, float y, const Matrix3&, const Rect&,
                              const Color&, int, const Rect& s, bool) override {
        calls.push_back("matrix" + std::to_string(x) + "," + std::to_string(y) + R(s));
    }
    void CopyImageAtFloat(Image*, float x, float y, const Rect& s, const Rect&, const Color&,
                          int) override {
        calls.push_back("float" + std::to_string(x) + "," + std::to_string(y) + R(s));
    }
    void CopyImageStretchedFlipped(Image*, const Rect& d, const Rect& s, const Rect&,
                                   const Color&, int, bool) override {
        calls.push_back("stretchflip" + R(d) + R(s));
    }
    void CopyImageRotated(Image*, float x, float y, const Rect& s, const Rect&, const Color&, int,
                          double, float cx, float cy) override {
        calls.push_back("rot" + std::to_string(x) + "," + std::to_string(y) + R(s) +
                        std::to_string(cx) + "," + std::to_string(cy));
    }
    std::vector<std::vector<double>> lines;
    std::vector<Color> tints;
};

// Ten pixels per character; records what it is asked to draw.
class FakeFont : public Font {
public:
    struct Drawn {
        std::string text;
        int x, y;
        Color color;
    };
    std::vector<Drawn> drawn;

    FakeFont() {
        mAscent = 8;
        mHeight = 10;
        mLineSpacingOffset = 2;
    }
    int TextWidth(const std::string& text) override { return 10 * int(text.size()); }
    int CharWidthWithKerning(char, char) override { return 10; }
    void DrawString(Graphics*, int x, int y, const std::string& text, const Color& color,
                    const Rect&) override {
        // Empty pieces are not recorded, so expected lists hold only text that has characters.
        if (!text.empty()) drawn.push_back({text, x, y, color});
    }
    Font* Clone() override { return new FakeFont(*this); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Drawn& d : drawn) out.push_back(d.text);
        return out;
    }
};

}  // namespace

TEST(GraphicsTest, TranslatesTruncatesAndClipsFills) {
    RecordingImage image(2000, 1000);
    Graphics g(&image);
    // The clip starts at 1280 by 720 regardless of the 2000 by 1000 destination.
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 1280, 720));
    g.Translate(10, 5);
    // Translated to (-10, 5, 15, 10), then cut at the left clip edge to (0, 5, 5, 10).
    g.FillRect(-20, 0, 15, 10);
    // Setting the offsets directly replaces the earlier translation; fractional parts are dropped,
    // so 1 + 0.75 draws at 1 and 1 - 0.5 draws at 0.
    g.mTransX = 0.75f;
    g.mTransY = 0.75f;
    g.FillRect(1, 1, 2, 2);
    g.mTransX = -0.5f;
    g.FillRect(1, 1, 2, 2);
    g.SetColor(Color(1, 2, 3, 0));
    g.FillRect(1, 1, 2, 2);  // fully transparent: nothing
    EXPECT_EQ(image.calls, (std::vector<std::string>{"fill(0,5,5,10)", "fill(1,1,2,2)",
                                                     "fill(0,1,2,2)"}));
}

TEST(GraphicsTest, SmallDestinationKeepsTheScreenClipButIsNeverOverrun) {
    RecordingImage image(64, 64);
    Graphics g(&image);
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 1280, 720));
    // The fill is cut to the 64-pixel image, 64 - 10 = 54 each way, and the 64-wide image drawn at
    // x 60 keeps only its first 4 columns.
    g.FillRect(10, 10, 100, 100);
    g.DrawImage(&image, 60, 0);
    EXPECT_EQ(image.calls, (std::vector<std::string>{"fill(10,10,54,54)", "copy60,0(0,0,4,64)"}));
}

TEST(GraphicsTest, OutlineIsOneCallWhenInsideTheClipElseFourFills) {
    RecordingImage image(1280, 720);
    Graphics g(&image);
    // Inside the clip the outline goes to the destination's DrawRect as one call.
    g.DrawRect(0, 0, 10, 10);
    EXPECT_EQ(image.calls, (std::vector<std::string>{"rect(0,0,10,10)"}));
    image.calls.clear();
    g.ClipRect(0, 0, 10, 10);
    // Once the outline leaves the clip it becomes four fills; its bottom and right edges lie at y
    // = 10 and x = 10, outside a 10 by 10 clip, so those fills keep a zero height or width.
    g.DrawRect(0, 0, 10, 10);
    EXPECT_EQ(image.calls, (std::vector<std::string>{"fill(0,0,10,1)", "fill(0,10,10,0)",
                                                     "fill(0,1,1,9)", "fill(10,1,0,9)"}));
}

TEST(GraphicsTest, ImagesAreCutByTheClipOnTheMatchingSourceSide) {
    RecordingImage dest(1280, 720);
    RecordingImage src(20, 10);
    Graphics g(&dest);
    // Cut 5 columns on the left: the plain copy drops source columns 0 to 4, while the flipped one
    // drops the source's right 5 columns, since mirroring puts them on the left.
    g.DrawImage(&src, -5, 0);
    g.DrawImageFlipped(&src, -5, 0, true);
    g.DrawImage(&src, 3, 4, Rect(2, 2, 5, 5));
    g.DrawImage(&src, 0, 0, Rect(16, 0, 5, 5));   // reaches past the right edge
    g.DrawImage(&src, 0, 0, Rect(-2, 0, 5, 5));   // starts left of the image
    g.DrawImage(&src, 0, 0, Rect(0, 0, 0, 5));    // no area
    g.DrawImageFlipped(&src, 0, 0, Rect(0, -1, 5, 5), true);
    // Ends past the int limit, which would wrap back inside the image.
    g.DrawImage(&src, 0, 0, Rect(INT_MAX - 2, 0, 5, 5));
    g.DrawImage(&src, 0, 0, Rect(0, INT_MAX - 2, 5, 5));
    g.DrawImageFlipped(&src, 0, 0, Rect(INT_MAX - 2, 0, 5, 5), true);
    // Only three calls arrive: every source rect that reaches outside the image by even one pixel,
    // has no area or overflows is dropped whole rather than cut.
    EXPECT_EQ(dest.calls, (std::vector<std::string>{"copy0,0(5,0,15,10)", "flip0,0(0,0,15,10)",
                                                    "copy3,4(2,2,5,5)"}));
    // With tinting off the image is copied with white whatever the current colour; after
    // SetTintImages(true) the colour is passed through.
    EXPECT_EQ(dest.tints[0], gColorWhite);
    g.SetColor(Color(1, 2, 3, 4));
    g.SetTintImages(true);
    g.DrawImage(&src, 0, 0);
    EXPECT_EQ(dest.tints.back(), Color(1, 2, 3, 4));
}

TEST(GraphicsTest, StretchedRotatedAndCelRouting) {
    RecordingImage dest(100, 100);
    RecordingImage src(20, 10);
    src.mNumCols = 2;
    Graphics g(&dest);
    g.Translate(1, 2);
    // Translation (1, 2) moves the stretched target to (6, 7); the clip handed along is
    // (0,0,100,100), the bounds of the 100 by 100 destination.
    g.DrawImage(&src, 5, 5, 40, 20);
    // Rotation is about the image centre, (10, 5) for a 20 by 10 image, at the translated point
    // (11, 12).
    g.DrawImageRotated(&src, 10, 10, 0.5);
    // Two columns over 20 pixels make cels 10 wide, so cel 1 is source (10,0,10,10); cel 2 lies
    // past the grid and draws nothing.
    g.DrawCelImage(&src, 0, 0, 1);
    g.DrawCelImage(&src, 0, 0, 2);  // outside the grid
    EXPECT_EQ(dest.calls,
              (std::vector<std::string>{"stretch(6,7,40,20)(0,0,20,10)(0,0,100,100)",
                                        "rot11.000000,12.000000(0,0,20,10)10.000000,5.000000",
                                        "copy1,2(10,0,10,10)"}));
}

TEST(GraphicsTest, TransformedDrawingTakesTheSimplestRoute) {
    RecordingImage dest(1280, 720);
    RecordingImage src(20, 10);
    Graphics g(&dest);
    const Rect all(0, 0, 20, 10);
    Transform2D plain;
    plain.mTransX2 = 3;
    // A transform with only translation becomes a plain copy centred on the point, with the sums
    // 43.5 and 45.5 truncated to 43 and 45.
    g.DrawImageTransformed(&src, plain, 50, 50);  // 50 + 3 - 10 + 0.5, 50 - 5 + 0.5
    Transform2D mirror;
    // A plain horizontal mirror becomes a flipped copy at 50 - 10 + 0.5 and 50 - 5 + 0.5,
    // truncated to 40 and 45.
    mirror.Scale(-1, 1);
    g.DrawImageTransformed(&src, mirror, all, 50, 50, false);
    Transform2D scaled;
    // Scaling without rotation becomes a stretch of the scaled size centred on the point.
    scaled.Scale(2, 3);
    g.DrawImageTransformed(&src, scaled, all, 50, 50, false);  // 50 - 20, 50 - 15, 40, 30
    Transform2D mirrorScaled;
    mirrorScaled.Scale(-2, 1);  // not a plain mirror: the matrix
    g.DrawImageTransformed(&src, mirrorScaled, all, 50, 50, false);
    Transform2D rotated;
    rotated.mHaveRot = true;
    rotated.mRot = 0.5f;
    // Without smoothing the rotated copy gets the position truncated to whole pixels.
    g.DrawImageTransformed(&src, rotated, all, 50, 50, false);  // centre (10, 5) at 40.5, 45.5
    EXPECT_EQ(dest.calls,
              (std::vector<std::string>{"copy43,45(0,0,20,10)", "flip40,45(0,0,20,10)",
                                        "stretch(30,35,40,30)(0,0,20,10)(0,0,1280,720)",
                                        "matrix50.000000,50.000000(0,0,20,10)",
                                        "rot40.000000,45.000000(0,0,20,10)10.000000,5.000000"}));
}

TEST(GraphicsTest, SmoothTransformsKeepTheirFractions) {
    RecordingImage dest(1280, 720);
    RecordingImage src(20, 10);
    Graphics g(&dest);
    g.mTransX = 0.25f;
    const Rect all(0, 0, 20, 10);
    Transform2D plain;
    // With smoothing on, the fractional offset and the half pixel are kept and go to the float
    // copy instead of being truncated.
    g.DrawImageTransformed(&src, plain, all, 50, 50, true);  // 50 - 10 + 0.5 + 0.25
    Transform2D rotated;
    rotated.mHaveRot = true;
    rotated.mRot = 0.5f;
    // A first translation of 1 in x moves the rotation centre from 10 to 9, and the position to 50
    // - 9 + 0.5 + 0.25 = 41.75.
    rotated.mTransX1 = 1;
    g.DrawImageTransformed(&src, rotated, all, 50, 50, true);  // centre (9, 5) at 41.5, 45.5
    EXPECT_EQ(dest.calls,
              (std::vector<std::string>{"float40.750000,45.500000(0,0,20,10)",
                                        "rot41.750000,45.500000(0,0,20,10)9.000000,5.000000"}));
}

TEST(GraphicsTest, NineSliceTilesEdgesAndCentreCutByClips) {
    RecordingImage dest(1280, 720);
    RecordingImage src(9, 9);  // corners 3 by 3, middle pieces 3 by 3
    Graphics g(&dest);
    // A 10 by 10 target leaves 10 - 6 = 4 pixels between the 3-pixel corners, so each edge and the
    // centre get one whole 3-pixel piece at 3 and a piece cut to 1 pixel at 6. The order is
    // corners, top and bottom edges, left and right edges, then the centre column by column.
    g.DrawNineSlice(Rect(0, 0, 10, 10), &src);
    EXPECT_EQ(dest.calls,
              (std::vector<std::string>{
                  "copy0,0(0,0,3,3)", "copy7,0(6,0,3,3)", "copy0,7(0,6,3,3)", "copy7,7(6,6,3,3)",
                  "copy3,0(3,0,3,3)", "copy3,7(3,6,3,3)", "copy6,0(3,0,1,3)", "copy6,7(3,6,1,3)",
                  "copy0,3(0,3,3,3)", "copy7,3(6,3,3,3)", "copy0,6(0,3,3,1)", "copy7,6(6,3,3,1)",
                  "copy3,3(3,3,3,3)", "copy3,6(3,3,3,1)", "copy6,3(3,3,1,3)", "copy6,6(3,3,1,1)"}));
    dest.calls.clear();
    g.DrawNineSlice(Rect(0, 0, 0, 5), Rect(0, 0, 10, 10), &src);  // empty source: nothing
    EXPECT_TRUE(dest.calls.empty());
}

TEST(GraphicsTest, ClipLineCutsAtInclusiveEdges) {
    // g only holds the clip; h clips against a real destination.
    Graphics g(nullptr);
    g.mClipRect = Rect(0, 0, 100, 50);
    struct Case {
        double in[4];
        bool kept;
        double out[4];
    };
    // The clip's right and bottom edges are inclusive at 99 and 49: the line from (90, 0) with
    // slope 1 ends at (99, 9), and a line lying at x = 100 or y = 50 is already outside.
    const Case cases[] = {
        {{-10, 0, 10, 20}, true, {0, 10, 10, 20}},
        {{90, 0, 110, 20}, true, {90, 0, 99, 9}},
        {{10, 20, -10, 0}, true, {0, 10, 10, 20}},  // swapped into left-to-right order
        {{5, -10, 5, 60}, true, {5, 0, 5, 49}},
        {{-5, 0, -1, 40}, false, {}},
        {{100, 0, 120, 40}, false, {}},
        {{0, 50, 20, 60}, false, {}},
    };
    RecordingImage image(1000, 1000);
    Graphics h(&image);
    h.mClipRect = g.mClipRect;
    for (const Case& c : cases) {
        double x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
        ASSERT_EQ(h.ClipLine(x1, y1, x2, y2), c.kept) << c.in[0] << "," << c.in[1];
        if (!c.kept) continue;
        EXPECT_DOUBLE_EQ(x1, c.out[0]);
        EXPECT_DOUBLE_EQ(y1, c.out[1]);
        EXPECT_DOUBLE_EQ(x2, c.out[2]);
        EXPECT_DOUBLE_EQ(y2, c.out[3]);
    }
    // DrawLine clips the same way before handing the line on, so the destination sees (0, 10) to
    // (10, 20).
    h.DrawLine(-10, 0, 10, 20);
    ASSERT_EQ(image.lines.size(), 1u);
    EXPECT_EQ(image.lines[0], (std::vector<double>{0, 10, 10, 20}));
}

TEST(GraphicsTest, StateStackRestoresAndCopiesStartEmpty) {
    Graphics g(nullptr);
    // A null destination is replaced by gPlaceholderImage.
    EXPECT_EQ(g.mDestImage, &gPlaceholderImage);
    g.PushState();
    g.SetColor(Color(9, 9, 9));
    g.Translate(3, 4);
    // The copy takes the pushed colour and translation but starts with an empty stack, so its
    // PopState changes nothing, while the original's restores the default colour and zero offset.
    Graphics copy(g);
    copy.PopState();  // empty stack: nothing
    EXPECT_EQ(copy.mColor, Color(9, 9, 9));
    g.PopState();
    EXPECT_EQ(g.mColor, Color());
    EXPECT_EQ(g.mTransX, 0);
}

TEST(GraphicsTest, TaggedTextChangesColourAtTags) {
    FakeFont font;
    Graphics g(nullptr);
    g.SetFont(&font);
    // "ab" takes 20 pixels and the tag none, so "cd" starts at 5 + 20 = 25 and the returned width
    // is 40; the tag colour stays set on the context afterwards.
    EXPECT_EQ(g.DrawTaggedText("ab^FF0000^cd", 5, 7, 0, -1, true, 0, -1, -1), 40);
    ASSERT_EQ(font.drawn.size(), 2u);
    EXPECT_EQ(font.drawn[0].text, "ab");
    EXPECT_EQ(font.drawn[0].color, Color(0, 0, 0, 255));
    EXPECT_EQ(font.drawn[1].text, "cd");
    EXPECT_EQ(font.drawn[1].x, 25);
    EXPECT_EQ(font.drawn[1].color, Color(255, 0, 0, 255));
    EXPECT_EQ(g.mColor, Color(255, 0, 0, 255));

    struct Case {
        std::string text;
        bool colored;
        std::vector<std::string> drawn;
        int width;
    };
    // With colouring on, ^^ writes one caret and a cut-off tag at the end is dropped; with it off,
    // every character is drawn as given. ^oldclr^ brings back the colour given as the last
    // argument, 0x00445566, and an unrecognised word gives black; both keep the current alpha 200.
    const Case cases[] = {
        {"ab^^c", true, {"ab^c"}, 40},
        {"abc^FF00", true, {"abc"}, 30},
        {"a^^b", false, {"a^^b"}, 40},
        {"x^oldclr^y^zzzzzz^w", true, {"x", "y", "w"}, 30},
    };
    for (const Case& c : cases) {
        font.drawn.clear();
        g.SetColor(Color(1, 2, 3, 200));
        g.mWriteColoredString = c.colored;
        EXPECT_EQ(g.DrawTaggedText(c.text, 0, 0, 0, -1, true, 0, -1, 0x00445566), c.width);
        EXPECT_EQ(font.Texts(), c.drawn) << c.text;
    }
    EXPECT_EQ(font.drawn[1].color, Color(0x44, 0x55, 0x66, 200));  // old colour
    EXPECT_EQ(font.drawn[2].color, Color(0, 0, 0, 200));           // unknown word: black

    // Measuring leaves the colour alone; centring and right alignment move x.
    g.mWriteColoredString = true;
    g.SetColor(Color(1, 2, 3));
    font.drawn.clear();
    EXPECT_EQ(g.DrawTaggedText("ab^FF0000^cd", 0, 0, 0, -1, false, 0, -1, -1), 40);
    EXPECT_EQ(g.mColor, Color(1, 2, 3));
    EXPECT_TRUE(font.drawn.empty());
    // Justification 0 centres 30 pixels of text in 101, (101 - 30) / 2 = 35 after truncation;
    // justification 1 right-aligns it at 101 - 30 = 71.
    g.DrawTaggedText("abc", 0, 0, 101, 0, true, 0, -1, -1);
    g.DrawTaggedText("abc", 0, 0, 101, 1, true, 0, -1, -1);
    // The arguments 2 and 3 pick three characters starting at index 2.
    g.DrawTaggedText("abcdef", 0, 0, 0, -1, true, 2, 3, -1);
    ASSERT_EQ(font.drawn.size(), 3u);
    EXPECT_EQ(font.drawn[0].x, 35);
    EXPECT_EQ(font.drawn[1].x, 71);
    EXPECT_EQ(font.drawn[2].text, "cde");
}

TEST(GraphicsTest, WrappedTextBreaksAtBlanksOrInsideLongWords) {
    FakeFont font;  // ascent 8, line spacing 12, descent 2
    Graphics g(nullptr);
    g.SetFont(&font);

    // At 70 pixels "aaa bbb" overflows 55 and breaks at the blank, which is not drawn.
    g.DrawWrappedText(Rect(0, 0, 55, 0), "aaa bbb");
    EXPECT_EQ(font.Texts(), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_EQ(font.drawn[0].y, 8);
    EXPECT_EQ(font.drawn[1].y, 20);

    font.drawn.clear();
    // With no blank the break falls inside the word after as many characters as fit: 2, at 20 of
    // 25 pixels.
    g.DrawWrappedText(Rect(0, 0, 25, 0), "abcdef");
    EXPECT_EQ(font.Texts(), (std::vector<std::string>{"ab", "cd", "ef"}));
    font.drawn.clear();
    // Even when one character is wider than the box, each line takes at least one.
    g.DrawWrappedText(Rect(0, 0, 5, 0), "ab");
    EXPECT_EQ(font.Texts(), (std::vector<std::string>{"a", "b"}));

    int widest = -1, last = 0;
    // A single line returns ascent 8 plus descent 2 = 10 and reports 20 as both the widest and the
    // last line width.
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 100, 0), "ab", -1, -1, &widest, -1, &last), 10);
    EXPECT_EQ(widest, 20);
    EXPECT_EQ(last, 20);
    last = 0;
    // The trailing newline opens an empty second line: 12 + 10 = 22 high, with a last width of 0.
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 100, 0), "ab\n", -1, -1, nullptr, -1, &last), 22);
    EXPECT_EQ(last, 0);

    // Tags take no room and the colour comes back afterwards; opaque white survives as the
    // old colour.
    font.drawn.clear();
    g.SetColor(gColorWhite);
    g.DrawWrappedText(Rect(0, 0, 100, 0), "a^00FF00^b^oldclr^c");
    EXPECT_EQ(font.Texts(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(font.drawn[1].color, Color(0, 255, 0, 255));
    EXPECT_EQ(font.drawn[2].color, gColorWhite);
    EXPECT_EQ(g.mColor, gColorWhite);

    // Measuring three lines gives 12 + 12 + 10 = 34.
    EXPECT_EQ(g.MeasureWrappedText(55, "aaa bbb ccc", -1, &widest), 34);
}

TEST(GraphicsTest, WrappedTextLayoutRules) {
    // Ten pixels per character, baseline 8, line spacing 12, descent 2. A line broken at a
    // blank counts the width reached at the overflow; the last line counts its own width.
    struct Case {
        const char* name;
        std::string text;
        int width;
        int justification;
        int maxChars;
        int lastIn;  // -1: no last-width pointer
        Rect clip;
        std::vector<std::string> drawn;
        std::vector<int> xs;
        // The expected return value, widest line width and width written back through the
        // last-width pointer.
        int height, widest, lastOut;
    };
    const Rect screen(0, 0, 1280, 720);
    const Case cases[] = {
        // Baselines 8, 20, 32, 44 and 56; a blank-broken line is written only when its
        // baseline lies in [30, 30 + 1 + 12); the last line is written in any case.
        {"clip hides lines", "aa bb cc dd ee", 25, -1, -1, -1, Rect(0, 30, 1280, 1),
         {"cc", "ee"}, {0, 0}, 58, 30, -1},
        // The first line starts 15 in and counts 65 + 15 at the overflow.
        {"continues a line", "aaa bbb", 55, -1, -1, 15, screen, {"aaa", "bbb"}, {15, 0}, 22,
         80, 30},
        // "ab", then "cd" cut to "c" by the limit of 3 characters, then nothing.
        {"max chars", "abcdef", 25, -1, 3, 0, screen, {"ab", "c"}, {0, 0}, 22, 20, 10},
        // A newline forces the break (101 + 10 counted) and keeps the blanks after it.
        {"newline keeps blanks", "ab\n  cd", 100, -1, -1, -1, screen, {"ab", "  cd"}, {0, 0},
         22, 111, -1},
        {"blanks skipped", "aa   bb", 25, -1, -1, -1, screen, {"aa", "bb"}, {0, 0}, 22, 30, -1},
        {"centred", "aaa bbb", 55, 0, -1, -1, screen, {"aaa", "bbb"}, {12, 12}, 22, 60, -1},
        {"right-aligned", "aaa bbb", 55, 1, -1, -1, screen, {"aaa", "bbb"}, {25, 25}, 22, 60,
         -1},
    };
    // Each case gets a fresh font and context, so recorded text and colour do not carry over.
    // Centring places 30 pixels of text at (55 - 30) / 2 = 12 and right alignment at 55 - 30 = 25;
    // both report the overflow width 60 of "aaa bb" as the widest.
    for (const Case& c : cases) {
        FakeFont font;
        Graphics g(nullptr);
        g.SetFont(&font);
        g.mClipRect = c.clip;
        int widest = -1, last = c.lastIn;
        // The last-width pointer is passed only when lastIn is 0 or more, and the value it carries
        // in is where the first line starts.
        const int height = g.DrawWrappedText(Rect(0, 0, c.width, 0), c.text, -1, c.justification,
                                             &widest, c.maxChars, c.lastIn >= 0 ? &last : nullptr);
        EXPECT_EQ(font.Texts(), c.drawn) << c.name;
        std::vector<int> xs;
        for (const FakeFont::Drawn& d : font.drawn) xs.push_back(d.x);
        EXPECT_EQ(xs, c.xs) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(widest, c.widest) << c.name;
        if (c.lastIn >= 0) {
            EXPECT_EQ(last, c.lastOut) << c.name;
        }
    }
}
