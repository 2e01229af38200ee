/*
 * A drawing context that turns every call into an operation on one destination image. Each call
 * first adds the context's translation to its coordinates. It then cuts the result to the clip
 * rectangle intersected with the image bounds (DestClip) and forwards it, with the current colour,
 * tint and draw mode, to the image's own fill, line and copy methods. Text is drawn through the
 * current font. DrawWrappedText breaks lines and hands each one to WriteWordWrappedLine, which
 * calls DrawTaggedText to apply caret colour tags segment by segment. MeasureWrappedText runs that
 * same layout on a context with no destination. Copies of the context give nested drawing its own
 * clip, and PopState restores a saved state.
 */
#include "graphics/Graphics.h"

#include <algorithm>
#include <cstdint>

#include "graphics/Font.h"
#include "graphics/DDImage.h"

namespace Lumo {

// A null destination is replaced by the placeholder image, so the methods below can use mDestImage
// without a null check.
Graphics::Graphics(Image* destImage) { mDestImage = destImage ? destImage : &gPlaceholderImage; }

// Copies the full state through CopyStateFrom; DrawNineSlice relies on this to narrow a copy's
// clip without touching this context.
Graphics::Graphics(const Graphics& other) : GraphicsState() { CopyStateFrom(other); }

// Popping an empty stack does nothing; otherwise the most recently pushed state is restored and
// then dropped.
void Graphics::PopState() {
    if (mStateStack.empty()) return;
    CopyStateFrom(mStateStack.back());
    mStateStack.pop_back();
}

// Every drawing call clips with this rather than mClipRect alone, so no write reaches past the
// destination's edges even when the clip is larger than the image.
Rect Graphics::DestClip() const {
    return mClipRect.Intersection(Rect(0, 0, mDestImage->mWidth, mDestImage->mHeight));
}

void Graphics::Translate(int dx, int dy) {
    mTransX += dx;
    mTransY += dy;
}

// The clip can only shrink: the new rectangle is translated into destination coordinates and
// intersected with the current one, so a later Translate does not move it.
void Graphics::ClipRect(int x, int y, int width, int height) {
    mClipRect = mClipRect.Intersection(Rect(TransX(x), TransY(y), width, height));
}

// A fully transparent colour draws nothing.
void Graphics::FillRect(int x, int y, int width, int height) {
    if (mColor.mAlpha == 0) return;
    Rect rect = Rect(TransX(x), TransY(y), width, height).Intersection(DestClip());
    mDestImage->FillRect(rect, mColor, mDrawMode);
}

// The outline covers width+1 by height+1 pixels. For example, (0,0,10,5) touches columns 0..10 and
// rows 0..5.
void Graphics::DrawRect(int x, int y, int width, int height) {
    if (mColor.mAlpha == 0) return;
    const Rect outline(TransX(x), TransY(y), width + 1, height + 1);
    // If the clip leaves the outline whole, one image call draws it; otherwise four FillRects draw
    // it, each clipped on its own.
    if (outline.Intersection(DestClip()) == outline) {
        mDestImage->DrawRect(Rect(outline.mX, outline.mY, width, height), mColor, mDrawMode);
        return;
    }
    // These take the untranslated x and y because FillRect translates them itself. The two side
    // pieces span height-1 rows so the corner pixels are not drawn twice.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

// Translation is added in double precision, and a line that lies wholly outside the clip is
// dropped before the image is asked to draw it.
void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    double fx1 = double(x1) + mTransX, fy1 = double(y1) + mTransY;
    double fx2 = double(x2) + mTransX, fy2 = double(y2) + mTransY;
    if (!ClipLine(fx1, fy1, fx2, fy2)) return;
    mDestImage->DrawLine(fx1, fy1, fx2, fy2, mColor, mDrawMode);
}

// Clips in two passes: first with the endpoints ordered by x, cutting to [left, right-1], then
// ordered by y, cutting to [top, bottom-1]. The endpoints may come back swapped. Each division is
// reached only when the two coordinates differ, because equal ones return false first. For
// example, with left 0, the line (-10,0)-(10,20) becomes (0,10)-(10,20).
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
    const Rect clip = DestClip();
    const double left = clip.mX, top = clip.mY;
    const double right = clip.mX + clip.mWidth, bottom = clip.mY + clip.mHeight;
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (bx < ax) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (left > ax) {
        if (left > bx) return false;
        ay = (left - ax) * ((by - ay) / (bx - ax)) + ay;
        ax = left;
    }
    if (right <= bx) {
        if (right <= ax) return false;
        by = ((right - 1) - bx) * ((by - ay) / (bx - ax)) + by;
        bx = right - 1;
    }
    if (by < ay) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (top > ay) {
        if (top > by) return false;
        ax = (top - ay) * ((bx - ax) / (by - ay)) + ax;
        ay = top;
    }
    if (bottom <= by) {
        if (bottom <= ay) return false;
        bx = ((bottom - 1) - by) * ((bx - ax) / (by - ay)) + bx;
        by = bottom - 1;
    }
    x1 = ax, y1 = ay, x2 = bx, y2 = by;
    return true;
}

// The font receives the raw coordinates and mClipRect rather than DestClip, along with this
// context.
void Graphics::DrawString(const std::string& text, int x, int y) {
    if (!mFont) return;
    mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

// The source is cut by the same amount the clip removes from the destination. For example, a 50x40
// image at X=-10 clipped at 0 gives d=(0,Y,40,40) and s=(10,0,40,40).
void Graphics::DrawImage(Image* image, int x, int y) {
    if (!image) return;
    const int X = TransX(x), Y = TransY(y);
    const Rect d = Rect(X, Y, image->mWidth, image->mHeight).Intersection(DestClip());
    const Rect s(d.mX - X, d.mY - Y, d.mWidth, d.mHeight);
    if (s.mWidth < 1 || s.mHeight < 1) return;
    mDestImage->CopyImage(image, d.mX, d.mY, s, Tint(), mDrawMode);
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& src) {
    // A source rectangle that is not wholly inside the image draws nothing.
    if (!image || !image->ContainsRect(src)) return;
    const int X = TransX(x), Y = TransY(y);
    const Rect d = Rect(X, Y, src.mWidth, src.mHeight).Intersection(DestClip());
    const Rect s(src.mX + d.mX - X, src.mY + d.mY - Y, d.mWidth, d.mHeight);
    if (s.mWidth < 1 || s.mHeight < 1) return;
    mDestImage->CopyImage(image, d.mX, d.mY, s, Tint(), mDrawMode);
}

// Scaling and clipping are left to the destination image, which receives the clip and the
// fast-stretch choice.
void Graphics::DrawImage(Image* image, int x, int y, int width, int height) {
    if (!image) return;
    mDestImage->CopyImageStretched(image, Rect(TransX(x), TransY(y), width, height),
                                   Rect(0, 0, image->mWidth, image->mHeight), DestClip(),
                                   Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& srcRect) {
    if (!image) return;
    mDestImage->CopyImageStretched(
        image, Rect(TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight),
        srcRect, DestClip(), Tint(), mDrawMode, mFastStretch);
}

// Mirrors horizontally.
void Graphics::DrawImageFlipped(Image* image, int x, int y, bool mirror) {
    if (!image) return;
    DrawImageFlipped(image, x, y, Rect(0, 0, image->mWidth, image->mHeight), mirror);
}

void Graphics::DrawImageFlipped(Image* image, int x, int y, const Rect& src, bool mirror) {
    if (!mirror) {
        DrawImage(image, x, y, src);
        return;
    }
    if (!image || !image->ContainsRect(src)) return;
    const int X = TransX(x), Y = TransY(y);
    // For a 50-wide source: at X=-10 the clip leaves 40 columns and s.mX=0, so the source's right
    // 10 columns are dropped. At X=0 with the right 10 columns clipped, s.mX=10, so the source's
    // left 10 columns are dropped.
    const Rect d = Rect(X, Y, src.mWidth, src.mHeight).Intersection(DestClip());
    // The picture is reversed: what the clip cuts from the destination's left comes off the
    // source's right.
    const Rect s(src.mX + (src.mWidth - d.mWidth) - (d.mX - X), src.mY + d.mY - Y, d.mWidth,
                 d.mHeight);
    if (s.mWidth < 1 || s.mHeight < 1) return;
    mDestImage->CopyImageFlipped(image, d.mX, d.mY, s, Tint(), mDrawMode);
}

void Graphics::DrawImageFlipped(Image* image, const Rect& destRect, const Rect& srcRect,
                                bool mirror) {
    // With no mirroring, this is the plain stretched draw.
    if (!mirror) {
        DrawImage(image, destRect, srcRect);
        return;
    }
    if (!image) return;
    mDestImage->CopyImageStretchedFlipped(
        image, Rect(TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight),
        srcRect, DestClip(), Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageAtFloat(Image* image, float x, float y) {
    if (!image) return;
    DrawImageAtFloat(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

// The fractional position is passed on with the translation added, so sub-pixel placement is left
// to the destination image.
void Graphics::DrawImageAtFloat(Image* image, float x, float y, const Rect& srcRect) {
    if (!image) return;
    mDestImage->CopyImageAtFloat(image, x + mTransX, y + mTransY, srcRect, DestClip(), Tint(),
                                 mDrawMode);
}

// Without a pivot, the centre is half the source rectangle or image, halved in integers; a 33-wide
// image pivots at 16.
void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect) {
    if (!image) return;
    int centerX, centerY;
    if (srcRect) {
        centerX = srcRect->mWidth / 2;
        centerY = srcRect->mHeight / 2;
    } else {
        centerX = image->mWidth / 2;
        centerY = image->mHeight / 2;
    }
    DrawImageRotatedF(image, float(x), float(y), angle, float(centerX), float(centerY), srcRect);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX,
                                int centerY, const Rect* srcRect) {
    DrawImageRotatedF(image, float(x), float(y), angle, float(centerX), float(centerY), srcRect);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX,
                                 float centerY, const Rect* srcRect) {
    if (!image) return;
    // A null source rectangle means the whole image.
    const Rect src = srcRect ? *srcRect : Rect(0, 0, image->mWidth, image->mHeight);
    mDestImage->CopyImageRotated(image, x + mTransX, y + mTransY, src, DestClip(), Tint(),
                                 mDrawMode, angle, centerX, centerY);
}

void Graphics::DrawImageWithMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect,
                                   float x, float y) {
    if (!image) return;
    mDestImage->CopyImageTransformed(image, x + mTransX, y + mTransY, matrix, DestClip(), Tint(),
                                     mDrawMode, srcRect, mLinearBlend);
}

// Picks the cheapest route. A complex transform, or a smooth draw into a 3-D target, takes the
// matrix route. A rotation pivots at the source centre shifted by the first translation. A
// translation alone becomes a plain or float copy. A -1 x-scale with unit y-scale becomes a
// mirrored copy. Any other scale becomes a stretched copy. The +0.5 makes the int casts round
// non-negative positions to the nearest pixel.
void Graphics::DrawImageTransformed(Image* image, Transform2D& t, const Rect& src, float x,
                                    float y, bool smooth) {
    const float w2 = src.mWidth / 2.0f, h2 = src.mHeight / 2.0f;
    if (t.mComplex || (smooth && DDImage::IsImageD3DTarget(mDestImage))) {
        DrawImageWithMatrix(image, t.GetMatrix(), src, x, y);
    } else if (t.mHaveRot) {
        const float cx = w2 - t.mTransX1, cy = h2 - t.mTransY1;
        const float px = x + t.mTransX2 - cx + 0.5f, py = y + t.mTransY2 - cy + 0.5f;
        if (smooth)
            DrawImageRotatedF(image, px, py, t.mRot, cx, cy, &src);
        else
            DrawImageRotated(image, int(px), int(py), t.mRot, int(cx), int(cy), &src);
    } else {
        const float px = x + t.mTransX1 + t.mTransX2 - w2 + 0.5f;
        const float py = y + t.mTransY1 + t.mTransY2 - h2 + 0.5f;
        if (!t.mHaveScale) {
            if (smooth)
                DrawImageAtFloat(image, px, py, src);
            else
                DrawImage(image, int(px), int(py), src);
        } else if (t.mScaleX == -1 && t.mScaleY == 1) {
            DrawImageFlipped(image, int(px), int(py), src, true);
        } else {
            // The stretched rectangle is centred on the point x + mTransX2, y + mTransY2. For
            // example, a 40x20 source with scale 2 at x=100 and mTransX2=0 gives sw=40, dest x=60,
            // width 80.
            const float sw = w2 * t.mScaleX, sh = h2 * t.mScaleY;
            const Rect dest(int(x + t.mTransX2 - sw), int(y + t.mTransY2 - sh), int(2 * sw),
                            int(2 * sh));
            DrawImageFlipped(image, dest, src, t.mScaleX == -1);
        }
    }
}

// Uses the whole image on the integer, non-smooth routes.
void Graphics::DrawImageTransformed(Image* image, Transform2D& transform, float x, float y) {
    if (!image) return;
    DrawImageTransformed(image, transform, Rect(0, 0, image->mWidth, image->mHeight), x, y,
                         false);
}

void Graphics::DrawNineSlice(const Rect& destRect, Image* image) {
    if (!image) return;
    DrawNineSlice(Rect(0, 0, image->mWidth, image->mHeight), destRect, image);
}

// The corners are a third of the source each and are drawn unscaled at the destination corners;
// the edges and centre are repeated to fill the rest. The middle piece takes the remainder of the
// division by 3 (100 wide gives cw 33 and mw 34), so mw is at least 1 for any width that passes
// the check below.
void Graphics::DrawNineSlice(const Rect& src, const Rect& dest, Image* image) {
    if (src.mWidth < 1 || src.mHeight < 1) return;
    const int cw = src.mWidth / 3, ch = src.mHeight / 3;
    const int mw = src.mWidth - 2 * cw, mh = src.mHeight - 2 * ch;
    const int right = dest.mX + dest.mWidth - cw, bottom = dest.mY + dest.mHeight - ch;
    const int srcRight = src.mX + src.mWidth - cw, srcBottom = src.mY + src.mHeight - ch;
    const int midX = src.mX + cw, midY = src.mY + ch;

    DrawImage(image, dest.mX, dest.mY, Rect(src.mX, src.mY, cw, ch));
    DrawImage(image, right, dest.mY, Rect(srcRight, src.mY, cw, ch));
    DrawImage(image, dest.mX, bottom, Rect(src.mX, srcBottom, cw, ch));
    DrawImage(image, right, bottom, Rect(srcRight, srcBottom, cw, ch));

    // Edges and centre are tiled, the last tile cut by a clip to the piece's area.
    const int columns = (dest.mWidth - 2 * cw + mw - 1) / mw;
    // Rounds the tile count up. For example, a 200-wide destination with cw 33 and mw 34 needs
    // (134+33)/34 = 4 tiles, and the clip cuts the last one. A destination no wider than two
    // corners gets no tiles.
    const int rows = (dest.mHeight - 2 * ch + mh - 1) / mh;
    {
        // A copy of the context carries the narrowed clip, so this context's clip is unchanged
        // after the nine-slice draw.
        Graphics g(*this);
        g.ClipRect(dest.mX + cw, dest.mY, dest.mWidth - 2 * cw, dest.mHeight);
        for (int i = 0; i < columns; ++i) {
            const int x = dest.mX + cw + i * mw;
            g.DrawImage(image, x, dest.mY, Rect(midX, src.mY, mw, ch));
            g.DrawImage(image, x, bottom, Rect(midX, srcBottom, mw, ch));
        }
    }
    {
        Graphics g(*this);
        g.ClipRect(dest.mX, dest.mY + ch, dest.mWidth, dest.mHeight - 2 * ch);
        for (int j = 0; j < rows; ++j) {
            const int y = dest.mY + ch + j * mh;
            g.DrawImage(image, dest.mX, y, Rect(src.mX, midY, cw, mh));
            g.DrawImage(image, right, y, Rect(srcRight, midY, cw, mh));
        }
    }
    {
        Graphics g(*this);
        g.ClipRect(dest.mX + cw, dest.mY + ch, dest.mWidth - 2 * cw, dest.mHeight - 2 * ch);
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j)
                g.DrawImage(image, dest.mX + cw + i * mw, dest.mY + ch + j * mh,
                            Rect(midX, midY, mw, mh));
    }
}

// Cels are numbered row by row: with 3 columns, cel 7 is column 1, row 2.
void Graphics::DrawCelImage(Image* image, int x, int y, int cel) {
    if (!image) return;
    DrawCelImage(image, x, y, cel % image->mNumCols, cel / image->mNumCols);
}

void Graphics::DrawCelImage(Image* image, const Rect& destRect, int cel) {
    if (!image) return;
    DrawCelImage(image, destRect, cel % image->mNumCols, cel / image->mNumCols);
}

// A column or row outside the sheet draws nothing.
void Graphics::DrawCelImage(Image* image, int x, int y, int column, int row) {
    if (!image || row < 0 || row >= image->mNumRows || column < 0 || column >= image->mNumCols)
        return;
    const int w = image->GetCelWidth(), h = image->GetCelHeight();
    DrawImage(image, x, y, Rect(w * column, h * row, w, h));
}

void Graphics::DrawCelImage(Image* image, const Rect& destRect, int column, int row) {
    if (!image || row < 0 || row >= image->mNumRows || column < 0 || column >= image->mNumCols)
        return;
    const int w = image->GetCelWidth(), h = image->GetCelHeight();
    DrawImage(image, destRect, Rect(w * column, h * row, w, h));
}

namespace {

// Any character that is not a hex digit reads as 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

// Returns the pixel width of text[start, start+length), reading to the end when length is negative
// or runs past it. When mWriteColoredString is on, a tag is eight characters: a caret, six hex
// digits or "oldclr", and one more character skipped unread. Hex tags set that RGB, "oldclr"
// restores oldColor's RGB, any other 'o' word gives black, and each keeps the current alpha. "^^"
// is a literal caret. An oldColor of -1 means the current colour.
int Graphics::DrawTaggedText(const std::string& text, int x, int y, int width,
                             int justification, bool draw, int start, int length,
                             int oldColor) {
    if (!mFont) return 0;
    if (oldColor == -1) oldColor = int(mColor.ToInt());
    // Justification 0 centres and 1 right-aligns, each after a measuring pass. For width 200 and a
    // measured 120, the start moves 40 or 80 pixels; any other value draws from x.
    if (draw && (justification == 0 || justification == 1)) {
        const int measured =
            DrawTaggedText(text, x, y, width, -1, false, start, length, oldColor);
        x += justification == 0 ? (width - measured) / 2 : width - measured;
    }
    const int size = int(text.size());
    const int end = (length >= 0 && start + length <= size) ? start + length : size;

    std::string segment;
    int offset = 0;
    int i = start;
    while (i < end) {
        const char c = text[i];
        if (c != '^' || !mWriteColoredString) {
            segment += c;
            ++i;
            continue;
        }
        if (i + 1 < end && text[i + 1] == '^') {
            segment += '^';
            i += 2;
            continue;
        }
        // Fewer than eight characters left means the rest of the text is neither drawn nor
        // measured.
        if (i > end - 8) break;  // an unfinished tag ends the text
        uint32_t rgb;
        if (text[i + 1] != 'o') {
            rgb = 0;
            for (int k = 1; k <= 6; ++k) rgb = (rgb << 4) | uint32_t(HexDigit(text[i + k]));
        } else {
            rgb = text.compare(i + 1, 6, "oldclr") == 0 ? uint32_t(oldColor) & 0xFFFFFF : 0;
        }
        if (draw) {
            // The text before a tag is drawn in the old colour before the tag's colour is applied.
            // Widths are summed segment by segment, so no kerning crosses a tag.
            DrawString(segment, x + offset, y);
            SetColor(Color(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF),
                           mColor.mAlpha));
        }
        offset += mFont->TextWidth(segment);
        segment.clear();
        i += 8;
    }
    if (draw) DrawString(segment, x + offset, y);
    offset += mFont->TextWidth(segment);
    return offset;
}

// Cuts the line so it stops at maxChars. For example, maxChars 10 with start 8 and length 5 draws
// 2 characters. It returns -1 when start is already at or past the limit, and DrawWrappedText
// stops on that.
int Graphics::WriteWordWrappedLine(const std::string& text, int x, int y, int width,
                                   int justification, bool draw, int start, int length,
                                   int oldColor, int maxChars) {
    if (start + length > maxChars) {
        length = maxChars - start;
        if (length < 1) return -1;
    }
    return DrawTaggedText(text, x, y, width, justification, draw, start, length, oldColor);
}

// Lays text out inside rect.mWidth. Each line breaks at its last blank, or before the overflowing
// character when it has none. The return value is the height from rect.mY to the last line's
// descent. *lastWidth, when given, makes the first line continue after that many pixels and
// receives the last line's width; *widest receives the widest line.
int Graphics::DrawWrappedText(const Rect& rect, const std::string& text, int lineSpacing,
                              int justification, int* widest, int maxChars, int* lastWidth) {
    if (!mFont) return 0;
    const Color savedColor = mColor;
    uint32_t packed = mColor.ToInt();
    // Opaque white would read as -1, "no old colour"; alpha 0 reads back as opaque.
    if ((packed >> 24) == 0xFF) packed &= 0x00FFFFFF;
    const int oldColor = int(packed);

    const int size = int(text.size());
    if (maxChars < 0) maxChars = size;
    // The first baseline lies one ascent, less its padding, below rect.mY.
    int baseline = mFont->GetAscent() - mFont->GetAscentPadding();
    if (lineSpacing == -1) lineSpacing = mFont->GetLineSpacing();

    int lineStart = 0, lineWidth = 0, xOffset = 0, lastBlank = -1, widestSoFar = 0;
    char previous = 0, c = 0;
    if (lastWidth) xOffset = lineWidth = *lastWidth;

    int i = 0;
    while (i < size) {
        c = text[i];
        if (c == '^' && mWriteColoredString && i + 1 < size) {
            if (text[i + 1] != '^') {
                // The layout skips a tag's eight characters without measuring them, matching
                // DrawTaggedText.
                i += 8;  // a colour tag takes no room
                continue;
            }
            ++i;  // "^^" is one caret
        } else if (c == ' ') {
            lastBlank = i;
        } else if (c == '\n') {
            // A newline pushes the width past the limit and records itself as the break point, so
            // the line ends there.
            lineWidth = rect.mWidth + 1;  // forces the break
            lastBlank = i;
        }
        lineWidth += mFont->CharWidthWithKerning(c, previous);
        previous = c;
        if (lineWidth <= rect.mWidth) {
            ++i;
            continue;
        }

        int thisWidth;
        if (lastBlank >= 0) {
            // Only lines whose baseline falls inside the clip's vertical range, extended by one
            // line spacing below, are drawn; the layout still advances for the others.
            const int lineY = int(double(rect.mY + baseline) + double(mTransY));
            if (lineY >= mClipRect.mY && lineY < mClipRect.mY + mClipRect.mHeight + lineSpacing)
                WriteWordWrappedLine(text, rect.mX + xOffset, rect.mY + baseline, rect.mWidth,
                                     justification, true, lineStart, lastBlank - lineStart,
                                     oldColor, maxChars);
            thisWidth = lineWidth + xOffset;
            if (thisWidth < 0) break;
            i = lastBlank + 1;
            // After a space break, further spaces are skipped so the next line does not begin with
            // them; after a newline, the following spaces are kept.
            if (c != '\n')
                while (i < size && text[i] == ' ') ++i;
            lineStart = i;
        } else {
            // With no blank, the line ends before character i; if i is the line's first character
            // it is taken anyway, so each pass moves forward.
            if (i == lineStart) ++i;  // every line keeps at least one character
            thisWidth = WriteWordWrappedLine(text, rect.mX + xOffset, rect.mY + baseline,
                                             rect.mWidth, justification, true, lineStart,
                                             i - lineStart, oldColor, maxChars);
            if (thisWidth < 0) break;
            if (lastWidth) *lastWidth = thisWidth;
            lineStart = i;
        }
        widestSoFar = std::max(widestSoFar, thisWidth);
        // Resets for the next line; xOffset returns to 0, so only the first line continues from
        // *lastWidth.
        lastBlank = -1;
        lineWidth = 0;
        previous = 0;
        xOffset = 0;
        baseline += lineSpacing;
    }

    // The unbroken tail is the last line. If the text instead ends on a newline, an empty line is
    // added and the carried width becomes 0.
    if (lineStart < size) {
        const int thisWidth = WriteWordWrappedLine(text, rect.mX + xOffset, rect.mY + baseline,
                                                   rect.mWidth, justification, true, lineStart,
                                                   size - lineStart, oldColor, maxChars);
        if (thisWidth >= 0) {
            widestSoFar = std::max(widestSoFar, thisWidth);
            if (lastWidth) *lastWidth = thisWidth;
            baseline += lineSpacing;
        }
    } else if (c == '\n') {
        baseline += lineSpacing;
        if (lastWidth) *lastWidth = 0;
    }

    // Tags change mColor through SetColor, so the caller's colour is put back.
    mColor = savedColor;
    if (widest) *widest = widestSoFar;
    return mFont->GetDescent() + baseline - lineSpacing;
}

// Lays the text out on a context with no destination, so drawing goes to the placeholder image. It
// uses the same font, a zero-height rectangle of the given width, left justification and no
// character limit, and returns the height and widest line that DrawWrappedText would give.
int Graphics::MeasureWrappedText(int width, const std::string& text, int lineSpacing,
                                 int* widest) {
    Graphics g(nullptr);
    g.mFont = mFont;
    return g.DrawWrappedText(Rect(0, 0, width, 0), text, lineSpacing, -1, widest, -1, nullptr);
}

}  // namespace Lumo
