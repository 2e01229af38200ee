/*
 * Runs the player-name entry box in three modes: naming the first player on first run, renaming
 * the player named by the initial name, or adding a new player. The box creates and owns an edit
 * field and two buttons. It adds them to the widget manager when it is attached and removes them
 * when it is detached. The Ok button and Enter in the field both go through AcceptName, which
 * checks the name and then dispatches by mode. Close notifies the owning options box and the menu
 * once, and ClosePlayerBoxes also closes the welcome box.
 */
#include "screens/AddPlayerBox.h"

#include "base/CommonUtils.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/DebugLog.h"
#include "screens/ChoosePlayerOptionsBox.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/WelcomePlayerBox.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

#include <cstdint>
#include <cstring>

namespace Lumo {

namespace {

// Five RGB entries handed to the edit field's SetColors.
constexpr int kEditColours[5][3] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
// One byte of the profile name size is left out of the character limit.
constexpr int kMaxNameChars = kProfileNameSize - 1;

// Punctuation and the blank that no name holds; '!' and '\'' are allowed.
constexpr std::string_view kRefused = " \"#$%&()*+,-./:;<=>?@[\\]^_`{|}~\x95";

// Returns a new button owned by the caller; the box deletes both of its buttons in its destructor.
DialogButton* MakeButton(int id, ButtonListener* listener)
{
    auto* button = new DialogButton(IMAGE_BUTTON_NORMAL, id, listener);
    button->mButtonImage = IMAGE_BUTTON_NORMAL;
    button->SetFont(FONT_BUTTON);
    button->SetColor(ButtonWidget::COLOR_LABEL, Color(255, 255, 255));
    button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(255, 0, 0));
    return button;
}

// A null font measures as 0 wide, so the text is placed starting at the centre.
int TextWidth(Font* font, const std::string& text) { return font ? font->TextWidth(text) : 0; }

// The list's line of that player, in any letter case; -1 when none.
int FindPlayerLine(ListWidget* list, const std::string& name)
{
    for (int i = 0; i < list->GetLineCount(); ++i)
        if (SameProfileName(list->mLines[i], name)) return i;
    return -1;
}

}  // namespace

AddPlayerBox::AddPlayerBox(ChoosePlayerOptionsBox* owner, Menu* menu, const char* initialName, bool firstRun)
    : mImage(IMAGE_NO_BUTTONS_DLG),
      mOwner(owner),
      mEdit(new EditWidget(kEditId, this)),
      mOkButton(MakeButton(kOkId, this)),
      mCancelButton(MakeButton(kSecondId, this)),
      mFirstRun(firstRun),
      mMenu(menu)
{
    // Logs the box's address in hex.
    plat::DebugOutput(FormatString("AddPlayerBox [%X]\n", unsigned(reinterpret_cast<uintptr_t>(this))));
    // The copy is limited to the edit field's maximum characters.
    if (initialName) std::strncpy(mInitialName, initialName, kMaxNameChars);
}

AddPlayerBox::~AddPlayerBox()
{
    delete mEdit;
    delete mOkButton;
    delete mCancelButton;
}

void AddPlayerBox::OnAttached(WidgetManager* manager)
{
    Widget::OnAttached(manager);
    // Button size comes from the button image and is 0 when that image is null.
    const int buttonWidth = IMAGE_BUTTON_NORMAL ? IMAGE_BUTTON_NORMAL->GetWidth() : 0;
    const int buttonHeight = IMAGE_BUTTON_NORMAL ? IMAGE_BUTTON_NORMAL->GetHeight() : 0;
    // The buttons sit side by side: with buttonWidth 100, Ok is at mX+51 and Cancel at mX+151,
    // both at mY+196.
    mOkButton->Resize(mX + 51, mY + 196, buttonWidth, buttonHeight);
    mOkButton->mLabel = "Ok";
    manager->AddWidget(mOkButton);
    mCancelButton->Resize(mX + 51 + buttonWidth, mY + 196, buttonWidth, buttonHeight);
    // On first run Cancel is Quit, because the box's Cancel also shuts the application down.
    mCancelButton->mLabel = Localization::GetString(mFirstRun ? 4 : 5);  // "Quit" / "Cancel"
    manager->AddWidget(mCancelButton);

    mEdit->SetFont(FONT_EDITOR);
    mEdit->SetColors(kEditColours, 5);
    mEdit->mMaxChars = kMaxNameChars;
    if (mInitialName[0]) {
        mEdit->SetText(mInitialName, true);
        if (mFirstRun) {
            // The whole default name selected, so typing replaces it.
            mEdit->mCursorPos = int(std::strlen(mInitialName));
            mEdit->mHilitePos = 0;
        }
    }
    // The field is 90 narrower than the box and centred: with mWidth 400 it is 310 wide at mX+45.
    // It sits lower on first run to leave room for the extra prompt line drawn there.
    mEdit->Resize(mX + mWidth / 2 - (mWidth - 90) / 2, mY + (mFirstRun ? 132 : 107), mWidth - 90, 25);
    manager->AddWidget(mEdit);
    // Focus goes to the field so typing goes straight into the name.
    manager->SetFocus(mEdit);
}

void AddPlayerBox::OnDetached(WidgetManager* manager)
{
    Widget::OnDetached(manager);
    // The child widgets are removed from the manager but not deleted; the destructor deletes them.
    manager->RemoveWidget(mOkButton);
    manager->RemoveWidget(mCancelButton);
    manager->RemoveWidget(mEdit);
}

void AddPlayerBox::Draw(Graphics* g)
{
    g->DrawImage(mImage, 0, 0);
    constexpr int kHeadingY = 59;
    const std::string heading = Localization::GetString(mFirstRun ? 2 : 3);  // "Welcome on board!" / "Enter your name:"
    g->SetFont(FONT_DIALOGHEADER);
    g->SetColor(gColorWhite);
    g->DrawString(heading, mWidth / 2 - TextWidth(FONT_DIALOGHEADER, heading) / 2, kHeadingY);
    if (!mFirstRun) return;
    const std::string prompt = Localization::GetString(0);  // "Please enter your name:"
    const int lineHeight = FONT_DIALOGTEXT ? FONT_DIALOGTEXT->GetHeight() : 0;
    g->SetFont(FONT_DIALOGTEXT);
    // The prompt sits one and a half lines below the heading: with a line height of 20 it is drawn
    // at y 89.
    g->DrawString(prompt, mWidth / 2 - TextWidth(FONT_DIALOGTEXT, prompt) / 2, kHeadingY + int(1.5 * lineHeight));
}

void AddPlayerBox::MouseMove(int, int) { MarkMenuDirty(); }
void AddPlayerBox::MouseDrag(int, int) { MarkMenuDirty(); }
void AddPlayerBox::OnButtonMouseMove(int, int, int) { MarkMenuDirty(); }

// Characters in kRefused are rejected as typed: '-' is refused, while 'a' and '!' are accepted.
bool AddPlayerBox::AcceptChar(int, char c) { return kRefused.find(c) == std::string_view::npos; }

void AddPlayerBox::OnTextEntered(int, const std::string&) { AcceptName(); }

void AddPlayerBox::OnButtonReleased(int id)
{
    if (id == kOkId) {
        AcceptName();
    } else if (id == kSecondId) {
        mEdit->SetText("", true);
        // The mode is read before Close, and on first run the application is shut down after the
        // box has closed.
        const bool firstRun = mFirstRun;
        Close();
        if (firstRun && gGameApp) gGameApp->Shutdown();
    }
}

void AddPlayerBox::Close()
{
    // The guard makes Close run once: the owner is notified once, and the menu's pointer is
    // cleared only if it still points at this box.
    if (mClosed) return;
    mClosed = true;
    if (mOwner) mOwner->EntryClosed();
    if (mMenu && mMenu->mAddPlayerBox == this) mMenu->mAddPlayerBox = nullptr;
    CloseMenuWidget(this);
}

void AddPlayerBox::AcceptName()
{
    const std::string name = mEdit->mString;
    // Nothing to accept, or nothing a file could be named after: the entry stays open.
    if (!IsValidProfileName(name)) return;
    // A box with an initial name that is not on first run renames that player; with no initial
    // name it adds a new player.
    if (mFirstRun)
        AcceptFirstName(name);
    else if (mInitialName[0])
        AcceptRename(name);
    else
        AcceptNewPlayer(name);
}

void AddPlayerBox::AcceptFirstName(const std::string& name)
{
    PlayerProfile& profile = *gGameApp->mProfile;
    profile.SetName(name);
    // The menu box and welcome box are shown and enabled before the profile is selected and focus
    // returns to the menu.
    for (Widget* box : {static_cast<Widget*>(mMenu->mMenuBox), static_cast<Widget*>(mMenu->mWelcomeBox)}) {
        box->SetVisible(true);
        box->SetDisabled(false);
    }
    profile.mShowHelp = true;
    profile.Select(name);
    Close();
    mMenu->RegainFocus();
}

void AddPlayerBox::AcceptRename(const std::string& name)
{
    ListWidget* list = mOwner->mList;
    const std::string oldName = mInitialName;
    const int taken = FindPlayerLine(list, name);
    // Another player's name, in any letter case, is taken; the same player's in another
    // case is a rename.
    if (name != oldName && (taken < 0 || SameProfileName(name, oldName))) {
        PlayerProfile& profile = *gGameApp->mProfile;
        // The current player's record is this player's data; another player's stays in
        // that player's file.
        const bool renamed = SameProfileName(oldName, profile.mName) ? profile.Rename(oldName, name)
                                                                     : PlayerProfile::RenameStored(oldName, name);
        // The list line changes only when the rename succeeded.
        if (renamed) list->SetLineText(list->GetLineIdx(oldName), name);
    }
    mEdit->SetText("", true);
    ClosePlayerBoxes();
}

void AddPlayerBox::AcceptNewPlayer(const std::string& name)
{
    ListWidget* list = mOwner->mList;
    if (FindPlayerLine(list, name) >= 0) {
        // Waited for, so its button closes it; the entry stays open with the name as typed.
        AskAndWait(39, 177, Localization::GetString(1), Dialog::BUTTONS_FOOTER);  // "Error", "... already exists."
        return;
    }
    // The list, the profile's selection and the application's current name all get the new player
    // before the boxes close.
    list->InsertLine(name, false);
    PlayerProfile& profile = *gGameApp->mProfile;
    profile.mShowHelp = true;
    profile.Select(name);
    gGameApp->SetCurrentPlayerName(name);
    mEdit->SetText("", true);
    ClosePlayerBoxes();
}

// The entry closes first, then both player boxes.
void AddPlayerBox::ClosePlayerBoxes()
{
    // The welcome box is looked up through the owner before Close.
    WelcomePlayerBox* welcome = mOwner ? mOwner->mOwner : nullptr;
    Close();
    if (welcome) welcome->ClosePlayerBoxes();
}

}  // namespace Lumo
