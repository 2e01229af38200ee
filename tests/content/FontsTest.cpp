// Every font of the catalogue is a descriptor with a glyph image that the image font loads,
// covering the Windows-1251 text the game writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "ContentFixture.h"
#include "fonts/FontData.h"
#include "fonts/ImageFont.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "resources/PakInterface.h"
#include "resources/ScratchFolder.h"

namespace {

using namespace contenttest;

// The Windows-1251 ranges the game's texts use: ASCII, \xA8 and \xB8 (Yo), the Cyrillic letters.
constexpr std::pair<int, int> kCoveredRanges[] = {{0x21, 0x7E}, {0xA8, 0xA8}, {0xB8, 0xB8}, {0xC0, 0xFF}};

TEST(GeneratedFonts, TheCatalogueHasTwentyThree)
{
    EXPECT_EQ(CatalogueIds(Kind::Font).size(), 23u);
}

TEST(GeneratedFonts, EveryFontLoadsAndCoversTheGameText)
{
    for (const std::string& id : CatalogueIds(Kind::Font)) {
        SCOPED_TRACE(id);
        FileImageHost host;
        Lumo::ImageFont font(&host, (GameDir() / "fonts" / (id + ".txt")).string());
        ASSERT_TRUE(font.mFontData->mLoaded);
        EXPECT_TRUE(host.popups.empty()) << host.popups.front();
        EXPECT_GT(font.GetAscent(), 0);
        EXPECT_GT(font.GetHeight(), font.GetAscent());
        for (const auto& [first, last] : kCoveredRanges)
            for (int c = first; c <= last; ++c) EXPECT_GT(font.CharWidth(char(c)), 0) << "byte " << c;
        EXPECT_GT(font.CharWidth(' '), 0);
        EXPECT_EQ(font.CharWidth('\x01'), 0);  // outside the covered set
    }
}

// The game reads fonts through the pak: the descriptors and glyph images are in it.
TEST(GeneratedFonts, EveryFontLoadsFromThePak)
{
    ScratchFolder folder("content");
    fs::copy_file(GameDir() / "main.pak", folder.Path("main.pak"));
    PakInterface pak;
    ASSERT_TRUE(pak.MountPak("main.pak"));
    for (const std::string& id : CatalogueIds(Kind::Font)) {
        FileImageHost host;
        Lumo::ImageFont font(&host, "fonts/" + id + ".txt");
        EXPECT_TRUE(font.mFontData->mLoaded) << id;
        EXPECT_GT(font.TextWidth("\xC8\xE3\xF0\xEE\xEA"), 0) << id;
    }
}

// Flat-bottomed letters, Latin and Cyrillic, stand on the baseline and start at the pen:
// the glyph offsets, the image map and the ascent agree.
TEST(GeneratedFonts, LettersStandOnTheBaseline)
{
    for (const std::string& id : CatalogueIds(Kind::Font)) {
        FileImageHost host;
        Lumo::ImageFont font(&host, (GameDir() / "fonts" / (id + ".txt")).string());
        for (const char* letter : {"H", "\xD8" /* Ш */, "\xCF" /* П */}) {
            SCOPED_TRACE(id + " byte " + std::to_string(int((unsigned char)letter[0])));
            const int pad = 16;
            const int baseline = pad + font.GetAscent();
            Lumo::MemoryImage canvas(nullptr);
            canvas.Create(font.CharWidth(letter[0]) + 2 * pad, font.GetHeight() + 2 * pad);
            const int width = canvas.GetWidth();
            std::fill(canvas.GetPixels(), canvas.GetPixels() + width * canvas.GetHeight(), 0u);
            Lumo::Graphics g(&canvas);
            font.DrawString(&g, pad, baseline, letter, Lumo::Color(255, 255, 255),
                            Lumo::Rect(0, 0, width, canvas.GetHeight()));
            // Solid white ink only: a shadow layer draws black.
            int left = width, right = -1, top = canvas.GetHeight(), bottom = -1;
            for (int y = 0; y < canvas.GetHeight(); ++y)
                for (int x = 0; x < width; ++x) {
                    const uint32_t p = canvas.GetPixels()[y * width + x];
                    if ((p >> 24) >= 192 && (p & 0xFF) >= 192) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            ASSERT_GE(right, 0) << "nothing drawn";
            EXPECT_EQ(bottom, baseline - 1);
            EXPECT_GE(top, baseline - font.GetAscent());
            EXPECT_LE(top, baseline - font.GetAscent() / 2);
            EXPECT_GE(left, pad);
            EXPECT_LE(left, pad + font.CharWidth(letter[0]) / 4);
            EXPECT_LT(right, pad + font.CharWidth(letter[0]));
        }
    }
}

}  // namespace
