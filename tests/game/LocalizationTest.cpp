/*
 * Tests Localization::GetString and GetCString against gLocalizedTextTable, choosing the column
 * through the global gLanguageCode before each lookup. The fixture saves that global when it is
 * built and restores it in TearDown, so a test that changes the language leaves the rest
 * unaffected. The checks cover exact English and Windows-1251 Russian texts, the exact set of
 * empty cells for each language, printf conversions kept across translations, the bytes allowed in
 * each column, how language codes map to columns and fall back, and the fixed error texts for ids
 * that have no row.
 */
#include "game/Localization.h"

#include "platform/Cp1251.h"
#include "shell/ErrorLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// Every id that has a row: 0 to 207.
std::vector<int32_t> TextIds()
{
    std::vector<int32_t> ids;
    // This gives 208 ids, which matches the 208 filled rows that the last test sorts and compares.
    for (int32_t id = 0; id <= 207; ++id)
        ids.push_back(id);
    return ids;
}

// more is taken by value, filled with first..last inclusive and returned; for example, Range(173,
// 207, {106}) holds 36 ids.
std::set<int32_t> Range(int32_t first, int32_t last, std::set<int32_t> more = {})
{
    for (int32_t id = first; id <= last; ++id)
        more.insert(id);
    return more;
}

// The printf conversions of a text, in order.
std::vector<std::string> Conversions(const std::string& text)
{
    // Matches only %d and %s with optional digits, such as %02d. The regex is static so it is
    // compiled once across every call.
    static const std::regex conversion("%[0-9]*[ds]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// Sets the build's language code for one test and puts the build's value back after it.
class LocalizationTest : public ::testing::Test {
protected:
    void TearDown() override { gLanguageCode = mSaved; }
    // Changes the global as a side effect and leaves it changed; the fixture's TearDown is what
    // puts it back.
    static std::string Text(int languageCode, int32_t id)
    {
        gLanguageCode = languageCode;
        return Localization::GetString(id);
    }

private:
    // Initialised when the fixture is constructed, before the test body runs, so it captures the
    // build's own language code.
    int mSaved = gLanguageCode;
};

TEST_F(LocalizationTest, EnglishTextsByteForByte)
{
    const struct {
        int32_t id;
        const char* text;
    } cases[] = {
        {0, "Please enter your name:"},
        {11, " "},
        {26, "PURCHASE %d TORPEDOES\n"},
        {38, "Installation corrupt.  Cannot load the environment.  Please reinstall the game."},
        {47, "Torvanel"},
        {115, "Avoiding shooting at any Red Cross ships you spot in these waters."},
        {145, "Windowed mode is only available if your desktop is running in\neither 16- or 32-bit color mode."},
        {159, "Game complete!  Congrats, %s %s!"},
        {165, "Destroyed "},
        {169, "Time left - %02d:%02d"},
        {181, "Help"},
        {195, "New bonus found! Hit the letter \"L\" to acquire a laser!"},
        {207, "Our enemy was able to cut off our ammo supply.  Do your best during this mission to destroy "
              "every enemy ship without missing even once!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(0, c.id), c.text) << "id " << c.id;
}

TEST_F(LocalizationTest, RussianTextsAreWindows1251)
{
    const struct {
        int32_t id;
        const char* utf8;
    } cases[] = {
        {0, "Введите ваше имя:"},
        {26, "КУПИТЬ %d ТОРПЕД\n"},
        {30, "Миссия выполнена. Вы набрали %d очков."},
        {33, "Осталось %d жизни"},
        {59, "Курсант"},
        {63, "Мл. лейтенанта"},
        {81, "Адмирала флота"},
        {87, "Ст. контр-адмирал"},
        {156, "Игрок"},
        {158, "Поздравления, %s %s!"},
        {159, "Игра окончена! Поздравляем, %s %s!"},
        {168, "Привет, %s"},
        {169, "Осталось %02d:%02d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(3, c.id), plat::Utf8ToCp1251(c.utf8)) << "id " << c.id;
    // The build's own language is Russian.
    gLanguageCode = 3;
    // This compares to the same bytes GameStaticDataTest expects for gDefaultPlayerName.
    EXPECT_EQ(Localization::GetString(156), "\xC8\xE3\xF0\xEE\xEA");
}

TEST_F(LocalizationTest, EmptyCellsExactlyWhereTheLanguageLacksTheText)
{
    // The list-full warning is the one late text in every language.
    std::set<int32_t> missing = Range(173, 207, {106, 114, 116, 119});
    // 173..207 is 35 ids plus the four listed, 39 in total; erasing 179 leaves 38 ids missing in
    // both Portuguese and Polish.
    missing.erase(179);
    std::set<int32_t> portuguese = missing, polish = missing;
    // Portuguese also lacks id 11 and Polish lacks id 12, the two ids that are the only empty
    // cells in Russian.
    portuguese.insert(11);
    polish.insert(12);
    const struct {
        const char* name;
        int languageCode;
        std::set<int32_t> emptyIds;
    } columns[] = {
        {"English", 0, {}},
        {"Portuguese", 1, portuguese},
        {"Polish", 2, polish},
        {"Russian", 3, {11, 12}},
        {"Czech", 99, {33}},
    };
    // Every one of the 208 ids is checked in each column, so a cell that gains text fails just as
    // one that loses it does; code 99 is the Czech column, which lacks only id 33.
    for (const auto& column : columns)
        for (int32_t id : TextIds())
            EXPECT_EQ(Text(column.languageCode, id).empty(), column.emptyIds.count(id) == 1)
                << column.name << " id " << id;
    // The sixth column is empty in every row, the spare rows included.
    for (const LocalizedTextRow& row : gLocalizedTextTable())
        EXPECT_TRUE(row.mText[kSixthLanguage].empty()) << "id " << row.mId;
}

TEST_F(LocalizationTest, EveryColumnKeepsTheFormatConversionsOfTheEnglishText)
{
    for (const LocalizedTextRow& row : gLocalizedTextTable()) {
        // English is the reference, so the loop starts at kPortuguese; empty cells have nothing to
        // format and are skipped.
        for (int column = kPortuguese; column < kLanguageColumnCount; ++column) {
            if (!row.mText[column].empty()) {
                EXPECT_EQ(Conversions(row.mText[column]), Conversions(row.mText[kEnglish]))
                    << "id " << row.mId << " column " << column;
            }
        }
    }
}

TEST_F(LocalizationTest, RussianColumnRoundTripsAndLostNoCharacter)
{
    for (const LocalizedTextRow& row : gLocalizedTextTable()) {
        const std::string& russian = row.mText[kRussian];
        // Converting to UTF-8 and back must give the same bytes, so every byte in the column has a
        // mapping in the code page.
        EXPECT_EQ(plat::Utf8ToCp1251(plat::Cp1251ToUtf8(russian)), russian) << "id " << row.mId;
        EXPECT_EQ(russian.find('\x98'), std::string::npos) << "id " << row.mId;
        // The conversion writes '?' for a character the code page lacks; the translations
        // ask exactly the questions the English texts ask.
        EXPECT_EQ(std::count(russian.begin(), russian.end(), '?'),
                  russian.empty() ? 0 : std::count(row.mText[kEnglish].begin(), row.mText[kEnglish].end(), '?'))
            << "id " << row.mId;
    }
    // The texts are stored converted, not as UTF-8: a Cyrillic letter is one byte.
    EXPECT_EQ(Text(3, 59).size(), 7u);
}

TEST_F(LocalizationTest, PortuguesePolishAndCzechArePlainAscii)
{
    // Iterating as unsigned char keeps bytes from 0x80 up as large values; a signed char would
    // make them negative and pass the check.
    for (const LocalizedTextRow& row : gLocalizedTextTable())
        for (int column : {kPortuguese, kPolish, kCzech})
            for (unsigned char c : row.mText[column])
                EXPECT_LT(c, 0x80) << "id " << row.mId << " column " << column;
}

TEST_F(LocalizationTest, BriefingIsFourParagraphsEndingInGoodLuck)
{
    for (int languageCode : {0, 3, 99}) {
        const std::string briefing = Text(languageCode, 184);
        int joins = 0;
        // The search resumes three bytes past each hit, the length of the joining sequence, so
        // each join is counted once.
        for (size_t at = briefing.find(" \n "); at != std::string::npos; at = briefing.find(" \n ", at + 3))
            ++joins;
        // Three joins and three newlines in total mean every newline sits inside a join, which
        // splits the text into four paragraphs.
        EXPECT_EQ(joins, 3) << "language " << languageCode;
        EXPECT_EQ(std::count(briefing.begin(), briefing.end(), '\n'), 3) << "language " << languageCode;
    }
    EXPECT_TRUE(Text(0, 184).ends_with(" \n Good luck!"));
}

TEST_F(LocalizationTest, TheCreditsNameTheDeveloperAndThePartnerAlikeInEveryLanguage)
{
    for (int languageCode : {0, 1, 2, 3, 99}) {
        // Ids 7 and 8 must read the same in every column, and the checks after the loop require id
        // 7 to be non-empty and different from id 8.
        EXPECT_EQ(Text(languageCode, 8), "Quellsoft") << "language " << languageCode;
        EXPECT_EQ(Text(languageCode, 7), Text(0, 7)) << "language " << languageCode;
    }
    EXPECT_FALSE(Text(0, 7).empty());
    EXPECT_NE(Text(0, 7), Text(0, 8));
}

TEST_F(LocalizationTest, LanguageCodesPickColumns)
{
    for (int32_t id : TextIds()) {
        const std::string english = Text(0, id);
        // Codes outside the known set, negative ones included, read the English column.
        for (int code : {5, 100, -1, 98})
            EXPECT_EQ(Text(code, id), english) << "code " << code << " id " << id;
        // Code 4 reads the sixth column, empty everywhere, and so falls back to Czech.
        EXPECT_EQ(Text(4, id), Text(99, id)) << "id " << id;
    }
    // Code 4 falls back to Czech, and where Czech is empty the result stays empty rather than
    // falling further to English.
    EXPECT_EQ(Text(99, 33), "");
    EXPECT_EQ(Text(4, 33), "");
    // An empty Portuguese cell comes back empty, not replaced by the English text.
    EXPECT_EQ(Text(1, 106), "");
    EXPECT_EQ(Text(1, 26), "COMPRAR %d TORPEDOS\n");
    EXPECT_EQ(Text(2, 26), "KUP %d TORPED\n");
}

TEST_F(LocalizationTest, IdsWithoutRowGiveErrorTexts)
{
    for (int languageCode : {0, 3, 4}) {
        gLanguageCode = languageCode;
        // 208 is the first id past the table; INT_MIN and INT_MAX test the extremes of the id
        // type. The error texts do not depend on the language code, which is checked for 0, 3 and
        // 4.
        for (int32_t id : {208, -1, INT_MIN, INT_MAX}) {
            EXPECT_EQ(Localization::GetString(id), "Localization Error T") << id;
            EXPECT_STREQ(Localization::GetCString(id), "Localization Error C") << id;
        }
    }
    // One text kept until exit, not a new one per call.
    EXPECT_EQ(&Localization::GetString(208), &Localization::GetString(-5));
}

TEST_F(LocalizationTest, CStringIsTheSameStoredText)
{
    for (int languageCode : {0, 3, 99}) {
        gLanguageCode = languageCode;
        // GetCString must point into the very string GetString returns by reference; the ids cover
        // a filled text, a cell that is empty in Czech, and the long briefing.
        for (int32_t id : {0, 33, 106, 184})
            EXPECT_EQ(Localization::GetCString(id), Localization::GetString(id).c_str());
    }
}

TEST(LocalizedTextTable, HoldsEachIdOnceThenFourSpareRows)
{
    const LocalizedTextTable& table = gLocalizedTextTable();
    std::vector<int32_t> ids;
    // Only the first 208 rows carry ids, and sorted they must equal 0..207, so no id repeats and
    // none is skipped.
    for (int i = 0; i < 208; ++i)
        ids.push_back(table[i].mId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, TextIds());
    // Rows from 208 up to kLocalizedTextRowCount must all have id 0 and every text empty.
    for (int i = 208; i < kLocalizedTextRowCount; ++i) {
        EXPECT_EQ(table[i].mId, 0);
        for (const std::string& text : table[i].mText)
            EXPECT_TRUE(text.empty());
    }
}

}  // namespace
