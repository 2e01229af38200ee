/*
 * Finds an installed font with fontconfig, opens it with FreeType and draws Windows-1251 text into
 * 32-bit pixel buffers. Construction and copying both call Open, which, holding the shared mutex,
 * matches and opens the face, sets the pixel size, derives ascent and line height and measures the
 * advance of all 256 bytes. TextWidth reads only those stored advances. DrawText takes the mutex,
 * renders each glyph's coverage once into the per-object cache and blends it into the buffer. When
 * no face opens, mFace stays null, every metric and advance stays zero and DrawText draws nothing.
 */
#include "platform/SystemFontFace.h"

#include "platform/Cp1251.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace plat {

namespace {

// FreeType's library object and faces are not thread-safe; one lock covers them all.
std::mutex gFreeTypeMutex;
// Created on the first call to Library(), which runs only with gFreeTypeMutex held.
FT_Library gFreeType = nullptr;

FT_Library Library()
{
    // A failed init leaves the handle null, so the next call tries again; callers treat null as no
    // face.
    if (!gFreeType && FT_Init_FreeType(&gFreeType) != 0)
        gFreeType = nullptr;
    return gFreeType;
}

// 26.6 fixed point up to whole pixels.
int CeilPixels(FT_Pos value)
{
    // Example: 950 (14.84 px) gives (950 + 63) >> 6 = 15, while an exact 960 (15 px) stays 15.
    return static_cast<int>((value + 63) >> 6);
}

// fontconfig's configuration, loaded once and released when the program ends: what it still
// holds then would otherwise count as leaked.
bool FontconfigReady()
{
    // The static is initialised once, even with several threads calling; a failed FcInit stays
    // false for the rest of the run.
    static const bool ready = [] {
        if (!FcInit())
            return false;
        std::atexit([] {
            // Takes the lock the faces use, so finalisation cannot overlap a face call still
            // running on another thread.
            std::lock_guard<std::mutex> lock(gFreeTypeMutex);
            FcFini();
        });
        return true;
    }();
    return ready;
}

// The file and face index fontconfig picks as nearest to the request.
bool MatchFace(const std::string& family, bool bold, bool italic, std::string* file, int* index)
{
    if (!FontconfigReady())
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Asks only for scalable faces, so FreeType can size the match to any em height.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration and default substitution must run before FcFontMatch, or aliases and unset
    // properties are not filled in.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    // The path points into match, so it is copied into *file before match is destroyed below.
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        *file = reinterpret_cast<const char*>(path);
        // A match without an index is opened as the file's first face.
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch)
            *index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// The hinted advance in whole pixels.
int Advance(FT_GlyphSlot slot)
{
    // Rounds to nearest: an advance of 608 (9.5 px) gives 640 >> 6 = 10, and 600 gives 9.
    return static_cast<int>((slot->advance.x + 32) >> 6);
}

// Blends the colour over a pixel with the coverage 0..255.
uint32_t Blend(uint32_t dst, uint32_t rgb, int coverage)
{
    // The top byte of dst is kept and only the three low bytes are mixed. Example: d = 0, s = 255,
    // coverage 128 gives (32640 + 127) / 255 = 128; coverage 255 always yields s exactly.
    uint32_t out = dst & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = (dst >> shift) & 0xFF;
        const int s = (rgb >> shift) & 0xFF;
        const int v = (d * (255 - coverage) + s * coverage + 127) / 255;
        out |= static_cast<uint32_t>(v) << shift;
    }
    return out;
}

}  // namespace

// Owns the FT_Face; destroying it calls FT_Done_Face, so it is released only under gFreeTypeMutex.
struct SystemFontFace::Face {
    FT_Face face = nullptr;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// emPixels below 1 is raised to 1.
SystemFontFace::SystemFontFace(const std::string& family, int emPixels, bool bold, bool italic,
                               bool underline)
    : mFamily(family), mEmPixels(std::max(1, emPixels)), mBold(bold), mItalic(italic),
      mUnderline(underline)
{
    Open();
}

// Opens a face of its own instead of sharing the other's, so each object owns its FT_Face and
// starts with an empty glyph cache.
SystemFontFace::SystemFontFace(const SystemFontFace& other)
    : mFamily(other.mFamily), mEmPixels(other.mEmPixels), mBold(other.mBold),
      mItalic(other.mItalic), mUnderline(other.mUnderline)
{
    Open();
}

SystemFontFace::~SystemFontFace()
{
    std::lock_guard<std::mutex> lock(gFreeTypeMutex);
    mFace.reset();
}

void SystemFontFace::Open()
{
    std::lock_guard<std::mutex> lock(gFreeTypeMutex);
    FT_Library library = Library();
    int index = 0;
    // On failure mFace stays null and every metric stays zero.
    if (!library || !MatchFace(mFamily, mBold, mItalic, &mFilePath, &index))
        return;
    FT_Face face = nullptr;
    // Clearing the path keeps FilePath() empty whenever no face is open.
    if (FT_New_Face(library, mFilePath.c_str(), index, &face) != 0) {
        mFilePath.clear();
        return;
    }
    mFace = std::make_unique<Face>();
    mFace->face = face;
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(mEmPixels));
    // Line metrics as the system reports them for outline fonts: the OS/2 table's Windows
    // ascent and descent when the face has one.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an unusable OS/2 table with version 0xFFFF; a table whose two Windows values
    // are both zero also falls back to the size metrics.
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
        // y_scale turns font units into 26.6 pixels. Example: a win ascent of 1900 units at 2048
        // units per em and 16 px is 950, which rounds up to 15 px.
        const FT_Fixed scale = face->size->metrics.y_scale;
        mAscent = CeilPixels(FT_MulFix(os2->usWinAscent, scale));
        mHeight = mAscent + CeilPixels(FT_MulFix(os2->usWinDescent, scale));
    } else {
        mAscent = CeilPixels(face->size->metrics.ascender);
        // FreeType's descender is negative below the baseline, hence the negation.
        mHeight = mAscent + CeilPixels(-face->size->metrics.descender);
    }
    for (int c = 0; c < 256; ++c) {
        const FT_UInt glyph = FT_Get_Char_Index(face, Cp1251ToUnicode(static_cast<unsigned char>(c)));
        // A glyph that fails to load keeps advance 0; a byte without a glyph maps to index 0 and
        // gets that glyph's advance.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0)
            mAdvances[c] = Advance(face->glyph);
    }
}

int SystemFontFace::TextWidth(const std::string& text) const
{
    int widest = 0;
    int line = 0;
    for (unsigned char c : text) {
        if (c == '\r' || c == '\n') {
            line = 0;
            continue;
        }
        // Example: "ab\nc" with advances 7, 8 and 5 gives lines of 15 and 5, so 15.
        line += mAdvances[c];
        widest = std::max(widest, line);
    }
    return widest;
}

const SystemFontFace::Glyph& SystemFontFace::RenderedGlyph(unsigned char c) const
{
    Glyph& glyph = mGlyphs[c];
    if (glyph.rendered)
        return glyph;
    // Marked before rendering, so a glyph that fails stays empty (zero rows) and is not tried
    // again.
    glyph.rendered = true;
    // Requires an open face; DrawText checks mFace before calling.
    FT_Face face = mFace->face;
    FT_GlyphSlot slot = face->glyph;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, Cp1251ToUnicode(c)), FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    // The slot's bitmap is overwritten by the next glyph load, so its rows are copied; pitch can
    // exceed width, hence the copy row by row.
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (int row = 0; row < glyph.rows; ++row)
        std::copy_n(bitmap.buffer + row * bitmap.pitch, glyph.width,
                    glyph.coverage.begin() + static_cast<size_t>(row) * glyph.width);
    return glyph;
}

void SystemFontFace::DrawText(uint32_t* pixels, int width, int height, int x, int y,
                              const std::string& text, uint32_t rgb) const
{
    // Held for the whole draw, since rendering loads into the face's shared glyph slot and fills
    // the mutable cache.
    std::lock_guard<std::mutex> lock(gFreeTypeMutex);
    if (!mFace)
        return;
    FT_Face face = mFace->face;
    // y is the top of the line; glyph.top is measured upward from the baseline.
    const int baseline = y + mAscent;
    int pen = x;
    for (unsigned char c : text) {
        const Glyph& glyph = RenderedGlyph(c);
        const int left = pen + glyph.left;
        const int top = baseline - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            const int py = top + row;
            if (py < 0 || py >= height)
                continue;
            const uint8_t* src = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
            for (int col = 0; col < glyph.width; ++col) {
                const int px = left + col;
                if (px < 0 || px >= width || src[col] == 0)
                    continue;
                uint32_t& dst = pixels[py * width + px];
                dst = Blend(dst, rgb, src[col]);
            }
        }
        // The pen moves by the hinted advance, not the bitmap width; '\r' and '\n' are drawn like
        // any other byte.
        pen += mAdvances[c];
    }
    // Underlines only when the text moved the pen to the right.
    if (mUnderline && pen > x) {
        const FT_Fixed scale = face->size->metrics.y_scale;
        const int thickness =
            std::max(1, static_cast<int>((FT_MulFix(face->underline_thickness, scale) + 32) >> 6));
        // underline_position is negative below the baseline, so negating moves the line down, then
        // it is centred on its thickness. Example: position -96 (-1.5 px) and thickness 2 give
        // baseline + 2 - 1.
        const int top = baseline +
            static_cast<int>((-FT_MulFix(face->underline_position, scale) + 32) >> 6) -
            thickness / 2;
        for (int py = std::max(0, top); py < std::min(height, top + thickness); ++py)
            for (int px = std::max(0, x); px < std::min(width, pen); ++px)
                pixels[py * width + px] = Blend(pixels[py * width + px], rgb, 255);
    }
}

}  // namespace plat
