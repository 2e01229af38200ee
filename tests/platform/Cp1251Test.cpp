/*
 * Tests the conversions between the single-byte Cyrillic code page, Unicode code points and UTF-8
 * strings. Single bytes and code points are checked in pairs both ways, whole strings through
 * UTF-8, and bad UTF-8 for its replacement marks.
 */
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, MapsTheHighHalfBothWays)
{
    struct Case { unsigned char byte; char32_t cp; };
    const Case cases[] = {
        {0x41, U'A'}, {0xC0, U'А'}, {0xFF, U'я'}, {0xA8, U'Ё'}, {0xB8, U'ё'},
        {0x88, U'€'}, {0xB9, U'№'}, {0x80, U'Ђ'}, {0xA0, 0x00A0}, {0x97, U'—'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::Cp1251ToUnicode(c.byte), c.cp) << int(c.byte);
        EXPECT_EQ(plat::UnicodeToCp1251(c.cp), c.byte) << int(c.byte);
    }
    // 0x98 has no character. It maps to U+FFFD, and U+FFFD maps back to -1, so the round-trip loop
    // passes over it.
    EXPECT_EQ(plat::Cp1251ToUnicode(0x98), char32_t(0xFFFD));
    EXPECT_EQ(plat::UnicodeToCp1251(0xFFFD), -1);
    EXPECT_EQ(plat::UnicodeToCp1251(U'ä'), -1);
}

TEST(Cp1251, EveryByteRoundTripsThroughUtf8)
{
    // The loop starts at 1, leaving out the zero byte.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98)
            continue;
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(plat::Utf8ToCp1251(plat::Cp1251ToUtf8(one)), one) << b;
    }
    EXPECT_EQ(plat::Cp1251ToUtf8("\xC4\xC0"), "ДА");
    EXPECT_EQ(plat::Utf8ToCp1251("НЕТ"), "\xCD\xC5\xD2");
}

TEST(Cp1251, UnknownOrMalformedUtf8BecomesQuestionMark)
{
    // A well-formed character outside the code page becomes one '?' however many bytes it takes.
    // In the lines below, each byte of a rejected sequence becomes its own '?'.
    EXPECT_EQ(plat::Utf8ToCp1251("a\xC3\xA4" "b"), "a?b");   // U+00E4 is not in the code page
    EXPECT_EQ(plat::Utf8ToCp1251("a\xC3"), "a?");            // truncated sequence
    EXPECT_EQ(plat::Utf8ToCp1251("\xFF" "z"), "?z");         // invalid lead byte
    EXPECT_EQ(plat::Utf8ToCp1251("\xC0\xBC" "z"), "??z");     // overlong '<'
    EXPECT_EQ(plat::Utf8ToCp1251("\xE0\x80\x80"), "???");    // overlong NUL
    EXPECT_EQ(plat::Utf8ToCp1251("\xED\xA0\x80" "z"), "???z");  // a surrogate
    EXPECT_EQ(plat::Utf8ToCp1251("\xF4\x90\x80\x80"), "????");  // past U+10FFFF
}
