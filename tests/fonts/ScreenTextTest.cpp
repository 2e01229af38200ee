// Text of both kinds of font written on the display's screen image.
#include "../graphics/DisplayFixture.h"

#include "FontTestSupport.h"
#include "fonts/ImageFont.h"
#include "fonts/SysFont.h"
#include "graphics/Graphics.h"
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

using namespace Lumo;

TEST(ScreenText, BothKindsOfFontDrawOnTheScreen)
{
    // A 160 by 48 display in 32-bit RGB; a result of 0 means it was created, and the error text
    // explains any other value.
    testsupport::DisplayFixture f(plat::kFormatRgb32, 160, 48);
    ASSERT_EQ(f.result, 0) << f.display->GetErrorText();
    DDImage* screen = f.display->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    Graphics g(screen);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, 160, 48);

    SysFont sys("Tahoma", 14, true, false, false);
    // The text is converted to code page 1251 for SysFont; with the baseline at y 20, its light
    // pixels land in the rows above 24 that are counted below.
    sys.DrawString(&g, 2, 20, plat::Utf8ToCp1251("Счёт"), Color(255, 255, 255), Rect());

    fonttest::RecordingHost host;
    host.AddImage("white.png", 16, 16, 0xFFFFFFFF);
    // The script gives layer Main the white image with ascent 8, maps 'a' to the 6 by 8 cell at
    // 0,0, and advances 8 per 'a'.
    ImageFont image(&host, fonttest::WriteScratchFile(
                               "screentext.txt",
                               "CreateLayer Main; LayerSetImage Main 'white.png'; LayerSetAscent Main 8;\n"
                               "LayerSetImageMap Main ('a') ((0 0 6 8)); LayerSetCharWidths Main ('a') (8);\n"));
    ASSERT_TRUE(host.popups.empty());
    image.DrawString(&g, 2, 44, "aaa", Color(255, 0, 0), Rect());

    const uint32_t* pixels = screen->GetPixels();
    ASSERT_NE(pixels, nullptr);
    int light = 0;
    int red = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 160; ++x) {
            const uint32_t p = pixels[y * 160 + x] & 0xFFFFFF;
            if (y < 24 && (p & 0xF0F0F0) == 0xF0F0F0)
                ++light;
            if (y >= 36 && y < 44 && (p >> 16) >= 0xF0 && (p & 0xFFFF) == 0)
                ++red;
        }
    }
    EXPECT_GT(light, 20);
    // Baseline 44 minus ascent 8 puts each glyph in rows 36 to 43; three 6 by 8 cells, set 8 apart
    // so they never overlap, give 144 red pixels.
    EXPECT_EQ(red, 3 * 6 * 8);
}
