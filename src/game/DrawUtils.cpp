/*
 * Draws text and numbers aligned on a point. DrawStringJustified measures the string in the
 * context's font and shifts x by its whole width or half of it. DrawNumber formats through
 * FormatNumberGrouped and draws through DrawStringJustified. DrawTime chains three aligned draws,
 * placing each part by the width the previous one returned.
 */
#include "game/DrawUtils.h"

#include "base/CommonUtils.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Lumo {

int RoundToInt(float f) { return static_cast<int>(f + 0.5f); }

// Unsigned subtraction wraps, so a = 0xFFFFFFF0 and b = 0x10 give 0x20.
unsigned GetTickDelta(unsigned a, unsigned b) { return b - a; }

int DrawStringJustified(Graphics* g, std::string s, int x, int y, int justification)
{
    if (!g) return 0;
    const int width = g->GetFont() ? g->GetFont()->TextWidth(s) : 0;
    int offset = 0;
    if (justification == kJustifyRight) offset = -width;
    else if (justification == kJustifyCenter) offset = -(width / 2);
    g->DrawString(s, x + offset, y);
    return width;
}

void FormatNumberGrouped(int value, std::string& out, unsigned minLength)
{
    // GroupThousands counts in 64 bits, so the smallest int keeps its digits.
    out = GroupThousands(value);
    // The sign is taken off so the zeros go after it, and minLength counts digits and commas only:
    // -5 with minLength 3 gives "-005". A zero is never padded.
    const bool negative = value < 0;
    if (negative) out.erase(0, 1);
    if (value != 0 && out.size() < minLength) out.insert(0, minLength - out.size(), '0');
    if (negative) out.insert(0, 1, '-');
}

int DrawNumber(Graphics* g, int value, int x, int y, int justification, unsigned minLength)
{
    std::string text;
    FormatNumberGrouped(value, text, minLength);
    return DrawStringJustified(g, text, x, y, justification);
}

int DrawTime(Graphics* g, int seconds, int x, int y, int layout)
{
    if (!g) return 0;
    const int minutes = seconds / 60;
    // Always two digits: grouping would write a zero as "0".
    const std::string rest = FormatString("%02d", seconds % 60);
    if (layout == kJustifyCenter) {
        // The minutes end a whole colon width left of x and the seconds start one right of it, so
        // each side keeps a half-colon gap.
        const int colon = DrawStringJustified(g, ":", x, y, kJustifyCenter);
        DrawNumber(g, minutes, x - colon, y, kJustifyRight, 0);
        return DrawStringJustified(g, rest, x + colon, y, kJustifyLeft);
    }
    if (layout == kJustifyRight) {
        const int secondsWidth = DrawStringJustified(g, rest, x, y, kJustifyRight);
        const int colon = DrawStringJustified(g, ":", x - secondsWidth, y, kJustifyRight);
        return DrawNumber(g, minutes, x - secondsWidth - colon, y, kJustifyRight, 0);
    }
    const int minutesWidth = DrawNumber(g, minutes, x, y, kJustifyLeft, 0);
    const int colon = DrawStringJustified(g, ":", x + minutesWidth, y, kJustifyLeft);
    return DrawStringJustified(g, rest, x + minutesWidth + colon, y, kJustifyLeft);
}

}  // namespace Lumo
