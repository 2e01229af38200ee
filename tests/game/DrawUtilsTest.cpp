/*
 * Tests the number helpers and the string, number and time drawing of DrawUtils. RecordingFont has
 * fixed widths and only records each string and its position, so every expected x follows from
 * simple sums of those widths. Scene sets that font on a Graphics over a small canvas, and a fresh
 * Scene is made for each case so the records do not carry over.
 */
#include "game/DrawUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/TestCanvas.h"
#include "platform/Clock.h"

using namespace Lumo;

namespace {

// Digits 7 pixels wide, ':' 3, ',' 2, '-' 5; records what it draws.
class RecordingFont : public Font {
public:
    struct Drawn {
        std::string text;
        int x, y;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> drawn;

    // Digits and any other character are 7 wide; ':' is 3, ',' is 2 and '-' is 5.
    static int Width(char c) { return c == ':' ? 3 : c == ',' ? 2 : c == '-' ? 5 : 7; }
    int TextWidth(const std::string& text) override
    {
        int width = 0;
        for (char c : text) width += Width(c);
        return width;
    }
    void DrawString(Graphics*, int x, int y, const std::string& text, const Color&, const Rect&) override
    {
        // Colour and clip are ignored; only the text and the pen position are kept.
        drawn.push_back({text, x, y});
    }
    Font* Clone() override { return new RecordingFont(*this); }
};

struct Scene {
    TestCanvas canvas{64, 64, 0};
    Graphics g{&canvas.image};
    RecordingFont font;
    // The helpers measure and draw with the Graphics' font, so it must be set before any call.
    Scene() { g.SetFont(&font); }
};

using Drawn = std::vector<RecordingFont::Drawn>;

}  // namespace

TEST(NumberUtils, RoundToIntAddsAHalfAndTruncates)
{
    // Adding 0.5 and then truncating toward zero gives -1.7 to -1.2, so -1, and -0.6 to -0.1, so
    // 0; -1.5 gives -1.0, so -1.
    const std::pair<float, int> cases[] = {{2.5f, 3}, {-1.7f, -1}, {0.49f, 0}, {-0.5f, 0},
                                           {-0.6f, 0}, {-1.5f, -1}, {7.0f, 7}};
    for (const auto& [f, want] : cases) EXPECT_EQ(RoundToInt(f), want) << f;
}

TEST(NumberUtils, TickDeltaCountsAcrossTheTimerWrap)
{
    struct Case {
        unsigned a, b, want;
    };
    // The delta is b minus a modulo 2^32: from 0xFFFFFFFA it is 6 steps to the wrap plus 4 more,
    // so 10.
    const Case cases[] = {{0xFFFFFFFAu, 4, 10}, {100, 350, 250}, {5, 5, 0}, {0xFFFFFFFFu, 0, 1},
                          {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}};
    for (const Case& c : cases) EXPECT_EQ(GetTickDelta(c.a, c.b), c.want) << c.a << " " << c.b;

    // Readings of the framework's clock taken on both sides of the wrap.
    plat::VirtualClock clock(0xFFFFFFF0u);
    clock.Install();
    const unsigned start = plat::TickMs();
    clock.AdvanceMs(40);
    EXPECT_LT(plat::TickMs(), start);
    EXPECT_EQ(GetTickDelta(start, plat::TickMs()), 40u);
}

TEST(NumberUtils, GroupingPutsCommasAndLeadingZeros)
{
    struct Case {
        int value;
        unsigned minLength;
        const char* want;
    };
    // The minimum length covers the text after the sign, commas included, and leading zeros fill
    // it. 1234 at 6 gives "01,234", and INT_MIN at 15 gives 15 characters after the '-'. Zero
    // stays "0" even at 5.
    const Case cases[] = {
        {0, 0, "0"},           {0, 5, "0"},           {1234567, 0, "1,234,567"}, {-1000, 0, "-1,000"},
        {999, 0, "999"},       {5, 2, "05"},          {1234, 6, "01,234"},       {-5, 3, "-005"},
        {1000, 3, "1,000"},    {12, 1, "12"},         {INT_MAX, 0, "2,147,483,647"},
        {INT_MIN, 0, "-2,147,483,648"},               {INT_MIN, 15, "-002,147,483,648"},
    };
    for (const Case& c : cases) {
        // A non-empty start checks that the output is replaced, not appended to.
        std::string out = "stale";
        FormatNumberGrouped(c.value, out, c.minLength);
        EXPECT_EQ(out, c.want) << c.value << " " << c.minLength;
    }
}

TEST(DrawUtils, StringIsAlignedOnXByItsJustification)
{
    struct Case {
        int justification, x;
    };
    // "123" is 21 pixels wide.
    const Case cases[] = {{0, 79}, {1, 90}, {2, 100}, {7, 100}, {-1, 100}};
    for (const Case& c : cases) {
        Scene s;
        EXPECT_EQ(DrawStringJustified(&s.g, "123", 100, 40, c.justification), 21);
        EXPECT_EQ(s.font.drawn, (Drawn{{"123", c.x, 40}})) << c.justification;
    }
    // Without a Graphics nothing is drawn and the width is 0.
    EXPECT_EQ(DrawStringJustified(nullptr, "123", 100, 40, 0), 0);
}

TEST(DrawUtils, NumberIsDrawnGroupedAndAligned)
{
    Scene s;
    // "-1,234" measures 5 + 7 + 2 + 21 = 35 and ends at 200, so it starts at 165. "05" measures 14
    // and is centred on 50, so it starts at 43.
    EXPECT_EQ(DrawNumber(&s.g, -1234, 200, 30, 0, 0), 5 + 7 + 2 + 21);
    EXPECT_EQ(DrawNumber(&s.g, 5, 50, 30, 1, 2), 14);
    EXPECT_EQ(s.font.drawn, (Drawn{{"-1,234", 165, 30}, {"05", 43, 30}}));
    EXPECT_EQ(DrawNumber(nullptr, 5, 50, 30, 1, 2), 0);
}

TEST(DrawUtils, TimeIsMinutesColonAndTwoDigitSeconds)
{
    struct Case {
        int seconds, layout, result;
        Drawn drawn;
    };
    // In every case the result is the width of the last string drawn: with layout 0 that is the
    // minutes, otherwise the seconds. Layout 5 places the text like 2, and 3600 seconds shows as
    // 60 minutes.
    const Case cases[] = {
        // Centred: ':' on x, the minutes end 3 pixels left of x, the seconds start 3 right.
        {125, 1, 14, {{":", 99, 8}, {"2", 90, 8}, {"05", 103, 8}}},
        // Ending at x: seconds, then ':' and minutes to their left.
        {125, 0, 7, {{"05", 86, 8}, {":", 83, 8}, {"2", 76, 8}}},
        {600, 0, 14, {{"00", 86, 8}, {":", 83, 8}, {"10", 69, 8}}},
        // Starting at x.
        {59, 2, 14, {{"0", 100, 8}, {":", 107, 8}, {"59", 110, 8}}},
        {3600, 1, 14, {{":", 99, 8}, {"60", 83, 8}, {"00", 103, 8}}},
        {600, 5, 14, {{"10", 100, 8}, {":", 114, 8}, {"00", 117, 8}}},
    };
    for (const Case& c : cases) {
        Scene s;
        EXPECT_EQ(DrawTime(&s.g, c.seconds, 100, 8, c.layout), c.result) << c.seconds << " " << c.layout;
        EXPECT_EQ(s.font.drawn, c.drawn) << c.seconds << " " << c.layout;
    }
    // Without a Graphics, DrawTime draws nothing and returns 0.
    EXPECT_EQ(DrawTime(nullptr, 125, 100, 8, 1), 0);
}
