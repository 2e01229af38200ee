/*
 * Implements the single-line field. Keys arrive through KeyChar and KeyDown and meet in HandleKey.
 * HandleKey edits the text, cursor and selection, applies the character and pixel limits, scrolls,
 * and lets the listener refuse the result before recording an undo step. The cursor, the
 * selection's other end and the left scroll index are character indices into the shown text, which
 * is either the text itself or as many password characters. Draw paints the text once normally and
 * again, inverted, clipped to the caret or selection band. While focused, Update blinks the caret
 * and reports the field's rectangle for text input.
 */
#include "widgets/EditWidget.h"

#include <algorithm>
#include <cstdlib>

#include "fonts/SysFont.h"
#include "graphics/Graphics.h"
#include "platform/WindowMessages.h"
#include "widgets/EditListener.h"
#include "widgets/WidgetAppLink.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

const int kEditColors[5][3] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};

// These are the character codes that Ctrl+C, Ctrl+X and Ctrl+Z produce; they reach HandleKey
// through KeyChar.
constexpr char kCharCopy = 3;
constexpr char kCharCut = 24;
constexpr char kCharUndo = 26;

}  // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mEditListener(listener) {
    SetColors(kEditColors, 5);
}

// Frees the owned font clone and every width-check clone.
EditWidget::~EditWidget() {
    delete mFont;
    ClearWidthLimits();
}

// An empty selection, with both ends on the same index, counts as no selection.
bool EditWidget::HasSelection() const { return mHilitePos != -1 && mHilitePos != mCursorPos; }

const std::string& EditWidget::GetShownText() {
    if (!mPasswordChar) return mString;
    // The cache is rebuilt only when its length differs from the text's length.
    if (mPasswordDisplayString.size() != mString.size())
        mPasswordDisplayString.assign(mString.size(), mPasswordChar);
    return mPasswordDisplayString;
}

int EditWidget::ShownWidth(int count) {
    if (!mFont) return 0;
    const std::string& shown = GetShownText();
    // The count is clamped to 0..length, so callers may pass a cursor of -1 or one past the end.
    count = std::clamp(count, 0, int(shown.size()));
    return mFont->TextWidth(shown.substr(0, count));
}

// Only ASCII letters, digits and underscore count; every other byte, including those above 0x7F,
// separates words.
bool EditWidget::IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_';
}

void EditWidget::EraseSelection() {
    // Works whichever end comes first. Afterwards the cursor sits where the selection began, and
    // no selection remains.
    const int low = std::min(mCursorPos, mHilitePos), high = std::max(mCursorPos, mHilitePos);
    mString.erase(low, high - low);
    mCursorPos = low;
    mHilitePos = -1;
}

void EditWidget::HandleKey(int key, char c) {
    // Modifier keys on their own change nothing, so pressing Shift does not drop the selection.
    if (key == plat::VK_SHIFT || key == plat::VK_CONTROL) return;
    const bool shift = mWidgetManager && mWidgetManager->mKeyDown[plat::VK_SHIFT];
    const bool ctrl = mWidgetManager && mWidgetManager->mKeyDown[plat::VK_CONTROL];
    bool newUndoStep = false;
    // Without Shift, any move drops the selection at the end. With Shift, the selection is
    // anchored at the cursor's position before the move.
    bool clearSelection = !shift;
    if (shift && mHilitePos == -1) mHilitePos = mCursorPos;

    // These snapshots restore the field if the listener refuses the result, and they become the
    // undo state when a new undo step starts.
    const std::string oldString = mString;
    const int oldCursor = mCursorPos, oldHilite = mHilitePos;
    const int length = int(mString.size());

    // Without a selection, copy and cut do nothing.
    if (c == kCharCopy || c == kCharCut) {
        if (HasSelection()) {
            const int low = std::min(mCursorPos, mHilitePos);
            const int high = std::max(mCursorPos, mHilitePos);
            // A password field gives away only its password characters.
            const std::string selected = GetShownText().substr(low, high - low);
            if (mWidgetManager && mWidgetManager->mApp)
                mWidgetManager->mApp->PutTextOnClipboard(selected);
            if (c == kCharCopy) {
                clearSelection = false;
            } else {
                EraseSelection();
                newUndoStep = true;
            }
        }
    } else if (c == kCharUndo) {
        // Undo swaps the current state with the stored one, so a second undo redoes. Resetting the
        // modify index makes the next edit start a new undo step.
        mLastModifyIdx = -1;
        std::swap(mString, mUndoString);
        std::swap(mCursorPos, mUndoCursor);
        std::swap(mHilitePos, mUndoHilitePos);
        clearSelection = false;
    } else if (key == plat::VK_LEFT) {
        if (ctrl) {
            while (mCursorPos > 0 && !IsWordChar(mString[mCursorPos - 1])) --mCursorPos;
            while (mCursorPos > 0 && IsWordChar(mString[mCursorPos - 1])) --mCursorPos;
        } else if (!shift && mHilitePos != -1) {
            mCursorPos = std::min(mCursorPos, mHilitePos);
        } else {
            // This can reach -1; the clamp after the branches brings it back to 0.
            --mCursorPos;
        }
    } else if (key == plat::VK_RIGHT) {
        if (ctrl) {
            while (mCursorPos < length - 1 && IsWordChar(mString[mCursorPos + 1])) ++mCursorPos;
            while (mCursorPos < length - 1 && !IsWordChar(mString[mCursorPos + 1])) ++mCursorPos;
        }
        // After a word move, the cursor still takes this step and advances one more character,
        // unless a selection is being collapsed.
        if (!shift && mHilitePos != -1)
            mCursorPos = std::max(mCursorPos, mHilitePos);
        else
            ++mCursorPos;
    } else if (key == plat::VK_BACK && length > 0) {
        if (HasSelection()) {
            EraseSelection();
            newUndoStep = true;
        } else {
            if (mCursorPos > 0) mString.erase(mCursorPos - 1, 1);
            --mCursorPos;
            mHilitePos = -1;
            // Consecutive backspaces form one undo step. With the cursor at 5, the first leaves
            // the cursor at 4 and the index at 3. The next leaves the cursor at 3, equal to the
            // index, so no new step starts.
            newUndoStep = mCursorPos != mLastModifyIdx;
            mLastModifyIdx = mCursorPos - 1;
        }
    } else if (key == plat::VK_DELETE && length > 0) {
        if (HasSelection()) {
            EraseSelection();
            newUndoStep = true;
        } else {
            if (mCursorPos < length) mString.erase(mCursorPos, 1);
            // The cursor stays put on delete, so repeated deletes at the same place join one undo
            // step.
            newUndoStep = mCursorPos != mLastModifyIdx;
            mLastModifyIdx = mCursorPos;
        }
    } else if (key == plat::VK_HOME) {
        mCursorPos = 0;
    } else if (key == plat::VK_END) {
        mCursorPos = length;
    } else if (key == plat::VK_RETURN) {
        mEditListener->OnTextEntered(mId, mString);
    } else {
        const unsigned char uc = static_cast<unsigned char>(c);
        const bool extended = mWidgetManager && mWidgetManager->mApp &&
                              mWidgetManager->mApp->ExtendedCharsAllowed();
        // A character is typed only if its code lies from 0x20 up to 0x7F (0xFF when the
        // application allows extended characters), the font gives it some width, and the listener
        // accepts it.
        const bool accepted = uc >= 0x20 && uc <= (extended ? 0xFF : 0x7F) && mFont &&
                              mFont->TextWidth(std::string(1, c)) >= 1 &&
                              mEditListener->AcceptChar(mId, c);
        if (!accepted) {
            clearSelection = false;
        } else {
            if (HasSelection()) {
                EraseSelection();
                mString.insert(mString.begin() + mCursorPos, c);
                newUndoStep = true;
            } else {
                mString.insert(mString.begin() + std::clamp(mCursorPos, 0, length), c);
                // Typing right after the last insertion continues the undo step. An insert at 3
                // sets the index to 3, and the next character goes in at 4, which is 3 + 1.
                newUndoStep = mCursorPos != mLastModifyIdx + 1;
                mLastModifyIdx = mCursorPos;
            }
            mHilitePos = -1;
            ++mCursorPos;
            // Scrolls one character at a time while typing; the later call scrolls in steps of ten
            // for moves.
            ScrollToCursor(false);
        }
    }

    // Limits apply after every key and cut from the end, even when the cursor was in the middle.
    // The clamp then keeps the cursor inside the shortened text.
    if (mMaxChars != -1 && int(mString.size()) > mMaxChars) mString.resize(mMaxChars);
    TrimToPixelLimit();
    mCursorPos = std::clamp(mCursorPos, 0, int(mString.size()));
    if (mCursorPos != oldCursor) {
        mBlinkAcc = 0;
        mShowingCursor = true;
    }
    ScrollToCursor(true);
    // A selection that has collapsed onto the cursor is dropped.
    if (clearSelection || mHilitePos == mCursorPos) mHilitePos = -1;

    // The listener sees the final text. If it refuses, text, cursor and selection are restored.
    // Only an accepted change that starts a new undo step replaces the undo state.
    if (!mEditListener->AcceptText(mId, mString)) {
        mString = oldString;
        mCursorPos = oldCursor;
        mHilitePos = oldHilite;
    } else if (newUndoStep) {
        mUndoString = oldString;
        mUndoCursor = oldCursor;
        mUndoHilitePos = oldHilite;
    }
    MarkDirty();
}

void EditWidget::TrimToPixelLimit() {
    // With neither a pixel limit nor width checks, nothing is trimmed.
    if (mMaxPixels <= 0 && mWidthCheckList.empty()) return;
    // With no width checks, the field's own font is measured against mMaxPixels.
    if (mWidthCheckList.empty()) {
        if (!mFont) return;
        while (!mString.empty() && mFont->TextWidth(mString) > mMaxPixels) mString.pop_back();
        return;
    }
    for (const WidthCheck& check : mWidthCheckList) {
        // A check without a limit of its own (0 or less) falls back to the field's, and is skipped
        // if that is not positive either. Checks trim one after another, so the narrowest limit
        // wins.
        const int limit = check.mMaxPixels > 0 ? check.mMaxPixels : mMaxPixels;
        if (limit <= 0) continue;
        while (!mString.empty() && check.mFont->TextWidth(mString) > limit) mString.pop_back();
    }
}

void EditWidget::ScrollToCursor(bool bigSteps) {
    const int step = bigSteps ? 10 : 1;
    // Scrolls left until the cursor is at or after the first shown character.
    while (mCursorPos < mLeftPos) {
        mLeftPos = std::max(0, mLeftPos - step);
        MarkDirty();
    }
    if (!mFont || mWidth <= 8) return;
    const int lastStart = std::max(0, int(GetShownText().size()) - 1);
    // The text area is the width less 8 pixels. For example, with width 100 the view scrolls right
    // until the cursor lies under 92 pixels from the first shown character.
    while (ShownWidth(mCursorPos) - ShownWidth(mLeftPos) >= mWidth - 8) {
        const int next = std::min(mLeftPos + step, lastStart);
        // A last character wider than the field cannot be brought into view: stop there.
        if (next == mLeftPos) break;
        mLeftPos = next;
        MarkDirty();
    }
}

void EditWidget::HiliteWord() {
    const std::string& shown = GetShownText();
    const int length = int(shown.size());
    // A cursor at or past the end selects nothing.
    if (mCursorPos >= length) return;
    // The selection end runs back over word characters and the cursor runs forward to the word's
    // end, so the word around the click is selected.
    mHilitePos = mCursorPos;
    while (mHilitePos > 0 && IsWordChar(shown[mHilitePos - 1])) --mHilitePos;
    while (mCursorPos < length - 1 && IsWordChar(shown[mCursorPos + 1])) ++mCursorPos;
    if (mCursorPos < length) ++mCursorPos;
}

// Counts every character whose midpoint plus 5 pixels lies at or left of x. For example, with
// 10-pixel characters from the first shown one, x = 12 passes the first (5 + 5 = 10) but not the
// second (15 + 5 = 20), giving 1.
int EditWidget::GetCharAt(int x, int) {
    const int length = int(GetShownText().size());
    const int leftWidth = ShownWidth(mLeftPos);
    int result = 0;
    for (int i = mLeftPos; i < length; ++i) {
        const int before = ShownWidth(i) - leftWidth;
        const int after = ShownWidth(i + 1) - leftWidth;
        if ((before + after) / 2 + 5 <= x) result = i + 1;
    }
    return result;
}

void EditWidget::SetText(const std::string& text, bool showStart) {
    mString = text;
    mCursorPos = int(mString.size());
    mHilitePos = 0;  // the whole text shows selected
    if (showStart)
        mLeftPos = 0;
    else
        ScrollToCursor(true);
    MarkDirty();
}

void EditWidget::SetFont(Font* font, Font* widthCheckFont) {
    delete mFont;
    // The font is cloned, so the caller keeps the one passed in. Null leaves Draw to create a
    // default font.
    mFont = font ? font->Clone() : nullptr;
    ClearWidthLimits();
    // A limit of -1 makes this check use the field's mMaxPixels.
    if (widthCheckFont) AddWidthLimit(widthCheckFont, -1);
}

void EditWidget::AddWidthLimit(Font* font, int maxPixels) {
    mWidthCheckList.push_back({font->Clone(), maxPixels});
}

void EditWidget::ClearWidthLimits() {
    for (WidthCheck& check : mWidthCheckList) delete check.mFont;
    mWidthCheckList.clear();
}

void EditWidget::MarkDirty() {
    // Behind a translucent background the widgets below show through.
    if (GetColor(COLOR_BKG).mAlpha == 255)
        WidgetContainer::MarkDirty();
    else
        WidgetContainer::MarkDirtyWithOverlaps();
}

void EditWidget::Update() {
    Widget::Update();
    if (!mHasFocus) return;
    UpdateCaretPos();
    // The caret toggles every mBlinkDelay + 1 updates; with the default 40, that is every 41
    // updates.
    if (++mBlinkAcc > mBlinkDelay) {
        MarkDirty();
        mBlinkAcc = 0;
        mShowingCursor = !mShowingCursor;
    }
}

void EditWidget::Draw(Graphics* g) {
    // The first draw without a font creates a size-10 system font, which the field then owns and
    // deletes.
    if (!mFont) mFont = new SysFont("Arial Unicode MS", 10, false, false, false);
    const int w = mWidth, h = mHeight;
    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, w, h);

    const std::string& shown = GetShownText();
    // The clamp makes a scroll index past the end show nothing, instead of making substr throw.
    const std::string visible = shown.substr(std::min(mLeftPos, int(shown.size())));
    // Text is centred vertically, and clipped with a 4-pixel margin on the left and on the right.
    const int textTop = (h - mFont->GetHeight()) / 2;
    const int baseline = textTop + mFont->GetAscent();
    {
        Graphics* text = g->Create();
        text->SetFont(mFont);
        text->ClipRect(4, 0, w - 8, h);
        text->SetColor(GetColor(COLOR_TEXT));
        text->DrawString(visible, 4, baseline);
        delete text;
    }
    {
        // The caret is a two-pixel inverted bar, the selection an inverted band.
        const int leftWidth = ShownWidth(mLeftPos);
        int cursorX = ShownWidth(mCursorPos) - leftWidth;
        int otherX = cursorX + 2;
        if (HasSelection()) otherX = ShownWidth(mHilitePos) - leftWidth;
        // With no selection, the band is two pixels wide. Hiding the caret moves one end onto the
        // other and leaves an empty band.
        if (!mShowingCursor) cursorX += 2;
        // Both ends stay within the text area; width 100 gives 0..92, and the 4-pixel margin is
        // added when clipping.
        cursorX = std::clamp(cursorX, 0, std::max(0, w - 8));
        otherX = std::clamp(otherX, 0, std::max(0, w - 8));
        // The second pass redraws the same text in the hilite text colour, clipped to the band, so
        // it shows inverted there.
        Graphics* inverted = g->Create();
        inverted->SetFont(mFont);
        inverted->ClipRect(std::min(cursorX, otherX) + 4, textTop, std::abs(otherX - cursorX),
                           mFont->GetHeight());
        inverted->SetColor(GetColor(COLOR_HILITE));
        inverted->FillRect(0, 0, w, h);
        inverted->SetColor(GetColor(COLOR_HILITE_TEXT));
        inverted->DrawString(visible, 4, baseline);
        delete inverted;
    }
    g->SetColor(GetColor(COLOR_OUTLINE));
    g->DrawRect(0, 0, w - 1, h - 1);
}

void EditWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    // A narrower field can leave the cursor out of view.
    ScrollToCursor(false);
}

bool EditWidget::AcceptsFocus() { return true; }

void EditWidget::GotFocus() {
    Widget::GotFocus();
    if (mWidgetManager) UpdateCaretPos();
    mShowingCursor = true;
    mBlinkAcc = 0;
    MarkDirty();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    // Clearing the rectangle makes the next focus report it again, because UpdateCaretPos skips an
    // unchanged one.
    mCaretRect = Rect();  // another field may tell the system its own place meanwhile
    mShowingCursor = false;
    MarkDirty();
}

void EditWidget::UpdateCaretPos() {
    // At the field's place, kept 10 pixels inside the screen; the input method opens its
    // window below the rectangle, so the field's size keeps the window off the text.
    const Point at = GetScreenPosition();
    // For example, with a manager 800 wide, a field at x = 795 reports 790 and one at x = 3
    // reports 10.
    const Rect caret = mWidgetManager->MapToWindow(
        Rect(std::max(10, std::min(at.mX, mWidgetManager->mWidth - 10)),
             std::max(10, std::min(at.mY, mWidgetManager->mHeight - 10)), mWidth, mHeight));
    if (caret == mCaretRect) return;
    mCaretRect = caret;
    mWidgetManager->mApp->SetTextInputRect(caret);
}

void EditWidget::KeyChar(char c) {
    // Characters go in with key 0, so only the character branches of HandleKey apply.
    HandleKey(0, c);
    Widget::KeyChar(c);
}

void EditWidget::KeyDown(int key) {
    // Letters A..Y arrive as characters; Z is asked about and types nothing.
    if ((key < 0x41 || key > 0x59) && mEditListener->AcceptKey(mId, key)) HandleKey(key, 0);
    Widget::KeyDown(key);
}

void EditWidget::MouseEnter() { SelectAppCursor(CURSOR_TEXT); }

void EditWidget::MouseLeave() { SelectAppCursor(CURSOR_POINTER); }

void EditWidget::MouseDown(int x, int y, int button, int clickCount) {
    Widget::MouseDown(x, y, button, clickCount);
    mHilitePos = -1;
    mCursorPos = GetCharAt(x, y);
    // A double click selects the word under the click, and the release selects it again.
    if (clickCount > 1) {
        mHadDoubleClick = true;
        HiliteWord();
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseDrag(int x, int y) {
    Widget::MouseDrag(x, y);
    // A drag anchors the selection at the cursor the mouse-down set.
    if (mHilitePos == -1) mHilitePos = mCursorPos;
    mCursorPos = GetCharAt(x, y);
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseUp(int x, int y, int button, int clickCount) {
    Widget::MouseUp(x, y, button, clickCount);
    // A click without a drag leaves no selection.
    if (mHilitePos == mCursorPos) mHilitePos = -1;
    // After a double click, the word under the release point is selected, replacing whatever the
    // drag made.
    if (mHadDoubleClick) {
        mHilitePos = -1;
        mCursorPos = GetCharAt(x, y);
        mHadDoubleClick = false;
        HiliteWord();
    }
    MarkDirty();
}

}  // namespace Lumo
