// Dialogs by id: the open dialogs in a table keyed by their id, so any part of the game can
// show, find and close one, and their buttons arrive as the application's own buttons.
#include "shell/LumoAppBase.h"

#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

// Only builds the dialog; it is neither placed, registered nor shown until AddDialogWithId takes
// it.
Dialog* LumoAppBase::CreateDialogById(int id, bool modal, const std::string& header, const std::string& lines,
                                      const std::string& footer, int buttonMode)
{
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* LumoAppBase::ShowDialog(int id, bool modal, const std::string& header, const std::string& lines,
                                const std::string& footer, int buttonMode)
{
    // Closing first makes a second ShowDialog with the same id replace the open dialog rather than
    // stack a second one on it.
    CloseDialogById(id);
    Dialog* dialog = CreateDialogById(id, modal, header, lines, footer, buttonMode);
    AddDialogWithId(id, dialog);
    return dialog;
}

Dialog* LumoAppBase::FindDialog(int id)
{
    const auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second;
}

void LumoAppBase::AddDialogObject(Dialog* dialog) { AddDialogWithId(dialog->mId, dialog); }

void LumoAppBase::AddDialogWithId(int id, Dialog* dialog)
{
    CloseDialogById(id);
    // A zero width marks a dialog not yet placed. For example, a logical screen of 800 by 600
    // gives a width of 400, x of 200 and y of 120, and the height comes from the dialog's
    // preferred height at that width.
    if (dialog->mWidth == 0) {
        // Placed on the logical screen the widgets are drawn on: in full screen mWidth and
        // mHeight are the desktop's, and a dialog placed in them would leave the screen.
        const int width = mLogicalWidth / 2;
        dialog->Resize((mLogicalWidth - width) / 2, mLogicalHeight / 5, width,
                       dialog->GetPreferredHeight(width));
    }
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    // Only modal dialogs go on the modal stack and reach DialogAddedHook; the hook runs after the
    // push.
    if (dialog->IsModal()) {
        mWidgetManager->PushModalWidget(dialog);
        DialogAddedHook(dialog);
    }
}

void LumoAppBase::CloseDialogObject(Dialog* dialog) { CloseDialogById(dialog->mId); }

bool LumoAppBase::CloseDialogById(int id) { return RemoveDialogById(id, true, true); }

// Deleting implies taking the dialog out of the widget tree. The delete itself waits until the
// loop step that gave it up has returned.
bool LumoAppBase::RemoveDialogById(int id, bool removeFromTree, bool deleteDialog)
{
    const auto it = mDialogMap.find(id);
    if (it == mDialogMap.end())
        return false;
    Dialog* dialog = it->second;
    // A dialog closed without an answer leaves its result at 0 for anyone waiting on it.
    if (dialog->mResult == -1)
        dialog->mResult = 0;
    mDialogList.remove(dialog);
    mDialogMap.erase(it);
    if (removeFromTree || deleteDialog)
        mWidgetManager->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        // The hook runs before the modal pop, the reverse of the order in AddDialogWithId.
        DialogRemovedHook(dialog);
        mWidgetManager->PopModalWidget(dialog);
    }
    if (deleteDialog)
        DeferWidgetDelete(dialog);
    return true;
}

int LumoAppBase::DialogCounter() { return static_cast<int>(mDialogMap.size()); }

void LumoAppBase::OnDialogButtonPressed(int dialogId, int buttonId)
{
    // Yes becomes button id dialogId + 2000 and No becomes dialogId + 3000, so dialog 14's Yes is
    // 2014; other buttons are dropped.
    if (buttonId == Dialog::IdYes)
        OnButtonPressed(dialogId + 2000);
    else if (buttonId == Dialog::IdNo)
        OnButtonPressed(dialogId + 3000);
}

void LumoAppBase::OnDialogButtonReleased(int dialogId, int buttonId)
{
    if (buttonId == Dialog::IdYes)
        OnButtonReleased(dialogId + 2000);
    else if (buttonId == Dialog::IdNo)
        OnButtonReleased(dialogId + 3000);
}

int LumoAppBase::AskExitConfirmation(const std::string& header, const std::string& text)
{
    constexpr int kExitDialogId = 14;
    Dialog* dialog = ShowDialog(kExitDialogId, true, header, text, "", Dialog::BUTTONS_YES_NO);
    // The largest int priority puts the exit question above every other dialog.
    dialog->mPriority = 0x7FFFFFFF;
    return dialog->WaitForResult(true);
}

void LumoAppBase::RemoveAllDialogs()
{
    // Unlike CloseDialogById, each dialog here is deleted at once, with no hook call and no modal
    // pop.
    for (Dialog* dialog : mDialogList) {
        mWidgetManager->RemoveWidget(dialog);
        delete dialog;
    }
    mDialogList.clear();
    mDialogMap.clear();
}

}  // namespace Lumo
