// The drawing context handed to every draw operation: a destination image and a drawing
// state (translation, clip, colour, font, mode and flags) with a stack of saved states.
// It translates and clips what the caller passes, then calls the image's operations.
#pragma once
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Image.h"
#include "graphics/Rect.h"
#include "graphics/Transform2D.h"

namespace Lumo {

class Font;

struct GraphicsState {
    Image* mDestImage = nullptr;
    float mTransX = 0;
    float mTransY = 0;
    Rect mClipRect{0, 0, 1280, 720};  // whatever the destination's size
    Color mColor;
    Font* mFont = nullptr;
    int mDrawMode = 0;  // 0 normal, 1 additive
    bool mColorizeImages = false;
    bool mFastStretch = false;
    bool mWriteColoredString = true;
    bool mLinearBlend = false;

    void CopyStateFrom(const GraphicsState& state) { *this = state; }
};

class Graphics : public GraphicsState {
public:
    explicit Graphics(Image* destImage = nullptr);
    // The copy starts with an empty saved-state stack.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics() = default;

    Graphics* Create() const { return new Graphics(*this); }
    void PushState() { mStateStack.push_back(*this); }
    void PopState();

    Font* GetFont() const { return mFont; }
    void SetFont(Font* font) { mFont = font; }
    Color GetColor() const { return mColor; }
    void SetColor(const Color& color) { mColor = color; }
    int GetDrawMode() const { return mDrawMode; }
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    bool GetTintImages() const { return mColorizeImages; }
    void SetTintImages(bool tint) { mColorizeImages = tint; }
    void SetQuickStretch(bool fast) { mFastStretch = fast; }
    void SetSmoothFilter(bool smooth) { mLinearBlend = smooth; }

    void Translate(int dx, int dy);
    void ClipRect(int x, int y, int width, int height);

    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& rect) { DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void DrawLine(int x1, int y1, int x2, int y2);
    // Clips a line in destination space; false when nothing is left.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;
    void DrawString(const std::string& text, int x, int y);

    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& srcRect);
    void DrawImage(Image* image, int x, int y, int width, int height);
    void DrawImage(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageFlipped(Image* image, int x, int y, bool mirror);
    void DrawImageFlipped(Image* image, int x, int y, const Rect& srcRect, bool mirror);
    void DrawImageFlipped(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
    void DrawImageAtFloat(Image* image, float x, float y);
    void DrawImageAtFloat(Image* image, float x, float y, const Rect& srcRect);
    // Rotation about the centre of the source rectangle (or of the image).
    void DrawImageRotated(Image* image, int x, int y, double angle,
                          const Rect* srcRect = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                          const Rect* srcRect = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX,
                           float centerY, const Rect* srcRect = nullptr);
    void DrawImageWithMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x,
                             float y);
    // Draws the source rectangle with its centre at (x, y).
    void DrawImageTransformed(Image* image, Transform2D& transform, const Rect& srcRect, float x,
                              float y, bool smooth);
    void DrawImageTransformed(Image* image, Transform2D& transform, float x, float y);
    void DrawNineSlice(const Rect& destRect, Image* image);
    void DrawNineSlice(const Rect& srcRect, const Rect& destRect, Image* image);
    void DrawCelImage(Image* image, int x, int y, int cel);
    void DrawCelImage(Image* image, const Rect& destRect, int cel);
    void DrawCelImage(Image* image, int x, int y, int column, int row);
    void DrawCelImage(Image* image, const Rect& destRect, int column, int row);

    // Text with caret colour tags (^RRGGBB^, ^oldclr^, ^^ for a caret). Justification 0
    // centres within width, 1 right-aligns, anything else left-aligns. Returns the width.
    int DrawTaggedText(const std::string& text, int x, int y, int width, int justification,
                       bool draw, int start, int length, int oldColor);
    int WriteWordWrappedLine(const std::string& text, int x, int y, int width, int justification,
                             bool draw, int start, int length, int oldColor, int maxChars);
    // Returns the height of the text block.
    int DrawWrappedText(const Rect& rect, const std::string& text, int lineSpacing = -1,
                        int justification = -1, int* widest = nullptr, int maxChars = -1,
                        int* lastWidth = nullptr);
    int MeasureWrappedText(int width, const std::string& text, int lineSpacing = -1,
                           int* widest = nullptr);

private:
    std::vector<GraphicsState> mStateStack;

    int TransX(int x) const { return int(double(x) + double(mTransX)); }
    int TransY(int y) const { return int(double(y) + double(mTransY)); }
    const Color& Tint() const { return mColorizeImages ? mColor : gColorWhite; }
    // The clip cut to the destination's own bounds, so that a smaller destination is never
    // written outside its pixels.
    Rect DestClip() const;
};

}  // namespace Lumo
