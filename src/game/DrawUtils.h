// Number and text helpers shared by the board and the screens.
#pragma once
#include <string>

namespace Lumo {

class Graphics;

// Justification of the drawing helpers: the text ends at x, is centred on x, or starts at x.
enum Justification { kJustifyRight = 0, kJustifyCenter = 1, kJustifyLeft = 2 };

// f + 0.5, truncated toward zero.
int RoundToInt(float f);
// Ticks from timer reading a to timer reading b, across the timer's wrap-around.
unsigned GetTickDelta(unsigned a, unsigned b);

// Draws s aligned on x (any justification other than 0 and 1 starts at x); returns its
// width in g's font, 0 when there is no context.
int DrawStringJustified(Graphics* g, std::string s, int x, int y, int justification);
// value with thousands separated by ',', zeros put in front (before the sign) up to
// minLength characters.
void FormatNumberGrouped(int value, std::string& out, unsigned minLength);
int DrawNumber(Graphics* g, int value, int x, int y, int justification, unsigned minLength);
// Seconds as "m:ss"; layout as the justification: the ':' is centred on x for 1, the whole
// ends at x for 0 and starts at x otherwise. Returns the width of the last part drawn.
int DrawTime(Graphics* g, int seconds, int x, int y, int layout);

}  // namespace Lumo
