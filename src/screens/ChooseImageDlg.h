// The modal picker of the picture box: the folders of the current folder and its image files,
// with ".." to go up. Folders are shown in capitals and files in small letters, but every
// line keeps the name it has on disk, which is what paths are built from.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "widgets/Dialog.h"
#include "widgets/ListListener.h"

namespace Lumo {

class ListWidget;
class ScrollbarWidget;

class ChooseImageDlg : public Dialog, public ListListener {
public:
    static constexpr int kDialogId = 20;
    static constexpr int kOpen = 1000;
    static constexpr int kCancel = 1001;

    enum class EntryKind { Up, Folder, File };
    struct Entry {
        EntryKind kind;
        std::string name;  // on disk (UTF-8)
    };

    // Starts in the folder the caller gives: there is no system drive whose root it could
    // start at, the file system having a single root. For the same reason the list has no
    // drive lines; ".." leads up to "/".
    explicit ChooseImageDlg(const std::string& folder);
    ~ChooseImageDlg() override;

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void OnListClicked(int id, int index, int clickCount) override;

    // The lines again from the current folder: "..", the folders, then the image files by
    // extension (.jpg, .tga, .png, .gif), each group by name.
    void FillFileList();
    // Puts the chooser up under its own id, unless it is up there already; an empty text.
    std::string Register();
    // Acts on the selected line: a folder or ".." becomes the current folder (the list is
    // filled again) and nothing is returned; a file gives its path inside the current folder.
    std::optional<std::string> OpenSelected();

    ListWidget* mFileList;            // owned
    ScrollbarWidget* mScrollbar;      // owned
    DialogButton* mOpenButton;        // owned
    DialogButton* mCancelButton;      // owned
    std::string mFolder;              // absolute, without a trailing separator (but "/")
    std::vector<Entry> mEntries;      // one per list line
};

}  // namespace Lumo
