/*
 * Runs the player-management links beside the player list: choose, rename, remove, add and cancel.
 * The constructor creates the five links through a table of member pointers. Attach places them in
 * rows and adds them; detach closes any open name entry, removes the links and hands them to
 * deferred deletion. The list belongs to the choose box and is only read and edited here. Opening
 * a name entry disables the links and the list until EntryClosed runs.
 */
#include "screens/ChoosePlayerOptionsBox.h"

#include "base/CommonUtils.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/PlayerProfile.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/DebugLog.h"
#include "screens/AddPlayerBox.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/WelcomePlayerBox.h"
#include "widgets/Dialog.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

#include <cstdint>

namespace Lumo {

namespace {

// Ties each link member to its label string id and its row.
struct LinkRow {
    MenuLink* ChoosePlayerOptionsBox::*mLink;
    int mTextId;
    int mRow;  // from the top, 1 to 5
};

// By link id - 1.
constexpr LinkRow kLinkRows[5] = {
    {&ChoosePlayerOptionsBox::mOkLink, 1, 1},       // OK
    {&ChoosePlayerOptionsBox::mAddLink, 46, 3},     // Add Player
    {&ChoosePlayerOptionsBox::mRemoveLink, 45, 4},  // Remove
    {&ChoosePlayerOptionsBox::mRenameLink, 44, 2},  // Rename
    {&ChoosePlayerOptionsBox::mCancelLink, 5, 5},   // Cancel
};

// Links are created from Cancel back to OK. They are attached in the order OK, Rename, Add,
// Remove, Cancel, which is their row order from top to bottom.
constexpr int kCreateOrder[5] = {5, 4, 3, 2, 1};
constexpr int kAttachOrder[5] = {1, 4, 2, 3, 5};

constexpr int kWarningHeader = 91;
constexpr int kDeleteQuestion = 178;
constexpr int kListFull = 179;

}  // namespace

ChoosePlayerOptionsBox::ChoosePlayerOptionsBox(WelcomePlayerBox* owner, ListWidget* list)
    : mImage(IMAGE_MENU_BOX_BACK), mOwner(owner), mList(list)
{
    plat::DebugOutput(FormatString("ChoosePlayerOptionsBox [%X]\n", unsigned(reinterpret_cast<uintptr_t>(this))));
    // Each id indexes the table at id - 1; for example, id 4 creates mRenameLink with text 44.
    for (int id : kCreateOrder) this->*kLinkRows[id - 1].mLink = new MenuLink(id, this, kLinkRows[id - 1].mTextId);
}

// The links of a box never attached were never handed to the deferred deletion.
ChoosePlayerOptionsBox::~ChoosePlayerOptionsBox()
{
    // Links already handed off on detach are null here, and deleting null does nothing.
    for (MenuLink* link : Links()) delete link;
    // Clears the owner's pointer so the owner no longer reaches this box.
    if (mOwner) mOwner->mOptionsBox = nullptr;
}

std::array<MenuLink*, 5> ChoosePlayerOptionsBox::Links() const
{
    return {mOkLink, mAddLink, mRemoveLink, mRenameLink, mCancelLink};
}

void ChoosePlayerOptionsBox::OnAttached(WidgetManager* manager)
{
    Widget::OnAttached(manager);
    for (int id : kAttachOrder) {
        MenuLink* link = this->*kLinkRows[id - 1].mLink;
        // Each attach places, shows and enables every link afresh.
        PlaceInRow(link, *this, kLinkRows[id - 1].mRow);
        link->mDoFinger = true;
        link->SetVisible(true);
        link->SetDisabled(false);
        manager->AddWidget(link);
    }
}

void ChoosePlayerOptionsBox::OnDetached(WidgetManager* manager)
{
    Widget::OnDetached(manager);
    // Any open name entry is closed before the links are removed.
    if (mAddPlayerBox) mAddPlayerBox->Close();
    for (const LinkRow& row : kLinkRows) {
        MenuLink*& link = this->*row.mLink;
        if (!link) continue;
        manager->RemoveWidget(link);
        // Nulling the member after the handoff keeps the destructor from deleting the link a
        // second time.
        if (gGameApp) gGameApp->DeferWidgetDelete(link);
        link = nullptr;
    }
}

void ChoosePlayerOptionsBox::Update()
{
    Widget::Update();
    // A visible box marks itself dirty on every update, so it is redrawn each frame.
    if (mVisible) MarkDirty();
}

void ChoosePlayerOptionsBox::Draw(Graphics* g)
{
    if (mVisible) g->DrawImage(mImage, 0, 0);
}

void ChoosePlayerOptionsBox::MouseMove(int, int) { MarkMenuDirty(); }
void ChoosePlayerOptionsBox::MouseDrag(int, int) { MarkMenuDirty(); }

void ChoosePlayerOptionsBox::Close() { CloseMenuWidget(this); }

void ChoosePlayerOptionsBox::EntryClosed()
{
    // The entry is forgotten before the links are enabled, so a later detach does not close it
    // again.
    mAddPlayerBox = nullptr;
    SetLinksAndListDisabled(false);
}

int ChoosePlayerOptionsBox::Selected() const
{
    const int line = mList->mSelectIdx;
    // An index past the lines counts as no selection.
    return line >= 0 && line < int(mList->mLines.size()) ? line : -1;
}

void ChoosePlayerOptionsBox::SetLinksAndListDisabled(bool disabled)
{
    // Links that are already null after detach are skipped.
    for (MenuLink* link : Links())
        if (link) link->SetDisabled(disabled);
    mList->SetDisabled(disabled);
}

void ChoosePlayerOptionsBox::OnButtonReleased(int id)
{
    // Every link plays the click sound, including ids not handled below.
    gGameApp->PlaySoundPanned(DLG_BTN_SND, 0.0f, 1.0f, false);
    switch (id) {
    case kCancel:
        if (mOwner) mOwner->ClosePlayerBoxes();
        break;
    case kRename:
        // Rename with nothing selected does nothing.
        if (Selected() >= 0) OpenNameEntry(mList->mLines[Selected()]);
        break;
    case kRemove: RemoveSelected(); break;
    case kAdd: AddPlayer(); break;
    case kOk: ChooseSelected(); break;
    default: break;
    }
}

void ChoosePlayerOptionsBox::OpenNameEntry(const std::string& name)
{
    SetLinksAndListDisabled(true);
    // Passing null rather than an empty text makes the entry an add; no menu is passed, so this is
    // never the first-run entry.
    mAddPlayerBox = new AddPlayerBox(this, nullptr, name.empty() ? nullptr : name.c_str(), false);
    Image* image = mAddPlayerBox->mImage;
    // The entry is placed at a fixed spot and sized to its image, or zero if the image is missing.
    mAddPlayerBox->Resize(240, 220, image ? image->GetWidth() : 0, image ? image->GetHeight() : 0);
    mWidgetManager->AddWidget(mAddPlayerBox);
}

void ChoosePlayerOptionsBox::ChooseSelected()
{
    PlayerProfile& profile = *gGameApp->mProfile;
    if (Selected() >= 0) {
        const std::string name = mList->mLines[Selected()];
        // When the profile fails to load, the current player name is not set and the
        // corrupt-profile message is shown; the boxes close either way.
        if (profile.Load(name)) {
            gGameApp->SetCurrentPlayerName(name);
            // The game comes back with the chosen player, even if nothing is saved before it ends.
            profile.WriteLastPlayerMarker();
        } else {
            ShowCorruptProfileMessage();
        }
    }
    if (mOwner) mOwner->ClosePlayerBoxes();
}

void ChoosePlayerOptionsBox::RemoveSelected()
{
    const int line = Selected();
    if (line < 0) return;
    MarkDirty();
    // Only an explicit OK deletes: no answer (the dialog replaced, the game closing) keeps
    // the player.
    if (AskAndWait(kWarningHeader, kDeleteQuestion, "", Dialog::BUTTONS_OK_CANCEL) != Dialog::IdYes) return;

    PlayerProfile& profile = *gGameApp->mProfile;
    const std::string name = mList->mLines[line];
    // This is checked before the removal, because it decides which player becomes current
    // afterwards.
    const bool wasCurrent = SameProfileName(name, profile.mName);
    PlayerProfile::Remove(name);
    // The file and the list line are removed together, so the list keeps matching the saved
    // profiles.
    mList->RemoveLine(line);

    // With no players left, no profile is selected and the welcome box is shown and enabled again.
    if (mList->GetLineCount() == 0) {
        profile.Select("");
        // The owner is kept in a local so that the calls after ClosePlayerBoxes do not read this
        // box's members.
        WelcomePlayerBox* owner = mOwner;
        if (!owner) return;
        owner->ClosePlayerBoxes();
        owner->SetVisible(true);
        owner->SetDisabled(false);
        return;
    }
    if (wasCurrent) {
        // The first remaining player takes over, read from that player's own file; saving
        // moves the last-player marker to it.
        const std::string first = mList->mLines[0];
        // If the first player's file cannot be read, that name is selected without saving.
        if (profile.Load(first))
            profile.Save();
        else
            profile.Select(first);
    } else {
        // The removed player's marker went with the file: the current player is the last.
        profile.WriteLastPlayerMarker();
    }
    const int current = [&] {
        for (int i = 0; i < mList->GetLineCount(); ++i)
            if (SameProfileName(mList->mLines[i], profile.mName)) return i;
        return 0;
    }();
    mList->SetSelect(current);
}

void ChoosePlayerOptionsBox::AddPlayer()
{
    // At kMaxProfiles names, a warning is shown instead of opening the entry.
    if (mList->GetLineCount() >= kMaxProfiles) {
        AskAndWait(kWarningHeader, kListFull, "OK", Dialog::BUTTONS_FOOTER);
        return;
    }
    OpenNameEntry("");
}

}  // namespace Lumo
