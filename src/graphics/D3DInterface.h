// The display's hardware renderer: a Direct3D device on the draw surface that draws every
// image as textured quads and every line, rectangle and polygon as coloured vertices, all
// through one fixed world, view and projection transform that maps the 1280 x 720 logical
// screen onto the viewport. No depth buffer: primitives land in the order they are issued.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "graphics/Point.h"
#include "graphics/Rect.h"
#include "platform/Device3D.h"
#include "platform/SettingsStore.h"

namespace plat {
class Window;
}

namespace Lumo {

struct Color;
class DDInterface;
class DisplayHost;
class Image;
class MemoryImage;
class TextureSet;
class VertexList;
struct Matrix3;
struct TriVertex;

extern int gMinTextureWidth;
extern int gMinTextureHeight;
extern int gMaxTextureWidth;
extern int gMaxTextureHeight;
extern int gMaxTextureAspectRatio;
extern int gSupportedTextureFormats;  // OR of TextureFormat codes
extern std::string g3DErrorText;       // last Direct3D failure; empty when none
extern bool g3DTargetFailed;           // the last scene could not set its render target
// Logical height the viewport shows and logical units per viewport pixel. They hold the
// values of a 1280 x 720 viewport until a scene sets them, and every present keeps them set.
extern float gViewHeight;
extern float gViewScale;
extern float gVertexZ;  // z of every vertex the route builds

// The per-user settings store the 3-D layer keeps its notes in.
plat::SettingsStore ProductSettings();

// Builders of the fixed transforms (left-handed, row-vector convention).
struct Vec3 {
    float x = 0, y = 0, z = 0;
};
Vec3 VecNormalize(const Vec3& v);
void SetIdentity(plat::Matrix4& matrix);
// E_INVALIDARG when the near and far planes or the field of view are degenerate.
plat::HResult MakeProjection(plat::Matrix4& matrix, float fov, float aspect, float nearPlane, float farPlane);
void MatrixLookAt(plat::Matrix4& out, const Vec3& eye, const Vec3& at, const Vec3& up);

class D3DInterface {
public:
    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Makes the device on the display's draw surface; false with g3DErrorText on failure.
    bool Init(DDInterface* display);
    // Takes a device made elsewhere (tests, the display) and sets it up.
    bool InitD3D(std::unique_ptr<plat::Device3D> device);
    // Opens the frame's scene when none is open; false when nothing may be drawn.
    bool BeginDraw3D();
    void EndSceneIfOpen();
    void SetDrawMode(int drawMode);
    void SetLinearFilter(bool linear);
    // True on a failure, which is kept in g3DErrorText and in the settings.
    bool CheckDXError(plat::HResult result, const char* operation);
    void Cleanup();

    bool HasDevice() const { return mDevice != nullptr; }
    plat::Device3D* GetDevice() const { return mDevice.get(); }
    bool IsSceneOpen() const { return mSceneOpen; }
    // The application that notes run-time failures in its settings ("Test3D\RuntimeError").
    void SetApp(DisplayHost* app) { mApp = app; }

    // Texture sets of images.
    bool EnsureImageTexture(MemoryImage* image);
    bool ReadBackPixels(MemoryImage* image);
    void RemoveMemoryImage(MemoryImage* image);
    size_t TextureImageCount() const { return mTextureImages.size(); }
    // The texels of those sets, padded to their pieces' sizes.
    size_t TextureBytes() const;

    // Drawing on the 3-D target, in logical coordinates.
    void CopyImage(Image* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                   bool linear);
    void CopyImageAtFloat(Image* image, float x, float y, const Rect& srcRect, const Rect* clipRect,
                          const Color& color, int drawMode);
    void CopyImageFlipped(Image* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                          bool linear);
    void CopyImageStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                            const Color& color, int drawMode, bool fast, bool mirror);
    void CopyImageRotated(Image* image, float x, float y, const Rect& clipRect, const Color& color, int drawMode,
                          double angle, float centerX, float centerY, const Rect& srcRect);
    void BltTransformed(Image* image, const Rect* clipRect, const Color& color, int drawMode, const Rect& srcRect,
                        const Matrix3& matrix, bool linear, float x, float y, bool centred);
    void BltTriangles(const TriVertex* triangles, int count, const Color& color, int drawMode, Image* image,
                      float x, float y, bool linear);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    void FillRect(const Rect& rect, const Color& color, int drawMode);
    void FillPoly(const Point* points, int count, const Rect* clipRect, const Color& color, int drawMode, int tx,
                  int ty);
    // Cuts the polygon to the clip rectangle and draws what is left as a fan, with the
    // texture binding as it stands.
    void DrawClippedPolygon(const Rect& clipRect, VertexList& polygon);

private:
    TextureSet* PrepareTexture(Image* image, int drawMode);

    plat::Window* mWindow = nullptr;
    DDInterface* mDisplay = nullptr;
    int mWidth = 1280;
    int mHeight = 720;
    std::unique_ptr<plat::Device3D> mDevice;
    plat::Viewport mViewport;
    bool mSceneOpen = false;
    std::set<MemoryImage*> mTextureImages;
    DisplayHost* mApp = nullptr;
};

}  // namespace Lumo
