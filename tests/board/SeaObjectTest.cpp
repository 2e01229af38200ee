// Floating targets: set-up from the generator, sway, cel timing, rising out of the water,
// drawing (checked on real pixels of a surface image) and the board's passes over its list.
#include "board/SeaObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/CRand.h"
#include "board/Board.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "graphics/DisplayFixture.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/DebugLog.h"

using namespace Lumo;
using testsupport::DisplayFixture;

namespace {

constexpr int kTarget = 17;    // a kind with a reflection
constexpr int kLifeBuoy = 1;   // a kind without
constexpr uint32_t kObjectMark = 0xA0, kReflectionMark = 0x50;

// Every pixel names where it came from: red the image's mark, green its x, blue its y.
uint32_t Coded(uint32_t mark, int x, int y) { return mark << 16 | uint32_t(x) << 8 | uint32_t(y); }

struct Blit {
    uint32_t mark;
    Rect dest;  // on the screen
    Rect src;
};

// The target's image (two cels of 4 x 6) and reflection (two cels of 4 x 3) and the life
// buoy's image (the same cels) stand in the catalogue while a test runs.
class SeaObjects : public ::testing::Test {
protected:
    SeaObjects()
        : savedImage(IMAGE_TGT_RED), savedReflection(IMAGE_TGT_RED_REF), savedBuoy(IMAGE_LIFE_BUOY)
    {
        image = MakeImage(kObjectMark, 8, 6, 2);
        reflection = MakeImage(kReflectionMark, 8, 3, 2);
        IMAGE_TGT_RED = image.get();
        IMAGE_TGT_RED_REF = reflection.get();
        IMAGE_LIFE_BUOY = image.get();
    }
    ~SeaObjects() override
    {
        IMAGE_TGT_RED = savedImage;
        IMAGE_TGT_RED_REF = savedReflection;
        IMAGE_LIFE_BUOY = savedBuoy;
    }

    std::unique_ptr<MemoryImage> MakeImage(uint32_t mark, int width, int height, int cels)
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(0xFF000000 | Coded(mark, x, y));
        auto made = std::make_unique<MemoryImage>(&display.host);
        made->SetPixels(pixels.data(), width, height, true);
        made->mNumCols = cels;
        return made;
    }

    // Set up with the generator seeded with 1, then placed at (x, y), still and fully shown.
    SeaObject Placed(int kind, int x, int y)
    {
        SeaObject object;
        gCRand.Seed(1);
        object.Init(kind, 600, y, 3, 0, 100);
        object.mX = x;
        object.mSway = 0;
        object.mDrift = 0;
        object.mRiseRows = -1;
        return object;
    }

    // A black screen of width x height whose origin stands at (left, top) of the game.
    struct Screen {
        std::unique_ptr<DDImage> image;
        Graphics g;
        int left, top;

        Screen(DisplayFixture& display, int width, int height, int left, int top)
            : image(display.Image(width, height, std::vector<uint32_t>(size_t(width) * height, 0xFF000000))),
              g(image.get()), left(left), top(top)
        {
            // Nearest sampling, so that each pixel shows one source pixel.
            g.SetQuickStretch(true);
            g.Translate(-left, -top);
        }
        uint32_t At(int x, int y) { return image->mSurface->PixelAt(x - left, y - top) & 0xFFFFFF; }
        // The smallest rectangle around everything drawn.
        Rect Drawn()
        {
            int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
            for (int y = 0; y < image->mHeight; ++y)
                for (int x = 0; x < image->mWidth; ++x)
                    if (image->mSurface->PixelAt(x, y) & 0xFFFFFF) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y);
                        x1 = std::max(x1, x), y1 = std::max(y1, y);
                    }
            return x1 < 0 ? Rect(0, 0, 0, 0) : Rect(x0 + left, y0 + top, x1 - x0 + 1, y1 - y0 + 1);
        }
    };

    DisplayFixture display{plat::kFormatRgb32};
    Image* savedImage;
    Image* savedReflection;
    Image* savedBuoy;
    std::unique_ptr<MemoryImage> image;
    std::unique_ptr<MemoryImage> reflection;
};

std::string Text(const Rect& r)
{
    return std::to_string(r.mX) + "," + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + "x" +
           std::to_string(r.mHeight);
}

}  // namespace

TEST_F(SeaObjects, InitDrawsFromTheGeneratorInOrder)
{
    // Seeded with 1 the generator gives 41, 18467, 6334, 26500, 19169. The cel is 41 % 2;
    // a moved x takes the next draw; then the mirror (> 50 of 100), the drift
    // ((n % 20 - 10) / 100) and the sway (1 + n x 34 / 32768).
    struct Case {
        int kind;
        int x;
        int endX;
        bool mirror;
        float drift;
        int sway;
        int riseRows;
        const char* trace;
    } cases[] = {
        {kTarget, 600, 600, true, 0.04f, 28, 0, "dir[4] ofs[28]\n"},
        {kTarget, 1180, 1180, true, 0.04f, 28, 0, "dir[4] ofs[28]\n"},
        {kTarget, 400, 400, true, 0.04f, 28, 0, "dir[4] ofs[28]\n"},
        // 1280 + 67 - 150.
        {kTarget, 1181, 1197, false, -0.1f, 20, 0, "dir[-10] ofs[20]\n"},
        {kTarget, 1250, 1197, false, -0.1f, 20, 0, "dir[-10] ofs[20]\n"},
        // 67 + 450.
        {kTarget, 399, 517, false, -0.1f, 20, 0, "dir[-10] ofs[20]\n"},
        {kTarget, 100, 517, false, -0.1f, 20, 0, "dir[-10] ofs[20]\n"},
        // Without a reflection the object shows whole at once.
        {kLifeBuoy, 600, 600, true, 0.04f, 28, -1, "dir[4] ofs[28]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        plat::DebugClearCaptured();
        gCRand.Seed(1);
        SeaObject object;
        object.Init(c.kind, c.x, 191, 5, 42, 2500);
        EXPECT_EQ(object.mType, c.kind);
        EXPECT_EQ(object.mImage, image.get());
        EXPECT_EQ(object.mFrame, 1);
        EXPECT_EQ(object.mX, c.endX);
        EXPECT_EQ(object.mY, 191);
        EXPECT_EQ(object.mLayer, 5);
        EXPECT_EQ(object.mPhase, 42);
        EXPECT_EQ(object.mValue, 2500);
        EXPECT_EQ(object.mSubmerged, 0);
        EXPECT_EQ(object.mMirror, c.mirror);
        EXPECT_FLOAT_EQ(object.mDrift, c.drift);
        EXPECT_EQ(object.mSway, float(c.sway));
        EXPECT_EQ(object.mRiseRows, c.riseRows);
        EXPECT_NE(plat::DebugCaptured().find(c.trace), std::string::npos) << plat::DebugCaptured();
    }
}

TEST_F(SeaObjects, ObjectsNearTheEdgesLandInTheOpenWater)
{
    struct Case {
        int x, lowest, highest;
    } cases[] = {{1250, 1130, 1229}, {100, 450, 549}};
    for (const Case& c : cases) {
        int lowest = 1 << 20, highest = -1;
        for (uint32_t seed = 1; seed <= 2000; ++seed) {
            gCRand.Seed(seed);
            SeaObject object;
            object.Init(kTarget, c.x, 191, 5, 0, 10);
            lowest = std::min(lowest, object.mX);
            highest = std::max(highest, object.mX);
        }
        EXPECT_EQ(lowest, c.lowest) << c.x;
        EXPECT_EQ(highest, c.highest) << c.x;
    }
}

TEST_F(SeaObjects, SwayTurnsBackFromTheUpdateAfterItLeavesZeroTo35)
{
    struct Case {
        float sway, drift;
        float swayAfter, driftAfter, swayAfterTwo;
    } cases[] = {
        {34.5f, 0.25f, 34.75f, 0.25f, 35.0f},
        {34.5f, 0.5f, 35.0f, -0.5f, 34.5f},   // 35 itself turns
        {34.75f, 0.5f, 35.25f, -0.5f, 34.75f},
        {0.5f, -0.5f, 0.0f, -0.5f, -0.5f},    // 0 does not; below it does
        {0.25f, -0.5f, -0.25f, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sway + c.drift);
        SeaObject object = Placed(kTarget, 500, 191);
        object.mSway = c.sway;
        object.mDrift = c.drift;
        object.Update(1);
        EXPECT_EQ(object.mSway, c.swayAfter);
        EXPECT_EQ(object.mDrift, c.driftAfter);
        object.Update(2);
        EXPECT_EQ(object.mSway, c.swayAfterTwo);
    }
}

TEST_F(SeaObjects, CelStepsEveryFifteenTicksFromThePhase)
{
    SeaObject object = Placed(kTarget, 500, 191);
    object.mPhase = 7;
    object.mFrame = 0;
    std::vector<int> steps, frames;
    for (int tick = 0; tick <= 45; ++tick) {
        const int before = object.mFrame;
        object.Update(tick);
        if (object.mFrame != before) steps.push_back(tick), frames.push_back(object.mFrame);
    }
    EXPECT_EQ(steps, (std::vector<int>{8, 23, 38}));
    // Two cels: the third step wraps back to the first.
    EXPECT_EQ(frames, (std::vector<int>{1, 0, 1}));
}

TEST_F(SeaObjects, RisesOneRowPerUpdateToTheLowerImage)
{
    struct Case {
        int imageHeight, reflectionHeight;
        std::vector<int> rows;
    } cases[] = {
        {6, 3, {1, 2, -1, -1}},
        {3, 5, {1, 2, -1, -1}},
        {4, 4, {1, 2, 3, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageHeight);
        image = MakeImage(kObjectMark, 8, c.imageHeight, 2);
        reflection = MakeImage(kReflectionMark, 8, c.reflectionHeight, 2);
        IMAGE_TGT_RED = image.get();
        IMAGE_TGT_RED_REF = reflection.get();
        gCRand.Seed(1);
        SeaObject object;
        object.Init(kTarget, 600, 191, 3, 0, 10);
        ASSERT_EQ(object.mRiseRows, 0);
        std::vector<int> rows;
        for (int tick = 1; tick <= int(c.rows.size()); ++tick) {
            object.Update(tick);
            rows.push_back(object.mRiseRows);
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(SeaObjects, SurfacingRisesOnlyWithALoadedReflection)
{
    struct Case {
        int kind;
        bool reflectionLoaded;
        int rowsAfterSurfacing;
    } cases[] = {{kTarget, true, 1}, {kTarget, false, -1}, {kLifeBuoy, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.reflectionLoaded);
        SeaObject object = Placed(c.kind, 500, 191);
        IMAGE_TGT_RED_REF = c.reflectionLoaded ? reflection.get() : nullptr;
        object.mSubmerged = 2;
        object.Update(1);
        EXPECT_EQ(object.mSubmerged, 1);
        EXPECT_EQ(object.mRiseRows, -1);
        object.Update(2);
        EXPECT_EQ(object.mSubmerged, 0);
        EXPECT_EQ(object.mRiseRows, c.rowsAfterSurfacing);
    }
}

TEST_F(SeaObjects, DrawPlacesTheCelAndItsReflectionOnTheWaterline)
{
    // On y 220 the scale is 1; x 420 with a sway of 0.5 puts the 4-wide cel at 418. The
    // reflection, drawn last, covers the object's bottom row on the waterline.
    struct Case {
        const char* name;
        int kind;
        bool reflectionLoaded;
        int frame;
        bool mirror;
        int riseRows;
        std::vector<Blit> blits;
    } cases[] = {
        {"whole", kTarget, true, 1, false, -1,
         {{kObjectMark, {418, 215, 4, 6}, {4, 0, 4, 6}},
          // The 3-row reflection stretched to the object's 6 rows.
          {kReflectionMark, {418, 220, 4, 6}, {4, 0, 4, 3}}}},
        {"whole mirrored", kTarget, true, 0, true, -1,
         {{kObjectMark, {418, 215, 4, 6}, {0, 0, 4, 6}},
          {kReflectionMark, {418, 220, 4, 6}, {0, 0, 4, 3}}}},
        // The top two rows above the water, the reflection's bottom two below.
        {"rising", kTarget, true, 1, false, 2,
         {{kObjectMark, {418, 219, 4, 2}, {4, 0, 4, 2}}, {kReflectionMark, {418, 220, 4, 2}, {4, 1, 4, 2}}}},
        {"rising mirrored", kTarget, true, 1, true, 2,
         {{kObjectMark, {418, 219, 4, 2}, {4, 0, 4, 2}}, {kReflectionMark, {418, 220, 4, 2}, {4, 1, 4, 2}}}},
        // Without a reflection the 6-row cel is centred on the waterline.
        {"no reflection", kLifeBuoy, true, 0, false, -1, {{kObjectMark, {418, 218, 4, 6}, {0, 0, 4, 6}}}},
        {"reflection not loaded", kTarget, false, 1, true, -1, {{kObjectMark, {418, 218, 4, 6}, {4, 0, 4, 6}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeaObject object = Placed(c.kind, 420, 220);
        object.mSway = 0.5f;
        object.mFrame = c.frame;
        object.mMirror = c.mirror;
        object.mRiseRows = c.riseRows;
        IMAGE_TGT_RED_REF = c.reflectionLoaded ? reflection.get() : nullptr;
        Screen screen(display, 16, 16, 412, 212);
        object.Draw(&screen.g);
        EXPECT_EQ(object.mScale, 1.0f);

        // What each screen pixel should show, the blits painted in order.
        std::vector<uint32_t> expected(16 * 16, 0);
        for (const Blit& b : c.blits) {
            for (int y = 0; y < b.dest.mHeight; ++y) {
                for (int x = 0; x < b.dest.mWidth; ++x) {
                    const int column = x * b.src.mWidth / b.dest.mWidth;
                    const int sx = b.src.mX + (c.mirror ? b.src.mWidth - 1 - column : column);
                    const int sy = b.src.mY + y * b.src.mHeight / b.dest.mHeight;
                    expected[size_t(b.dest.mY + y - 212) * 16 + b.dest.mX + x - 412] = Coded(b.mark, sx, sy);
                }
            }
        }
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(screen.At(412 + x, 212 + y), expected[size_t(y) * 16 + x]) << x + 412 << "," << y + 212;
    }
}

TEST_F(SeaObjects, DepthScaleShrinksTheFartherWaterlines)
{
    // One 15 x 15 cel without reflection, centred on the waterline; x 420, no sway.
    image = MakeImage(kObjectMark, 15, 15, 1);
    IMAGE_LIFE_BUOY = image.get();
    struct Case {
        int y;
        float scale;
        Rect drawn;
    } cases[] = {
        {60, 0.4f, {417, 57, 6, 6}},     // 60 - 6 + 2.8 + 1
        {70, 0.4f, {417, 67, 6, 6}},
        {139, 0.7f, {414, 134, 10, 10}},  // 420 - 5.25; 139 - 10.5 + 4.9 + 1
        {208, 1.0f, {412, 201, 15, 15}},
        {209, 1.0f, {412, 202, 15, 15}},
        {400, 1.0f, {412, 393, 15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        SeaObject object = Placed(kLifeBuoy, 420, c.y);
        object.mFrame = 0;
        Screen screen(display, 32, 32, 405, c.y - 16);
        object.Draw(&screen.g);
        EXPECT_FLOAT_EQ(object.mScale, c.scale);
        EXPECT_EQ(Text(screen.Drawn()), Text(c.drawn));
    }
}

TEST_F(SeaObjects, BoardDrawsItsLayerAfloatAndUpdatesEveryObject)
{
    GameApp app;
    Board board(&app);
    // Three objects on y 220, 20 pixels apart: layer 3 afloat, layer 3 under water, layer 4.
    const int layers[3] = {3, 3, 4};
    for (int i = 0; i < 3; ++i) {
        auto object = std::make_unique<SeaObject>(Placed(kLifeBuoy, 420 + 20 * i, 220));
        object->mLayer = layers[i];
        object->mPhase = 7;
        object->mFrame = 0;
        board.mSeaObjects.push_back(std::move(object));
    }
    board.mSeaObjects.back()->mPhase = 0;
    (*std::next(board.mSeaObjects.begin()))->mSubmerged = 5;

    Screen screen(display, 64, 16, 410, 212);
    board.DrawSeaObjects(&screen.g, 3);
    EXPECT_EQ(Text(screen.Drawn()), Text({418, 218, 4, 6}));

    // On update 8 the phase of 7 steps the cel; a phase of 0 waits.
    board.mPlayCounter = 8;
    board.UpdateSeaObjects();
    std::vector<int> frames, submerged;
    for (const auto& object : board.mSeaObjects) frames.push_back(object->mFrame), submerged.push_back(object->mSubmerged);
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(submerged, (std::vector<int>{0, 4, 0}));
}
