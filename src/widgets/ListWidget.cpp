/*
 * Implements a list of text lines, each with its own colour. A list can be chained with others
 * through mPrev and mNext as columns. Insertion, removal, colouring, selection, highlighting and
 * sorting walk the chain from its head, so every column stays row-aligned. The scroll position is
 * fractional: OnScrolled passes it down the chain, and Draw and MouseMove turn it into rows. The
 * listener hears clicks on the highlighted row, highlight changes and detachment.
 */
#include "widgets/ListWidget.h"

#include <numeric>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/ListListener.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetAppLink.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

const int kListColors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                               {0, 192, 0},     {0, 0, 128},     {255, 255, 255}};

}  // namespace

ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListListener(listener), mItemHeight(font ? font->GetHeight() : -1) {
    SetColors(kListColors, 6);
}

ListWidget* ListWidget::Head() {
    ListWidget* head = this;
    while (head->mPrev) head = head->mPrev;
    return head;
}

// Returns the fixed height, or else the current font's height, or 0 without a font.
int ListWidget::RowHeight() {
    if (mItemHeight != -1) return mItemHeight;
    return mFont ? mFont->GetHeight() : 0;
}

bool ListWidget::ValidIndex(int index) const { return index >= 0 && index < int(mLines.size()); }

std::string ListWidget::GetSortKey(int index) {
    std::string key = GetStringAt(index);
    // Zero-padding makes numbers sort by value. With 4 places, "7" becomes "0007" and sorts before
    // "0012".
    if (int(key.size()) < mMaxNumericPlaces) key.insert(0, mMaxNumericPlaces - key.size(), '0');
    if (!mNext) return key;
    // Later columns' keys are appended, or prepended when sorting from the child, so they break
    // ties in this column.
    return mSortFromChild ? mNext->GetSortKey(index) + key : key + mNext->GetSortKey(index);
}

void ListWidget::Sort(bool ascending) {
    const int count = GetLineCount();
    std::vector<std::string> keys(count);
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) keys[i] = GetSortKey(i);
    std::iota(order.begin(), order.end(), 0);
    // A bubble sort: equal keys keep their order.
    for (int pass = 1; pass < count; ++pass) {
        for (int j = 0; j < count - pass; ++j) {
            // Each pass moves the largest remaining key (the smallest when descending) to the end
            // of the unsorted part.
            const bool swap = ascending ? keys[j] > keys[j + 1] : keys[j] < keys[j + 1];
            if (!swap) continue;
            std::swap(keys[j], keys[j + 1]);
            std::swap(order[j], order[j + 1]);
        }
    }
    // The same permutation is applied to every column; rows a shorter column lacks are skipped.
    for (ListWidget* list = Head(); list; list = list->mNext) {
        std::vector<std::string> lines;
        std::vector<Color> colors;
        for (int index : order) {
            if (index >= int(list->mLines.size())) continue;
            lines.push_back(list->mLines[index]);
            colors.push_back(list->mLineColors[index]);
        }
        list->mLines = std::move(lines);
        list->mLineColors = std::move(colors);
        list->MarkDirty();
    }
}

std::string ListWidget::GetStringAt(int index) {
    return ValidIndex(index) ? mLines[index] : std::string();
}

int ListWidget::InsertLine(const std::string& text, bool sorted) {
    int index = GetLineCount();
    if (sorted) {
        // The text goes before the first line greater than it, so it lands after any equal lines.
        for (int i = 0; i < GetLineCount(); ++i) {
            if (text < mLines[i]) {  // unsigned bytes; a proper prefix is smaller
                index = i;
                break;
            }
        }
    }
    const Color color = GetColor(COLOR_TEXT);
    for (ListWidget* list = Head(); list; list = list->mNext) {
        // A shorter column gets the line at its end.
        const int at = std::min(index, int(list->mLines.size()));
        // Other columns get "-" in the same row, so rows stay aligned.
        list->mLines.insert(list->mLines.begin() + at, list == this ? text : "-");
        list->mLineColors.insert(list->mLineColors.begin() + at, color);
        list->MarkDirty();
    }
    if (mScrollbar) mScrollbar->SetMaxValue(GetLineCount());
    return index;
}

void ListWidget::SetLineText(int index, const std::string& text) {
    if (!ValidIndex(index)) return;
    mLines[index] = text;
    MarkDirty();
}

int ListWidget::GetLineCount() { return int(mLines.size()); }

// Returns the first exact match or -1. With no match, SetLineColourByText does nothing, because -1
// fails the index check.
int ListWidget::GetLineIdx(const std::string& text) {
    for (int i = 0; i < GetLineCount(); ++i)
        if (mLines[i] == text) return i;
    return -1;
}

void ListWidget::SetLineColourByText(const std::string& text, const Color& color) {
    SetLineColor(GetLineIdx(text), color);
}

void ListWidget::SetLineColor(int index, const Color& color) {
    if (!ValidIndex(index)) return;
    for (ListWidget* list = Head(); list; list = list->mNext) {
        if (!list->ValidIndex(index)) continue;
        list->mLineColors[index] = color;
        list->MarkDirty();
    }
}

void ListWidget::RemoveLine(int index) {
    if (!ValidIndex(index)) return;
    for (ListWidget* list = Head(); list; list = list->mNext) {
        if (!list->ValidIndex(index)) continue;
        list->mLines.erase(list->mLines.begin() + index);
        list->mLineColors.erase(list->mLineColors.begin() + index);
        list->MarkDirty();
    }
    if (mScrollbar) mScrollbar->SetMaxValue(GetLineCount());
}

void ListWidget::RemoveAll() {
    for (ListWidget* list = Head(); list; list = list->mNext) {
        list->mLines.clear();
        list->mLineColors.clear();
        list->mHiliteIdx = -1;
        list->mSelectIdx = -1;
        list->MarkDirty();
    }
    if (mScrollbar) mScrollbar->SetMaxValue(0);
}

int ListWidget::MeasureContentWidth() {
    int widest = 0;
    if (mFont)
        for (const std::string& line : mLines) widest = std::max(widest, mFont->TextWidth(line));
    // Measures only this column's lines and adds 16 pixels.
    return widest + 16;
}

// The 8 pixels cover the 4-pixel margins at the top and bottom.
int ListWidget::MeasureContentHeight() { return GetLineCount() * RowHeight() + 8; }

void ListWidget::SetSelect(int index) {
    for (ListWidget* list = Head(); list; list = list->mNext) {
        list->mSelectIdx = index;
        list->MarkDirty();
    }
}

// The listener hears only a real change, and only when notify is set.
void ListWidget::SetHighlight(int index, bool notify) {
    const int old = mHiliteIdx;
    mHiliteIdx = index;
    if (old != index && notify && mListListener)
        mListListener->OnListHighlightChanged(mId, old, index);
}

void ListWidget::OnDetached(WidgetManager* manager) {
    Widget::OnDetached(manager);
    // The listener hears of the close each time the list leaves its manager.
    if (mListListener) mListListener->OnListClosed(mId);
}

void ListWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    const int itemHeight = RowHeight();
    // Counts whole and partial rows inside the margins. Height 108 with rows of 20 gives 5.0; a
    // list no taller than one row plus margins gets 1.
    mPageSize = itemHeight > 0 && height > itemHeight + 8 ? (height - 8.0) / itemHeight : 1.0;
    if (mScrollbar) mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::Draw(Graphics* g) {
    const int w = mWidth, h = mHeight;
    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, w, h);

    // Copies of the context carry their own clips, so g stays unclipped for the outline.
    Graphics text(*g);
    text.ClipRect(4, 4, w - 8, h - 8);
    text.SetFont(mFont);
    Graphics bar(*g);
    bar.ClipRect(0, 4, w, h - 8);

    const int first = int(mPosition);
    // Draws from the first partly shown row through one row past a page, stopping at the last
    // line. Position 2.5 with page 5 draws rows 2 to 8.
    const int last = std::min(int(mPosition) + int(mPageSize) + 1, GetLineCount() - 1);
    const int fontHeight = mFont ? mFont->GetHeight() : 0;
    const int rowHeight = mItemHeight == -1 ? fontHeight : mItemHeight;
    // With a fixed row height, the text is centred within the row.
    const int textOffset = mItemHeight == -1 ? 0 : (mItemHeight - fontHeight) / 2;
    const int ascent = mFont ? mFont->GetAscent() : 0;
    for (int i = first; i <= last; ++i) {
        // A fractional position shifts rows by part of a row. At position 2.5 with rows of 20, row
        // 3 starts at 14.
        const int rowY = int((i - mPosition) * rowHeight) + 4;
        if (i == mSelectIdx || (i == mHiliteIdx && mDrawSelectWhenHilited)) {
            bar.SetColor(GetColor(COLOR_SELECT));
            bar.FillRect(0, rowY, w, rowHeight);
        }
        if (i == mHiliteIdx)
            text.SetColor(GetColor(COLOR_HILITE));
        else if (i == mSelectIdx && mColors.size() > 5)
            text.SetColor(GetColor(COLOR_SELECT_TEXT));
        else
            text.SetColor(mLineColors[i]);
        const int textWidth = mFont ? mFont->TextWidth(mLines[i]) : 0;
        int x = 4;
        // mJustify 0 is left-aligned with a 4-pixel margin, 1 is centred, and any other value is
        // right-aligned.
        if (mJustify == 1)
            x = (w - textWidth) / 2;
        else if (mJustify != 0)
            x = w - textWidth - 4;
        text.DrawString(mLines[i], x, ascent + rowY + textOffset);
    }
    if (mDrawOutline) {
        g->SetColor(GetColor(COLOR_OUTLINE));
        g->DrawRect(0, 0, w - 1, h - 1);
    }
}

void ListWidget::OnDepthChanged() {
    if (!mWidgetManager) return;
    // The next column and the scrollbar stay on top of this list.
    if (mNext) mWidgetManager->PlaceAbove(mNext, this);
    if (mScrollbar) mWidgetManager->PlaceAbove(mScrollbar, this);
}

void ListWidget::MouseMove(int, int y) {
    const int rowHeight = RowHeight();
    if (rowHeight <= 0) return;
    // For example, y = 50, rows of 20 and position 0 give 46 / 20 = 2.3, so row 2.
    int row = int((y - 4) / double(rowHeight) + mPosition);
    if (row < 0 || row >= GetLineCount()) row = -1;
    if (row == mHiliteIdx) return;
    // The highlight moves in every column, so the whole row lights up.
    for (ListWidget* list = Head(); list; list = list->mNext) {
        list->SetHighlight(row, true);
        list->MarkDirty();
    }
    SelectAppCursor(row != -1 && mDoFingerWhenHilited ? CURSOR_HAND : CURSOR_POINTER);
}

void ListWidget::MouseDown(int, int, int, int clickCount) {
    // The hilite can be stale after a removal or a sort: only a line that exists is reported.
    if (mHiliteIdx != -1 && mHiliteIdx < GetLineCount() && mListListener)
        mListListener->OnListClicked(mId, mHiliteIdx, clickCount);
}

void ListWidget::MouseLeave() {
    for (ListWidget* list = Head(); list; list = list->mNext) {
        list->SetHighlight(-1, true);
        list->MarkDirty();
    }
    SelectAppCursor(CURSOR_POINTER);
}

void ListWidget::MouseWheel(int delta) {
    if (!mScrollbar || delta == 0) return;
    // Five lines a notch, whatever the size of the delta.
    mScrollbar->SetValue(mScrollbar->mValue + (delta > 0 ? -5 : 5));
}

void ListWidget::OnScrolled(int id, double position) {
    // Passing the position on first keeps every later column scrolled with this one.
    if (mNext) mNext->OnScrolled(id, position);
    mPosition = position;
    MarkDirty();
}

}  // namespace Lumo
