/*
 * Stores vertices in an inline array until more than kInline are added, then in a heap array that
 * doubles as it fills. The clipper runs one ClipPass per edge, passing the polygon back and forth
 * between the caller's list and a local one. Each pass reads one list and appends to the other, so
 * the target must be cleared before every pass.
 */
#include "graphics/VertexList.h"

#include <algorithm>

#include "graphics/Rect.h"

namespace Lumo {

VertexList::VertexList(const VertexList& other) { *this = other; }

VertexList& VertexList::operator=(const VertexList& other)
{
    if (this == &other) return *this;
    Reserve(other.mCount);
    std::copy_n(other.mData, other.mCount, mData);
    mCount = other.mCount;
    return *this;
}

VertexList::~VertexList()
{
    // Only a heap buffer is deleted; the inline array belongs to the object.
    if (mData != mInline) delete[] mData;
}

void VertexList::Reserve(int n)
{
    if (n <= mCapacity) return;
    // Grows to exactly n, and the old contents are copied over before a heap buffer (never the
    // inline one) is freed.
    auto* grown = new plat::Vertex3D[size_t(n)];
    std::copy_n(mData, mCount, grown);
    if (mData != mInline) delete[] mData;
    mData = grown;
    mCapacity = n;
}

void VertexList::Add(const plat::Vertex3D& vertex)
{
    // Doubles when full: the 101st vertex moves the list from 100 inline slots to 200 on the heap.
    if (mCount == mCapacity) Reserve(mCapacity * 2);
    mData[mCount++] = vertex;
}

plat::Vertex3D MakeVertex(float x, float y, float z, uint32_t color, float u, float v)
{
    plat::Vertex3D vx;
    vx.x = x;
    vx.y = y;
    vx.z = z;
    vx.reserved = 1;
    vx.color = color;
    vx.specular = 0;
    vx.u = u;
    vx.v = v;
    return vx;
}

float GetComponent(const plat::Vertex3D& v, int index)
{
    switch (index) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    case 3: return v.u;
    case 4: return v.v;
    default: return 0.0f;
    }
}

plat::Vertex3D Interpolate(const plat::Vertex3D& a, const plat::Vertex3D& b, float t)
{
    plat::Vertex3D r = a;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    // Colours are blended byte by byte, and only when they differ. For example, a channel going
    // from 0x00 to 0xFF at t = 0.5 gives int(127.5) = 127.
    if (a.color != b.color) {
        uint32_t color = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float ca = float((a.color >> shift) & 255), cb = float((b.color >> shift) & 255);
            color |= (uint32_t(int(ca + (cb - ca) * t)) & 255) << shift;
        }
        r.color = color;
    }
    return r;
}

namespace {

// One pass of the clipper over the closed polygon, edges (last, first), (0, 1), (1, 2) ...
template <typename Inside>
void ClipPass(int component, float edge, const VertexList& in, VertexList& out, Inside inside)
{
    const int n = in.Count();
    // With fewer than two vertices nothing is appended, so out stays as it was.
    if (n < 2) return;
    for (int i = 0; i < n; ++i) {
        const plat::Vertex3D& a = in[i == 0 ? n - 1 : i - 1];
        const plat::Vertex3D& b = in[i];
        const float ca = GetComponent(a, component), cb = GetComponent(b, component);
        const bool aIn = inside(ca), bIn = inside(cb);
        // An edge that crosses the line adds its crossing point first, then b when b is inside, so
        // the output keeps the polygon's order. For example, a at 0, b at 10 and edge 4 give t =
        // 0.4. Since aIn differs from bIn, ca never equals cb here.
        if (aIn != bIn) out.Add(Interpolate(a, b, (edge - ca) / (cb - ca)));
        if (bIn) out.Add(b);
    }
}

}  // namespace

void ClipPolygonAtLeast(int component, float edge, const VertexList& in, VertexList& out)
{
    ClipPass(component, edge, in, out, [edge](float c) { return c >= edge; });
}

void ClipPolygonBelow(int component, float edge, const VertexList& in, VertexList& out)
{
    ClipPass(component, edge, in, out, [edge](float c) { return c < edge; });
}

void ClipToRect(const Rect& clip, VertexList& polygon)
{
    const float left = float(clip.mX), top = float(clip.mY);
    const float right = float(clip.mX + clip.mWidth), bottom = float(clip.mY + clip.mHeight);
    VertexList other;
    ClipPolygonAtLeast(0, left, polygon, other);
    polygon.Clear();
    ClipPolygonAtLeast(1, top, other, polygon);
    other.Clear();
    ClipPolygonBelow(0, right, polygon, other);
    polygon.Clear();
    ClipPolygonBelow(1, bottom, other, polygon);
}

void ClipToUnitSquare(VertexList& polygon)
{
    VertexList other;
    ClipPolygonAtLeast(3, 0.0f, polygon, other);
    polygon.Clear();
    ClipPolygonAtLeast(4, 0.0f, other, polygon);
    other.Clear();
    ClipPolygonBelow(3, 1.0f, polygon, other);
    polygon.Clear();
    ClipPolygonBelow(4, 1.0f, other, polygon);
}

}  // namespace Lumo
