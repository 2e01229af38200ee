// The localized text table: every text the game shows, by text id, in six language
// columns. The build's language code (gLanguageCode) picks the column.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace Lumo {

// Columns of a row, in this order.
enum LanguageColumn { kEnglish, kPortuguese, kRussian, kPolish, kCzech, kSixthLanguage, kLanguageColumnCount };

struct LocalizedTextRow {
    int32_t mId = 0;
    std::string mText[kLanguageColumnCount];
};

// 208 rows of texts followed by 4 spare rows (id 0, all texts empty) that no lookup
// reaches, because the row of id 0 comes first. Id 179 (the warning that the player list
// is full) has a row of its own: the player chooser shows it, and without one the warning
// would read "Localization Error T"; it takes one of the spare rows, so the size stays 212.
constexpr int kLocalizedTextRowCount = 212;
using LocalizedTextTable = std::array<LocalizedTextRow, kLocalizedTextRowCount>;

// The table, Windows-1251, built on the first call. Static initializers of other files
// look texts up, and the order of those across files is unspecified, so it is built on
// demand rather than by a static initializer of its own.
const LocalizedTextTable& gLocalizedTextTable();

namespace Localization {

// The text of id in the build's language; "Localization Error T" when no row has the id.
// Valid until program exit.
const std::string& GetString(int32_t id);
// The same text as a zero-terminated string; "Localization Error C" when no row has the id.
const char* GetCString(int32_t id);

}  // namespace Localization

}  // namespace Lumo
