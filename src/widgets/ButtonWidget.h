// The push button: drawn from state images (or parts of one sheet) or as a bevelled grey
// face, with a one-line label and a fading over image; reports to its listener by id.
#pragma once
#include <string>

#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonListener;
class Font;
class Image;

class ButtonWidget : public Widget {
public:
    enum Colour {
        COLOR_LABEL = 0,
        COLOR_LABEL_HILITE = 1,
        COLOR_DARK_OUTLINE = 2,
        COLOR_LIGHT_OUTLINE = 3,
        COLOR_MEDIUM_OUTLINE = 4,
        COLOR_BKG = 5,
    };

    int mId;
    std::string mLabel;
    int mLabelJustify = 0;  // 0 centred, 1 right, else left
    Font* mFont = nullptr;  // owned
    Image* mButtonImage = nullptr;  // also the sheet of the four rectangles
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;
    bool mBtnNoDraw = false;
    bool mFrameNoDraw = false;
    ButtonListener* mButtonListener;
    double mOverAlpha = 0.0;
    double mOverAlphaSpeed = 0.0;        // fade-out per update
    double mOverAlphaFadeInSpeed = 0.0;  // fade-in per update

    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    using Widget::MouseDown;
    using Widget::MouseUp;
    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    virtual void DrawFacePart(Graphics* g, Image* image, const Rect& rect, int x, int y);
    // Keeps a copy of the font; the caller keeps its own.
    virtual void SetFont(Font* font);
    virtual bool IsPressed();

protected:
    // A state has a face when it has an image or a part of the sheet.
    bool HasFaceImage(Image* image, const Rect& rect) const;
    // Hovering changes nothing on screen for a released button without an over face whose
    // label keeps its colour.
    void MarkDirtyIfHoverShows();
    // Without a font, a labelled button makes its own system font of the size.
    void EnsureFont(int pointSize);
};

}  // namespace Lumo
