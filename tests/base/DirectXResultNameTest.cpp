/*
 * Checks how DirectXResultName turns a 32-bit result code into text. Codes of the display and
 * sound families map to their symbolic names, and a code defined by several families comes back
 * with one fixed name. Any other code comes back as lower-case hexadecimal with no prefix and no
 * leading zeros.
 */
#include "base/DirectXResultName.h"

#include <gtest/gtest.h>

using Lumo::DirectXResultName;

TEST(DirectXResultName, NamesFromEachFamily)
{
    struct Case { uint32_t code; const char* name; };
    // The cases are picked from different parts of each family's range, so both low and high
    // offsets are looked up.
    const Case cases[] = {
        {0x887601C2, "DDERR_SURFACELOST"},        // 0x88760000 + 450
        {0x88760005, "DDERR_ALREADYINITIALIZED"},
        {0x8876021C, "DDERR_WASSTILLDRAWING"},    // + 540
        {0x887602C1, "D3DERR_INVALID_DEVICE"},    // + 705
        {0x88760835, "D3DERR_INBEGINSTATEBLOCK"}, // + 2101
        {0x88780096, "DSERR_BUFFERLOST"},         // 0x88780000 + 150
        {0x8878000A, "DSERR_ALLOCATED"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectXResultName(c.code), c.name) << std::hex << c.code;
}

TEST(DirectXResultName, SharedCodesAnswerWithOneName)
{
    struct Case { uint32_t code; const char* name; };
    // Each of these general codes answers with exactly the name listed here, whichever family it
    // is shared with.
    const Case cases[] = {
        {0x80004005, "DSERR_GENERIC"},        {0x80004002, "DSERR_NOINTERFACE"},
        {0x80004001, "DDERR_UNSUPPORTED"},    {0x80070057, "DDERR_INVALIDPARAMS"},
        {0x8007000E, "E_OUTOFMEMORY"},        {0x800401F0, "DDERR_NOTINITIALIZED"},
        {0x80040110, "DSERR_NOAGGREGATION"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectXResultName(c.code), c.name) << std::hex << c.code;
}

TEST(DirectXResultName, OtherCodesInLowerCaseHex)
{
    // Zero gives a single digit, which shows there is no padding to eight digits.
    EXPECT_EQ(DirectXResultName(0), "0");
    EXPECT_EQ(DirectXResultName(1), "1");
    EXPECT_EQ(DirectXResultName(0x88760001), "88760001");
    // The letters come out lower case.
    EXPECT_EQ(DirectXResultName(0x8876FFFF), "8876ffff");
    // A code inside a named family's range but with no name falls through to plain hex.
    EXPECT_EQ(DirectXResultName(0x88780014), "88780014");  // a success code of the sound family
}
