/*
 * Checks the board's effect animations: the shipped table of effect types, how
 * Board::UpdateEffects steps, fades and deletes effects, text popups and hearts, smoke attached to
 * a ship, and how EffectAnim::Draw tints, places, mirrors and scales a frame. The EffectBoard
 * fixture copies the global tables the tests overwrite (effect type rows, image slots given with
 * Bind, ship layer 2, the mission table) and puts them back in its destructor. Letters reads drawn
 * pixels as colour letters and MirrorRecorder keeps the rectangles of mirrored copies, so drawing
 * is compared as strings and rectangles. Across these tests a frame lasts 100 / speed + 1 updates,
 * e.g. a popup's 6 ticks take 7 updates.
 */
#include "board/EffectAnim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/MissionTable.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/TestCanvas.h"
#include "platform/DebugLog.h"
#include "support/RecordingFont.h"

using namespace Lumo;

namespace {

// Opaque ARGB colours; Letters ignores the alpha byte, so only the three low bytes decide a
// letter.
constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF;

// One letter per pixel of a row, within the kernels' rounding: R red, G green, W white,
// . black, ? anything else.
std::string Letters(TestCanvas& canvas, int x, int y, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        const uint32_t p = canvas.At(x + i, y);
        // A channel counts as full above 0xF0, so a pixel such as 0xFFFE0000 left by blending
        // still reads as R, while a mix such as yellow reads as ?.
        const bool r = (p >> 16 & 0xFF) > 0xF0, g = (p >> 8 & 0xFF) > 0xF0, b = (p & 0xFF) > 0xF0;
        // Black needs all three colour channels exactly zero, whatever the alpha.
        const bool none = (p & 0xFFFFFF) == 0;
        out += none ? '.' : r && g && b ? 'W' : r && !g && !b ? 'R' : g && !r && !b ? 'G' : '?';
    }
    return out;
}

// A destination that records the mirrored copies asked of it.
struct MirrorRecorder : MemoryImage {
    // Kept in call order, one entry per copy, so two mirrored draws leave two entries in each.
    std::vector<Rect> dest, source;
    MirrorRecorder() { Create(64, 64); }
    // The unstretched copy gives only a corner, so the destination is rebuilt from it and the
    // source size, which lets both overloads be compared as whole rectangles.
    void CopyImageFlipped(Image*, int x, int y, const Rect& srcRect, const Color&, int) override
    {
        dest.emplace_back(x, y, srcRect.mWidth, srcRect.mHeight);
        source.push_back(srcRect);
    }
    void CopyImageStretchedFlipped(Image*, const Rect& destRect, const Rect& srcRect, const Rect&, const Color&, int,
                                   bool) override
    {
        dest.push_back(destRect);
        source.push_back(srcRect);
    }
};

// A board with its effect table, the image slots, the layer lines and the mission table
// (which the application rewrites) put back afterwards.
struct EffectBoard : testing::Test {
    // Declared before app, so the copy is taken before the application is built; the destructor
    // copies it back.
    const std::array<MissionRow, kMissionRows> savedMissions = gMissionTable;
    GameApp app;
    Board board{&app};
    TestCanvas screen{64, 64, kBlack};
    Graphics g{&screen.image};
    // Filled in the constructor body and written back in the destructor, since tests replace rows
    // such as row 10.
    std::array<EffectAnimType, kEffectAnimTypeCount> savedRows;
    std::vector<std::pair<Image**, Image*>> savedSlots;
    // Only layer 2 is saved, the one whose mY the smoke test sets.
    ShipLayer savedLayer = gShipLayers[2];

    EffectBoard() { std::copy(std::begin(gEffectAnimTypes), std::end(gEffectAnimTypes), savedRows.begin()); }
    ~EffectBoard() override
    {
        std::copy(savedRows.begin(), savedRows.end(), std::begin(gEffectAnimTypes));
        // Each slot gets back the image it held when Bind was called on it.
        for (auto& [slot, image] : savedSlots) *slot = image;
        gShipLayers[2] = savedLayer;
        gMissionTable = savedMissions;
    }
    void Bind(Image*& slot, Image* image)
    {
        // The slot's current image is recorded before it is replaced, for the destructor.
        savedSlots.emplace_back(&slot, slot);
        slot = image;
    }
    EffectAnim& Only()
    {
        // Throwing rather than reading an empty or longer list makes the test fail at this call
        // with a message.
        if (board.mEffects.size() != 1) throw std::runtime_error("not one effect on the board");
        return *board.mEffects.front();
    }
    void Updates(int count)
    {
        for (int i = 0; i < count; ++i) board.UpdateEffects();
    }
    // The board owns the ship; the returned pointer stays valid until board.mShips is cleared, as
    // the smoke test does to end the ship.
    Ship* AddShip(int id, float x, int layer, float speed)
    {
        auto ship = std::make_unique<Ship>();
        ship->id = id;
        ship->x = x;
        ship->layer = layer;
        ship->speed = speed;
        board.mShips.push_back(std::move(ship));
        return board.mShips.back().get();
    }
};

}  // namespace

TEST(EffectAnimTypes, RowsNameTheirOwnFramesInOrder)
{
    struct Case {
        Image** first;
        Image** last;
        int count;
        int ticks;
    };
    const Case cases[] = {
        {&IMAGE_FX00001, &IMAGE_FX00050, 50, 3},         {&IMAGE_FX10001, &IMAGE_FX10050, 50, 3},
        {&IMAGE_FX20001, &IMAGE_FX20050, 50, 3},         {&IMAGE_FX30001, &IMAGE_FX30050, 50, 3},
        {&IMAGE_FX40001, &IMAGE_FX40050, 50, 3},         {&IMAGE_FX50002, &IMAGE_FX50040, 39, 4},
        {&IMAGE_FW0002, &IMAGE_FW0014, 13, 6},           {&IMAGE_FW20001, &IMAGE_FW20024, 24, 6},
        {&IMAGE_SMOKE0001, &IMAGE_SMOKE0030, 30, 6},     {&IMAGE_SMOKE_VAR0001, &IMAGE_SMOKE_VAR0030, 30, 6},
        {nullptr, nullptr, 36, 6},                       {nullptr, nullptr, 15, 6},
        {nullptr, nullptr, 15, 6},
    };
    // Catches a frame slot listed twice, within one row or across rows.
    std::set<Image**> seen;
    for (int type = 0; type < kEffectAnimTypeCount; ++type) {
        const EffectAnimType& row = gEffectAnimTypes[type];
        const Case& c = cases[type];
        EXPECT_EQ(row.id, type);
        EXPECT_EQ(row.frameCount, c.count) << type;
        // The expected ticks are 100 divided by the row's speed; a row of 3 ticks shows each frame
        // for 4 updates in the explosion test.
        EXPECT_EQ(100 / row.speed, c.ticks) << type;
        EXPECT_FALSE(row.reverse) << type;
        // The last three rows carry no frame list, and the check stops there for them.
        if (!c.first) {
            EXPECT_EQ(row.frames, nullptr) << type;
            continue;
        }
        ASSERT_NE(row.frames, nullptr) << type;
        EXPECT_EQ(row.frames[0], c.first) << type;
        EXPECT_EQ(row.frames[c.count - 1], c.last) << type;
        for (int i = 0; i < c.count; ++i) EXPECT_TRUE(seen.insert(row.frames[i]).second) << type << " " << i;
    }
}

TEST_F(EffectBoard, ExplosionShowsEachFrameForFourUpdatesOpaqueThenGoes)
{
    // Type 0 at (100, 200) on layer 5, behind ships, with its own colour; its frames are checked
    // update by update.
    board.AddEffect(0, 100, 200, 5, true, 77, Color(10, 20, 30));
    const EffectAnim* first = board.mEffects.front().get();
    EXPECT_EQ(first->mLayer, 5);
    EXPECT_TRUE(first->mBehindShips);
    EXPECT_EQ(first->mColor, Color(10, 20, 30));
    EXPECT_EQ(first->mFrame, 0);
    for (int k = 1; k <= 100; ++k) {
        board.UpdateEffects();
        // Frame k / 4: four updates per frame, so update 100 shows frame 25.
        ASSERT_EQ(first->mFrame, k / 4) << k;
        ASSERT_EQ(first->mAlpha, 255) << k;
    }
    // A second one, appended behind the first, keeps running when the first is deleted.
    board.AddEffect(0, 0, 0, 1, false, 0, gColorWhite);
    const EffectAnim* second = board.mEffects.back().get();
    // Updates 101 to 199 for the first effect: 199 / 4 = 49, still its last frame.
    Updates(99);
    EXPECT_EQ(first->mFrame, 49);
    EXPECT_EQ(first->mAlpha, 255);
    // Update 200 ends the 50-frame explosion; the second, added after update 100, has had 100
    // updates, and 100 / 4 = 25.
    board.UpdateEffects();
    ASSERT_EQ(board.mEffects.size(), 1u);
    EXPECT_EQ(board.mEffects.front().get(), second);
    EXPECT_EQ(second->mFrame, 25);
}

TEST_F(EffectBoard, ReverseRowRunsFromItsLastFrameToFrameZero)
{
    for (const bool loop : {false, true}) {
        board.mEffects.clear();
        // Three frames, two ticks each, backward.
        gEffectAnimTypes[10] = {10, nullptr, 3, 0, 0, 99, 1.0f, loop, false, 50, 0, true};
        board.AddEffect(10, 0, 0, 1, false, 0, gColorWhite);
        const EffectAnim& e = Only();
        EXPECT_EQ(e.mStep, -1);
        EXPECT_EQ(e.mFirstFrame, 2);
        EXPECT_EQ(e.mLastFrame, 0);
        std::vector<int> frames{e.mFrame};
        for (int k = 0; k < 8; ++k) {
            board.UpdateEffects();
            frames.push_back(e.mFrame);
        }
        // Each frame lasts three updates, two ticks plus the one that steps, starting from the
        // last frame 2.
        EXPECT_EQ(frames, (std::vector<int>{2, 2, 2, 1, 1, 1, 0, 0, 0})) << loop;
        // The ninth update passes frame 0: a looping row goes back to 2, the other is deleted.
        board.UpdateEffects();
        if (loop) EXPECT_EQ(Only().mFrame, 2);
        else EXPECT_TRUE(board.mEffects.empty());
    }
}

TEST_F(EffectBoard, ScorePopupRisesFadesByEighteenAndIsDrawnForFifteenFrames)
{
    // Time of day 0 gives the text colour (190, 217, 255) checked below, the same as the first
    // case of the tint test.
    board.mTimeOfDay = 0;
    RecordingFont font;
    board.AddTextEffect(11, 40, 300, 13, -2, "  150", &font);
    EffectAnim& e = Only();
    EXPECT_EQ(e.mAlphaStep, 18);
    EXPECT_EQ(e.mLastFrame, 15);
    EXPECT_EQ(e.mColor, gColorBlack);
    EXPECT_EQ(e.mText, "  150");
    // Step n comes after 7n updates: six keep the frame, the seventh steps it, moving the text up
    // 2 and fading it by 18.
    for (int step = 0; step <= 15; ++step) {
        if (step > 0) {
            Updates(6);
            EXPECT_EQ(e.mFrame, step - 1) << step;
            board.UpdateEffects();
        }
        ASSERT_EQ(board.mEffects.size(), 1u);
        // Clamped at zero: step 14 gives 255 - 252 = 3, and step 15 would go below.
        const int alpha = std::max(255 - 18 * step, 0);
        EXPECT_EQ(e.mFrame, step);
        EXPECT_EQ(e.mY, 300 - 2 * step);
        EXPECT_EQ(e.mAlpha, alpha);
        font.calls.clear();
        e.Draw(&g);
        // Frame 15 equals mLastFrame and draws no text even though the effect is still on the
        // board.
        if (step <= 14) {
            ASSERT_EQ(font.calls.size(), 1u) << step;
            EXPECT_EQ(font.calls[0].x, 40);
            EXPECT_EQ(font.calls[0].y, 300 - 2 * step);
            EXPECT_EQ(font.calls[0].text, "  150");
            EXPECT_EQ(font.calls[0].color, Color(190, 217, 255, alpha)) << step;
        } else {
            EXPECT_TRUE(font.calls.empty());
        }
    }
    // Seven more updates remove it, the seventh stepping past frame 15.
    Updates(6);
    EXPECT_EQ(board.mEffects.size(), 1u);
    board.UpdateEffects();
    EXPECT_TRUE(board.mEffects.empty());
}

TEST_F(EffectBoard, PopupTextKeepsAtMost255Characters)
{
    // 300 characters in, only the first 255 kept.
    board.AddTextEffect(11, 0, 100, 13, -2, std::string(300, 'x'), nullptr);
    EXPECT_EQ(Only().mText, std::string(255, 'x'));
}

TEST_F(EffectBoard, PopupOffTheBoardOnlyTraces)
{
    // Only y from 0 to 600 passes without a trace; outside that range the trace is compared whole.
    const struct {
        int y;
        const char* trace;
    } cases[] = {{-1, "?"}, {0, ""}, {600, ""}, {601, "?"}, {650, "?"}};
    for (const auto& c : cases) {
        board.mEffects.clear();
        plat::DebugClearCaptured();
        board.AddTextEffect(11, 10, c.y, 13, -2, "  500", nullptr);
        // Seven updates make one frame step, so the effect still moves by -2 and fades by 18
        // whatever it traced.
        Updates(7);
        EXPECT_EQ(plat::DebugCaptured(), c.trace) << c.y;
        EXPECT_EQ(Only().mY, c.y - 2) << c.y;
        EXPECT_EQ(Only().mAlpha, 255 - 18) << c.y;
    }
}

TEST_F(EffectBoard, HeartIsDrawnAtItsPlaceWhileItsFramesLast)
{
    TestCanvas heart{2, 2, kGreen};
    // The 2 x 2 green heart is drawn with its corner at (10, 20), as .GG. read from x 9 shows.
    Bind(IMAGE_IFC_HEART, &heart.image);
    board.AddTextEffect(12, 10, 20, 13, -2, "", nullptr);
    EffectAnim& e = Only();
    e.Draw(&g);
    EXPECT_EQ(Letters(screen, 9, 20, 4), ".GG.");
    // 7 x 15 updates reach frame 15, where nothing is drawn on the fresh canvas.
    Updates(7 * 15);
    ASSERT_EQ(e.mFrame, 15);
    TestCanvas clear{64, 64, kBlack};
    Graphics g2{&clear.image};
    e.Draw(&g2);
    EXPECT_EQ(clear.Pixels(), std::vector<uint32_t>(64 * 64, kBlack));
}

TEST_F(EffectBoard, AttachedSmokeFollowsItsShipFadesInAndOutAndEndsWithIt)
{
    TestCanvas smoke{6, 20, kWhite};
    Bind(IMAGE_SMOKE0001, &smoke.image);
    // The attached effect takes this y as its mOffsetY while its ship is on layer 2.
    gShipLayers[2].mY = 177;
    Ship* ship = AddShip(7, 100.4f, 2, -1.5f);
    // Type 8 at (10, 5), layer 3, behind ships, mirrored; its y is moved up by the 20-pixel height
    // of the bound smoke frame, and it starts at alpha 0 to fade in.
    board.AddAttachedEffect(8, 10, 5, 3, true, ship, true);
    EffectAnim& e = Only();
    EXPECT_EQ(e.mY, 5 - 20);
    EXPECT_EQ(e.mAlpha, 0);
    EXPECT_EQ(e.mShipId, 7);
    EXPECT_TRUE(e.mMirror);
    EXPECT_TRUE(e.mBehindShips);
    EXPECT_EQ(e.mColor, gColorWhite);

    board.UpdateEffects();
    // The ship's x 100.4 rounds to 100, and 200.6 below to 201.
    EXPECT_EQ(e.mOffsetX, 100);
    EXPECT_EQ(e.mOffsetY, 177);
    ship->x = 200.6f;
    Updates(6);  // the first frame step
    EXPECT_EQ(e.mOffsetX, 201);
    EXPECT_EQ(e.mFrame, 1);
    // Each frame step adds 10 alpha: step 1 gives 10, step 3 gives 30.
    EXPECT_EQ(e.mAlpha, 10);
    Updates(7 * 2);
    EXPECT_EQ(e.mAlpha, 30);
    // Thirty frame steps in all: the smoke loops back to its first frame, alpha capped.
    Updates(7 * 27);
    EXPECT_EQ(e.mFrame, 0);
    EXPECT_EQ(e.mAlpha, 255);

    ship->speed = 0.0f;
    // A stopped ship sets an alpha step of 21 on the next update; with the fade-in's 10 each step
    // now takes 11 away.
    board.UpdateEffects();
    EXPECT_EQ(e.mAlphaStep, 21);
    Updates(6);
    EXPECT_EQ(e.mAlpha, 255 - 11);
    Updates(7);
    EXPECT_EQ(e.mAlpha, 255 - 22);

    board.mShips.clear();
    // Once its ship is gone from the board the effect is deleted at the next update.
    board.UpdateEffects();
    EXPECT_TRUE(board.mEffects.empty());
}

TEST_F(EffectBoard, SmokeOfAShipThatStaysStoppedEndsOnceFadedOut)
{
    // A big target never moves: its smoke fades from the start and must not loop on unseen.
    Ship* ship = AddShip(3, 400.0f, 2, 0.0f);
    board.AddAttachedEffect(8, 10, 5, 3, true, ship, false);
    EffectAnim& e = Only();
    board.UpdateEffects();
    EXPECT_EQ(e.mAlphaStep, 21);
    // Set directly so three steps of -11 reach 19, 8 and then below zero.
    e.mAlpha = 30;
    Updates(6);  // each frame step: less 21, plus the fade-in's 10
    ASSERT_EQ(board.mEffects.size(), 1u);
    EXPECT_EQ(e.mAlpha, 19);
    Updates(7);
    ASSERT_EQ(board.mEffects.size(), 1u);
    EXPECT_EQ(e.mAlpha, 8);
    Updates(7);  // faded out
    EXPECT_TRUE(board.mEffects.empty());
}

TEST_F(EffectBoard, SmokeWithoutItsShipEndsAtTheNextUpdate)
{
    Ship stranger;  // not in the board's list
    stranger.id = 9;
    // A null ship and a ship absent from board.mShips both end their effect within one update.
    board.AddAttachedEffect(8, 0, 0, 3, false, nullptr, false);
    board.AddAttachedEffect(9, 0, 0, 3, false, &stranger, false);
    EXPECT_EQ(board.mEffects.size(), 2u);
    board.UpdateEffects();
    EXPECT_TRUE(board.mEffects.empty());
}

TEST_F(EffectBoard, TintFollowsTheTimeOfDayUnlessTheEffectHasItsOwnColour)
{
    TestCanvas frame{4, 4, kWhite};
    Bind(IMAGE_FX00001, &frame.image);
    const struct {
        int timeOfDay;
        Color color;
        int alpha;
        Color want;
    } cases[] = {
        {0, gColorWhite, 255, Color(190, 217, 255)}, {1, gColorWhite, 255, Color(253, 254, 174)},
        {2, gColorWhite, 255, Color(255, 255, 255)}, {3, gColorWhite, 255, Color(255, 203, 83)},
        {2, gColorWhite, 128, Color(128, 128, 128)}, {0, Color(255, 0, 0), 255, Color(255, 0, 0)},
        {2, gColorWhite, 0, Color(0, 0, 0)},
    };
    for (const auto& c : cases) {
        TestCanvas target{64, 64, kBlack};
        Graphics graphics{&target.image};
        // Each case draws a fresh effect on its own canvas, tinted by the board's time of day.
        board.mTimeOfDay = c.timeOfDay;
        EffectAnim effect(0, 50, 100, 1, false, c.color);
        effect.mAlpha = c.alpha;
        effect.Draw(&graphics);
        // The frame's corner sits at (50 - 45, 100 - 92).
        const uint32_t p = target.At(5, 8);
        // Two steps of slack for blending; at alpha 128 white over black gives about 128, and an
        // own colour other than white replaces the tint.
        EXPECT_NEAR(int(p >> 16 & 0xFF), c.want.mRed, 2) << c.timeOfDay << " " << c.alpha;
        EXPECT_NEAR(int(p >> 8 & 0xFF), c.want.mGreen, 2) << c.timeOfDay << " " << c.alpha;
        EXPECT_NEAR(int(p & 0xFF), c.want.mBlue, 2) << c.timeOfDay << " " << c.alpha;
        // Drawing leaves the context's image tinting switched off.
        EXPECT_FALSE(graphics.GetTintImages());
    }
    // By day at full alpha the frame is drawn exactly as it is.
    board.mTimeOfDay = 2;
    EffectAnim(0, 50, 100, 1, false, gColorWhite).Draw(&g);
    EXPECT_EQ(screen.At(5, 8), kWhite);
}

TEST_F(EffectBoard, FramesArePlacedCentredMirroredAndScaled)
{
    // Two red columns then two green ones, two rows high.
    TestCanvas frame{4, 2, kRed};
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) frame.image.GetPixels()[y * 4 + x] = kGreen;
    frame.image.MarkPixelsChanged();
    Bind(IMAGE_FX00001, &frame.image);
    Bind(IMAGE_FX50002, &frame.image);
    Image** const scaledFrames[] = {&IMAGE_FX00001};
    // Row 10 draws at twice the size: 4 x 2 becomes 8 x 4 at the effect's own x and y.
    gEffectAnimTypes[10] = {10, scaledFrames, 1, 0, 0, 99, 2.0f, false, false, 15, 0, false};

    // Type 0 puts the corner 45 left and 92 above the effect, plus the followed ship's offsets: 50
    // + 7 - 45 = 12, 100 + 20 - 92 = 28; type 5 centres the frame, 20 - 4 / 2 = 18 and 20 - 2 / 2
    // = 19.
    const struct {
        const char* name;
        int type, x, y;
        int offsetX, offsetY;
        int left, top, height;  // of the frame drawn
        const char* want;       // its rows, from one pixel before its left edge
    } cases[] = {
        {"plain", 0, 50, 100, 0, 0, 5, 8, 2, ".RRGG."},
        {"followed ship's offset", 0, 50, 100, 7, 20, 12, 28, 2, ".RRGG."},
        {"centred", 5, 20, 20, 0, 0, 18, 19, 2, ".RRGG."},
        {"scaled", 10, 10, 30, 0, 0, 10, 30, 4, ".RRRRGGGG."},
    };
    for (const auto& c : cases) {
        TestCanvas target{64, 64, kBlack};
        Graphics graphics{&target.image};
        graphics.SetQuickStretch(true);
        EffectAnim effect(c.type, c.x, c.y, 1, false, gColorWhite);
        effect.mOffsetX = c.offsetX;
        effect.mOffsetY = c.offsetY;
        effect.Draw(&graphics);
        const std::string want = c.want, none(want.size(), '.');
        // The row above and the row below must stay black, so the frame is exactly height rows
        // tall.
        EXPECT_EQ(Letters(target, c.left - 1, c.top - 1, int(want.size())), none) << c.name;
        for (int y = c.top; y < c.top + c.height; ++y)
            EXPECT_EQ(Letters(target, c.left - 1, y, int(want.size())), want) << c.name << " row " << y;
        EXPECT_EQ(Letters(target, c.left - 1, c.top + c.height, int(want.size())), none) << c.name;
    }

    // Mirrored, both forms take the whole frame into the same place.
    MirrorRecorder recorder;
    Graphics mirrored{&recorder};
    for (const int type : {0, 10}) {
        EffectAnim effect(type, type == 0 ? 50 : 10, type == 0 ? 100 : 30, 1, false, gColorWhite);
        effect.mMirror = true;
        effect.Draw(&mirrored);
    }
    // Mirrored copies land on the same rectangles as plain ones, 4 x 2 at (5, 8) and the doubled 8
    // x 4 at (10, 30), each from the whole frame.
    EXPECT_EQ(recorder.dest, (std::vector<Rect>{Rect(5, 8, 4, 2), Rect(10, 30, 8, 4)}));
    EXPECT_EQ(recorder.source, (std::vector<Rect>{Rect(0, 0, 4, 2), Rect(0, 0, 4, 2)}));
    // The centred row keeps the offsets of the frame it last drew.
    EXPECT_EQ(gEffectAnimTypes[5].offsetX, 2);
    EXPECT_EQ(gEffectAnimTypes[5].offsetY, 1);
}
