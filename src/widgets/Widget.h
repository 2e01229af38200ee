// The base of every visible, interactive element: input state kept by the widget manager,
// a colour table, mouse insets, tab links, the input operations the manager calls, and text
// and number drawing shared by all widgets.
#pragma once
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "widgets/Insets.h"
#include "widgets/WidgetContainer.h"

namespace Lumo {

class Image;

enum LayoutFlag {
    LAY_SameWidth = 0x1,
    LAY_SameHeight = 0x2,
    LAY_SetLeft = 0x10,
    LAY_SetTop = 0x20,
    LAY_SetWidth = 0x40,
    LAY_SetHeight = 0x80,
    LAY_Above = 0x100,
    LAY_Below = 0x200,
    LAY_RightOf = 0x400,
    LAY_LeftOf = 0x800,
    LAY_SameLeft = 0x1000,
    LAY_SameRight = 0x2000,
    LAY_SameTop = 0x4000,
    LAY_SameBottom = 0x8000,
    LAY_GrowToRight = 0x10000,
    LAY_GrowToLeft = 0x20000,
    LAY_GrowToTop = 0x40000,
    LAY_GrowToBottom = 0x80000,
    LAY_CenterHorizontal = 0x100000,
    LAY_CenterVertical = 0x200000,
};

class Widget : public WidgetContainer {
public:
    bool mVisible = true;
    bool mMouseVisible = true;  // false: never found under the mouse itself
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;  // does not cover its whole rectangle
    // A backdrop: drawn again, with everything over it, whenever anything on screen is
    // drawn, so a screen that changes nothing costs no drawing.
    bool mRedrawnWithAnyChange = false;
    std::vector<Color> mColors;
    Insets mMouseInsets;
    bool mDoFinger = false;  // the hand cursor while the mouse is over it
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;

    Widget() = default;
    ~Widget() override = default;

    void Update() override;

    virtual void OnDepthChanged() {}
    virtual void SetVisible(bool visible);
    virtual void SetColors(const int colors[][4], int count);
    virtual void SetColors(const int colors[][3], int count);
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColor(int index, const Color& fallback);
    virtual Color GetColor(int index);
    virtual void SetDisabled(bool disabled);
    virtual void SetHandCursor(bool hand);
    virtual void Resize(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    virtual bool AcceptsFocus();
    virtual void DrawOverlay(Graphics* g, int priority);
    virtual void DrawOverlay(Graphics*) {}
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(char) {}
    virtual void KeyDown(int key);
    virtual void KeyUp(int) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int, int) {}
    // Button 0 left, 1 right, 2 middle.
    virtual void MouseDown(int, int, int, int) {}
    // The manager's signed count: 3 middle, negative right, else left.
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseUp(int, int, int, int) {}
    virtual void MouseUp(int x, int y, int clickCount);
    virtual void MouseUp(int, int) {}
    virtual void MouseDrag(int, int) {}
    virtual void MouseWheel(int) {}
    virtual bool HitsPoint(int, int) { return true; }
    // Centred across the widget with its baseline at y; returns the area written.
    virtual Rect DrawCenteredLine(Graphics* g, int y, const std::string& text);
    virtual Rect DrawCenteredLine(Graphics* g, int y, const std::string& text, const Color& color,
                                  const Color& shadowColor, const Point& shadowOffset);
    virtual int DrawTaggedText(Graphics* g, const std::string& text, int x, int y, int width,
                               int justification, bool draw, int start, int length);
    virtual int DrawWrappedText(Graphics* g, const Rect& rect, const std::string& text,
                                int lineSpacing, int justification);
    virtual int MeasureWrappedText(Graphics* g, int width, const std::string& text,
                                   int lineSpacing);
    virtual int CountDigits(int number);
    // The strip holds the digits 0 to 9 side by side in equal cells.
    virtual void DrawNumberFromDigitStrip(Graphics* g, int number, int x, int y, Image* strip,
                                          int spacing);
    // The point is in the parent's coordinates.
    virtual bool Contains(int x, int y);
    virtual Rect GetInnerRect();

    void Layout(int flags, Widget* reference, int leftPad, int topPad, int widthPad,
                int heightPad);
    void DetachFromManager();

protected:
    // Asks the application for a cursor (CursorId); nothing while not attached.
    void SelectAppCursor(int cursor);
};

}  // namespace Lumo
