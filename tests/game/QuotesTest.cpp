#include "game/Quotes.h"

#include "base/CRand.h"
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Lumo;

namespace {

int ShownCount()
{
    return static_cast<int>(
        std::count_if(gQuoteTable.begin(), gQuoteTable.end(), [](const QuoteRow& row) { return row.mShown != 0; }));
}

TEST(QuoteTable, RussianOneLinersSignedOnlyInTheMiddle)
{
    const std::string signature = plat::Utf8ToCp1251("Армейский юмор");
    for (int i = 0; i < gQuoteCount; ++i) {
        const QuoteRow& row = gQuoteTable[i];
        const bool isSigned = i >= 46 && i < gQuoteCount - 9;
        EXPECT_EQ(row.mAttribution, isSigned ? signature : "") << "row " << i;
        EXPECT_GE(row.mText.size(), 14u) << "row " << i;
        EXPECT_LE(row.mText.size(), 338u) << "row " << i;
        EXPECT_EQ(row.mText.find('\n'), std::string::npos) << "row " << i;
        // '?' is what the conversion writes for a character the code page lacks.
        EXPECT_EQ(row.mText.find('?'), std::string::npos) << "row " << i;
        EXPECT_EQ(plat::Utf8ToCp1251(plat::Cp1251ToUtf8(row.mText)), row.mText) << "row " << i;
        EXPECT_TRUE(std::any_of(row.mText.begin(), row.mText.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }))
            << "row " << i << " has no Cyrillic letter";
    }
}

// The table as shipped (every test program puts it back after each test), never reset yet:
// the picker must still draw from all 145 rows instead of dividing by an unset count.
TEST(PickQuote, WorksBeforeTheFirstReset)
{
    static_assert(gQuoteCount == 145);
    CRand rand(7);
    CRand replay(7);
    const int picked = PickQuote(rand);
    EXPECT_EQ(picked, replay.Next() % 145);
    EXPECT_EQ(gQuoteTable[picked].mShown, 1);
    EXPECT_EQ(ShownCount(), 1);
}

TEST(PickQuote, NeverRepeatsUntilTheFlagsAreReset)
{
    ResetQuotesShown();
    CRand rand(12345);
    std::set<int> seen;
    int resets = 0;
    for (int pick = 0; pick < 400; ++pick) {
        const int index = PickQuote(rand);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, gQuoteCount);
        if (ShownCount() == 1 && !seen.empty()) {
            // The picker gave up after 100 draws and cleared the flags.
            ++resets;
            seen.clear();
        } else {
            EXPECT_FALSE(seen.count(index)) << "pick " << pick << " repeated row " << index;
        }
        seen.insert(index);
        ASSERT_EQ(ShownCount(), static_cast<int>(seen.size()));
    }
    EXPECT_GT(resets, 0);
    // Most rows are seen before the picker gives up on finding the rest.
    ResetQuotesShown();
    int firstRun = 0;
    while (ShownCount() == firstRun) {
        PickQuote(rand);
        ++firstRun;
    }
    EXPECT_GT(firstRun, 100);
}

TEST(PickQuote, AllShownClearsTheFlagsAfter100FailedDraws)
{
    for (uint32_t seed : {1u, 99u, 31337u}) {
        for (QuoteRow& row : gQuoteTable)
            row.mShown = 1;
        CRand rand(seed);
        CRand replay(seed);
        for (int draw = 0; draw < 100; ++draw)
            replay.Next();
        const int expected = replay.Next() % gQuoteCount;
        EXPECT_EQ(PickQuote(rand), expected) << "seed " << seed;
        EXPECT_EQ(ShownCount(), 1);
        EXPECT_EQ(gQuoteTable[expected].mShown, 1);
        // The picker drew exactly 101 numbers.
        EXPECT_EQ(rand.Next(), replay.Next());
    }
}

}  // namespace
