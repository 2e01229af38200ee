#include "ImageArt.h"

#include <cstdint>
#include <string_view>

namespace contentgen {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

// FNV-1a: a colour per id that is the same on every machine.
uint32_t IdHash(const std::string& id)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : id) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

ImageSpec SpecFor(const std::string& id)
{
    struct Rule {
        std::string_view prefix;
        ImageSpec spec;
    };
    // First match wins: longer prefixes before the shorter ones they extend.
    static const Rule rules[] = {
        {"IMAGE_SKY_", {1280, 260}},
        {"IMAGE_PRE_SKY_", {1280, 260}},
        {"IMAGE_PRE_OCEAN_", {1280, 460}},
        {"IMAGE_DAY_", {427, 160}},
        {"IMAGE_EVENING_", {427, 160}},
        {"IMAGE_NIGHT_", {427, 160}},
        {"IMAGE_MORNING_", {427, 160}},
        {"IMAGE_CRUISER_", {240, 90}},
        {"IMAGE_CARRIER_", {260, 90}},
        {"IMAGE_DESTROYER_", {200, 80}},
        {"IMAGE_BATTLESHIP_", {280, 100}},
        {"IMAGE_TRADER_", {220, 90}},
        {"IMAGE_B1_", {160, 160}},
        {"IMAGE_T1_", {160, 160}},
        {"IMAGE_S1_", {160, 160}},
        {"IMAGE_P1_", {160, 160}},
        {"IMAGE_G1_", {160, 160}},
        {"IMAGE_MENU_BACK", {1280, 720}},
        {"IMAGE_LOADING_SCREEN", {1280, 720}},
        {"IMAGE_HELP_SCREEN", {1280, 720}},
        {"IMAGE_ISLAND_MAP", {1280, 720}},
        {"IMAGE_DIALOG_BOX", {915, 600}},
        {"IMAGE_MENU_BOX_BACK", {915, 600}},
        {"IMAGE_NO_BUTTONS_DLG", {915, 600}},
        {"IMAGE_OLD_DOCUMENT", {915, 600}},
        {"IMAGE_PROMOTION_DIALOG_BACK", {915, 600}},
        {"IMAGE_RANK_DIALOG_BACK", {915, 600}},
        {"IMAGE_WELCOME_BOX_BACK", {915, 600}},
        {"IMAGE_BUTTON_LONG", {300, 48}},
        {"IMAGE_BUTTON_", {202, 48}},
        {"IMAGE_CHECKBOX", {64, 32, 1, 2}},
        {"IMAGE_SLIDER_TRACK_BACK", {300, 32}},
        {"IMAGE_SLIDER_TRACK", {300, 96, 3, 1}},
        {"IMAGE_CURSOR_TARGET", {192, 48, 1, 4}},
        {"IMAGE_POGON", {120, 60}},
    };
    for (const Rule& rule : rules)
        if (StartsWith(id, rule.prefix)) return rule.spec;
    return {};
}

ImageLib::Image DrawImage(const std::string& id, const ImageSpec& spec)
{
    const uint32_t fill = 0xFF000000u | (IdHash(id) & 0x00FFFFFFu);
    const uint32_t border = 0xFF000000u | (~fill & 0x00FFFFFFu);
    const int celWidth = spec.width / spec.cols;
    const int celHeight = spec.height / spec.rows;
    std::vector<uint32_t> bits(size_t(spec.width) * size_t(spec.height), fill);
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x)
            if (x % celWidth == 0 || y % celHeight == 0 || x % celWidth == celWidth - 1 ||
                y % celHeight == celHeight - 1)
                bits[size_t(y) * size_t(spec.width) + size_t(x)] = border;
    return ImageLib::Image(spec.width, spec.height, std::move(bits));
}

}  // namespace contentgen
