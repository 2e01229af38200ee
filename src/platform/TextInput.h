// Where typed text goes, for an input method that composes characters in a window of its own.
#pragma once

namespace plat {

// The rectangle of the text being typed, in the main window's client pixels: an input
// method opens its window beside it rather than anywhere on the screen.
void SetTextInputRect(int x, int y, int width, int height);

}  // namespace plat
