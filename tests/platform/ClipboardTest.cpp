/*
 * Round-trips text through the SDL clipboard. Code-page bytes given to PutClipboardText reach SDL
 * as UTF-8. UTF-8 placed by SDL comes back through ClipboardText as code-page bytes, with '?' for
 * characters the code page lacks. Each check reads what the step before it stored.
 */
#include "platform/Clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Clipboard, TextCrossesAsUtf8AndComesBackAsWindows1251)
{
    // Selects SDL's offscreen video driver, so no display is needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string report = "\xCE\xF8\xE8\xE1\xEA\xE0 \xB9 5\r\nline";  // "Ошибка № 5"
    ASSERT_TRUE(plat::PutClipboardText(report));
    EXPECT_EQ(plat::ClipboardText(), report);

    char* raw = SDL_GetClipboardText();
    EXPECT_STREQ(raw, "Ошибка № 5\r\nline");
    // SDL allocates the returned string, so SDL_free releases it.
    SDL_free(raw);

    ASSERT_EQ(SDL_SetClipboardText("ä-Ж"), 0);
    EXPECT_EQ(plat::ClipboardText(), "?-\xC6");

    ASSERT_TRUE(plat::PutClipboardText(std::string("ab\0cd", 5)));
    // An embedded NUL ends the text.
    EXPECT_EQ(plat::ClipboardText(), "ab");
}
