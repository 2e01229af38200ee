/*
 * Measures and draws text with a bitmap font whose description is a shared FontData. Each
 * ImageFont keeps its own point size, scale and tags, and picks the layers that apply to them. For
 * each chosen layer it builds an ActiveFontLayer holding the image and glyph rectangles to draw
 * from, rescaled into a private image when the size differs. Changing the size, scale or tags only
 * marks the layers stale, and the next measure or draw rebuilds them. Drawing queues each layer's
 * glyphs into 256 buckets by draw order, using a pool shared by all fonts under a global lock,
 * then draws the buckets from lowest to highest.
 */
#include "fonts/ImageFont.h"

#include "fonts/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "resources/ImageLib.h"
#include "base/CommonUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Lumo {

// Guards the buckets and the pool, which every font shares.
CriticalLock gFontDrawLock;

namespace {

// One queued glyph.
struct FontCharDraw {
    Image* mImage;
    int mX;
    int mY;
    Rect mSrcRect;
    int mDrawMode;
    Color mColor;
    FontCharDraw* mNext;
};

// Pending glyph draws, one list per draw level; guarded by gFontDrawLock.
FontCharDraw* gFontDrawBucketHeads[256];
FontCharDraw* gFontDrawBucketTails[256];
// Fixed size; a single draw call can queue at most this many glyph layers.
FontCharDraw gFontCharDrawPool[ImageFont::kMaxGlyphDraws];

// Font metrics come from files and may be anywhere in the int range, so sums of them are
// formed in 64 bits and brought back to the nearest int.
int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// A scaled value outside the int range has no truncated value; NaN counts as 0.
int ClampToInt(double value)
{
    // The self-comparison is false only for NaN.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseLayer(other.mBaseLayer), mImage(other.mImage), mOwnsImage(other.mOwnsImage)
{
    // An owned scaled image is deep-copied, so each copy deletes only its own image; a borrowed
    // layer image is shared.
    std::copy(std::begin(other.mScaledRects), std::end(other.mScaledRects), mScaledRects);
    if (mOwnsImage && mImage)
        mImage = new MemoryImage(*static_cast<MemoryImage*>(other.mImage));
}

ActiveFontLayer::~ActiveFontLayer()
{
    if (mOwnsImage)
        delete mImage;
}

ImageFont::ImageFont(FontHost* app, const std::string& descriptorPath)
    : mFontData((new FontData())->AddRef())
{
    // Load is always true. A failed load leaves mLoaded false, so no layers are built and the font
    // draws and measures nothing.
    mFontData->Load(app, descriptorPath);
    // The legacy constructor gets 0 here, since no command sets the size.
    mPointSize = mFontData->mDefaultPointSize;
    BuildActiveLayers();
    mPrepared = true;
}

ImageFont::ImageFont(MemoryImage* image, const std::string& widthFilePath)
    : mFontData((new FontData())->AddRef())
{
    mFontData->LoadLegacy(image, widthFilePath);
    mPointSize = mFontData->mDefaultPointSize;
    BuildActiveLayers();
    mPrepared = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData->AddRef()), mPointSize(other.mPointSize),
      mTags(other.mTags), mPrepared(other.mPrepared), mScale(other.mScale)
{
    // Layers are copied only when they are current. Otherwise the copy, still marked stale,
    // rebuilds its own layers on first use.
    if (mPrepared)
        for (const ActiveFontLayer& layer : other.mActiveLayers)
            mActiveLayers.emplace_back(layer);
}

ImageFont::~ImageFont()
{
    mFontData->Release();
}

Font* ImageFont::Clone()
{
    return new ImageFont(*this);
}

// For example, a 24-point font with a 12-point layer at scale 1 gives 2.0; a layer of size 0 uses
// the scale alone.
double ImageFont::Ratio(const FontLayer& layer) const
{
    if (layer.mPointSize == 0)
        return mScale;
    return mPointSize * mScale / layer.mPointSize;
}

int ImageFont::Scaled(int64_t value, const FontLayer& layer) const
{
    if (layer.mPointSize == 0)
        return ClampToInt(static_cast<double>(value) * mScale);
    // With the same 24 over 12, a value of 10 becomes 20, and a result beyond the int range is
    // clamped.
    return ClampToInt(static_cast<double>(value) * mPointSize * mScale / layer.mPointSize);
}

void ImageFont::MakeScaledImage(ActiveFontLayer& active, const FontLayer& layer)
{
    // Glyphs are packed left to right in one row. The x sum is 64-bit, so it can be compared with
    // the image limit before it could overflow.
    int64_t x = 0;
    int rowHeight = 0;
    for (int c = 0; c < 256; ++c) {
        // A descriptor may give a negative size; such a glyph has nothing to draw.
        const Rect& src = layer.mChars[c].mImageRect;
        const int width = std::max(0, Scaled(src.mWidth, layer));
        const int height = std::max(0, Scaled(src.mHeight, layer));
        // Beyond the largest image there is nothing to make: the layer keeps no image and
        // draws no glyphs.
        if (x + width > ImageLib::kMaxImageSide || height > ImageLib::kMaxImageSide)
            return;
        active.mScaledRects[c] = Rect(static_cast<int>(x), 0, width, height);
        x += width;
        rowHeight = std::max(rowHeight, height);
    }
    auto* image = new MemoryImage();
    active.mImage = image;
    active.mOwnsImage = true;
    image->Create(static_cast<int>(x), rowHeight);
    if (Image* source = layer.mImage.GetImage()) {
        Graphics g(image);
        for (int c = 0; c < 256; ++c) {
            const Rect& src = layer.mChars[c].mImageRect;
            const Rect& dest = active.mScaledRects[c];
            // Glyphs with an empty source or scaled size are skipped, leaving their area blank.
            if (src.mWidth > 0 && src.mHeight > 0 && dest.mWidth > 0 && dest.mHeight > 0)
                g.DrawImage(source, dest, src);
        }
    }
    // Converted to a palette image, as LayerSetImage does for images it loads.
    image->ConvertToPalette();
}

void ImageFont::BuildActiveLayers()
{
    if (!mFontData->mLoaded)
        return;
    mActiveLayers.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;
    bool first = true;
    for (FontLayer& layer : mFontData->mLayers) {
        // A minimum of -1 passes every point size that is not negative. A maximum of -1 sets no
        // upper bound.
        if (mPointSize < layer.mMinPointSize ||
            (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize))
            continue;
        auto hasTag = [this](const std::string& tag) {
            return std::find(mTags.begin(), mTags.end(), tag) != mTags.end();
        };
        // A layer is used only when the font has all of its required tags and none of its excluded
        // ones.
        if (!std::all_of(layer.mRequiredTags.begin(), layer.mRequiredTags.end(), hasTag) ||
            std::any_of(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), hasTag))
            continue;

        ActiveFontLayer& active = mActiveLayers.emplace_back();
        active.mBaseLayer = &layer;
        // Unscaled layers borrow the shared image and rectangles without copying them, and the
        // active layer does not own the image.
        if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize)) {
            active.mImage = layer.mImage.GetImage();
            for (int c = 0; c < 256; ++c)
                active.mScaledRects[c] = layer.mChars[c].mImageRect;
        } else {
            MakeScaledImage(active, layer);
        }

        // A height of 0 falls back to the default height from the image map or the legacy image.
        const int height = Scaled(layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight, layer);
        const int padding = Scaled(layer.mAscentPadding, layer);
        const int lineSpacingOffset = Scaled(layer.mLineSpacingOffset, layer);
        mAscent = std::max(mAscent, Scaled(layer.mAscent, layer));
        mHeight = std::max(mHeight, height);
        // The first layer seeds the padding and the line spacing, so the minimum is not held at
        // the reset value of 0.
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        mLineSpacingOffset = first ? lineSpacingOffset : std::max(mLineSpacingOffset, lineSpacingOffset);
        first = false;
    }
}

void ImageFont::EnsureActiveLayers()
{
    if (!mPrepared) {
        BuildActiveLayers();
        mPrepared = true;
    }
}

int ImageFont::CharWidthWithKerning(char c, char previous)
{
    EnsureActiveLayers();
    const unsigned char* map = mFontData->mCharMap;
    const unsigned char mapped = map[static_cast<unsigned char>(c)];
    // A previous character of 0 marks the start of the text, where no spacing or kerning is added.
    const unsigned char mappedPrevious = previous ? map[static_cast<unsigned char>(previous)] : 0;
    int widest = 0;
    for (const ActiveFontLayer& active : mActiveLayers) {
        const FontLayer& layer = *active.mBaseLayer;
        const int width = Scaled(layer.mChars[mapped].mWidth, layer);
        const int kerning = mappedPrevious == 0
            ? 0
            : Scaled(int64_t{layer.mSpacing} + layer.mChars[mappedPrevious].mKerning[mapped],
                     layer);
        // The widest layer sets the width. Kerning is taken from the previous character's entry
        // for this one.
        widest = std::max(widest, ClampToInt(int64_t{width} + kerning));
    }
    return widest;
}

int ImageFont::CharWidth(char c)
{
    return CharWidthWithKerning(c, 0);
}

int ImageFont::TextWidth(const std::string& text)
{
    int64_t width = 0;
    char previous = 0;
    for (char c : text) {
        // Kerning is added between adjacent pairs, matching how DrawTextDetailed advances the pen.
        width += CharWidthWithKerning(c, previous);
        previous = c;
    }
    return ClampToInt(width);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                           const Rect& clipRect)
{
    DrawTextDetailed(g, x, y, text, color, clipRect, nullptr, nullptr);
}

void ImageFont::DrawTextDetailed(Graphics* g, int x, int y, const std::string& text,
                                 const Color& color, const Rect&, std::vector<Rect>* glyphRects,
                                 int* drawnWidth)
{
    CriticalLockGuard lock(gFontDrawLock);
    // Cleared on each call, since the lists point into the pool that the last call filled.
    std::fill(std::begin(gFontDrawBucketHeads), std::end(gFontDrawBucketHeads), nullptr);
    std::fill(std::begin(gFontDrawBucketTails), std::end(gFontDrawBucketTails), nullptr);
    if (glyphRects)
        glyphRects->clear();
    if (!mFontData->mLoaded) {
        if (drawnWidth)
            *drawnWidth = 0;
        return;
    }

    EnsureActiveLayers();
    const bool wasTinting = g->GetTintImages();
    // Tinting lets each glyph's SetColor colour the image.
    g->SetTintImages(true);

    const unsigned char* map = mFontData->mCharMap;
    int currentX = x;
    int used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = map[static_cast<unsigned char>(text[i])];
        // Kerning is applied to this character's advance against the next one, so the last
        // character gets none.
        const unsigned char next =
            i + 1 < text.size() ? map[static_cast<unsigned char>(text[i + 1])] : 0;
        int reached = currentX;
        for (const ActiveFontLayer& active : mActiveLayers) {
            const FontLayer& layer = *active.mBaseLayer;
            const LayerCharInfo& info = layer.mChars[c];
            const int64_t kerningValue =
                next == 0 ? 0 : int64_t{layer.mSpacing} + info.mKerning[next];
            const int64_t offsetX = int64_t{layer.mOffset.mX} + info.mOffsetX;
            const int64_t rise = int64_t{layer.mAscent} - layer.mOffset.mY - info.mOffsetY;
            int drawX, drawY;
            int64_t advance, kerning;
            // At ratio 1 the raw values are used, avoiding the rounding of a rescale.
            if (Ratio(layer) == 1.0) {
                drawX = ClampToInt(currentX + offsetX);
                drawY = ClampToInt(y - rise);
                advance = info.mWidth;
                kerning = kerningValue;
            } else {
                drawX = ClampToInt(int64_t{currentX} + Scaled(offsetX, layer));
                drawY = ClampToInt(int64_t{y} - Scaled(rise, layer));
                advance = Scaled(info.mWidth, layer);
                kerning = Scaled(kerningValue, layer);
            }

            // In 64 bits: a descriptor's colour mult may be far above 255.
            auto channel = [](int value, int mult, int add) {
                return static_cast<int>(
                    std::min<int64_t>(int64_t{value} * mult / 255 + add, 255));
            };
            const Color& mult = layer.mColorMult;
            const Color& add = layer.mColorAdd;
            const Color glyphColor(channel(color.mRed, mult.mRed, add.mRed),
                                   channel(color.mGreen, mult.mGreen, add.mGreen),
                                   channel(color.mBlue, mult.mBlue, add.mBlue),
                                   channel(color.mAlpha, mult.mAlpha, add.mAlpha));
            // In 64 bits: a layer's base order may be as high as an int goes.
            const int bucket = static_cast<int>(std::clamp<int64_t>(
                int64_t{layer.mBaseOrder} + info.mOrder + 128, 0, 255));

            // Once the pool is full, further layers are neither queued nor counted in the advance.
            if (used == kMaxGlyphDraws)
                break;
            FontCharDraw& draw = gFontCharDrawPool[used++];
            draw = FontCharDraw{active.mImage, drawX, drawY, active.mScaledRects[c],
                                layer.mDrawMode, glyphColor, nullptr};
            // Appending at the tail keeps glyphs of the same order in text order.
            if (gFontDrawBucketTails[bucket])
                gFontDrawBucketTails[bucket]->mNext = &draw;
            else
                gFontDrawBucketHeads[bucket] = &draw;
            gFontDrawBucketTails[bucket] = &draw;

            if (glyphRects)
                glyphRects->emplace_back(drawX, drawY, active.mScaledRects[c].mWidth,
                                         active.mScaledRects[c].mHeight);
            // The pen moves to the farthest advance among the layers.
            reached = std::max(reached, ClampToInt(currentX + advance + kerning));
        }
        currentX = reached;
    }
    if (drawnWidth)
        *drawnWidth = ClampToInt(int64_t{currentX} - x);

    const Color oldColor = g->GetColor();
    // Lower buckets are drawn first, so higher orders lie on top.
    for (FontCharDraw* head : gFontDrawBucketHeads) {
        for (FontCharDraw* draw = head; draw; draw = draw->mNext) {
            const int oldDrawMode = g->GetDrawMode();
            if (draw->mDrawMode != -1)
                g->SetDrawMode(draw->mDrawMode);
            g->SetColor(draw->mColor);
            if (draw->mImage)
                g->DrawImage(draw->mImage, draw->mX, draw->mY, draw->mSrcRect);
            // The draw mode is restored after each glyph, so a layer's mode affects only its own
            // glyphs.
            g->SetDrawMode(oldDrawMode);
        }
    }
    g->SetColor(oldColor);
    g->SetTintImages(wasTinting);
}

void ImageFont::SetPointSize(int pointSize)
{
    // Only marks the layers stale; the next measure or draw rebuilds them for the new size.
    mPointSize = pointSize;
    mPrepared = false;
}

int ImageFont::GetPointSize()
{
    return mPointSize;
}

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    mPrepared = false;
}

int ImageFont::GetDefaultPointSize()
{
    return mFontData->mDefaultPointSize;
}

bool ImageFont::AddTag(const std::string& tag)
{
    if (HasTag(tag))
        return false;
    // Stored upper-cased to match the layer tag lists, which commands store upper-cased.
    mTags.push_back(UppercaseCopy(tag));
    mPrepared = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    auto it = std::find(mTags.begin(), mTags.end(), UppercaseCopy(tag));
    if (it == mTags.end())
        return false;
    mTags.erase(it);
    mPrepared = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return std::find(mTags.begin(), mTags.end(), tag) != mTags.end();
}

std::string ImageFont::LookupDefinition(const std::string& name)
{
    const DataElement* definition = mFontData->LookupDefinition(name);
    // A name with no definition gives an empty string.
    return definition ? DescParser::ElementToText(definition) : std::string();
}

}  // namespace Lumo
