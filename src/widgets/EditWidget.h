// The single-line text field: 8-bit text with a caret, a selection, a password character,
// limits on characters and pixels, a one-step undo, copy and cut, and word-wise moves. Every
// change is offered to the edit listener, which may refuse keys, characters and texts.
#pragma once
#include <string>
#include <vector>

#include "widgets/Widget.h"

namespace Lumo {

class EditListener;
class Font;

class EditWidget : public Widget {
public:
    enum Colour {
        COLOR_BKG = 0,
        COLOR_OUTLINE = 1,
        COLOR_TEXT = 2,
        COLOR_HILITE = 3,
        COLOR_HILITE_TEXT = 4,
    };

    struct WidthCheck {
        Font* mFont;  // owned clone
        int mMaxPixels;
    };

    int mId;
    std::string mString;
    std::string mPasswordDisplayString;  // cache of password characters
    Font* mFont = nullptr;               // owned clone
    std::vector<WidthCheck> mWidthCheckList;
    EditListener* mEditListener;
    bool mShowingCursor = false;
    bool mHadDoubleClick = false;  // the release selects the word again
    int mCursorPos = 0;
    int mHilitePos = -1;  // the other end of the selection, -1 none
    int mBlinkAcc = 0;
    int mBlinkDelay = 40;  // updates
    int mLeftPos = 0;      // the first character shown
    int mMaxChars = -1;
    int mMaxPixels = -1;
    char mPasswordChar = 0;
    std::string mUndoString;
    int mUndoCursor = 0;
    int mUndoHilitePos = 0;
    int mLastModifyIdx = 0;  // where the last edit left off, so a run forms one undo step
    Rect mCaretRect;         // told to the system last while the field has the focus

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    virtual void HandleKey(int key, char c);
    virtual void HiliteWord();
    // The field keeps clones; the width-check font (may be null) limits the text's width.
    virtual void SetFont(Font* font, Font* widthCheckFont = nullptr);
    virtual void SetText(const std::string& text, bool showStart);
    virtual bool IsWordChar(char c);
    virtual int GetCharAt(int x, int y);
    virtual void ScrollToCursor(bool bigSteps);

    using WidgetContainer::MarkDirty;
    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;
    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    bool AcceptsFocus() override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char c) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // The password characters when there is a password character, else the text.
    const std::string& GetShownText();
    void TrimToPixelLimit();
    void AddWidthLimit(Font* font, int maxPixels);
    void ClearWidthLimits();

private:
    bool HasSelection() const;
    // Width of the first `count` characters of the shown text.
    int ShownWidth(int count);
    void EraseSelection();
    // Tells the system where typing goes, when that changed.
    void UpdateCaretPos();
};

}  // namespace Lumo
