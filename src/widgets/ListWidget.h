// A vertical list of text lines with a hilite (the line under the mouse) and a selected line.
// Lists can be chained side by side as the columns of one table: a line index means the same
// row in every list of the chain, and rows are inserted, removed, sorted and scrolled together.
#pragma once
#include <string>
#include <vector>

#include "widgets/ScrollListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class Font;
class ListListener;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
public:
    enum Colour {
        COLOR_BKG = 0,
        COLOR_OUTLINE = 1,
        COLOR_TEXT = 2,
        COLOR_HILITE = 3,
        COLOR_SELECT = 4,
        COLOR_SELECT_TEXT = 5,
    };

    int mId;
    Font* mFont;                          // not owned
    ScrollbarWidget* mScrollbar = nullptr;  // not owned; set by the owner
    int mJustify = 0;  // 0 left, 1 centred, else right
    std::vector<std::string> mLines;
    std::vector<Color> mLineColors;
    double mPosition = 0.0;  // the first visible line
    double mPageSize = 0.0;  // visible lines
    int mHiliteIdx = -1;
    int mSelectIdx = -1;
    ListListener* mListListener;
    ListWidget* mPrev = nullptr;
    ListWidget* mNext = nullptr;
    bool mSortFromChild = false;  // the next list's key sorts first
    bool mDrawOutline = true;
    int mMaxNumericPlaces = 0;  // sort keys are padded with leading "0" to this width
    int mItemHeight;            // -1: the font's height
    bool mDrawSelectWhenHilited = false;
    bool mDoFingerWhenHilited = true;

    ListWidget(int id, Font* font, ListListener* listener);

    virtual std::string GetSortKey(int index);
    virtual void Sort(bool ascending);
    virtual std::string GetStringAt(int index);
    virtual int InsertLine(const std::string& text, bool sorted);
    virtual void SetLineText(int index, const std::string& text);
    virtual int GetLineCount();
    virtual int GetLineIdx(const std::string& text);
    virtual void SetLineColourByText(const std::string& text, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int MeasureContentWidth();
    virtual int MeasureContentHeight();
    virtual void SetSelect(int index);

    using Widget::MouseDown;
    using Widget::Resize;
    void OnDetached(WidgetManager* manager) override;
    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics* g) override;
    void OnDepthChanged() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseLeave() override;
    void MouseWheel(int delta) override;
    void OnScrolled(int id, double position) override;

    // Sets the hilite of this list only.
    void SetHighlight(int index, bool notify);

private:
    ListWidget* Head();
    int RowHeight();
    bool ValidIndex(int index) const;
};

}  // namespace Lumo
