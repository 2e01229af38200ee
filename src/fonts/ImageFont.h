// The bitmap font: draws text from the layers of a parsed font description, choosing the
// layers by point size and tags, scaling them to the requested size and drawing all glyphs
// of a string level by level, so a lower layer lies under a higher one across the string.
#pragma once
#include "fonts/ActiveFontLayer.h"
#include "graphics/Font.h"
#include "base/CriticalLock.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Lumo {

class FontData;
class FontHost;
class MemoryImage;

// Held by all image-font drawing: the draw levels and the pool of glyph draws are shared.
extern CriticalLock gFontDrawLock;

class ImageFont : public Font {
public:
    // The number of glyph draws one drawing call can queue; later glyphs are dropped.
    static constexpr int kMaxGlyphDraws = 4096;

    ImageFont(FontHost* app, const std::string& descriptorPath);
    // A legacy font: the image holds the glyphs side by side, the width file their widths.
    ImageFont(MemoryImage* image, const std::string& widthFilePath);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int TextWidth(const std::string& text) override;
    int CharWidth(char c) override;
    int CharWidthWithKerning(char c, char previous) override;
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clipRect) override;
    Font* Clone() override;

    virtual void BuildActiveLayers();
    // The clip rectangle is not used: the context's own clip applies to each glyph. When
    // given, glyphRects receives the rectangle of every queued glyph and drawnWidth the
    // width advanced.
    virtual void DrawTextDetailed(Graphics* g, int x, int y, const std::string& text,
                                  const Color& color, const Rect& clipRect,
                                  std::vector<Rect>* glyphRects, int* drawnWidth);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    // Exact comparison: the stored tags are upper case.
    virtual bool HasTag(const std::string& tag);
    // The definition as text, or "" when the name has none.
    virtual std::string LookupDefinition(const std::string& name);
    virtual void EnsureActiveLayers();

    FontData* mFontData;
    int mPointSize = 0;
    std::vector<std::string> mTags;  // upper case
    bool mPrepared = true;
    std::list<ActiveFontLayer> mActiveLayers;
    double mScale = 1.0;

private:
    // Layer pixels to font pixels at the current size and scale.
    double Ratio(const FontLayer& layer) const;
    int Scaled(int64_t value, const FontLayer& layer) const;
    void MakeScaledImage(ActiveFontLayer& active, const FontLayer& layer);
};

}  // namespace Lumo
