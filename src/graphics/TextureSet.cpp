/*
 * Splits a MemoryImage into a grid of device textures, fills them from the image's pixels and
 * draws from them. CreateTextures sizes the grid (interior pieces, a right column, a bottom row
 * and a corner piece), and SyncTexturePieces picks a texel format, creates or keeps the textures
 * and converts pixels into them through CopyImageToTexture; Refresh skips that work while a format
 * is set and size, hints and the image's change counter are unchanged. Drawing goes through
 * GetTexture, which maps an image pixel to its piece and UVs, and WalkPieces, which cuts a source
 * rectangle along piece edges for CopyImage and BltTransformed; BltTriangles maps image-wide UVs
 * into pieces itself. Pieces are stored row by row at index row × columns + column, and every loop
 * here keeps that order. ReadBackPixels converts texels back into the image while they still match
 * its change counter.
 */
#include "graphics/TextureSet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/D3DInterface.h"
#include "graphics/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "graphics/TriVertex.h"
#include "graphics/VertexList.h"

namespace Lumo {

namespace {

// True for 1, 2, 4 and so on; false for zero and negatives.
bool IsPow2(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Piece size for each length 0..1279, built once on first use. A length within 64 of the next
// power of two takes that power; otherwise it takes the largest smaller power of two whose
// remainder is under 64 or itself a power of two. For 300, 512 is 212 too big and 300 % 256 = 44,
// so 256. For 700, 700 % 512 and 700 % 256 are both 188, but 700 % 128 = 60, so 128.
const std::array<int, 1280>& PieceSizeTable()
{
    static const std::array<int, 1280> table = [] {
        std::array<int, 1280> t{};
        for (int n = 0; n < 1280; ++n) {
            const int p = RoundUpPow2(n);
            if (p - n <= 64) {
                t[size_t(n)] = p;
                continue;
            }
            // The search always ends: once q is 64 or less, n % q is under 64.
            int q = p / 2;
            while (!(n % q < 64 || IsPow2(n % q))) q /= 2;
            t[size_t(n)] = q;
        }
        return t;
    }();
    return table;
}

// Matches the bit counts of MakePixelFormat; any other code counts as two bytes.
int BytesPerTexel(int format) { return format == kTextureA8R8G8B8 ? 4 : format == kTexturePalette8 ? 1 : 2; }

}  // namespace

// An unknown code gives an empty name.
const char* TextureFormatName(int format)
{
    switch (format) {
    case kTextureA8R8G8B8: return "A8R8G8B8";
    case kTextureA4R4G4B4: return "A4R4G4B4";
    case kTextureR5G6B5: return "R5G6B5";
    case kTexturePalette8: return "Palette8";
    default: return "";
    }
}

// An unknown code gives a default-constructed format; the palette format carries no channel masks.
plat::TexelFormat MakePixelFormat(int format)
{
    using namespace plat;
    switch (format) {
    case kTextureA8R8G8B8: return {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    case kTextureA4R4G4B4: return {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case kTextureR5G6B5: return {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0};
    case kTexturePalette8: return {DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0};
    default: return {};
    }
}

// The three RGB formats must match in full, while a palette format matches on flags and bit count
// alone, so its masks may hold anything.
int GetPixelFormatType(const plat::TexelFormat& f)
{
    for (int code : {kTextureA8R8G8B8, kTextureA4R4G4B4, kTextureR5G6B5}) {
        if (f == MakePixelFormat(code)) return code;
    }
    const plat::TexelFormat palette = MakePixelFormat(kTexturePalette8);
    if (f.flags == palette.flags && f.bitCount == palette.bitCount) return kTexturePalette8;
    return kTextureNone;
}

// Smallest power of two not below n: 1 for n <= 1, 128 for 65.
int RoundUpPow2(int n)
{
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

int PieceSizeTableEntry(int n) { return PieceSizeTable()[size_t(n)]; }

// Rounds a piece size in place. kHintPieces64 forces 64 × 64. Otherwise each side is capped at the
// device maximum and, below it, taken from the table or rounded up to a power of two, then raised
// to the device minimum; finally the shorter side doubles until the aspect limit holds, so 512 × 8
// with a ratio of 8 becomes 512 × 64.
void ChoosePieceSize(int& w, int& h, bool powerOfTwo, uint32_t hints)
{
    if (hints & kHintPieces64) {
        w = h = 64;
        return;
    }
    // The table is used only when neither the caller nor the hints ask for powers of two;
    // CreateTextures always asks for powers of two on remainder pieces.
    if (!powerOfTwo && !(hints & kHintPowerOfTwo)) {
        w = w >= gMaxTextureWidth ? gMaxTextureWidth : PieceSizeTableEntry(w);
        h = h >= gMaxTextureHeight ? gMaxTextureHeight : PieceSizeTableEntry(h);
    } else {
        w = w < gMaxTextureWidth ? RoundUpPow2(w) : gMaxTextureWidth;
        h = h < gMaxTextureHeight ? RoundUpPow2(h) : gMaxTextureHeight;
    }
    w = std::max(w, gMinTextureWidth);
    h = std::max(h, gMinTextureHeight);
    // Widened to 64 bits so ratio × side cannot overflow.
    const int64_t ratio = gMaxTextureAspectRatio;
    if (w > h)
        while (int64_t(w) > ratio * h) h *= 2;
    else if (h > w)
        while (int64_t(h) > ratio * w) w *= 2;
}

// Sizes the grid without creating textures. The interior piece size comes from the whole image,
// the right column from the leftover width, the bottom row from the leftover height and the corner
// from both. For a 300 × 100 image, with device limits that leave these sizes alone, interior
// pieces are 256 × 128, the 44 leftover columns become a 64-wide piece, and the grid is 2 × 1.
void TextureSet::CreateTextures(MemoryImage* image)
{
    const int W = image->mWidth, H = image->mHeight;
    int pw = W, ph = H;
    ChoosePieceSize(pw, ph, false, mHints);
    // A zero remainder means the width divides evenly, so the right column is as wide as the
    // interior pieces.
    int rw = W % pw, rh = ph;
    if (rw > 0)
        ChoosePieceSize(rw, rh, true, mHints);
    else
        rw = pw;
    int bw = pw, bh = H % ph;
    if (bh > 0)
        ChoosePieceSize(bw, bh, true, mHints);
    else
        bh = ph;
    // The corner starts from the already rounded right-column width and bottom-row height and is
    // rounded again so the aspect limit holds for that pair.
    int cw = rw, ch = bh;
    ChoosePieceSize(cw, ch, true, mHints);

    mPieceWidth = pw;
    mPieceHeight = ph;
    // Ceiling division, so the last column and row can reach past the image and carry padding.
    mColumns = (W + pw - 1) / pw;
    mRows = (H + ph - 1) / ph;
    mPieces.clear();
    mPieces.resize(size_t(mColumns) * size_t(mRows));
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c) {
            TexturePiece& p = mPieces[size_t(r) * mColumns + c];
            // Grid position picks the size; in a one-row grid every piece but the last takes the
            // bottom-row size, and in a one-column grid the right-column size.
            const bool lastColumn = c == mColumns - 1, lastRow = r == mRows - 1;
            if (lastColumn && lastRow) {
                p.width = cw;
                p.height = ch;
            } else if (lastRow) {
                p.width = bw;
                p.height = bh;
            } else if (lastColumn) {
                p.width = rw;
                p.height = rh;
            } else {
                p.width = pw;
                p.height = ph;
            }
        }
    // Image size in piece units, e.g. 300 / 256 = 1.171875; BltTriangles multiplies UVs by it to
    // find the piece column and row.
    mWidthInPieces = float(W) / float(pw);
    mHeightInPieces = float(H) / float(ph);
}

// Leaves the recorded size, format and change counter as they are.
void TextureSet::ReleasePieces()
{
    mPieces.clear();
    mTexelsReleased = false;
    mPalette.reset();
    mBytesUsed = 0;
}

// A failed sync leaves the format at kTextureNone, so the next call tries again.
void TextureSet::Refresh(MemoryImage* image, D3DInterface& d3d)
{
    if (mFormat != kTextureNone && mImageWidth == image->mWidth && mImageHeight == image->mHeight &&
        mChangeCounter == image->mChangeCounter && mHints == image->mTextureHints)
        return;
    SyncTexturePieces(image, d3d);
}

// Unbinds stage 0 first; returns null when that unbinding is reported as an error or creation does
// not return D3D_OK.
std::unique_ptr<plat::Texture3D> TextureSet::CreateTextureSurface(D3DInterface& d3d, int width, int height,
                                                                  int format)
{
    plat::Device3D* device = d3d.GetDevice();
    if (d3d.CheckDXError(device->SetTexture(0, nullptr), "SetTexture NULL")) return nullptr;
    std::unique_ptr<plat::Texture3D> texture;
    if (device->CreateTexture(width, height, MakePixelFormat(format), texture) != plat::D3D_OK) return nullptr;
    return texture;
}

// Chooses a format, rebuilds the grid and textures when size, format or hints changed, and
// otherwise uploads new texels into the textures already made.
void TextureSet::SyncTexturePieces(MemoryImage* image, D3DInterface& d3d)
{
    // Both run before the format choice, which reads mHasTransparent and mHasTranslucent.
    image->DeleteDerivedTables();
    image->RecomputeTransAlpha();

    // Start from 8888; an image with no transparent or translucent pixels takes 565 unless hinted
    // off; indexed images take Palette8 when the device creates their palette, overriding 565; the
    // 4444 preference and the missing-8888 fallback only change a choice that is still 8888.
    int format = kTextureA8R8G8B8;
    if (!image->mHasTransparent && !image->mHasTranslucent && (gSupportedTextureFormats & kTextureR5G6B5) &&
        !(image->mTextureHints & kHintNo565))
        format = kTextureR5G6B5;
    std::shared_ptr<plat::Palette3D> palette;
    if (image->mPalette && image->mPaletteIndices && (gSupportedTextureFormats & kTexturePalette8)) {
        plat::Palette3D entries;
        // Copies 256 colour entries, so the image's palette must hold at least that many.
        std::copy_n(image->mPalette.get(), 256, entries.entries.begin());
        // A failed palette creation clears Palette8 from the global support bits, so later images
        // stop trying it.
        if (d3d.GetDevice()->CreatePalette(entries, palette) == plat::D3D_OK)
            format = kTexturePalette8;
        else
            gSupportedTextureFormats &= ~kTexturePalette8;
    }
    if ((image->mTextureHints & kHintPrefer4444) && format == kTextureA8R8G8B8 &&
        (gSupportedTextureFormats & kTextureA4R4G4B4))
        format = kTextureA4R4G4B4;
    // Falls back to 4444 without checking its support bit.
    if (format == kTextureA8R8G8B8 && !(gSupportedTextureFormats & kTextureA8R8G8B8)) format = kTextureA4R4G4B4;

    // Compared against the last synced state; a kept grid reuses its textures.
    const bool rebuild = mImageWidth != image->mWidth || mImageHeight != image->mHeight || mFormat != format ||
                         mHints != image->mTextureHints;
    if (rebuild) {
        ReleasePieces();
        mFormat = format;
        mHints = image->mTextureHints;
        CreateTextures(image);
    }
    // A rebuilt piece takes the new palette at creation; kept pieces are given it too, so
    // that a refreshed palette shows at once.
    mPalette = palette;

    const int W = image->mWidth, H = image->mHeight;
    int pieceBytes = 0;
    size_t index = 0;
    // Visits pieces in the row-major order CreateTextures stored them, one index per piece,
    // stepping by the interior piece size.
    for (int y = 0; y < H; y += mPieceHeight)
        for (int x = 0; x < W; x += mPieceWidth, ++index) {
            TexturePiece& piece = mPieces[index];
            if (rebuild) {
                piece.texture = CreateTextureSurface(d3d, piece.width, piece.height, format);
                // Pieces created so far stay in place; only the format is marked unset.
                if (!piece.texture) {
                    mFormat = kTextureNone;
                    return;
                }
            }
            if (mPalette) piece.texture->SetPalette(mPalette);
            // Counts the whole piece, padding included: a 64 × 128 piece in 565 adds 16384 bytes.
            pieceBytes += piece.width * piece.height * BytesPerTexel(format);
            CopyImageToTexture(d3d, piece.texture.get(), image, x, y, piece.width, piece.height, format);
        }
    // 1024 covers the palette's 256 four-byte entries.
    mBytesUsed = pieceBytes + (mPalette ? 1024 : 0);
    mTexelsReleased = false;
    // mTexelsReleased turns true if any piece reports releasing its texels, and ReadBackPixels
    // then refuses.
    if (!image->mDropPixelsWanted)
        for (TexturePiece& piece : mPieces) mTexelsReleased |= piece.texture->ReleaseTexels();
    // Recorded only after every piece is uploaded, so Refresh skips only after a complete sync.
    mImageWidth = W;
    mImageHeight = H;
    mChangeCounter = image->mChangeCounter;
    mFormat = format;
}

// Converts the image pixels from (x, y) onward into one locked piece, reading palette colours
// through indices when the image has both, else its ARGB pixels.
void TextureSet::CopyImageToTexture(D3DInterface& d3d, plat::Texture3D* texture, MemoryImage* image, int x, int y,
                                    int width, int height, int format)
{
    if (!texture) return;
    plat::LockedPixels locked;
    if (d3d.CheckDXError(texture->Lock(locked, false), "Lock Texture")) return;
    // Clipped to the image, since a piece in the last column or row may be larger than what
    // remains.
    const int cw = std::min(width, image->mWidth - x), ch = std::min(height, image->mHeight - y);
    if (cw >= 1 && ch >= 1) {
        const bool indexed = image->mPalette && image->mPaletteIndices;
        const uint32_t* pixels = indexed ? nullptr : image->GetPixels();
        const uint32_t* palette = image->mPalette.get();
        const uint8_t* indices = image->mPaletteIndices.get();
        const int bytes = BytesPerTexel(format);
        for (int row = 0; row < ch; ++row) {
            uint8_t* dst = locked.bits + ptrdiff_t(row) * locked.pitch;
            const size_t src = size_t(y + row) * size_t(image->mWidth) + size_t(x);
            for (int col = 0; col < cw; ++col) {
                const uint32_t c = indexed ? palette[indices[src + col]] : pixels[src + col];
                // 4444 keeps each channel's top four bits and 565 the top five, six and five with
                // alpha dropped: 0xFF8040C0 becomes 0xF84C in 4444 and 0x8218 in 565.
                const uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                switch (format) {
                case kTextureA8R8G8B8: reinterpret_cast<uint32_t*>(dst)[col] = c; break;
                case kTextureA4R4G4B4:
                    reinterpret_cast<uint16_t*>(dst)[col] =
                        uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
                    break;
                case kTextureR5G6B5:
                    reinterpret_cast<uint16_t*>(dst)[col] = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
                    break;
                // Palette8 writes the index byte; that format is chosen only when the image has
                // indices.
                default: dst[col] = indices[src + col]; break;
                }
            }
            // The texel right of the row repeats its last one, so filtering at the edge
            // does not reach undefined texels.
            if (cw < width) std::copy_n(dst + (cw - 1) * bytes, bytes, dst + cw * bytes);
        }
        // Likewise the row below the last image row repeats it, copied a whole pitch wide; only
        // one extra column and one extra row are filled.
        if (ch < height)
            std::copy_n(locked.bits + ptrdiff_t(ch - 1) * locked.pitch, locked.pitch,
                        locked.bits + ptrdiff_t(ch) * locked.pitch);
    }
    // Unlocks even when nothing lay in range.
    d3d.CheckDXError(texture->Unlock(), "Texture Unlock");
}

// Finds the piece holding image pixel (x, y) and clips w and h in place to its right and bottom
// edge; UVs are relative to the whole piece, padding included. With 256-wide interior pieces and a
// 64-wide right column, x = 260 and w = 40 gives column 1, offset 4, u1 = 0.0625 and u2 = 0.6875.
plat::Texture3D* TextureSet::GetTexture(int x, int y, int& w, int& h, float& u1, float& v1, float& u2,
                                        float& v2) const
{
    const int column = x / mPieceWidth, row = y / mPieceHeight;
    const TexturePiece& piece = mPieces[size_t(row) * mColumns + column];
    const int ox = x % mPieceWidth, oy = y % mPieceHeight;
    const int right = std::min(ox + w, piece.width), bottom = std::min(oy + h, piece.height);
    w = right - ox;
    h = bottom - oy;
    u1 = float(ox) / float(piece.width);
    v1 = float(oy) / float(piece.height);
    u2 = float(right) / float(piece.width);
    v2 = float(bottom) / float(piece.height);
    return piece.texture.get();
}

// Allowed only while the textures match the image's change counter, a format is set, no texels
// were released and the image has a pixel buffer.
bool TextureSet::ReadBackPixels(MemoryImage* image, D3DInterface& d3d)
{
    if (mChangeCounter != image->mChangeCounter || mFormat == kTextureNone || mTexelsReleased) return false;
    uint32_t* pixels = image->mPixels.get();
    if (!pixels) return false;
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c) {
            TexturePiece& piece = mPieces[size_t(r) * mColumns + c];
            plat::LockedPixels locked;
            // A missing texture or failed lock returns false at once; pieces read before it stay
            // written in the pixel buffer.
            if (!piece.texture || d3d.CheckDXError(piece.texture->Lock(locked, true), "Lock Texture")) return false;
            const int px = c * mPieceWidth, py = r * mPieceHeight;
            const int cw = std::min(piece.width, image->mWidth - px), ch = std::min(piece.height, image->mHeight - py);
            for (int row = 0; row < ch; ++row) {
                const uint8_t* src = locked.bits + ptrdiff_t(row) * locked.pitch;
                uint32_t* dst = pixels + size_t(py + row) * size_t(image->mWidth) + size_t(px);
                for (int col = 0; col < cw; ++col) {
                    uint32_t p = 0;
                    if (mFormat == kTextureA8R8G8B8) {
                        p = reinterpret_cast<const uint32_t*>(src)[col];
                    } else if (mFormat == kTextureA4R4G4B4) {
                        const uint32_t t = reinterpret_cast<const uint16_t*>(src)[col];
                        // Each four-bit channel lands in the top of its byte with the low bits
                        // zero, so 0xF84C reads back as 0xF08040C0.
                        p = ((t >> 12) & 15) << 28 | ((t >> 8) & 15) << 20 | ((t >> 4) & 15) << 12 | (t & 15) << 4;
                    } else if (mFormat == kTextureR5G6B5) {
                        const uint32_t t = reinterpret_cast<const uint16_t*>(src)[col];
                        // 565 reads back opaque with the low bits of each channel zero: 0x8218
                        // gives 0xFF8040C0.
                        p = 0xFF000000u | (t >> 11) << 19 | ((t >> 5) & 63) << 10 | (t & 31) << 3;
                    } else {
                        // Without a palette, Palette8 texels read as 0.
                        p = mPalette ? mPalette->entries[src[col]] : 0;
                    }
                    dst[col] = p;
                }
            }
            d3d.CheckDXError(piece.texture->Unlock(), "Texture Unlock");
        }
    return true;
}

// ---- Drawing from the pieces ----

template <typename Draw>
void TextureSet::WalkPieces(const Rect& srcRect, Draw draw) const
{
    // Calls draw once per piece part of srcRect, with its texture, UVs, size and offset from the
    // rectangle's top-left; an empty or inverted rectangle draws nothing.
    const int left = srcRect.mX, top = srcRect.mY;
    const int right = left + srcRect.mWidth, bottom = top + srcRect.mHeight;
    if (left >= right || top >= bottom) return;
    int h = 0;
    // Each row advances by the height its last part returned; w and h are reset before every
    // GetTexture call because it clips them in place.
    for (int sy = top; sy < bottom; sy += h) {
        for (int sx = left; sx < right;) {
            int w = right - sx;
            h = bottom - sy;
            PieceArea a;
            a.texture = GetTexture(sx, sy, w, h, a.u1, a.v1, a.u2, a.v2);
            a.x = float(sx - left);
            a.y = float(sy - top);
            a.width = float(w);
            a.height = float(h);
            draw(a);
            sx += w;
        }
    }
}

void TextureSet::CopyImage(D3DInterface& d3d, float x, float y, const Rect& srcRect, uint32_t color)
{
    plat::Device3D* device = d3d.GetDevice();
    WalkPieces(srcRect, [&](const PieceArea& a) {
        // Shifted half a pixel up and left, the usual Direct3D mapping of texel centres onto pixel
        // centres.
        const float dx = x + a.x - 0.5f, dy = y + a.y - 0.5f;
        // Strip order top-left, bottom-left, top-right, bottom-right gives two triangles covering
        // the part.
        const plat::Vertex3D quad[4] = {
            MakeVertex(dx, dy, gVertexZ, color, a.u1, a.v1),
            MakeVertex(dx, dy + a.height, gVertexZ, color, a.u1, a.v2),
            MakeVertex(dx + a.width, dy, gVertexZ, color, a.u2, a.v1),
            MakeVertex(dx + a.width, dy + a.height, gVertexZ, color, a.u2, a.v2),
        };
        d3d.CheckDXError(device->SetTexture(0, a.texture), "SetTexture gTexture");
        d3d.CheckDXError(device->DrawPrimitive(plat::Primitive::TriangleStrip, plat::kVertexFormat, quad, 4),
                         "DrawPrimitive (Tri) 1");
    });
}

void TextureSet::BltTransformed(D3DInterface& d3d, const Matrix3& matrix, const Rect& srcRect, uint32_t color,
                                const Rect* clipRect, float x, float y, bool centred)
{
    // Halves in float, as the software route takes them: an odd-sized source is not moved
    // half a pixel off its centre.
    const float originX = centred ? -srcRect.mWidth / 2.0f : 0.0f;
    const float originY = centred ? -srcRect.mHeight / 2.0f : 0.0f;
    // The half-pixel shift applies only to uncentred blits.
    const float offset = centred ? 0.0f : 0.5f;
    plat::Device3D* device = d3d.GetDevice();
    WalkPieces(srcRect, [&](const PieceArea& a) {
        // Corners in the source's local space, relative to its centre when centred, are
        // transformed by the matrix and then moved to (x, y).
        const float lx = originX + a.x, ly = originY + a.y;
        const float local[4][2] = {{lx, ly}, {lx, ly + a.height}, {lx + a.width, ly}, {lx + a.width, ly + a.height}};
        const float uv[4][2] = {{a.u1, a.v1}, {a.u1, a.v2}, {a.u2, a.v1}, {a.u2, a.v2}};
        plat::Vertex3D corners[4];
        bool outside = false;
        for (int i = 0; i < 4; ++i) {
            float t[2];
            matrix.TransformPoint(local[i], t);
            corners[i] = MakeVertex(x + t[0] - offset, y + t[1] - offset, gVertexZ, color, uv[i][0], uv[i][1]);
            // The clip rectangle is half-open on the right and bottom; one corner outside sends
            // the whole part to polygon clipping.
            if (clipRect &&
                (corners[i].x < float(clipRect->mX) || corners[i].x >= float(clipRect->mX + clipRect->mWidth) ||
                 corners[i].y < float(clipRect->mY) || corners[i].y >= float(clipRect->mY + clipRect->mHeight)))
                outside = true;
        }
        d3d.CheckDXError(device->SetTexture(0, a.texture), "SetTexture gTexture");
        if (outside) {
            // Clipping needs the outline in perimeter order, so the strip's corners go as 0, 1, 3,
            // 2.
            VertexList fan;
            fan.Add(corners[0]);
            fan.Add(corners[1]);
            fan.Add(corners[3]);
            fan.Add(corners[2]);
            d3d.DrawClippedPolygon(*clipRect, fan);
        } else {
            d3d.CheckDXError(device->DrawPrimitive(plat::Primitive::TriangleStrip, plat::kVertexFormat, corners, 4),
                             "DrawPrimitive (Tri) 3");
        }
    });
}

// Draws count triangles of three TriVertex each, with UVs spanning 0..1 across the whole image; a
// vertex colour of 0 takes the given colour.
void TextureSet::BltTriangles(D3DInterface& d3d, const TriVertex* triangles, int count, uint32_t color, float x,
                              float y)
{
    plat::Device3D* device = d3d.GetDevice();
    // Multiplying image UVs by these puts them in piece units: the integer part is the column or
    // row, the fraction the place inside it.
    const float kw = mWidthInPieces, kh = mHeightInPieces;
    auto vertexOf = [&](const TriVertex& t, float z) {
        return MakeVertex(x + t.x, y + t.y, z, t.color ? t.color : color, t.u * kw, t.v * kh);
    };
    // A one-piece image draws all triangles from piece 0 at z 0 in batches of up to 300 vertices
    // (100 triangles), flushing the last partial batch at the final triangle; count 0 draws
    // nothing.
    if (kw <= 1.0f && kh <= 1.0f) {
        d3d.CheckDXError(device->SetTexture(0, mPieces[0].texture.get()), "SetTexture gTexture");
        VertexList batch;
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k) {
                plat::Vertex3D v = vertexOf(triangles[i * 3 + k], 0.0f);
                batch.Add(v);
            }
            if (batch.Count() == 300 || i == count - 1) {
                d3d.CheckDXError(device->DrawPrimitive(plat::Primitive::TriangleList, plat::kVertexFormat, batch.Data(),
                                                       uint32_t(batch.Count())),
                                 "DrawPrimitive (TriList)");
                batch.Clear();
            }
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        plat::Vertex3D v[3];
        float minU = 0, maxU = 0, minV = 0, maxV = 0;
        for (int k = 0; k < 3; ++k) {
            v[k] = vertexOf(triangles[i * 3 + k], gVertexZ);
            minU = k ? std::min(minU, v[k].u) : v[k].u;
            maxU = k ? std::max(maxU, v[k].u) : v[k].u;
            minV = k ? std::min(minV, v[k].v) : v[k].v;
            maxV = k ? std::max(maxV, v[k].v) : v[k].v;
        }
        // Only pieces under the triangle's UV bounding box, clamped to the grid, are visited: u
        // from 0.9 to 1.1 visits columns 0 and 1.
        const int c0 = std::max(0, int(std::floor(minU))), c1 = std::min(mColumns, int(std::ceil(maxU)));
        const int r0 = std::max(0, int(std::floor(minV))), r1 = std::min(mRows, int(std::ceil(maxV)));
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) {
                const TexturePiece& piece = mPieces[size_t(r) * mColumns + c];
                VertexList polygon;
                for (const plat::Vertex3D& src : v) {
                    plat::Vertex3D p = src;
                    p.u -= float(c);
                    p.v -= float(r);
                    // Last row and column pieces differ from the interior size, so local
                    // coordinates scale by interior / actual size: with 256-wide interior pieces
                    // and a 64-wide last column, local u 0.171875 becomes 0.6875, texel 44 of 64.
                    if (r == mRows - 1) p.v *= float(mPieceHeight) / float(piece.height);
                    if (c == mColumns - 1) p.u *= float(mPieceWidth) / float(piece.width);
                    polygon.Add(p);
                }
                // Cuts the triangle to the piece's 0..1 square; a triangle that only touches the
                // box leaves under three vertices and is skipped.
                ClipToUnitSquare(polygon);
                if (polygon.Count() < 3) continue;
                d3d.CheckDXError(device->SetTexture(0, piece.texture.get()), "SetTexture gTexture");
                d3d.CheckDXError(device->DrawPrimitive(plat::Primitive::TriangleFan, plat::kVertexFormat,
                                                       polygon.Data(), uint32_t(polygon.Count())),
                                 "DrawPrimitive (Tri) 4");
            }
    }
}

}  // namespace Lumo
