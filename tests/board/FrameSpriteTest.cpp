/*
 * Tests a frame animation sprite through its update and draw calls. Play steps a sprite one Update
 * at a time and records the frame after each. Make gives the sprite a one-tick delay and the given
 * frame count, then resets it, so the expected lists below read as one frame per tick. Cels and
 * Near build a strip of red, green and blue cels and compare drawn pixels within rounding. With
 * them each drawing case checks that frame 1, the green cel, landed in the right square and that
 * nothing around it changed.
 */
#include "board/FrameSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "base/MersenneRand.h"
#include "graphics/Graphics.h"
#include "graphics/TestCanvas.h"

using namespace Lumo;

namespace {

// The frame after each of count updates.
std::vector<int> Play(FrameSprite& sprite, int count)
{
    // The frame the sprite starts on is not recorded, only the one after each update.
    std::vector<int> frames;
    for (int i = 0; i < count; ++i) {
        sprite.Update();
        frames.push_back(sprite.mFrame);
    }
    return frames;
}

FrameSprite& Make(FrameSprite& sprite, int count)
{
    sprite.SetDelay(1);
    sprite.SetFrameCount(count);
    // Reset after the count so the sprite starts at its first frame with nothing finished.
    sprite.Reset();
    return sprite;
}

}  // namespace

// With a delay of 1, each update moves one step. After SetDirection(-1) the sprite stands on the
// last frame, so backward begins at 2 of 4. Five frames two at a time go 2, 4, then back to 0, not
// 1. SetLoopRange's second bound is exclusive and takes over after the first full pass: (2, 5) on
// six frames plays 1 to 5 once, then 2, 3, 4 over and over.
TEST(FrameSprite, StepsThroughItsFramesInEachOrder)
{
    const struct {
        const char* name;
        int count;
        std::function<void(FrameSprite&)> setup;
        std::vector<int> want;
    } cases[] = {
        {"forward", 4, [](FrameSprite&) {}, {1, 2, 3, 0, 1, 2}},
        // Every frame of the pass, lo included, as forward does.
        {"backward", 4, [](FrameSprite& s) { s.SetDirection(-1); }, {2, 1, 0, 3, 2, 1, 0, 3}},
        {"ping-pong", 4, [](FrameSprite& s) { s.mPingPong = true; }, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"two frames a step", 5, [](FrameSprite& s) { s.mFrameStep = 2; }, {2, 4, 0, 2, 4, 0}},
        {"every second tick", 3, [](FrameSprite& s) { s.SetDelay(2); }, {0, 1, 1, 2, 2, 0}},
        {"frame 1 held three ticks", 3, [](FrameSprite& s) { s.SetFrameDelay(3, 1); s.SetFrameDelay(1, 0); },
         {1, 1, 2, 0, 1, 2}},
        {"forward, range after the first pass", 6, [](FrameSprite& s) { s.SetLoopRange(2, 5); },
         {1, 2, 3, 4, 5, 2, 3, 4, 2, 3}},
        {"backward, range after the first pass", 6,
         [](FrameSprite& s) {
             s.SetDirection(-1);
             s.SetLoopRange(2, 5);
         },
         {4, 3, 2, 1, 0, 4, 3, 2, 4, 3}},
        // The range waits for the way there and back.
        {"ping-pong, range after the first pass", 5,
         [](FrameSprite& s) {
             s.mPingPong = true;
             s.SetLoopRange(1, 4);
         },
         {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 2, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        FrameSprite sprite;
        Make(sprite, c.count);
        c.setup(sprite);
        // None of these has a repeat count, so none may finish or set the flag.
        EXPECT_EQ(Play(sprite, int(c.want.size())), c.want) << c.name;
        EXPECT_FALSE(sprite.IsFinished()) << c.name;
        EXPECT_FALSE(sprite.GetFlag()) << c.name;
    }
}

// The last expected frame is where each play ends. Twice forward over three frames ends on 0 with
// two passes done, and backward once starts from 2 and ends back on 2. Ping-pong once goes there
// and back, 1, 2, 1, 0; its final update holds 0 while it finishes, and two passes are counted.
TEST(FrameSprite, RepeatCountAndOnceEndThePlay)
{
    const struct {
        const char* name;
        std::function<void(FrameSprite&)> setup;
        std::vector<int> want;  // the frames until it ends
        int repeatsDone;
    } cases[] = {
        {"forward, twice", [](FrameSprite& s) { s.mRepeatCount = 2; }, {1, 2, 0, 1, 2, 0}, 2},
        {"forward, once", [](FrameSprite& s) { s.mOnce = true; }, {1, 2, 0}, 1},
        {"backward, once", [](FrameSprite& s) { s.SetDirection(-1); s.mOnce = true; }, {1, 0, 2}, 1},
        // Once is a way there and back, ending on the first frame.
        {"ping-pong, once", [](FrameSprite& s) { s.mPingPong = true; s.mOnce = true; }, {1, 2, 1, 0, 0}, 2},
        // Each half counts as a pass.
        {"ping-pong, one pass", [](FrameSprite& s) { s.mPingPong = true; s.mRepeatCount = 1; }, {1, 2, 1}, 1},
    };
    for (const auto& c : cases) {
        FrameSprite sprite;
        Make(sprite, 3);
        c.setup(sprite);
        // All but the last update run first, which shows that the last one is what finishes the
        // play.
        EXPECT_EQ(Play(sprite, int(c.want.size()) - 1), std::vector<int>(c.want.begin(), c.want.end() - 1)) << c.name;
        EXPECT_FALSE(sprite.IsFinished()) << c.name;
        sprite.Update();
        EXPECT_EQ(sprite.mFrame, c.want.back()) << c.name;
        EXPECT_TRUE(sprite.IsFinished()) << c.name;
        EXPECT_TRUE(sprite.mFinished && sprite.GetFlag()) << c.name;
        EXPECT_EQ(sprite.mRepeatsDone, c.repeatsDone) << c.name;
        // A finished sprite stays where it ended.
        EXPECT_EQ(Play(sprite, 4), std::vector<int>(4, c.want.back())) << c.name;
    }
}

// A lifetime of 3 ends the play on the third update whatever the repeat count, holding the frame 2
// where the second update left it. Further updates neither move it nor count past 3 ticks. Reset
// restores the whole strip as the range (0 to 4) and clears the ticks and the finish, but keeps
// lifetime and repeat count. With direction -1 it starts on frame 3, and the lifetime again ends
// it on the third update, on frame 1.
TEST(FrameSprite, LifetimeHidesAndFinishesAndResetKeepsItsSettings)
{
    FrameSprite sprite;
    Make(sprite, 4);
    sprite.mLifetime = 3;
    sprite.mRepeatCount = 5;
    EXPECT_EQ(Play(sprite, 2), (std::vector<int>{1, 2}));
    sprite.Update();
    EXPECT_TRUE(sprite.IsFinished());
    EXPECT_TRUE(sprite.GetFlag());
    EXPECT_EQ(sprite.mFrame, 2);
    EXPECT_EQ(Play(sprite, 3), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(sprite.mLifeTicks, 3);

    sprite.SetLoopRange(1, 3);
    sprite.SetDirection(-1);
    sprite.Reset();
    EXPECT_FALSE(sprite.IsFinished());
    EXPECT_FALSE(sprite.GetFlag());
    EXPECT_EQ(sprite.mFrame, 3);
    EXPECT_FALSE(sprite.mRangeActive);
    EXPECT_EQ(sprite.mRangeFirst, 0);
    EXPECT_EQ(sprite.mRangeLast, 4);
    EXPECT_EQ(sprite.mLifeTicks, 0);
    EXPECT_EQ(sprite.mLifetime, 3);
    EXPECT_EQ(sprite.mRepeatCount, 5);
    EXPECT_EQ(Play(sprite, 3), (std::vector<int>{2, 1, 1}));
    EXPECT_TRUE(sprite.IsFinished());
}

// Hidden, the sprite neither moves nor finishes.
TEST(FrameSprite, HiddenSpriteStandsStill)
{
    FrameSprite sprite;
    Make(sprite, 4);
    sprite.SetHidden(true);
    EXPECT_EQ(Play(sprite, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(sprite.IsFinished());
}

// RandomSeed seeds the framework generator, and a MersenneRand seeded the same way gives Next() %
// 5 as the first frame shown. Each pass of five updates shows all five frames once, in any order;
// with a repeat count of 2, the eleventh update finishes the play.
TEST(FrameSprite, RandomOrderShowsEveryFrameOncePerPassFromTheFrameworkGenerator)
{
    RandomSeed(2024);
    MersenneRand reference;
    reference.Seed(2024);
    const int firstPick = int(reference.Next() % 5);

    FrameSprite sprite;
    Make(sprite, 5);
    sprite.SetRandomOrder(true);
    sprite.mRepeatCount = 2;
    std::vector<int> first = Play(sprite, 5);
    EXPECT_EQ(first[0], firstPick);
    std::vector<int> second = Play(sprite, 5);
    EXPECT_EQ(sprite.mRepeatsDone, 1);
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(second, first);
    EXPECT_FALSE(sprite.IsFinished());
    sprite.Update();
    EXPECT_TRUE(sprite.IsFinished());

    // The same seed, the same order.
    FrameSprite again;
    Make(again, 5);
    again.SetRandomOrder(true);
    again.mOnce = true;
    // Reseeding before each sprite gives the same order, with or without mOnce.
    RandomSeed(2024);
    const std::vector<int> replay = Play(again, 5);
    RandomSeed(2024);
    FrameSprite third;
    Make(third, 5);
    third.SetRandomOrder(true);
    EXPECT_EQ(Play(third, 5), replay);
    again.Update();
    EXPECT_TRUE(again.IsFinished());
}

// With a delay of 2, only the second update changes the frame, and consuming the report clears it.
// A one-frame sprite never reports a change, forward or ping-pong, since each step lands on frame
// 0 again.
TEST(FrameSprite, OnlyARealStepReportsAFrameChange)
{
    FrameSprite several;
    Make(several, 3).SetDelay(2);
    several.Update();
    EXPECT_FALSE(several.ConsumeFrameChanged());
    several.Update();
    EXPECT_TRUE(several.ConsumeFrameChanged());
    EXPECT_FALSE(several.ConsumeFrameChanged());

    for (const bool pingPong : {false, true}) {
        FrameSprite single;
        Make(single, 1);
        single.mPingPong = pingPong;
        for (int i = 0; i < 5; ++i) {
            single.Update();
            EXPECT_FALSE(single.ConsumeFrameChanged()) << pingPong << " " << i;
            EXPECT_EQ(single.GetValue(), 0);
        }
    }
}

// Five columns and two rows give five frames, not ten. Setting the image restarts at frame 0 from
// the frame 4 set before, and every frame delay takes the delay of 3.
TEST(FrameSprite, ImageGivesTheFrameCount)
{
    TestCanvas strip{10, 4, 0xFF000000};
    strip.image.mNumCols = 5;
    strip.image.mNumRows = 2;
    FrameSprite sprite;
    sprite.SetDelay(3);
    sprite.SetFrame(4);
    sprite.SetImage(&strip.image);
    EXPECT_EQ(sprite.mImage, &strip.image);
    EXPECT_EQ(sprite.mFrameCount, 5);
    EXPECT_EQ(sprite.mFrame, 0);
    EXPECT_EQ(sprite.mFrameDelays, std::vector<int>(5, 3));
}

// The copy takes the default delay as it stands, 9 from the last SetFrameDelay, for every frame
// rather than the source's 3, 7, 9. It starts with no shuffle, random order off and frame 0, and
// the other settings, repeats done and loop range among them, come across unchanged.
TEST(FrameSprite, CopyTakesTheAnimationButNotThePerFrameDelaysOrTheShuffle)
{
    TestCanvas strip{6, 2, 0xFF000000};
    strip.image.mNumCols = 3;
    FrameSprite other;
    other.SetDelay(3);
    other.SetImage(&strip.image);
    other.SetFrameDelay(7, 1);
    other.SetFrameDelay(9, 2);  // the default delay is now 9
    other.SetRandomOrder(true);
    other.mLifetime = 50;
    other.mTick = 11;
    other.mGoingBack = true;
    other.mOnce = true;
    other.mFrameChanged = true;
    other.mHidden = true;
    other.mPingPong = true;
    other.mRepeatCount = 4;
    other.mRepeatsDone = 2;
    other.SetLoopRange(1, 2);
    other.mDirection = -1;
    other.mFrameStep = 2;
    other.mOffsetX = 1.5f;
    other.mOffsetY = -2.5f;
    other.mColorize = true;
    other.mColor = Color(1, 2, 3, 4);
    other.mFrame = 2;

    FrameSprite copy;
    copy.CopyFrom(other);
    EXPECT_EQ(copy.mLifetime, 50);
    EXPECT_EQ(copy.mFrameCount, 3);
    EXPECT_EQ(copy.mTick, 11);
    EXPECT_TRUE(copy.mGoingBack && copy.mOnce && copy.mFrameChanged && copy.mHidden && copy.mPingPong);
    EXPECT_EQ(copy.mDelay, 9);
    EXPECT_EQ(copy.mFrameDelays, std::vector<int>(3, 9));
    EXPECT_TRUE(copy.mShuffle.empty());
    EXPECT_FALSE(copy.mRandomOrder);
    EXPECT_EQ(copy.mImage, &strip.image);
    EXPECT_EQ(copy.mFrame, 0);  // the count and image restarted it, in the copy's own direction then
    EXPECT_EQ(copy.mRepeatCount, 4);
    EXPECT_EQ(copy.mRepeatsDone, 2);
    EXPECT_TRUE(copy.mRangeActive);
    EXPECT_EQ(copy.mRangeFirst, 1);
    EXPECT_EQ(copy.mRangeLast, 2);
    EXPECT_EQ(copy.mDirection, -1);
    EXPECT_EQ(copy.mFrameStep, 2);
    EXPECT_EQ(copy.mOffsetX, 1.5f);
    EXPECT_EQ(copy.mOffsetY, -2.5f);
    EXPECT_TRUE(copy.mColorize);
    EXPECT_EQ(copy.mColor, Color(1, 2, 3, 4));

    // Copying itself changes nothing.
    other.CopyFrom(other);
    EXPECT_EQ(other.mFrameDelays, (std::vector<int>{3, 7, 9}));
    EXPECT_EQ(other.mShuffle.size(), 3u);
    EXPECT_EQ(other.mFrame, 2);
}

namespace {

// Opaque colours: grey fills the screen, and the cels are red, green and blue in that order.
constexpr uint32_t kGrey = 0xFF404040, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Three square cels, red, green and blue, side by side or stacked.
struct Cels {
    TestCanvas image;
    // Across, the strip is 3 * size wide and size high; stacked, the other way round. Each pixel's
    // cel is its x, or y, divided by size: with size 2, x 0 and 1 are red, 2 and 3 green, 4 and 5
    // blue.
    explicit Cels(bool stacked, int size = 2) : image(stacked ? size : 3 * size, stacked ? 3 * size : size, kRed)
    {
        uint32_t* p = image.image.GetPixels();
        for (int y = 0; y < image.image.mHeight; ++y)
            for (int x = 0; x < image.image.mWidth; ++x) {
                const int cel = (stacked ? y : x) / size;
                p[y * image.image.mWidth + x] = cel == 0 ? kRed : cel == 1 ? kGreen : kBlue;
            }
        // The pixels were written straight into the buffer, so the image is told they changed.
        image.image.MarkPixelsChanged();
        (stacked ? image.image.mNumRows : image.image.mNumCols) = 3;
    }
};

// Equal within the stretch kernels' rounding.
bool Near(uint32_t a, uint32_t b)
{
    // Each of the four 8-bit channels may differ by at most 2.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
}

}  // namespace

// Frame 1, the green cel, is drawn each way, and the square plus a one-pixel ring around it is
// checked: the ring must stay grey and the square be green. Offsets 1.7 and 2.2 truncate to 1 and
// 2, so a draw at (10, 12) lands at (11, 14). A 2 pixel cel scaled by 2 fills 4 pixels, and a full
// turn lands on the unturned square at (40, 20).
TEST(FrameSprite, DrawsTheCurrentCelInEachForm)
{
    const struct {
        const char* name;
        bool stacked;
        int celSize;
        std::function<void(FrameSprite&, Graphics&)> draw;
        int left, top, size;  // the square drawn
        bool filtered;        // the float blit leaves edge pixels of the source undrawn: only its middle is checked
    } cases[] = {
        {"at a point", false, 2, [](FrameSprite& s, Graphics& g) { s.Draw(&g, 10, 12); }, 10, 12, 2, false},
        {"offsets truncated", false, 2,
         [](FrameSprite& s, Graphics& g) {
             s.mOffsetX = 1.7f;
             s.mOffsetY = 2.2f;
             s.Draw(&g, 10, 12);
         },
         11, 14, 2, false},
        {"stretched", false, 2, [](FrameSprite& s, Graphics& g) { s.DrawStretched(&g, 20.9f, 5.0f, 4, 4); }, 20, 5, 4,
         false},
        {"scaled", true, 2, [](FrameSprite& s, Graphics& g) { s.DrawScaled(&g, 30.0f, 30.0f, 2.0f); }, 30, 30, 4, false},
        {"float position truncated", false, 2,
         [](FrameSprite& s, Graphics& g) { s.DrawAtFloat(&g, 40.7f, 8.9f, false); }, 40, 8, 2, false},
        {"at a float position, across", false, 4,
         [](FrameSprite& s, Graphics& g) { s.DrawAtFloat(&g, 40.0f, 20.0f, true); }, 40, 20, 4, true},
        {"at a float position, down", true, 4,
         [](FrameSprite& s, Graphics& g) { s.DrawAtFloat(&g, 40.0f, 20.0f, true); }, 40, 20, 4, true},
        {"turned a full circle about a whole centre", false, 4,
         [](FrameSprite& s, Graphics& g) { s.DrawRotated(&g, 40.6f, 20.2f, 2 * 3.14159265358979, false, 2.7f, 2.2f); },
         40, 20, 4, true},
        {"turned a full circle about a float centre", true, 4,
         [](FrameSprite& s, Graphics& g) { s.DrawRotated(&g, 40.0f, 20.0f, 2 * 3.14159265358979, true, 2.0f, 2.0f); },
         40, 20, 4, true},
    };
    for (const auto& c : cases) {
        Cels cels(c.stacked, c.celSize);
        TestCanvas screen{64, 64, kGrey};
        Graphics g(&screen.image);
        g.SetQuickStretch(true);
        FrameSprite sprite;
        sprite.SetImage(&cels.image.image);
        sprite.SetFrame(1);
        c.draw(sprite, g);
        for (int y = -1; y <= c.size; ++y)
            for (int x = -1; x <= c.size; ++x) {
                const bool outside = x < 0 || x >= c.size || y < 0 || y >= c.size;
                const bool middle = x > 0 && x < c.size - 1 && y > 0 && y < c.size - 1;
                // Filtered cases skip the square's own edge pixels and check only the ring and the
                // middle.
                if (outside || middle || !c.filtered) {
                    ASSERT_TRUE(Near(screen.At(c.left + x, c.top + y), outside ? kGrey : kGreen))
                        << c.name << " " << c.left + x << "," << c.top + y;
                }
            }
    }
}

// White colourising adds the green cel onto the 0x40 grey: red and blue stay 0x40, and green, 0x40
// + 0xFF, is held at 0xFF. Afterwards the draw mode is 0 and image tinting is off again.
TEST(FrameSprite, ColourisedCelIsAddedAndTheStateRestored)
{
    Cels cels(false);
    TestCanvas screen{16, 16, kGrey};
    Graphics g(&screen.image);
    FrameSprite sprite;
    sprite.SetImage(&cels.image.image);
    sprite.SetFrame(1);
    sprite.mColorize = true;
    sprite.mColor = Color(255, 255, 255);
    sprite.Draw(&g, 2, 2);
    EXPECT_EQ(screen.At(2, 2), 0xFF40FF40u);  // green added onto the grey
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetTintImages());
}

// Hidden, finished, all repeats done, or no image: every draw form must leave the canvas grey.
// Repeats done equal to the repeat count stops drawing even though no update has run.
TEST(FrameSprite, NothingIsDrawnHiddenFinishedOrWithoutAnImage)
{
    Cels cels(false);
    const std::function<void(FrameSprite&)> states[] = {
        [](FrameSprite& s) { s.SetHidden(true); },
        [](FrameSprite& s) { s.mFinished = true; },
        [](FrameSprite& s) {
            s.mRepeatCount = 1;
            s.mRepeatsDone = 1;
        },
        [](FrameSprite& s) { s.SetImage(nullptr); },
    };
    for (const auto& state : states) {
        TestCanvas screen{16, 16, kGrey};
        Graphics g(&screen.image);
        FrameSprite sprite;
        sprite.SetImage(&cels.image.image);
        state(sprite);
        sprite.Draw(&g, 2, 2);
        sprite.DrawScaled(&g, 2, 2, 2.0f);
        sprite.DrawAtFloat(&g, 2, 2, true);
        sprite.DrawRotated(&g, 2, 2, 0.5, true, 1, 1);
        EXPECT_EQ(screen.Pixels(), std::vector<uint32_t>(16 * 16, kGrey));
    }
}
