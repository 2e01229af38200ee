// A growable vertex array that keeps its first 100 vertices inline, and the polygon clipper
// that cuts a closed polygon against one axis-aligned edge at a time.
#pragma once
#include <cstdint>

#include "graphics/Rect.h"
#include "platform/Device3D.h"

namespace Lumo {


class VertexList {
public:
    static constexpr int kInline = 100;

    VertexList() = default;
    VertexList(const VertexList& other);
    VertexList& operator=(const VertexList& other);
    ~VertexList();

    void Add(const plat::Vertex3D& vertex);
    void Clear() { mCount = 0; }
    void Reserve(int n);
    int Count() const { return mCount; }
    int Capacity() const { return mCapacity; }
    plat::Vertex3D* Data() { return mData; }
    const plat::Vertex3D* Data() const { return mData; }
    plat::Vertex3D& operator[](int i) { return mData[i]; }
    const plat::Vertex3D& operator[](int i) const { return mData[i]; }

private:
    plat::Vertex3D mInline[kInline];
    plat::Vertex3D* mData = mInline;
    int mCount = 0;
    int mCapacity = kInline;
};

// A vertex as the route builds them: reserved word 1, no specular colour.
plat::Vertex3D MakeVertex(float x, float y, float z, uint32_t color, float u = 0.0f, float v = 0.0f);

// Component 0 x, 1 y, 2 z, 3 u, 4 v; any other index 0.
float GetComponent(const plat::Vertex3D& v, int index);
plat::Vertex3D Interpolate(const plat::Vertex3D& a, const plat::Vertex3D& b, float t);
// Keep the vertices whose component is at least / strictly below the edge value; out is
// appended to.
void ClipPolygonAtLeast(int component, float edge, const VertexList& in, VertexList& out);
void ClipPolygonBelow(int component, float edge, const VertexList& in, VertexList& out);
// Cuts the polygon to the rectangle; the result is in `polygon`.
void ClipToRect(const Rect& clip, VertexList& polygon);
// Cuts to 0 <= u < 1 and 0 <= v < 1.
void ClipToUnitSquare(VertexList& polygon);

}  // namespace Lumo
