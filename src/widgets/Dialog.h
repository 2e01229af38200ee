// The message box: a box with a header, word-wrapped lines and a footer, and up to two
// buttons along its bottom edge. The buttons are the dialog's siblings in the manager; their
// releases become the dialog's result and reach its dialog listener with the dialog id.
#pragma once
#include <string>

#include "widgets/ButtonListener.h"
#include "widgets/Insets.h"
#include "widgets/Widget.h"

namespace Lumo {

class DialogButton;
class DialogListener;
class Font;
class WidgetAppLink;

// Labels of the two-button modes, in Windows-1251; the application may replace them.
extern std::string gDialogYesLabel;
extern std::string gDialogNoLabel;
extern std::string gDialogOkLabel;
extern std::string gDialogCancelLabel;

// The colours every new dialog starts with (header, lines, footer, button label, button label
// over, box fill, box outline).
extern int gDialogColors[7][3];

class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int NoResult = 0x7FFFFFFF;
    static constexpr int IdYes = 1000;
    static constexpr int IdNo = 1001;

    enum ButtonMode {
        BUTTONS_NONE = 0,
        BUTTONS_YES_NO = 1,
        BUTTONS_OK_CANCEL = 2,
        BUTTONS_FOOTER = 3,
    };

    enum Colour {
        COLOR_HEADER = 0,
        COLOR_LINES = 1,
        COLOR_FOOTER = 2,
        COLOR_BUTTON_TEXT = 3,
        COLOR_BUTTON_TEXT_HILITE = 4,
        COLOR_BKG = 5,
        COLOR_OUTLINE = 6,
    };

    WidgetAppLink* mApp;  // the application at construction
    DialogListener* mDialogListener;
    Image* mComponentImage;
    DialogButton* mYesButton = nullptr;  // owned
    DialogButton* mNoButton = nullptr;   // owned
    std::string mDialogHeader;
    std::string mDialogFooter;
    std::string mDialogLines;
    int mButtonMode;
    Font* mHeaderFont = nullptr;  // owned
    Font* mLinesFont = nullptr;   // owned
    int mTextAlign = 0;
    int mLineSpacingOffset = 0;
    int mButtonHeight;
    Insets mBackgroundInsets;
    Insets mContentInsets{24, 24, 24, 24};
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragMouseX = 0;
    int mDragMouseY = 0;
    int mId;
    bool mIsModal;
    int mResult = NoResult;
    int mButtonHorzSpacing = 8;
    int mButtonSidePadding = 0;

    Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal,
           const std::string& header, const std::string& lines, const std::string& footer,
           int buttonMode);
    ~Dialog() override;

    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void OnDepthChanged() override;
    void SetColor(int index, const Color& color) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal();
    // Runs the application's loop until a button answers, the dialog leaves its manager or
    // the application shuts down; returns the result (NoResult without an answer).
    virtual int WaitForResult(bool autoClose);

    using ButtonListener::OnButtonPressed;
    void OnButtonPressed(int id) override;
    void OnButtonReleased(int id) override;

private:
    void EnsureFonts();
};

}  // namespace Lumo
