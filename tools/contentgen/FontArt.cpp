#include "FontArt.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/SystemFontFace.h"

namespace contentgen {

namespace {

struct FontStyle {
    std::string_view id;
    int pixels;   // em size, also the font's point size
    bool bold;
    bool shadow;  // a dark copy one step down and right, for text over pictures
};

// Sizes by use on the 1280x720 screen: the big timer and headers large, list and HUD labels
// small.
constexpr FontStyle kStyles[] = {
    {"FONT_BIG_TIMER", 56, true, true},
    {"FONT_BUTTON", 18, true, false},
    {"FONT_CREDITS_COOL", 24, true, true},
    {"FONT_CREDITS_TITLE", 30, true, true},
    {"FONT_DIALOGHEADER", 26, true, true},
    {"FONT_DIALOGTEXT", 17, false, false},
    {"FONT_EDITOR", 18, false, false},
    {"FONT_FILE_LIST", 14, false, false},
    {"FONT_FLOATING_SCORE", 22, true, true},
    {"FONT_FLOATING_SCORE_SMALL", 15, true, true},
    {"FONT_HIGH_SCORES", 18, true, false},
    {"FONT_IFC", 18, true, false},
    {"FONT_IFC_MED", 15, false, false},
    {"FONT_IFC_POINTS", 16, true, false},
    {"FONT_IFC_SMALL", 10, false, false},  // the panel's labels, left of their gauges at x 283
    {"FONT_INTERFACE", 14, false, false},
    {"FONT_LIST", 16, false, false},
    {"FONT_MAINMENU", 24, true, true},
    {"FONT_MSGBOX", 16, false, false},
    {"FONT_RANKDLGHEAD", 24, true, true},
    {"FONT_RANKHEADER", 22, true, true},
    {"FONT_REMAINING_POINTS", 28, true, true},
    {"FONT_SCORE", 20, true, true},
};

const char* const kFace = "DejaVu Sans";
constexpr int kSheetWidth = 1024;  // glyph rows wrap here

const FontStyle& StyleFor(const std::string& id)
{
    for (const FontStyle& style : kStyles)
        if (style.id == id) return style;
    throw std::runtime_error("no font style for " + id);
}

// The Windows-1251 bytes the fonts cover: ASCII, the dashes, ellipsis, guillemets and
// number sign the texts use, Ё and ё, and А to я.
std::vector<unsigned char> CoveredBytes()
{
    std::vector<unsigned char> bytes;
    for (int c = 0x20; c <= 0x7E; ++c) bytes.push_back(static_cast<unsigned char>(c));
    for (int c : {0x85, 0x96, 0x97, 0xA8, 0xAB, 0xB8, 0xB9, 0xBB}) bytes.push_back(static_cast<unsigned char>(c));
    for (int c = 0xC0; c <= 0xFF; ++c) bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

// A character as a descriptor string token.
std::string Quoted(unsigned char c)
{
    if (c == '\'') return "\"'\"";
    if (c == '\\') return "'\\\\'";
    return std::string("'") + char(c) + "'";
}

struct GlyphCell {
    unsigned char c;
    int x, y, width, advance;
};

}  // namespace

std::string FontAttributes(const std::string& id) { return "path=\"fonts/" + id + ".txt\""; }

FontFiles RenderFont(const std::string& id)
{
    const FontStyle& style = StyleFor(id);
    const plat::SystemFontFace face(kFace, style.pixels, style.bold, false, false);
    if (face.FilePath().empty()) throw std::runtime_error(std::string("no installed face for ") + kFace);

    // Every glyph gets a cell of its advance plus a margin on each side, so overhanging
    // strokes stay inside it.
    const int margin = 1 + style.pixels / 8;
    const int cellHeight = face.Height() + 2 * margin;
    std::vector<GlyphCell> cells;
    int x = 0, y = 0;
    for (unsigned char c : CoveredBytes()) {
        const int advance = face.TextWidth(std::string(1, char(c)));
        const int width = advance + 2 * margin;
        if (x + width > kSheetWidth) {
            x = 0;
            y += cellHeight;
        }
        cells.push_back({c, x, y, width, advance});
        x += width;
    }
    const int sheetHeight = y + cellHeight;

    // Coverage rendered white on black, then turned into white with coverage as alpha.
    std::vector<uint32_t> pixels(size_t(kSheetWidth) * size_t(sheetHeight), 0);
    std::vector<uint32_t> cell;
    for (const GlyphCell& g : cells) {
        cell.assign(size_t(g.width) * size_t(cellHeight), 0);
        face.DrawText(cell.data(), g.width, cellHeight, margin, margin, std::string(1, char(g.c)),
                      0xFFFFFF);
        for (int row = 0; row < cellHeight; ++row)
            for (int col = 0; col < g.width; ++col) {
                const uint32_t coverage = cell[size_t(row) * size_t(g.width) + size_t(col)] & 0xFF;
                pixels[size_t(g.y + row) * kSheetWidth + size_t(g.x + col)] = (coverage << 24) | 0xFFFFFFu;
            }
    }

    FontFiles files;
    files.descriptorPath = "fonts/" + id + ".txt";
    files.imagePath = "fonts/" + id + ".png";
    files.glyphs = ImageLib::Image(kSheetWidth, sheetHeight, std::move(pixels));

    std::string chars, rects, widths, offsets;
    for (const GlyphCell& g : cells) {
        const char* sep = chars.empty() ? "" : " ";
        chars += sep + Quoted(g.c);
        rects += sep + ("(" + std::to_string(g.x) + " " + std::to_string(g.y) + " " +
                        std::to_string(g.width) + " " + std::to_string(cellHeight) + ")");
        widths += sep + std::to_string(g.advance);
        offsets += sep + ("(" + std::to_string(-margin) + " " + std::to_string(-margin) + ")");
    }
    const std::string size = std::to_string(style.pixels);
    std::string& d = files.descriptor;
    d = "# " + id + ": " + kFace + (style.bold ? " Bold" : "") + ", " + size + " pixels\n";
    d += "SetDefaultPointSize " + size + ";\n";
    d += "CreateLayer Main;\n";
    d += "LayerSetImage Main '" + id + ".png';\n";
    d += "LayerSetPointSize Main " + size + ";\n";
    d += "LayerSetAscent Main " + std::to_string(face.Ascent()) + ";\n";
    d += "LayerSetHeight Main " + std::to_string(face.Height()) + ";\n";
    d += "Define Chars (" + chars + ");\n";
    d += "LayerSetCharOffsets Main Chars (" + offsets + ");\n";
    d += "LayerSetImageMap Main Chars (" + rects + ");\n";
    d += "LayerSetCharWidths Main Chars (" + widths + ");\n";
    if (style.shadow) {
        const int step = std::max(1, style.pixels / 12);
        d += "CreateLayerFrom Shadow Main;\n";
        d += "LayerSetOffset Shadow (" + std::to_string(step) + " " + std::to_string(step) + ");\n";
        d += "LayerSetColorMult Shadow (0 0 0 0.75);\n";
        d += "LayerSetBaseOrder Shadow -1;\n";
    }
    return files;
}

}  // namespace contentgen
