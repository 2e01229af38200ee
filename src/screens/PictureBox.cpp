#include "screens/PictureBox.h"

#include "base/CommonUtils.h"
#include "base/ReplaceFile.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/Cp1251.h"
#include "platform/DebugLog.h"
#include "screens/ChooseImageDlg.h"
#include "screens/Menu.h"
#include "shell/ErrorLog.h"
#include "widgets/Dialog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Lumo {

namespace {

namespace fs = std::filesystem;

constexpr int kRestingX = 550;
constexpr int kRestingY = 326;
constexpr int kSavedHeight = 153;  // the frame's inner height that the photo keeps
const Color kHintColour(255, 255, 255);

// Dialog 30's header, OK button and the load error.
constexpr int kErrorHeader = 39;
constexpr int kOkLabel = 1;
constexpr int kLoadError = 146;

// The area the editor covers, and in whose middle the frame stands: the logical screen,
// not the window's 16:9 area. Everything is drawn on the logical screen and shown scaled in
// the window, so centring by the window's size in desktop pixels would put the frame (and
// the picture and toolbar) off the middle, or off the screen, of what the player sees.
constexpr int kAreaWidth = gGameWidth;
constexpr int kAreaHeight = gGameHeight;

std::string SaveErrorText()
{
    return plat::Utf8ToCp1251(gLanguageCode == 3 ? "Не удалось сохранить фотографию."
                                                            : "The picture could not be saved.");
}

// The menu under the box draws again around the moving pointer.
void MarkMenuDirty()
{
    if (gGameApp && gGameApp->mMenu) gGameApp->mMenu->MarkDirty();
}

// The zoom at which a w by h picture covers the frame, when `zoom` falls short.
float CoverZoom(int w, int h, float zoom)
{
    float zx = zoom, zy = zoom;
    if (float(w) * zoom < float(kPhotoFrameWidth)) zx = float(kPhotoFrameWidth + 1) / float(w);
    if (float(h) * zoom < float(kPhotoFrameHeight)) zy = float(kPhotoFrameHeight + 1) / float(h);
    return zx == zoom && zy == zoom ? zoom : std::max(zx, zy);
}

void Mirror(ImageLib::Image& picture)
{
    for (int y = 0; y < picture.mHeight; ++y) {
        auto row = picture.mBits.begin() + ptrdiff_t(y) * picture.mWidth;
        std::reverse(row, row + picture.mWidth);
    }
}

void Flip(ImageLib::Image& picture)
{
    for (int top = 0, bottom = picture.mHeight - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(picture.mBits.begin() + ptrdiff_t(top) * picture.mWidth,
                         picture.mBits.begin() + ptrdiff_t(top + 1) * picture.mWidth,
                         picture.mBits.begin() + ptrdiff_t(bottom) * picture.mWidth);
}

// A quarter turn, clockwise or the other way.
void Turn(ImageLib::Image& picture, bool clockwise)
{
    const int w = picture.mWidth, h = picture.mHeight;
    std::vector<uint32_t> turned(picture.mBits.size());
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x) {
            const int sx = clockwise ? y : w - 1 - y;
            const int sy = clockwise ? h - 1 - x : x;
            turned[size_t(y) * size_t(h) + size_t(x)] = picture.mBits[size_t(sy) * size_t(w) + size_t(sx)];
        }
    picture = ImageLib::Image(h, w, std::move(turned));
}

}  // namespace

PictureBox::PictureBox(Image* frame, const std::string& chooserFolder)
    : mFrameImage(frame), mChooserFolder(chooserFolder)
{
}

PictureBox::~PictureBox()
{
    if (mChooser && gGameApp && gGameApp->FindDialog(ChooseImageDlg::kDialogId) == mChooser)
        gGameApp->CloseDialogById(ChooseImageDlg::kDialogId);
}

Point PictureBox::FrameCorner() { return PhotoFrameCorner(kAreaWidth, kAreaHeight); }

std::string PictureBox::PhotoPath()
{
    if (!gGameApp || !gGameApp->mProfile) return {};
    return ProfileFilePath(gGameApp->mProfile->mName, ".jpg");
}

void PictureBox::SetVisible(bool visible)
{
    DebugPrintf("PictureBox::SetVisible %d\n", int(visible));
    AnimatedWidget::SetVisible(visible);
}

void PictureBox::SetDisabled(bool disabled)
{
    DebugPrintf("PictureBox::SetDisabled %d\n", int(disabled));
    AnimatedWidget::SetDisabled(disabled);
}

void PictureBox::CentrePicture()
{
    mPicX = kAreaWidth / 2 - int(float(mPicture.mWidth) * mZoom) / 2 - 1;
    mPicY = kAreaHeight / 2 - int(float(mPicture.mHeight) * mZoom) / 2 - 1;
}

void PictureBox::FramePosition()
{
    mZoom = CoverZoom(mPicture.mWidth, mPicture.mHeight, mZoom);
    CentrePicture();
}

void PictureBox::RestingLayout()
{
    if (mFrameImage) Resize(kRestingX, kRestingY, mFrameImage->mWidth, mFrameImage->mHeight + 40);
    for (Widget* widget : mPanel) {
        widget->SetDisabled(false);
        widget->SetVisible(true);
    }
}

void PictureBox::EnterEditLayout()
{
    mEditMode = true;
    Resize(0, 0, kAreaWidth, kAreaHeight);
    for (Widget* widget : mPanel) {
        widget->SetDisabled(true);
        widget->SetVisible(false);
    }
}

void PictureBox::ScaleHelper()
{
    mHasPicture = false;
    mEditMode = false;
    RestingLayout();
}

bool PictureBox::LoadPicture(const std::string& path, bool framed, bool reportErrors, bool keepLayout)
{
    std::unique_ptr<ImageLib::Image> loaded = ImageLib::LoadImageFile(path, false);
    if (loaded && loaded->mWidth > 0 && loaded->mHeight > 0) {
        mPicture = std::move(*loaded);
        mHasPicture = true;
        mShownStale = true;
        const int w = mPicture.mWidth, h = mPicture.mHeight;
        mZoom = 1.0f;
        if (w > kAreaWidth) mZoom = float(kAreaWidth) / float(w);
        if (h > kAreaHeight) mZoom = std::min(mZoom, float(kAreaHeight) / float(h));
        if (framed) {
            mZoom = float(kPhotoFrameWidth) / float(w);
            CentrePicture();
        } else {
            FramePosition();
            EnterEditLayout();
        }
        MarkDirty();
        return true;
    }
    if (reportErrors) {
        mReloadPending = true;
        ReportError(Localization::GetString(kLoadError));
    } else if (!keepLayout) {
        ScaleHelper();
    }
    return false;
}

// The box is modal, but nothing waits for it here: Update takes its answer (see
// mReloadPending), as it takes the chooser's, so the press or the chooser's answer that led
// here returns at once instead of running the loop from inside a widget's handler.
void PictureBox::ReportError(const std::string& text)
{
    // The answer is the error box's from here on, never an older question's.
    gGameApp->mDialogAnswer = -1;
    // The panel and the box are drawn again under the box that comes up.
    for (Widget* widget : mPanel) widget->MarkDirty();
    MarkDirty();
    gGameApp->ShowDialog(kPhotoDialog, true, Localization::GetString(kErrorHeader), text,
                         Localization::GetString(kOkLabel), Dialog::BUTTONS_FOOTER);
}

void PictureBox::ShowSavedPhoto()
{
    mEditMode = false;
    const std::string path = PhotoPath();
    if (path.empty() || !LoadPicture(path, true, false, false)) ScaleHelper();
    else RestingLayout();
}

void PictureBox::ChooseFile()
{
    if (mChooser) return;
    mChooser = new ChooseImageDlg(mChooserFolder);
    const int width = IMAGE_SCORES_BACK ? IMAGE_SCORES_BACK->mWidth : 700;
    const int height = IMAGE_SCORES_BACK ? IMAGE_SCORES_BACK->mHeight : 480;
    mChooser->Resize((kAreaWidth - width) / 2, (kAreaHeight - height) / 2, width, height);
    mChooser->Register();
    MarkDirty();
}

void PictureBox::TakeChooserAnswer()
{
    // Cancel closes the chooser through the application; it is never read again, and the
    // image chosen before is forgotten.
    if (gGameApp->FindDialog(ChooseImageDlg::kDialogId) != mChooser) {
        mChooser = nullptr;
        mFileName.clear();
        return;
    }
    if (mChooser->mResult != ChooseImageDlg::kOpen) return;
    mChooser->mResult = Dialog::NoResult;
    const std::optional<std::string> picked = mChooser->OpenSelected();
    mChooserFolder = mChooser->mFolder;
    if (!picked) return;
    mChooser = nullptr;
    gGameApp->CloseDialogById(ChooseImageDlg::kDialogId);
    mZoom = 1.0f;
    if (LoadPicture(*picked, false, true, false)) mFileName = *picked;
}

void PictureBox::Update()
{
    AnimatedWidget::Update();
    if (mChooser) TakeChooserAnswer();
    if (!mReloadPending) return;
    if (gGameApp->mDialogAnswer == 1) {
        // The error box was closed: the editor goes on with the last image that loaded.
        mReloadPending = false;
        gGameApp->mDialogAnswer = -1;
        if (mEditMode && !mFileName.empty()) LoadPicture(mFileName, false, false, true);
    } else if (gGameApp->mDialogAnswer == 0) {
        mReloadPending = false;
    }
}

void PictureBox::MouseMove(int x, int y)
{
    if (mDragBlocked) return;
    mLastMouseX = x;
    mLastMouseY = y;
    MarkMenuDirty();
}

void PictureBox::MouseDrag(int x, int y)
{
    if (mHasPicture && !mDragBlocked) {
        const Point frame = FrameCorner();
        const int w = int(float(mPicture.mWidth) * mZoom), h = int(float(mPicture.mHeight) * mZoom);
        int nx = std::min(mPicX + (x - mLastMouseX), frame.mX);
        int ny = std::min(mPicY + (y - mLastMouseY), frame.mY);
        if (nx + w < frame.mX + kPhotoFrameWidth) nx = frame.mX + kPhotoFrameWidth - w;
        if (ny + h < frame.mY + kPhotoFrameHeight) ny = frame.mY + kPhotoFrameHeight - h;
        mPicX = nx;
        mPicY = ny;
        MarkDirty();
    }
    mLastMouseX = x;
    mLastMouseY = y;
    MarkMenuDirty();
}

void PictureBox::MouseUp(int, int) { mDragBlocked = false; }

void PictureBox::MouseDown(int x, int y, int)
{
    mLastMouseX = x;
    mLastMouseY = y;
    if (!mEditMode) {
        if (mHasPicture) LoadPicture(PhotoPath(), false, true, true);
        else ChooseFile();
        return;
    }
    if (y <= kAreaHeight - kToolbarHeight) return;  // a drag starts
    const int index = x / kToolbarButtonWidth;
    Press(index >= kSave ? kSave : ToolbarButton(index));
}

void PictureBox::Zoom(float step)
{
    const float old = mZoom;
    mZoom += step;
    if (step < 0.0f) mZoom = CoverZoom(mPicture.mWidth, mPicture.mHeight, mZoom);
    // The point at the area's centre stays where it is.
    mPicX = kAreaWidth / 2 - int(float(kAreaWidth / 2 - mPicX) / old * mZoom);
    mPicY = kAreaHeight / 2 - int(float(kAreaHeight / 2 - mPicY) / old * mZoom);
}

void PictureBox::Press(ToolbarButton button)
{
    switch (button) {
    case kZoomIn: {
        float step = mZoom > 0.9f && mZoom < 1.0f ? 1.0f - mZoom : 0.1f;
        if (mZoom + step > 2.0f) step = 2.0f - mZoom;
        Zoom(step);
        break;
    }
    case kZoomOut: {
        float step = mZoom > 1.0f && mZoom < 1.1f ? 1.0f - mZoom : -0.1f;
        if (mZoom + step < 0.1f) step = 0.1f - mZoom;
        Zoom(step);
        break;
    }
    case kMirror: Mirror(mPicture); break;
    case kFlip: Flip(mPicture); break;
    case kTurnRight:
    case kTurnLeft:
        Turn(mPicture, button == kTurnRight);
        FramePosition();
        break;
    case kChoose: ChooseFile(); break;
    case kDelete: DeletePhoto(); break;
    case kSave:
        if (!SavePhoto()) break;
        mEditMode = false;
        LoadPicture(PhotoPath(), true, true, false);
        RestingLayout();
        if (gGameApp) gGameApp->PlaySoundPanned(WOW_SND, 0.0f, 0.5f, false);
        break;
    }
    mShownStale = true;
    if (mHasPicture && mEditMode && button != kZoomIn && button != kZoomOut) CentrePicture();
    MarkDirty();
}

bool PictureBox::SavePhoto()
{
    const std::string path = PhotoPath();
    const Point frame = FrameCorner();
    const int left = std::max(0, int(float(frame.mX - mPicX) / mZoom));
    const int top = std::max(0, int(float(frame.mY - mPicY) / mZoom));
    const int width = std::min(int(float(kPhotoFrameWidth) / mZoom), mPicture.mWidth - left);
    const int height = std::min(int(float(kSavedHeight) / mZoom), mPicture.mHeight - top);
    const bool saved = !path.empty() && mHasPicture &&
                       ReplaceFileThrough(path, [&](int, const std::string& temporary) {
                           return ImageLib::WriteJPEGRect(temporary, mPicture, left, top, width, height);
                       }) == FileReplace::kDone;
    // A photo that was not written is said so, and the editor stays open on the picture
    // (Press), rather than closing and then finding the photo it meant to show unreadable.
    if (!saved) ReportError(SaveErrorText());
    return saved;
}

void PictureBox::DeletePhoto()
{
    const std::string path = PhotoPath();
    std::error_code error;
    if (!path.empty()) fs::remove(path, error);
    ScaleHelper();
}

void PictureBox::Draw(Graphics* g)
{
    if (mHasPicture && mShownStale) {
        mShown = std::make_unique<MemoryImage>();
        mShown->SetPixels(mPicture.mBits.data(), mPicture.mWidth, mPicture.mHeight, true);
        mShownStale = false;
    }
    const Point frame = FrameCorner();
    if (mEditMode) {
        if (mHasPicture)
            g->DrawImage(mShown.get(), Rect(mPicX, mPicY, int(float(mPicture.mWidth) * mZoom),
                                             int(float(mPicture.mHeight) * mZoom)),
                         Rect(0, 0, mPicture.mWidth, mPicture.mHeight));
        if (mFrameImage) g->DrawImage(mFrameImage, frame.mX, frame.mY);
        g->SetFont(FONT_RANKHEADER);
        g->SetColor(kHintColour);
        for (int i = 0; i < 4; ++i)
            DrawCenteredLine(g, 40 + i * 30, Localization::GetString(147 + i));
        if (IMAGE_PIC_EDITOR_BUTTONS)
            g->DrawImage(IMAGE_PIC_EDITOR_BUTTONS,
                         Rect(0, kAreaHeight - kToolbarHeight, kToolbarButtonWidth * kSave, kToolbarHeight),
                         Rect(0, 0, IMAGE_PIC_EDITOR_BUTTONS->mWidth, IMAGE_PIC_EDITOR_BUTTONS->mHeight));
        return;
    }
    // At rest the box's own corner holds the frame, the two lines below it.
    if (mHasPicture)
        g->DrawImage(mShown.get(), Rect(0, 0, kPhotoFrameWidth, kPhotoFrameHeight),
                     Rect(0, 0, mPicture.mWidth, mPicture.mHeight));
    if (mFrameImage) g->DrawImage(mFrameImage, 0, 0);
    g->SetFont(FONT_DIALOGHEADER);
    g->SetColor(kHintColour);
    if (!mHasPicture) g->DrawString(Localization::GetString(153), 20, kPhotoFrameHeight / 2);
    g->DrawString(Localization::GetString(mHasPicture ? 151 : 154), 0, kPhotoFrameHeight + 18);
    g->DrawString(Localization::GetString(mHasPicture ? 152 : 155), 0, kPhotoFrameHeight + 36);
}

}  // namespace Lumo
