// An installed font face, chosen by fontconfig as the nearest match for a requested family
// name and rasterised by FreeType. Stands in for the system's fonts: text is Windows-1251
// bytes, metrics are whole pixels. All faces share one lock, so they may be used from the
// loading thread and the main thread at once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class SystemFontFace {
public:
    // emPixels: the character height (em size) in pixels.
    SystemFontFace(const std::string& family, int emPixels, bool bold, bool italic,
                   bool underline);
    // A new face from the same description.
    SystemFontFace(const SystemFontFace& other);
    SystemFontFace& operator=(const SystemFontFace&) = delete;
    ~SystemFontFace();

    // Whole pixels above the baseline, and the height of a text line (ascent + descent).
    int Ascent() const { return mAscent; }
    int Height() const { return mHeight; }
    int EmPixels() const { return mEmPixels; }
    // The file of the face that was matched (empty when none could be opened).
    const std::string& FilePath() const { return mFilePath; }

    // Width of the widest line; '\r', '\n' and "\r\n" end lines.
    int TextWidth(const std::string& text) const;
    // Writes one line of text antialiased into 32-bit pixels (blue in the low byte, the top
    // byte untouched), with the top of its line at (x, y), blending rgb (0xRRGGBB) over what
    // is there. Pixels outside width x height are not touched.
    void DrawText(uint32_t* pixels, int width, int height, int x, int y,
                  const std::string& text, uint32_t rgb) const;

private:
    struct Face;
    // A glyph's coverage bitmap (0..255) and its place relative to the pen on the baseline.
    struct Glyph {
        bool rendered = false;
        int left = 0;
        int top = 0;
        int width = 0;
        int rows = 0;
        std::vector<uint8_t> coverage;
    };
    void Open();
    // Rendered on first use; call with the lock held.
    const Glyph& RenderedGlyph(unsigned char c) const;

    std::string mFamily;
    int mEmPixels;
    bool mBold;
    bool mItalic;
    bool mUnderline;
    std::string mFilePath;
    int mAscent = 0;
    int mHeight = 0;
    int mAdvances[256] = {};  // by Windows-1251 byte, measured once when the face opens
    mutable Glyph mGlyphs[256];
    std::unique_ptr<Face> mFace;
};

}  // namespace plat
