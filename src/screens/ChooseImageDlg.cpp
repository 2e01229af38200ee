/*
 * Lists the current folder's subfolders and image files, lets the player walk up and down folders,
 * and hands back the full path of a chosen file. The constructor normalises the start folder and
 * builds the owned list, scrollbar and two buttons. Attach adds them to the manager and fills the
 * list, and detach removes them. mEntries is kept index for index with the list lines, so a
 * selected line maps back to the on-disk name that OpenSelected builds paths from. A double click
 * only sets the result to kOpen; acting on that is left to whoever reads the result.
 */
#include "screens/ChooseImageDlg.h"

#include "base/CommonUtils.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/Cp1251.h"
#include "widgets/DialogButton.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Lumo {

namespace {

namespace fs = std::filesystem;

// The order here is the order of the file groups in the list, and ImageGroup returns an index into
// this table.
const char* const kImageExtensions[] = {".jpg", ".tga", ".png", ".gif"};
constexpr int kListId = 0;
constexpr int kListHeight = 280;
constexpr int kScrollbarWidth = 15;
constexpr int kButtonWidth = 101;
const Color kFolderColour(255, 255, 255);
const Color kFileColour(0, 0, 0);
const Color kPathColour(250, 248, 158);

// The group of a file name by its extension (any letter case), or -1 for no image.
int ImageGroup(const std::string& name)
{
    // The extension is lowered before the compare, so "Photo.PNG" gives ".png" and group 2. A name
    // without an extension gives an empty extension and -1.
    const std::string extension = ToLowerCopy(fs::path(name).extension().string());
    for (int i = 0; i < 4; ++i)
        if (extension == kImageExtensions[i]) return i;
    return -1;
}

bool ByName(const std::string& a, const std::string& b)
{
    const std::string la = ToLowerCopy(a), lb = ToLowerCopy(b);
    // Names are ordered without regard to case, with a case-sensitive tie-break so that
    // equal-looking names still get a fixed order: "ABC" sorts before "abc", because capitals come
    // first in byte order.
    return la != lb ? la < lb : a < b;
}

// The label is a localized string id; the button images and label colours are the same for both
// buttons.
DialogButton* MakeButton(int id, int label, ButtonListener* listener)
{
    auto* button = new DialogButton(IMAGE_BUTTON_NORMAL, id, listener);
    button->mLabel = Localization::GetString(label);
    button->SetFont(FONT_BUTTON);
    button->SetColor(ButtonWidget::COLOR_LABEL, Color(0, 57, 20));
    button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(25, 85, 45));
    button->mButtonImage = IMAGE_BUTTON_NORMAL;
    button->mDownImage = IMAGE_BUTTON_DOWN;
    return button;
}

}  // namespace

ChooseImageDlg::ChooseImageDlg(const std::string& folder)
    : Dialog(IMAGE_SCORES_BACK, IMAGE_BUTTON_NORMAL, kDialogId, true, Localization::GetString(41), "", "",
             BUTTONS_NONE),
      mFolder(fs::path(folder).lexically_normal().string())
{
    // lexically_normal keeps the trailing separator of "/photos/", so it is dropped here. The size
    // check leaves the root "/" as it is.
    if (mFolder.size() > 1 && mFolder.back() == '/') mFolder.pop_back();
    mFileList = new ListWidget(kListId, FONT_FILE_LIST, this);
    const int listColours[6][3] = {{50, 74, 72},    {0, 0, 0},       {255, 252, 94},
                                   {255, 252, 94}, {96, 151, 146}, {255, 252, 94}};
    mFileList->SetColors(listColours, 6);
    // The list and the scrollbar point at each other, and this dialog's destructor frees both.
    mScrollbar = new ScrollbarWidget(kListId, mFileList);
    mFileList->mScrollbar = mScrollbar;
    mOpenButton = MakeButton(kOpen, 42, this);
    mCancelButton = MakeButton(kCancel, 5, this);
    SetColor(COLOR_HEADER, Color(255, 255, 255));
    SetColor(COLOR_LINES, Color(0, 0, 0));
    SetHeaderFont(FONT_DIALOGHEADER);
    SetLinesFont(FONT_DIALOGTEXT);
    SetButtonFont(FONT_BUTTON);
}

ChooseImageDlg::~ChooseImageDlg()
{
    delete mOpenButton;
    delete mCancelButton;
    delete mScrollbar;
    delete mFileList;
}

void ChooseImageDlg::OnAttached(WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    manager->AddWidget(mOpenButton);
    manager->AddWidget(mCancelButton);
    manager->AddWidget(mFileList);
    manager->AddWidget(mScrollbar);
    FillFileList();
}

void ChooseImageDlg::OnDetached(WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    manager->RemoveWidget(mOpenButton);
    manager->RemoveWidget(mCancelButton);
    manager->RemoveWidget(mScrollbar);
    manager->RemoveWidget(mFileList);
}

void ChooseImageDlg::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    // A missing button image leaves the buttons zero high instead of reading through null.
    const int buttonHeight = IMAGE_BUTTON_NORMAL ? IMAGE_BUTTON_NORMAL->mHeight : 0;
    mOpenButton->Resize(x + 379, y + 409, kButtonWidth, buttonHeight);
    mCancelButton->Resize(x + 481, y + 409, kButtonWidth, buttonHeight);
    mFileList->Resize(x + 64, y + 96, width - 137, kListHeight);
    // The scrollbar sits against the list's right edge at the same top and height.
    mScrollbar->PlaceScrollbar(mFileList->mX + mFileList->mWidth, mFileList->mY, kScrollbarWidth, kListHeight);
}

void ChooseImageDlg::FillFileList()
{
    mFileList->RemoveAll();
    mEntries.clear();
    // Only the root has no relative path, so every folder except "/" gets a ".." line first; for
    // example, "/home" has the relative path "home".
    if (fs::path(mFolder).has_relative_path()) mEntries.push_back({EntryKind::Up, ".."});
    std::vector<std::string> folders, files[4];
    std::error_code error;
    // An error ends the walk quietly. An unreadable folder leaves only the ".." line, and a failed
    // step stops the scan with whatever was already collected.
    for (fs::directory_iterator it(mFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        // kindError is not checked: an entry whose kind cannot be read fails both tests and is
        // skipped.
        if (it->is_directory(kindError)) folders.push_back(name);
        else if (const int group = ImageGroup(name); group >= 0 && it->is_regular_file(kindError))
            files[group].push_back(name);
    }
    std::sort(folders.begin(), folders.end(), ByName);
    for (const std::string& name : folders) mEntries.push_back({EntryKind::Folder, name});
    // Groups are appended in table order, so all .jpg files come before any .tga file, whatever
    // their names.
    for (std::vector<std::string>& group : files) {
        std::sort(group.begin(), group.end(), ByName);
        for (const std::string& name : group) mEntries.push_back({EntryKind::File, name});
    }
    for (const Entry& entry : mEntries) {
        // Only the shown text is converted for the list font; mEntries keeps the UTF-8 name.
        const std::string shown = plat::Utf8ToCp1251(entry.name);
        const bool file = entry.kind == EntryKind::File;
        // Lines are inserted in mEntries order, so line i always describes mEntries[i]. The case
        // change affects only the display.
        const int line = mFileList->InsertLine(file ? ToLowerCopy(shown) : UppercaseCopy(shown), false);
        mFileList->SetLineColor(line, file ? kFileColour : kFolderColour);
    }
    // The scroll range is the number of lines, ".." included.
    mScrollbar->SetMaxValue(mFileList->GetLineCount());
}

std::string ChooseImageDlg::Register()
{
    // Adding it again while it is up would close it first, and so delete it.
    if (gGameApp && gGameApp->FindDialog(kDialogId) != this) gGameApp->AddDialogWithId(kDialogId, this);
    return {};
}

std::optional<std::string> ChooseImageDlg::OpenSelected()
{
    const int index = mFileList->mSelectIdx;
    // No selection (-1), or an index past the entries, does nothing.
    if (index < 0 || index >= int(mEntries.size())) return std::nullopt;
    const Entry entry = mEntries[size_t(index)];
    const fs::path folder(mFolder);
    if (entry.kind == EntryKind::Up) {
        // The parent of "/photos" is "/", so going up from a top-level folder lands on the root,
        // which lists no "..".
        mFolder = folder.parent_path().string();
    } else {
        // A listed name is a single component; anything else never leaves the folder.
        const fs::path name(entry.name);
        if (entry.name.empty() || name.has_parent_path() || name == "." || name == "..") return std::nullopt;
        const std::string path = (folder / name).string();
        // A chosen file returns at once and leaves the folder, the selection and the list as they
        // are.
        if (entry.kind == EntryKind::File) return path;
        mFolder = path;
    }
    // After a folder change the selection is cleared, the list is refilled and scrolled to the
    // top, and the caller gets no path.
    mFileList->SetSelect(-1);
    FillFileList();
    mScrollbar->SetValue(0.0);
    return std::nullopt;
}

void ChooseImageDlg::OnListClicked(int, int index, int clickCount)
{
    mFileList->SetSelect(index);
    // A single click only selects; a double click also sets the result to kOpen.
    if (clickCount == 2) mResult = kOpen;
}

void ChooseImageDlg::Draw(Graphics* g)
{
    Dialog::Draw(g);
    Font* font = FONT_FILE_LIST;
    // Without the list font, neither the label nor the path is drawn.
    if (!font) return;
    g->SetFont(font);
    g->SetColor(kPathColour);
    const std::string label = "Path: ";
    // A "/" is added for display except at the root, which already ends in one, so "/photos" shows
    // as "/photos/".
    std::string path = plat::Utf8ToCp1251(mFolder == "/" ? mFolder : mFolder + "/");
    // The end of a long path stays in view.
    if (font->TextWidth(label + path) > mFileList->mWidth) {
        while (!path.empty() && font->TextWidth(label + "..." + path) > mFileList->mWidth) path.erase(0, 1);
        // Characters are dropped from the front until the label, the ellipsis and the rest fit the
        // list's width. If even the bare ellipsis does not fit, the label is followed by "..."
        // alone.
        path = "..." + path;
    }
    g->DrawString(label + path, 64, 86);
}

}  // namespace Lumo
