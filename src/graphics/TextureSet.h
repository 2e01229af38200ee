// An image's pixels in device textures: a grid of pieces in one format chosen from the
// image's alpha, its palette, its texture hints and what the device supports. Rebuilt when
// the image's size, hints or format change, refilled when its change counter moves, and
// read back into an image that dropped its pixels. An image that keeps its pixels has its
// pieces' texels freed from memory once filled.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Rect.h"
#include "platform/Device3D.h"

namespace Lumo {

class D3DInterface;
class MemoryImage;
struct Matrix3;
struct TriVertex;

enum TextureFormat {
    kTextureNone = 0,
    kTextureA8R8G8B8 = 1,
    kTextureA4R4G4B4 = 2,
    kTextureR5G6B5 = 4,
    kTexturePalette8 = 8,
};
// "A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8"; "" for any other code.
const char* TextureFormatName(int format);
plat::TexelFormat MakePixelFormat(int format);
// The code whose layout matches exactly, else 0.
int GetPixelFormatType(const plat::TexelFormat& format);

// Texture hint bits of an image.
constexpr uint32_t kHintPowerOfTwo = 1;
constexpr uint32_t kHintPieces64 = 2;
constexpr uint32_t kHintPrefer4444 = 4;
constexpr uint32_t kHintNo565 = 8;

// Entry n is the piece size for an image dimension n (0..1279).
int PieceSizeTableEntry(int n);
void ChoosePieceSize(int& width, int& height, bool powerOfTwo, uint32_t hints);
int RoundUpPow2(int n);

struct TexturePiece {
    std::unique_ptr<plat::Texture3D> texture;
    int width = 0;
    int height = 0;
};

class TextureSet {
public:
    explicit TextureSet(D3DInterface& route) : mRoute(&route) {}

    D3DInterface* const mRoute;  // the 3-D route that holds the set, and the image with it
    std::vector<TexturePiece> mPieces;  // row by row
    std::shared_ptr<plat::Palette3D> mPalette;
    int mImageWidth = 0;
    int mImageHeight = 0;
    int mColumns = 0;
    int mRows = 0;
    int mPieceWidth = 64;
    int mPieceHeight = 64;
    uint32_t mChangeCounter = 0;
    int mBytesUsed = 0;
    float mWidthInPieces = 0;   // image width / piece width
    float mHeightInPieces = 0;  // image height / piece height
    int mFormat = kTextureNone;
    uint32_t mHints = 0;
    // The pieces gave up their texels in memory (the device keeps them): the image's own
    // pixels are then the only copy to make the textures again from.
    bool mTexelsReleased = false;

    // Lays out the grid for the image's size (no textures made yet).
    void CreateTextures(MemoryImage* image);
    void Refresh(MemoryImage* image, D3DInterface& d3d);
    void SyncTexturePieces(MemoryImage* image, D3DInterface& d3d);
    void ReleasePieces();
    // The piece holding (x, y); width and height come back cut to the piece, with its
    // texture coordinates.
    plat::Texture3D* GetTexture(int x, int y, int& width, int& height, float& u1, float& v1, float& u2,
                                float& v2) const;
    bool ReadBackPixels(MemoryImage* image, D3DInterface& d3d);

    // Drawing from the pieces (the device's states are set by the caller).
    void CopyImage(D3DInterface& d3d, float x, float y, const Rect& srcRect, uint32_t color);
    void BltTransformed(D3DInterface& d3d, const Matrix3& matrix, const Rect& srcRect, uint32_t color,
                        const Rect* clipRect, float x, float y, bool centred);
    void BltTriangles(D3DInterface& d3d, const TriVertex* triangles, int count, uint32_t color, float x,
                      float y);

private:
    // One piece's part of a source rectangle: its texture and coordinates, and where it
    // lies relative to the rectangle's corner.
    struct PieceArea {
        plat::Texture3D* texture = nullptr;
        float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
        float x = 0, y = 0, width = 0, height = 0;
    };
    // Calls draw for each piece the source rectangle covers, row by row; nothing for an
    // empty rectangle.
    template <typename Draw>
    void WalkPieces(const Rect& srcRect, Draw draw) const;

    static std::unique_ptr<plat::Texture3D> CreateTextureSurface(D3DInterface& d3d, int width, int height,
                                                                 int format);
    static void CopyImageToTexture(D3DInterface& d3d, plat::Texture3D* texture, MemoryImage* image, int x, int y,
                                   int width, int height, int format);
};

}  // namespace Lumo
