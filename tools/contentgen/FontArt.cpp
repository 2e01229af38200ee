#include "FontArt.h"

#include <map>

namespace contentgen {

std::string FontAttributes(const std::string& id)
{
    // Point sizes by use: large titles and timers, small interface labels.
    static const std::map<std::string, int> sizes = {
        {"FONT_BIG_TIMER", 40},      {"FONT_CREDITS_TITLE", 28}, {"FONT_DIALOGHEADER", 24},
        {"FONT_MAINMENU", 24},       {"FONT_RANKDLGHEAD", 24},   {"FONT_RANKHEADER", 22},
        {"FONT_HIGH_SCORES", 18},    {"FONT_FLOATING_SCORE", 18}, {"FONT_IFC", 16},
        {"FONT_IFC_MED", 14},        {"FONT_IFC_SMALL", 11},     {"FONT_IFC_POINTS", 14},
        {"FONT_FLOATING_SCORE_SMALL", 12},
    };
    const auto it = sizes.find(id);
    const int size = it != sizes.end() ? it->second : 14;
    return "path=\"!sys:DejaVu Sans\" size=\"" + std::to_string(size) + "\"";
}

}  // namespace contentgen
