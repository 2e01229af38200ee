// The picture box and its file chooser: the chooser's lines and where they lead, the picked
// image fitted under the frame, and the photo saved into and deleted from the user-data
// folder, with failures told to the player.
#include "screens/ChooseImageDlg.h"
#include "screens/PictureBox.h"

#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "game/ProfileFixture.h"
#include "resources/ImageLib.h"
#include "screens/Menu.h"
#include "widgets/DialogButton.h"
#include "widgets/ListWidget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

using namespace Lumo;

namespace {

namespace fs = std::filesystem;

// A picture whose every pixel tells where it is: red the column / 4, green the row / 4.
ImageLib::Image Gradient(int width, int height)
{
    std::vector<uint32_t> bits(size_t(width) * size_t(height));
    // Pixels are stored row by row, so (x, y) sits at y * width + x. For example, (399, 299) of a
    // 400-wide picture gets red 399 / 4 = 99 and green 299 / 4 = 74, the value checked after the
    // chooser loads Sea.PNG.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | uint32_t(x / 4 % 256) << 16 | uint32_t(y / 4 % 256) << 8;
    // The bits are moved into the image rather than copied.
    return ImageLib::Image(width, height, std::move(bits));
}

// A game without start-up, the player Anna, a user-data folder and a folder of pictures of
// the test's own:
//   pictures/  b.PNG  a.jpg  Z.tga  Cat.Gif  notes.txt  pics/  Holiday/ (Sea.PNG, Deep/)
class PictureBoxTest : public profiletest::DataFolder {
protected:
    // The base fixture runs first so that `root` and the user-data `folder` exist before anything
    // is written under them.
    void SetUp() override
    {
        DataFolder::SetUp();
        app = std::make_unique<GameApp>();
        app->mProfile = std::make_unique<PlayerProfile>();
        // The player's name decides the photo's file name, so the save tests expect `Anna.jpg`.
        app->mProfile->SetName("Anna");
        pictures = (root / "pictures").string();
        fs::create_directories(pictures + "/pics");
        fs::create_directories(pictures + "/Holiday/Deep");
        WritePicture(pictures + "/b.PNG", 100, 100);
        WritePicture(pictures + "/a.jpg", 300, 200);
        WritePicture(pictures + "/Holiday/Sea.PNG", 400, 300);
        // These files hold one byte and are no images: Z.tga cannot be read (the unreadable-image
        // test relies on it), and notes.txt never reaches the chooser's list.
        for (const char* name : {"/Z.tga", "/Cat.Gif", "/notes.txt"}) std::ofstream(pictures + name) << "x";
        // The working folder moves to root/work so that a relative `Anna.jpg` written there stays
        // apart from the user-data folder; the old folder is kept for TearDown.
        previous = fs::current_path();
        fs::create_directories(root / "work");
        fs::current_path(root / "work");
    }
    // The working folder is restored first. The box goes before the app, and the app's deferred
    // deletes are flushed while it still exists.
    void TearDown() override
    {
        fs::current_path(previous);
        box.reset();
        app->FlushDeferredDeletes();
        app.reset();
        DataFolder::TearDown();
    }

    // ASSERT_TRUE in a void helper returns only from this helper. The test goes on but is marked
    // failed. Only a lowercase ".jpg" ending picks JPEG; every other name, b.PNG included, is
    // written as PNG.
    static void WritePicture(const std::string& path, int width, int height)
    {
        const ImageLib::Image image = Gradient(width, height);
        ASSERT_TRUE(path.ends_with(".jpg") ? ImageLib::WriteJPEG(path, image) : ImageLib::WritePNG(path, image));
    }

    PictureBox& Box()
    {
        // The box is made on first use with no parent, its chooser starting in `pictures`; tests
        // that never call Box() leave `box` empty.
        if (!box) box = std::make_unique<PictureBox>(nullptr, pictures);
        return *box;
    }

    // Double-clicks the line showing `text`.
    static void Open(ChooseImageDlg& chooser, const std::string& text)
    {
        // GetLineIdx gives -1 when no line shows `text`, and the assertion then leaves the helper
        // before clicking.
        const int line = chooser.mFileList->GetLineIdx(text);
        ASSERT_GE(line, 0) << text;
        // The last argument is the click count: 2 opens the line, while 1 only selects it, as the
        // next test shows.
        chooser.OnListClicked(0, line, 2);
    }

    std::unique_ptr<GameApp> app;
    std::unique_ptr<PictureBox> box;
    std::string pictures;
    fs::path previous;
};

}  // namespace

TEST_F(PictureBoxTest, TheChooserListsFoldersThenImagesByExtensionKeepingTheirRealNames)
{
    // The trailing slash is dropped from the stored folder, as the next check shows.
    ChooseImageDlg chooser(pictures + "/");
    chooser.FillFileList();
    EXPECT_EQ(chooser.mFolder, pictures);
    // Lines show folders in upper case and files in lower case, while mEntries keep the names as
    // on disk. notes.txt is left out.
    const std::vector<std::string> shown = {"..", "HOLIDAY", "PICS", "a.jpg", "z.tga", "b.png", "cat.gif"};
    const std::vector<std::string> real = {"..", "Holiday", "pics", "a.jpg", "Z.tga", "b.PNG", "Cat.Gif"};
    EXPECT_EQ(chooser.mFileList->mLines, shown);
    ASSERT_EQ(chooser.mEntries.size(), real.size());
    for (size_t i = 0; i < real.size(); ++i) {
        EXPECT_EQ(chooser.mEntries[i].name, real[i]);
        // The first three lines (up and the two folders) are white; files are black.
        if (i >= 3) EXPECT_EQ(chooser.mFileList->mLineColors[i], Color(0, 0, 0)) << real[i];
        else EXPECT_EQ(chooser.mFileList->mLineColors[i], Color(255, 255, 255)) << real[i];
    }

    // At the root there is nothing above, so no ".." line is offered.
    ChooseImageDlg top("/");
    top.FillFileList();
    EXPECT_EQ(top.mFileList->GetLineIdx(".."), -1);
}

TEST_F(PictureBoxTest, FoldersAndUpMoveTheChooserAndAFileGivesItsPathOnDisk)
{
    ChooseImageDlg chooser(pictures);
    chooser.FillFileList();
    chooser.OnListClicked(0, 1, 1);
    EXPECT_EQ(chooser.mFileList->mSelectIdx, 1);
    EXPECT_EQ(chooser.mResult, Dialog::NoResult);  // a single click only selects

    Open(chooser, "HOLIDAY");
    EXPECT_EQ(chooser.mResult, ChooseImageDlg::kOpen);
    // Opening a folder gives no path: the chooser moves into it, refills the list and clears the
    // selection.
    EXPECT_EQ(chooser.OpenSelected(), std::nullopt);
    EXPECT_EQ(chooser.mFolder, pictures + "/Holiday");
    EXPECT_EQ(chooser.mFileList->mLines, (std::vector<std::string>{"..", "DEEP", "sea.png"}));
    EXPECT_EQ(chooser.mFileList->mSelectIdx, -1);

    Open(chooser, "DEEP");
    EXPECT_EQ(chooser.OpenSelected(), std::nullopt);
    EXPECT_EQ(chooser.mFolder, pictures + "/Holiday/Deep");
    EXPECT_EQ(chooser.mFileList->mLines, (std::vector<std::string>{".."}));
    // Two steps up lead from Holiday/Deep back to `pictures`.
    for (int up = 0; up < 2; ++up) {
        Open(chooser, "..");
        EXPECT_EQ(chooser.OpenSelected(), std::nullopt);
    }
    EXPECT_EQ(chooser.mFolder, pictures);

    Open(chooser, "b.png");
    // The line shows "b.png", yet the path carries the real name b.PNG, so the file is found on
    // disk.
    const std::optional<std::string> picked = chooser.OpenSelected();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, pictures + "/b.PNG");
    EXPECT_TRUE(fs::is_regular_file(*picked));
    EXPECT_EQ(chooser.mFolder, pictures);
}

TEST_F(PictureBoxTest, ANameThatIsNoSingleEntryOfTheFolderLeadsNowhere)
{
    using Kind = ChooseImageDlg::EntryKind;
    ChooseImageDlg chooser(pictures);
    chooser.FillFileList();
    for (Kind kind : {Kind::File, Kind::Folder})
        for (const char* name : {"../b.PNG", "/etc/passwd", "pics/../..", "..", ".", ""}) {
            SCOPED_TRACE(name);
            chooser.mEntries[1] = {kind, name};
            chooser.mFileList->SetSelect(1);
            EXPECT_EQ(chooser.OpenSelected(), std::nullopt);
            EXPECT_EQ(chooser.mFolder, pictures);
        }
}

TEST_F(PictureBoxTest, APickedImageOpensTheEditorAndTheChooserIsNeverReadAfterItCloses)
{
    PictureBox& box = Box();
    // A leftover answer is planted so the test can show it is never taken for the chooser's own.
    app->mDialogAnswer = 1;  // an older question's answer
    box.ChooseFile();
    ChooseImageDlg* chooser = box.mChooser;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(app->FindDialog(ChooseImageDlg::kDialogId), chooser);
    EXPECT_EQ(chooser->mFolder, pictures);
    // Seven lines, the same as the listing test, show the list was filled when ChooseFile put the
    // chooser up.
    EXPECT_EQ(chooser->mFileList->mLines.size(), 7u);  // filled when it went up

    Open(*chooser, "HOLIDAY");
    // Update notes the folder reached and uses up the open result, so the chooser stays up.
    box.Update();
    EXPECT_EQ(box.mChooser, chooser);
    EXPECT_EQ(box.mChooserFolder, pictures + "/Holiday");
    EXPECT_EQ(chooser->mResult, Dialog::NoResult);

    Open(*chooser, "sea.png");
    // Opening a file closes the chooser and loads the picture in edit mode; the box then covers
    // the whole game area.
    box.Update();
    EXPECT_EQ(box.mChooser, nullptr);
    EXPECT_EQ(app->FindDialog(ChooseImageDlg::kDialogId), nullptr);
    EXPECT_EQ(box.mFileName, pictures + "/Holiday/Sea.PNG");
    EXPECT_TRUE(box.mHasPicture);
    EXPECT_TRUE(box.mEditMode);
    EXPECT_EQ(box.mPicture.mWidth, 400);
    // The bottom-right pixel keeps the gradient's exact value (99, 74) because the picture is a
    // PNG.
    EXPECT_EQ(box.mPicture.mBits[size_t(299) * 400 + 399], 0xFF000000u | 99u << 16 | 74u << 8);
    EXPECT_EQ(box.mWidth, gGameWidth);
    EXPECT_EQ(box.mHeight, gGameHeight);
    EXPECT_FALSE(box.mReloadPending);

    // Cancel: the application closes the chooser; the box lets go of it and keeps the
    // folder the player had reached, the stale answer reloading nothing.
    box.ChooseFile();
    // The new chooser starts in the folder the box noted, Holiday.
    chooser = box.mChooser;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->mFolder, pictures + "/Holiday");
    Open(*chooser, "..");
    box.Update();
    // Cancel goes through the button's listener, as a press would.
    chooser->mCancelButton->mButtonListener->OnButtonPressed(ChooseImageDlg::kCancel);
    EXPECT_EQ(app->FindDialog(ChooseImageDlg::kDialogId), nullptr);
    app->mDialogAnswer = 1;
    // The first pixel is overwritten so that any reload caused by the stale answer of 1 would show
    // up.
    box.mPicture.mBits[0] = 0x12345678;
    box.Update();
    app->FlushDeferredDeletes();
    EXPECT_EQ(box.mChooser, nullptr);
    EXPECT_EQ(box.mChooserFolder, pictures);
    EXPECT_EQ(box.mPicture.mBits[0], 0x12345678u);
    EXPECT_TRUE(box.mFileName.empty());  // the name chosen before is forgotten
}

TEST_F(PictureBoxTest, TheChooserPutsItselfUpOnceUnderItsOwnId)
{
    auto* chooser = new ChooseImageDlg(pictures);
    // An empty string from Register means the chooser went up.
    EXPECT_EQ(chooser->Register(), "");
    EXPECT_EQ(app->FindDialog(ChooseImageDlg::kDialogId), chooser);
    // Again while it is up: it stays up and is not closed (nor deleted) on the way.
    EXPECT_EQ(chooser->Register(), "");
    app->FlushDeferredDeletes();
    EXPECT_EQ(app->FindDialog(ChooseImageDlg::kDialogId), chooser);
    EXPECT_EQ(chooser->mFolder, pictures);
    // A second Register neither added a dialog nor removed the first: exactly one is counted.
    EXPECT_EQ(app->DialogCounter(), 1);
    // The dialog is closed through the app by its id so that no dialog is left up for TearDown.
    app->CloseDialogById(ChooseImageDlg::kDialogId);
}

TEST_F(PictureBoxTest, TheToolbarTakesOnlyPressesOnItsOwnRow)
{
    PictureBox& box = Box();
    ASSERT_TRUE(box.LoadPicture(pictures + "/a.jpg", false, true, false));
    const uint32_t corner = box.mPicture.mBits[0];
    // Mirror is the third button: x 176 to 263.
    box.MouseDown(200, gGameHeight - PictureBox::kToolbarHeight, 1);  // on the picture: a drag
    // The row at gGameHeight - kToolbarHeight still belongs to the picture, so the press only
    // starts a drag and the corner pixel stays.
    EXPECT_EQ(box.mPicture.mBits[0], corner);
    box.MouseDown(200, 529, 1);
    EXPECT_EQ(box.mPicture.mBits[0], corner);
    box.MouseDown(200, gGameHeight - PictureBox::kToolbarHeight + 1, 1);
    // One row lower is the toolbar: Mirror swaps column 0 with column 299, whose gradient red
    // differs, so the corner changes.
    EXPECT_NE(box.mPicture.mBits[0], corner);
}

TEST_F(PictureBoxTest, AnUnreadableImageIsReportedAndTheEditorGoesOnWithTheLastGoodOne)
{
    PictureBox& box = Box();
    ASSERT_TRUE(box.LoadPicture(pictures + "/a.jpg", false, true, false));
    // The file name is set so a later reload has something to read again.
    box.mFileName = pictures + "/a.jpg";
    box.Press(PictureBox::kMirror);
    const uint32_t mirrored = box.mPicture.mBits[0];

    // The panel beside the box and the box itself are drawn again around the error box.
    Widget left, right;
    // The panel points to stack widgets, so it is cleared before they go out of scope.
    box.mPanel = {&left, &right};
    box.mDirty = left.mDirty = right.mDirty = false;
    // Z.tga holds one byte, so loading fails. The failure marks the box and the panel for
    // redrawing and leaves the mirrored 300-wide picture in place.
    EXPECT_FALSE(box.LoadPicture(pictures + "/Z.tga", false, true, false));
    EXPECT_TRUE(box.mDirty);
    EXPECT_TRUE(left.mDirty);
    EXPECT_TRUE(right.mDirty);
    box.mPanel.clear();
    Dialog* error = app->FindDialog(PictureBox::kPhotoDialog);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->mDialogHeader, Localization::GetString(39));
    EXPECT_EQ(error->mDialogLines, Localization::GetString(146));
    // The answer is reset to -1 when the error box goes up, so an earlier answer cannot count for
    // it.
    EXPECT_EQ(app->mDialogAnswer, -1);
    EXPECT_TRUE(box.mReloadPending);
    EXPECT_EQ(box.mPicture.mWidth, 300);
    EXPECT_EQ(box.mPicture.mBits[0], mirrored);
    box.Update();
    EXPECT_TRUE(box.mReloadPending);  // not answered yet

    error->OnButtonPressed(Dialog::IdYes);
    EXPECT_EQ(app->FindDialog(PictureBox::kPhotoDialog), nullptr);
    // After Yes, Update reloads from mFileName (a.jpg), undoing the mirror that was never saved.
    box.Update();
    EXPECT_FALSE(box.mReloadPending);
    EXPECT_TRUE(box.mEditMode);
    EXPECT_NE(box.mPicture.mBits[0], mirrored);  // the image as it is on disk again
}

TEST_F(PictureBoxTest, APictureIsFittedOverTheFrameAndCentred)
{
    const struct {
        int width, height;
        bool framed;
        float zoom;
    } cases[] = {
        {100, 100, false, 1.71f},   // 171/100 against 156/100
        {100, 400, false, 1.71f},   // only the width falls short
        {2000, 500, false, 0.64f},  // wider than the area
        {300, 2000, false, 0.57f},  // taller, then too narrow for the frame: 171/300
        {400, 300, true, 170.0f / 400.0f},
    };
    PictureBox& box = Box();
    for (const auto& c : cases) {
        // One number carries both sizes: 2000 by 500 is traced as 20000500.
        SCOPED_TRACE(c.width * 10000 + c.height);
        // Every case overwrites the same file.
        const std::string path = (root / "fit.png").string();
        WritePicture(path, c.width, c.height);
        // Edit mode is cleared first so that the check below shows what LoadPicture set; a framed
        // load leaves it off.
        box.mEditMode = false;
        ASSERT_TRUE(box.LoadPicture(path, c.framed, true, false));
        EXPECT_FLOAT_EQ(box.mZoom, c.zoom);
        EXPECT_EQ(box.mEditMode, !c.framed);
        // The scaled picture is centred one pixel up and left. For 100 by 100 at zoom 1.71,
        // int(171) / 2 = 85, so mPicX = gGameWidth / 2 - 86.
        EXPECT_EQ(box.mPicX, gGameWidth / 2 - int(float(c.width) * box.mZoom) / 2 - 1);
        EXPECT_EQ(box.mPicY, gGameHeight / 2 - int(float(c.height) * box.mZoom) / 2 - 1);
    }
}

TEST_F(PictureBoxTest, ZoomStepsLandOnWholeValuesAndDraggingKeepsTheFrameCovered)
{
    PictureBox& box = Box();
    const std::string path = (root / "big.png").string();
    WritePicture(path, 1000, 1000);
    ASSERT_TRUE(box.LoadPicture(path, false, true, false));
    const struct {
        float from;
        PictureBox::ToolbarButton button;
        float to;
    } cases[] = {{0.95f, PictureBox::kZoomIn, 1.0f}, {1.95f, PictureBox::kZoomIn, 2.0f}, {1.05f, PictureBox::kZoomOut, 1.0f},
                 {0.5f, PictureBox::kZoomIn, 0.6f},  {0.2f, PictureBox::kZoomOut, 0.171f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        box.mZoom = c.from;
        box.Press(c.button);
        // Steps land on whole or tenth values (0.95 to 1.0, 0.5 to 0.6). Zooming out from 0.2
        // stops at 0.171, which is 171 / 1000 for this 1000-pixel picture.
        EXPECT_NEAR(box.mZoom, c.to, 1e-5);
    }

    box.mZoom = 1.0f;
    box.mPicX = box.mPicY = 0;
    const Point frame = PictureBox::FrameCorner();
    // The move sets the last mouse position that the drag is measured from.
    box.MouseMove(100, 100);
    box.MouseDrag(2000, 100);  // right, far beyond the frame's left edge
    // A drag of +1900 is held back where the picture's left edge meets the frame's left edge.
    EXPECT_EQ(box.mPicX, frame.mX);
    box.MouseDrag(-5000, -5000);
    // Dragging far up-left stops where the picture's right and bottom edges, 1000 pixels at zoom
    // 1, meet the frame's.
    EXPECT_EQ(box.mPicX, frame.mX + kPhotoFrameWidth - 1000);
    EXPECT_EQ(box.mPicY, frame.mY + kPhotoFrameHeight - 1000);
}

TEST_F(PictureBoxTest, MovingAndDraggingOverTheBoxRedrawTheMenuUnderIt)
{
    PictureBox& box = Box();
    ASSERT_TRUE(box.LoadPicture(pictures + "/a.jpg", false, true, false));
    Menu menu(app.get(), false, false);
    app->mMenu = &menu;
    // The helper clears the menu's dirty mark, runs the action and reports whether the action set
    // it again.
    const auto marked = [&](const std::function<void()>& act) {
        menu.mDirty = false;
        act();
        return menu.mDirty;
    };
    EXPECT_TRUE(marked([&] { box.MouseMove(300, 200); }));
    EXPECT_TRUE(marked([&] { box.MouseDrag(320, 210); }));
    // Also where the picture stays: no picture, or a press that must not drag.
    box.mDragBlocked = true;
    // A blocked drag still marks the menu and still records the mouse position.
    EXPECT_TRUE(marked([&] { box.MouseDrag(330, 220); }));
    EXPECT_EQ(box.mLastMouseX, 330);
    EXPECT_FALSE(marked([&] { box.MouseMove(340, 230); }));  // a blocked move is ignored
    box.mDragBlocked = false;
    box.mHasPicture = false;
    // Without a picture, a drag still marks the menu.
    EXPECT_TRUE(marked([&] { box.MouseDrag(350, 240); }));

    // Without a menu there is nothing to mark.
    app->mMenu = nullptr;
    box.MouseMove(10, 10);
    box.MouseDrag(20, 20);
    // With no menu, moves and drags run without marking and still track the mouse.
    EXPECT_EQ(box.mLastMouseX, 20);
}

TEST_F(PictureBoxTest, SaveWritesTheFramedPartIntoTheUserDataFolderAndDeleteRemovesItFromThere)
{
    PictureBox& box = Box();
    const std::string path = (root / "big.png").string();
    WritePicture(path, 800, 600);
    ASSERT_TRUE(box.LoadPicture(path, false, true, false));
    const Point frame = PictureBox::FrameCorner();
    box.mZoom = 2.0f;
    // At zoom 2, moving the picture left by 800 and up by 400 puts picture pixel (400, 200) under
    // the frame's corner.
    box.mPicX = frame.mX - 2 * 400;  // the frame's corner over the picture's (400, 200)
    box.mPicY = frame.mY - 2 * 200;
    // A same-named file in the working folder must survive both save and delete, showing that only
    // the user-data folder is used.
    std::ofstream("Anna.jpg") << "the current folder's own file";

    ASSERT_TRUE(box.SavePhoto());
    const std::string photo = folder + "Anna.jpg";
    const std::unique_ptr<ImageLib::Image> saved = ImageLib::ReadJPEG(photo);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->mWidth, 85);  // 170 / 2 by 153 / 2
    EXPECT_EQ(saved->mHeight, 76);
    // Its corners are the picture's (400, 200) and (484, 275), within the JPEG's error.
    const auto near = [](uint32_t pixel, int red, int green) {
        return std::abs(int(pixel >> 16 & 0xFF) - red) <= 6 && std::abs(int(pixel >> 8 & 0xFF) - green) <= 6;
    };
    // Pixel (400, 200) has red 400 / 4 = 100 and green 200 / 4 = 50; (484, 275) has 121 and 68.
    // The tolerance of 6 absorbs JPEG loss.
    EXPECT_TRUE(near(saved->mBits[0], 100, 50));
    EXPECT_TRUE(near(saved->mBits.back(), 121, 68));
    // No temporary .tmp file is left beside the saved photo.
    EXPECT_FALSE(fs::exists(photo + ".tmp"));

    // Save on the toolbar: the editor closes on the saved photo, framed.
    box.mPicX = box.mPicY = -1;
    // The bottom-right corner of the game area is pressed.
    box.MouseDown(gGameWidth - 1, gGameHeight - 1, 1);
    EXPECT_FALSE(box.mEditMode);
    EXPECT_TRUE(box.mHasPicture);
    EXPECT_EQ(box.mPicture.mWidth, 85);
    EXPECT_EQ(app->FindDialog(PictureBox::kPhotoDialog), nullptr);

    // Back into the editor on the saved photo, then Delete.
    box.MouseDown(10, 10, 1);
    ASSERT_TRUE(box.mEditMode);
    // Toolbar buttons have equal widths and are ordered by the enum, so kDelete *
    // kToolbarButtonWidth + 5 lands inside Delete.
    box.MouseDown(PictureBox::kDelete * PictureBox::kToolbarButtonWidth + 5, gGameHeight - 5, 1);
    EXPECT_FALSE(fs::exists(photo));
    EXPECT_FALSE(box.mHasPicture);
    EXPECT_FALSE(box.mEditMode);
    std::ifstream own("Anna.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(own), {}), "the current folder's own file");
}

TEST_F(PictureBoxTest, AFailedSaveIsReportedKeepsTheEditorAndNoNameLeavesTheFolder)
{
    PictureBox& box = Box();
    ASSERT_TRUE(box.LoadPicture(pictures + "/a.jpg", false, true, false));
    // A non-empty folder named Anna.jpg cannot be replaced by the saved file, so saving as Anna
    // fails.
    fs::create_directories(folder + "Anna.jpg/inside");  // nothing can be renamed over it
    const struct {
        const char* name;
    } cases[] = {{"Anna"}, {"../Bob"}, {"/tmp/Bob"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(app->mProfile->mName, 0, sizeof app->mProfile->mName);
        // The name is a fixed char array: it is zeroed first, and strncpy copies at most its size
        // minus one, so the name always ends in a terminator.
        std::strncpy(app->mProfile->mName, c.name, sizeof app->mProfile->mName - 1);
        // A stale answer is planted each round to show that the error box resets it to -1.
        app->mDialogAnswer = 1;
        box.Press(PictureBox::kSave);
        EXPECT_TRUE(box.mEditMode);
        Dialog* error = app->FindDialog(PictureBox::kPhotoDialog);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->mDialogHeader, Localization::GetString(39));
        EXPECT_FALSE(error->mDialogLines.empty());
        EXPECT_EQ(app->mDialogAnswer, -1);
        // Each error box is closed so that the next round finds its own.
        app->CloseDialogById(PictureBox::kPhotoDialog);
    }
    EXPECT_TRUE(fs::is_directory(folder + "Anna.jpg/inside"));
    EXPECT_FALSE(fs::exists(folder + "Anna.jpg.tmp"));
    EXPECT_FALSE(fs::exists(root / "Bob.jpg"));
    EXPECT_FALSE(fs::exists("/tmp/Bob.jpg"));
}

TEST_F(PictureBoxTest, MirrorFlipAndQuarterTurnsMoveEveryPixel)
{
    PictureBox& box = Box();
    const std::string path = (root / "small.png").string();
    WritePicture(path, 200, 180);
    ASSERT_TRUE(box.LoadPicture(path, false, true, false));
    // The picture is copied before any button is pressed, so every change can be compared with it.
    const ImageLib::Image original = box.mPicture;
    const auto at = [](const ImageLib::Image& image, int x, int y) {
        return image.mBits[size_t(y) * size_t(image.mWidth) + size_t(x)];
    };
    box.Press(PictureBox::kMirror);
    // Mirror moves column 199 to column 0 within the same row; a second press restores the
    // picture.
    EXPECT_EQ(at(box.mPicture, 0, 5), at(original, 199, 5));
    box.Press(PictureBox::kMirror);
    box.Press(PictureBox::kFlip);
    EXPECT_EQ(at(box.mPicture, 7, 0), at(original, 7, 179));
    box.Press(PictureBox::kFlip);
    box.Press(PictureBox::kTurnRight);
    // A quarter turn swaps width and height: 200 by 180 becomes 180 by 200.
    ASSERT_EQ(box.mPicture.mWidth, 180);
    ASSERT_EQ(box.mPicture.mHeight, 200);
    EXPECT_EQ(at(box.mPicture, 179, 0), at(original, 0, 0));  // the top-left goes to the top-right
    EXPECT_EQ(at(box.mPicture, 0, 199), at(original, 199, 179));
    box.Press(PictureBox::kTurnLeft);
    // A left turn after a right turn gives back every pixel.
    EXPECT_EQ(box.mPicture.mBits, original.mBits);
    // The zoom after turning still makes the picture at least as wide as the frame.
    EXPECT_GE(float(box.mPicture.mWidth) * box.mZoom, float(kPhotoFrameWidth));
}
