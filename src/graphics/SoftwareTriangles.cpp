/*
 * Draws a strip of triangles into a destination buffer in software. DrawSoftwareTriangles takes
 * each run of three consecutive vertices and clips it in floating point against the four edges of
 * the clip rectangle. It converts the convex polygon that is left to 16.16 fixed point with its
 * texture and colour data and splits it into a fan of triangles. Each fan triangle goes to
 * DrawTriangleSpans, which packs the draw options into a key and calls that entry of gSpanDrawers.
 * The texture's pixels are fetched once per call, before any triangle is drawn.
 */
#include "graphics/SoftwareTriangles.h"

#include <bit>

#include "graphics/MemoryImage.h"

namespace Lumo {

namespace {

// A texture coordinate as a 16.16 texel position. Coordinates far off the picture only ever
// sample its edge, so they are held within +-2^29 (a texture of 8192 texels and as much
// again beyond it each way): the spans then step them without overflow.
int32_t TexelFixed(float coordinate, int size)
{
    constexpr double kLimit = double(1 << 29);
    const double fixed = double(coordinate) * size * 65536;
    // NaN fails every comparison, so it is caught here and maps to 0; minus infinity and anything
    // at or below the lower limit map to -(1 << 29). For example, coordinate 0.5 on a texture 256
    // wide gives 0.5 x 256 x 65536 = 128 << 16.
    if (!(fixed > -kLimit)) return fixed != fixed ? 0 : -(1 << 29);
    return fixed < kLimit ? int32_t(fixed) : 1 << 29;
}

enum Edge { LEFT, RIGHT, TOP, BOTTOM };

// Inside means on the clip rectangle's side of the edge. Left and top keep coordinates at or above
// the limit, right and bottom at or below it, so a vertex exactly on a limit is kept.
struct EdgeTest {
    Edge edge;
    float limit;
    float Coord(const TriVertex& v) const { return edge == LEFT || edge == RIGHT ? v.x : v.y; }
    bool Inside(const TriVertex& v) const {
        return edge == LEFT || edge == TOP ? Coord(v) >= limit : Coord(v) <= limit;
    }
};

// Each of the four bytes is interpolated on its own and truncated toward zero: channel 0 toward
// 255 at t = 0.5 gives 127.
uint32_t LerpColor(uint32_t o, uint32_t n, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int oc = int((o >> shift) & 0xFF), nc = int((n >> shift) & 0xFF);
        out |= uint32_t(int(oc + (nc - oc) * t) & 0xFF) << shift;
    }
    return out;
}

// The crossing of the edge, interpolated from the outside vertex toward the inside one.
TriVertex Crossing(const TriVertex& o, const TriVertex& n, const EdgeTest& e) {
    // Both call sites pass the outside vertex first, so an edge gives the same point whichever way
    // it is walked. The denominator is never zero, because the two vertices lie on opposite sides
    // of the limit.
    const float t = (e.limit - e.Coord(o)) / (e.Coord(n) - e.Coord(o));
    TriVertex v;
    v.x = o.x + (n.x - o.x) * t;
    v.y = o.y + (n.y - o.y) * t;
    v.u = o.u + (n.u - o.u) * t;
    v.v = o.v + (n.v - o.v) * t;
    v.color = LerpColor(o.color, n.color, t);
    return v;
}

// One pass against one edge, over the closed polygon's edges a to b. Keeping a when inside, and
// adding the crossing when the edge changes side, yields at most one vertex more than came in, and
// an empty polygon when every vertex is outside. Four passes thus leave a triangle at most seven
// vertices.
std::vector<TriVertex> ClipPass(const std::vector<TriVertex>& in, const EdgeTest& e) {
    std::vector<TriVertex> out;
    for (size_t k = 0; k < in.size(); ++k) {
        const TriVertex& a = in[k];
        const TriVertex& b = in[(k + 1) % in.size()];
        const bool aIn = e.Inside(a), bIn = e.Inside(b);
        if (aIn) out.push_back(a);
        if (aIn != bIn) out.push_back(aIn ? Crossing(b, a, e) : Crossing(a, b, e));
    }
    return out;
}

// The result fills the top two key bits. kFormat8888 and every unlisted code share index 0.
int FormatIndex(int formatCode) {
    switch (formatCode) {
        case kFormat555: return 3;
        case kFormat565: return 2;
        case kFormat888: return 1;
        default: return 0;
    }
}

}  // namespace

std::vector<TriVertex> ClipTriangle(const TriVertex& a, const TriVertex& b, const TriVertex& c,
                                    const Rect& clipRect) {
    // Example: a clip rectangle at x 10, 20 wide gives limits 9.5 and 29.5, so the pixels whose
    // centres are 10 to 29 stay inside.
    const EdgeTest edges[4] = {
        {LEFT, float(clipRect.mX) - 0.5f},
        {RIGHT, float(clipRect.mX + clipRect.mWidth) - 0.5f},
        {TOP, float(clipRect.mY) - 0.5f},
        {BOTTOM, float(clipRect.mY + clipRect.mHeight) - 0.5f},
    };
    std::vector<TriVertex> polygon{a, b, c};
    for (const EdgeTest& e : edges) {
        polygon = ClipPass(polygon, e);
        // Fewer than three vertices means the triangle lies wholly past this edge or has
        // collapsed; the remaining passes are skipped.
        if (polygon.size() < 3) return {};
    }
    return polygon;
}

void DrawSoftwareTriangles(const TriVertex* vertices, int numVertices, MemoryImage* texture,
                           const Color& color, int, const Rect& clipRect, uint32_t* destPixels,
                           int destPitch, int formatCode, bool linearBlend, bool vertexColors) {
    // notWhite selects the colourised drawers through key bit 1.
    ColorBlock colorBlock{color.mAlpha, color.mRed, color.mGreen, color.mBlue,
                          color != gColorWhite};
    bool textured = false, blended = false;
    TextureBlock textureBlock;
    if (texture) {
        // Called before the transparency flags on the texture are read.
        texture->RecomputeTransAlpha();
        textured = true;
        // Linear filtering always takes the blending drawers, whatever the texels' alpha.
        blended = texture->mHasTransparent || texture->mHasTranslucent || linearBlend;
        // A surface image that is never read back, the 3-D target, or one whose lock failed
        // has no pixels to sample: nothing is drawn, as by the rotated blit.
        textureBlock.pixels = texture->GetPixels();
        if (!textureBlock.pixels) return;
        textureBlock.width = texture->mWidth;
        textureBlock.height = texture->mHeight;
        textureBlock.size = texture->mWidth * texture->mHeight;
        // 16 minus floor(log2(width)): widths 256 and 300 both give 8, and a width of 0 gives 16.
        textureBlock.shift =
            16 - (texture->mWidth > 0 ? std::bit_width(uint32_t(texture->mWidth)) - 1 : 0);
        // The last texel's position in 16.16: a width of 256 gives 255 << 16.
        textureBlock.maxU = (texture->mWidth - 1) << 16;
        textureBlock.maxV = (texture->mHeight - 1) << 16;
    }

    const uint32_t packedColor = color.ToInt();
    auto vertexAt = [&](int k) {
        TriVertex v = vertices[k];
        // A vertex colour of 0 is taken as unset and gets the operation's packed colour.
        if (vertexColors && v.color == 0) v.color = packedColor;
        return v;
    };

    // Triangle i uses vertices i, i + 1 and i + 2, with the last two swapped for odd i (i = 1
    // gives 1, 3, 2). The strip gives numVertices - 2 triangles, and none for fewer than three
    // vertices.
    for (int i = 0; i + 3 <= numVertices; ++i) {
        const TriVertex v0 = vertexAt(i);
        const TriVertex v1 = vertexAt(i + (i % 2 == 0 ? 1 : 2));
        const TriVertex v2 = vertexAt(i + (i % 2 == 0 ? 2 : 1));
        // Clipping happens in float before the fixed-point conversion. The int32 conversion below
        // therefore relies on the clip rectangle lying within about 32767 pixels of the origin.
        const std::vector<TriVertex> clipped = ClipTriangle(v0, v1, v2, clipRect);
        if (clipped.size() < 3) continue;

        std::vector<FixedVertex> fixed(clipped.size());
        for (size_t k = 0; k < clipped.size(); ++k) {
            const TriVertex& c = clipped[k];
            FixedVertex& f = fixed[k];
            // Positions are truncated toward zero into 16.16. Texture and colour fields stay 0
            // unless the texture or vertex colours use them.
            f = FixedVertex{int32_t(c.x * 65536), int32_t(c.y * 65536), 0, 0, 0, 0, 0, 0};
            if (texture) {
                f.u = TexelFixed(c.u, texture->mWidth);
                f.v = TexelFixed(c.v, texture->mHeight);
            }
            if (vertexColors) {
                // Each channel is stored as channel << 16, the form the span drawers' colour
                // planes use.
                f.a = int32_t((c.color >> 24) & 0xFF) << 16;
                f.r = int32_t((c.color >> 16) & 0xFF) << 16;
                f.g = int32_t((c.color >> 8) & 0xFF) << 16;
                f.b = int32_t(c.color & 0xFF) << 16;
            }
        }
        const TextureBlock* tex = texture ? &textureBlock : nullptr;
        // The clipped convex polygon is fanned from its first vertex. Five vertices give triangles
        // (0, 1, 2), (0, 2, 3) and (0, 3, 4).
        FixedVertex triangle[3] = {fixed[0], fixed[1], fixed[2]};
        DrawTriangleSpans(textured, blended, vertexColors, colorBlock.notWhite, triangle,
                          destPixels, destPitch, tex, &colorBlock, formatCode, linearBlend);
        for (size_t k = 2; k + 1 < fixed.size(); ++k) {
            FixedVertex fan[3] = {fixed[0], fixed[k], fixed[k + 1]};
            DrawTriangleSpans(textured, blended, vertexColors, colorBlock.notWhite, fan,
                              destPixels, destPitch, tex, &colorBlock, formatCode, linearBlend);
        }
    }
}

void DrawTriangleSpans(bool textured, bool blended, bool vertexColors, bool colorized,
                       const FixedVertex* triangle, uint32_t* destPixels, int destPitch,
                       const TextureBlock* texture, const ColorBlock* color, int formatCode,
                       bool linearBlend) {
    // Example: textured, blended and linear with no colour and a 565 destination gives 1 + 8 + 16
    // + (2 << 5) = 89. The largest key, 127, is the last of the 128 entries.
    const int key = int(linearBlend) | int(colorized) << 1 | int(vertexColors) << 2 |
                    int(blended) << 3 | int(textured) << 4 | FormatIndex(formatCode) << 5;
    // A null entry draws nothing.
    if (SpanDrawer drawer = gSpanDrawers[key])
        drawer(triangle, destPixels, destPitch, texture, color);
}

}  // namespace Lumo
