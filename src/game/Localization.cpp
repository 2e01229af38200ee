#include "game/Localization.h"

#include "shell/ErrorLog.h"

namespace Lumo::Localization {
namespace {

// The text of id in the column of the language code, or nullptr when no row has the id.
// Code 4 reads the sixth column and, where that is empty, Czech.
const std::string* FindText(int32_t id)
{
    for (const LocalizedTextRow& row : gLocalizedTextTable()) {
        if (row.mId != id)
            continue;
        switch (gLanguageCode) {
        case 1:
            return &row.mText[kPortuguese];
        case 2:
            return &row.mText[kPolish];
        case 3:
            return &row.mText[kRussian];
        case 4:
            return row.mText[kSixthLanguage].empty() ? &row.mText[kCzech] : &row.mText[kSixthLanguage];
        case 99:
            return &row.mText[kCzech];
        default:
            return &row.mText[kEnglish];
        }
    }
    return nullptr;
}

}  // namespace

const std::string& GetString(int32_t id)
{
    static const std::string kError = "Localization Error T";
    const std::string* text = FindText(id);
    return text ? *text : kError;
}

const char* GetCString(int32_t id)
{
    static const std::string kError = "Localization Error C";
    const std::string* text = FindText(id);
    return text ? text->c_str() : kError.c_str();
}

}  // namespace Lumo::Localization
