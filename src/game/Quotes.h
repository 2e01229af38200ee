// The quotes of the mission panel: short army and navy one-liners, Russian (Windows-1251)
// whatever the language, each picked at most once until the shown flags are cleared.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace Lumo {

class CRand;

struct QuoteRow {
    std::string mText;
    std::string mAttribution;  // a signature line under the text; may be empty
    int32_t mShown = 0;        // set once the quote has been picked in this run
};

// Fixed from the start, so a pick made before the first reset still has rows to choose
// from.
constexpr int gQuoteCount = 145;

extern std::array<QuoteRow, gQuoteCount> gQuoteTable;

// Clears every row's shown flag.
void ResetQuotesShown();

// Draws rows until one is unshown, marks it and returns its index. After 100 failed draws
// the flags are cleared, so the next draw always succeeds. The board draws from gCRand.
int PickQuote(CRand& rand);

}  // namespace Lumo
