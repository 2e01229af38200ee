// Triangle set-up of the software matrix blit and textured triangles: clipping to the clip
// rectangle, 16.16 fixed-point conversion, texture and colour data, and hand-off of each
// triangle to a span drawer chosen by a 7-bit key (the drawers are in SpanDrawers.cpp).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "graphics/TriVertex.h"

namespace Lumo {

class MemoryImage;

// Destination pixel format codes.
constexpr int kFormat8888 = 0x8888;
constexpr int kFormat888 = 0x888;
constexpr int kFormat565 = 0x565;
constexpr int kFormat555 = 0x555;

// x, y and u, v in 16.16; colour channels as channel << 16.
struct FixedVertex {
    int32_t x, y;
    int32_t a, r, g, b;
    int32_t u, v;
};

struct TextureBlock {
    const uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0, size = 0;
    int32_t shift = 0;  // 16 - floor(log2(width))
    int32_t maxU = 0, maxV = 0;
};

struct ColorBlock {
    int32_t a = 0, r = 0, g = 0, b = 0;
    bool notWhite = false;
};

using SpanDrawer = void (*)(const FixedVertex* triangle, uint32_t* dest, int destPitch,
                            const TextureBlock* texture, const ColorBlock* color);

// Indexed by linear blend | colourized << 1 | vertex colours << 2 | blended << 3 |
// textured << 4 | format index << 5.
extern const std::array<SpanDrawer, 128> gSpanDrawers;

// Clips one triangle to the clip rectangle's pixels, whose centres lie on whole coordinates:
// its edges are half a pixel outside the outer centres. Fewer than three vertices means
// nothing is left.
std::vector<TriVertex> ClipTriangle(const TriVertex& a, const TriVertex& b, const TriVertex& c,
                                    const Rect& clipRect);

// Vertices form a strip. With vertex colours, a vertex of colour 0 takes the operation's
// colour, and the vertex colours stand in for it. The draw mode is not consulted.
void DrawSoftwareTriangles(const TriVertex* vertices, int numVertices, MemoryImage* texture,
                           const Color& color, int drawMode, const Rect& clipRect,
                           uint32_t* destPixels, int destPitch, int formatCode,
                           bool linearBlend, bool vertexColors);

void DrawTriangleSpans(bool textured, bool blended, bool vertexColors, bool colorized,
                       const FixedVertex* triangle, uint32_t* destPixels, int destPitch,
                       const TextureBlock* texture, const ColorBlock* color, int formatCode,
                       bool linearBlend);

}  // namespace Lumo
