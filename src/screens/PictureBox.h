// The player's own photo: shown in its frame (or "No picture"), and an editor that shows a
// chosen image under the frame to be dragged, zoomed, mirrored, flipped and turned, and saves
// the framed part as the player's JPEG in the user-data folder. No screen of the game opens it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "graphics/Point.h"
#include "resources/ImageLib.h"
#include "screens/AnimatedWidget.h"

namespace Lumo {

class ChooseImageDlg;
class MemoryImage;

class PictureBox : public AnimatedWidget {
public:
    // The editor's toolbar along the bottom of the game area: eight buttons, then Save.
    // Presses count as the toolbar's in its own 72 pixels at the bottom of the 720-high area
    // (below y 648), not from a fixed y 528, which fits only a 600-high screen: here that
    // would turn presses on the picture, meant to drag it, into toolbar actions.
    enum ToolbarButton { kZoomIn, kZoomOut, kMirror, kFlip, kTurnRight, kTurnLeft, kChoose, kDelete, kSave };
    static constexpr int kToolbarHeight = 72;
    static constexpr int kToolbarButtonWidth = 88;
    static constexpr int kPhotoDialog = 30;

    // `frame` may be null; `chooserFolder` is where the file chooser starts.
    PictureBox(Image* frame, const std::string& chooserFolder);
    ~PictureBox() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetVisible(bool visible) override;
    void SetDisabled(bool disabled) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    // Loads an image file as the picture. `framed` shows it in the frame; otherwise the
    // editor opens on it, fitted over the frame. A file that can't be read leaves the
    // picture as it was; with `reportErrors` the player is told, else, unless `keepLayout`,
    // the box goes back to its resting layout without a picture.
    bool LoadPicture(const std::string& path, bool framed, bool reportErrors, bool keepLayout);
    // The player's saved photo in the frame, or no picture.
    void ShowSavedPhoto();
    // The smallest zoom (not below the current one) at which the picture covers the frame,
    // and the picture centred.
    void FramePosition();
    // No picture, the resting layout.
    void ScaleHelper();
    // Opens the file chooser (dialog 20); its answer is taken up by Update.
    void ChooseFile();
    // The toolbar's actions.
    void Press(ToolbarButton button);
    // Writes the framed part of the picture as the player's photo; false (and the player
    // told) when it can't be written.
    bool SavePhoto();
    void DeletePhoto();

    // The player's photo file in the user-data folder; empty for a name that can't be one.
    static std::string PhotoPath();
    static Point FrameCorner();

    Image* mFrameImage;
    ImageLib::Image mPicture;
    bool mHasPicture = false;
    int mPicX = 0;
    int mPicY = 0;
    float mZoom = 1.0f;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    bool mDragBlocked = false;
    bool mEditMode = false;
    std::vector<Widget*> mPanel;     // widgets hidden while the editor is open; not owned
    ChooseImageDlg* mChooser = nullptr;  // the open chooser; the application owns it
    std::string mChooserFolder;      // kept from the chooser as the player moves through it
    std::string mFileName;           // the image last loaded from the chooser (full path)
    bool mReloadPending = false;     // after a load error, until the error box is answered

private:
    void TakeChooserAnswer();
    void CentrePicture();
    void Zoom(float step);
    void EnterEditLayout();
    void RestingLayout();
    void ReportError(const std::string& text);
    // The stretched copy Draw shows, made again after each change of the picture.
    std::unique_ptr<MemoryImage> mShown;
    bool mShownStale = true;
};

}  // namespace Lumo
