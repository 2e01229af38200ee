// The draw operations of the Direct3D layer: images from their texture pieces, one quad or
// clipped fan per piece, and untextured lines, rectangles and polygons.
#include "graphics/Color.h"
#include "graphics/D3DInterface.h"
#include "graphics/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureSet.h"
#include "graphics/VertexList.h"

namespace Lumo {

// Shared start of the textured draws: it opens the scene, accepts only MemoryImage sources, builds
// or refreshes their texture set and sets the blend for drawMode; a null result means the draw is
// skipped.
TextureSet* D3DInterface::PrepareTexture(Image* image, int drawMode)
{
    if (!BeginDraw3D()) return nullptr;
    auto* memoryImage = dynamic_cast<MemoryImage*>(image);
    if (!memoryImage || !EnsureImageTexture(memoryImage)) return nullptr;
    SetDrawMode(drawMode);
    return memoryImage->mTextureSet;
}

// Draws the source rectangle at (x, y) unscaled, with the colour passed packed as 0xAARRGGBB.
void D3DInterface::CopyImage(Image* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                             bool linear)
{
    TextureSet* set = PrepareTexture(image, drawMode);
    if (!set) return;
    SetLinearFilter(linear);
    set->CopyImage(*this, x, y, srcRect, color.ToInt());
}

// A pure translation through BltTransformed with smoothing forced on, so a fractional x or y is
// sampled between texels.
void D3DInterface::CopyImageAtFloat(Image* image, float x, float y, const Rect& srcRect, const Rect* clipRect,
                                    const Color& color, int drawMode)
{
    Matrix3 m;
    m.Translate(x, y);
    BltTransformed(image, clipRect, color, drawMode, srcRect, m, true, 0.0f, 0.0f, false);
}

void D3DInterface::CopyImageFlipped(Image* image, float x, float y, const Rect& srcRect, const Color& color,
                                    int drawMode, bool linear)
{
    // Taking the steps in call order, source column u goes to u - w, then w - u, then x + w - u:
    // for a 100-wide source column 0 lands at x + 100 and column 100 at x, so the mirror fills the
    // same box as an unflipped copy.
    Matrix3 m;
    m.Translate(-float(srcRect.mWidth), 0.0f);
    m.Scale(-1.0f, 1.0f);
    m.Translate(x, y);
    BltTransformed(image, nullptr, color, drawMode, srcRect, m, linear, 0.0f, 0.0f, false);
}

void D3DInterface::CopyImageStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                      const Color& color, int drawMode, bool fast, bool mirror)
{
    // Scale factors are destination size over source size, e.g. a 50-wide source in a 100-wide
    // rect gives sx = 2; fast selects point filtering.
    const float sx = float(destRect.mWidth) / float(srcRect.mWidth);
    const float sy = float(destRect.mHeight) / float(srcRect.mHeight);
    Matrix3 m;
    if (mirror) {
        // The shift by the source width before the negative scale keeps the result in place:
        // column u becomes (u - 50) * -2 = 100 - 2u, still spanning 0..100 before the move to
        // destRect's corner.
        m.Translate(-float(srcRect.mWidth), 0.0f);
        m.Scale(-sx, sy);
    } else {
        m.Scale(sx, sy);
    }
    m.Translate(float(destRect.mX), float(destRect.mY));
    BltTransformed(image, &clipRect, color, drawMode, srcRect, m, !fast, 0.0f, 0.0f, false);
}

void D3DInterface::CopyImageRotated(Image* image, float x, float y, const Rect& clipRect, const Color& color,
                                    int drawMode, double angle, float centerX, float centerY, const Rect& srcRect)
{
    // Moves the pivot (centerX, centerY) of the source to the origin, rotates there and moves it
    // to (x + centerX, y + centerY), so with no rotation the draw sits at (x, y).
    Matrix3 m;
    m.Translate(-centerX, -centerY);
    m.Rotate(float(angle));
    m.Translate(x + centerX, y + centerY);
    BltTransformed(image, &clipRect, color, drawMode, srcRect, m, true, 0.0f, 0.0f, false);
}

void D3DInterface::BltTransformed(Image* image, const Rect* clipRect, const Color& color, int drawMode,
                                  const Rect& srcRect, const Matrix3& matrix, bool linear, float x, float y,
                                  bool centred)
{
    // Common path of the image draws: the texture set applies the matrix, clip rectangle, colour
    // and offsets to its pieces.
    TextureSet* set = PrepareTexture(image, drawMode);
    if (!set) return;
    SetLinearFilter(linear);
    set->BltTransformed(*this, matrix, srcRect, color.ToInt(), clipRect, x, y, centred);
}

void D3DInterface::BltTriangles(const TriVertex* triangles, int count, const Color& color, int drawMode,
                                Image* image, float x, float y, bool linear)
{
    TextureSet* set = PrepareTexture(image, drawMode);
    if (!set) return;
    SetLinearFilter(linear);
    set->BltTriangles(*this, triangles, count, color.ToInt(), x, y);
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!BeginDraw3D()) return;
    SetDrawMode(drawMode);
    const uint32_t c = color.ToInt();
    // The third vertex, half a pixel past the end point in x and y, adds a short second segment
    // there; the texture is unbound below, so only the vertex colour is drawn.
    const plat::Vertex3D line[3] = {
        MakeVertex(float(x1), float(y1), gVertexZ, c),
        MakeVertex(float(x2), float(y2), gVertexZ, c),
        MakeVertex(float(x2 + 0.5), float(y2 + 0.5), gVertexZ, c),
    };
    CheckDXError(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckDXError(mDevice->DrawPrimitive(plat::Primitive::LineStrip, plat::kVertexFormat, line, 3),
                 "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (!BeginDraw3D()) return;
    SetDrawMode(drawMode);
    const uint32_t c = color.ToInt();
    // Corners sit half a pixel up and left, so a rect at (10, 20) sized 5 x 5 spans 9.5..14.5 by
    // 19.5..24.5 and covers exactly those 25 pixels; the strip order top-left, bottom-left,
    // top-right, bottom-right makes two triangles.
    const float x = float(rect.mX) - 0.5f, y = float(rect.mY) - 0.5f;
    const float w = float(rect.mWidth), h = float(rect.mHeight);
    const plat::Vertex3D strip[4] = {
        MakeVertex(x, y, gVertexZ, c),
        MakeVertex(x, y + h, gVertexZ, c),
        MakeVertex(x + w, y, gVertexZ, c),
        MakeVertex(x + w, y + h, gVertexZ, c),
    };
    CheckDXError(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckDXError(mDevice->DrawPrimitive(plat::Primitive::TriangleStrip, plat::kVertexFormat, strip, 4),
                 "DrawPrimitive (Rect)");
}

void D3DInterface::FillPoly(const Point* points, int count, const Rect* clipRect, const Color& color, int drawMode,
                            int tx, int ty)
{
    if (!BeginDraw3D()) return;
    SetDrawMode(drawMode);
    // The draw mode is set even when fewer than three points make the call draw nothing; points
    // are shifted by (tx, ty) and drawn either straight as a fan or through DrawClippedPolygon.
    if (count < 3) return;
    CheckDXError(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    VertexList polygon;
    for (int i = 0; i < count; ++i)
        polygon.Add(MakeVertex(float(points[i].mX + tx), float(points[i].mY + ty), 0.0f, color.ToInt()));
    if (clipRect) {
        DrawClippedPolygon(*clipRect, polygon);
        return;
    }
    CheckDXError(mDevice->DrawPrimitive(plat::Primitive::TriangleFan, plat::kVertexFormat, polygon.Data(),
                                        uint32_t(polygon.Count())),
                 "DrawPrimitive (FillPoly)");
}

void D3DInterface::DrawClippedPolygon(const Rect& clipRect, VertexList& polygon)
{
    // ClipToRect cuts the vertex list in place; fewer than three vertices left means nothing lies
    // inside the rectangle.
    ClipToRect(clipRect, polygon);
    if (polygon.Count() < 3) return;
    CheckDXError(mDevice->DrawPrimitive(plat::Primitive::TriangleFan, plat::kVertexFormat, polygon.Data(),
                                        uint32_t(polygon.Count())),
                 "DrawPrimitive (Tri) 2");
}

}  // namespace Lumo
