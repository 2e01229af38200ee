#include "board/Map.h"

#include "base/CommonUtils.h"
#include "base/ReplaceFile.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/PlayerProfile.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "screens/Menu.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Lumo {

namespace {

constexpr const char* kMapFileName = "map.dat";
constexpr int kButtonMargin = 25;
constexpr int kAnimCels = 8;
constexpr int kUpdatesPerCel = 10;
// Every 24th mission the boat of the next fleet stands in for the buoy.
constexpr int kBoatEvery = 24;

using FileHandle = std::unique_ptr<FILE, int (*)(FILE*)>;

bool IsBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The next number of the file, read as the C library's "%d" scan reads it: white space
// skipped, one optional sign, then the digits up to the first character that is not one,
// which stays for the next read (so "300-400" is two numbers). False at the end of the
// file, where no digit follows, and for a number past 32 bits, which the scan would not
// keep whole.
bool ReadNumber(FILE* file, int32_t& value)
{
    int c;
    do c = std::getc(file);
    while (c != EOF && IsBlank(c));
    const bool negative = c == '-';
    if (c == '-' || c == '+') c = std::getc(file);
    if (!IsDigit(c)) return false;
    // Counted past the largest magnitude no further, so any run of digits is read whole.
    constexpr int64_t kLimit = int64_t(INT32_MAX) + 2;
    int64_t magnitude = 0;
    for (; IsDigit(c); c = std::getc(file)) magnitude = std::min(magnitude * 10 + (c - '0'), kLimit);
    if (c != EOF) std::ungetc(c, file);
    const int64_t number = negative ? -magnitude : magnitude;
    if (number < INT32_MIN || number > INT32_MAX) return false;
    value = int32_t(number);
    return true;
}

// A marker this far off the screen could not show any part of it; the rectangles drawn
// around a point near the ends of the number range would overflow.
bool CouldShow(const MapPoint& point)
{
    return point.x >= -gGameWidth && point.x < 2 * gGameWidth && point.y >= -gGameHeight && point.y < 2 * gGameHeight;
}

struct MarkerImages {
    Image* marker;
    Image* reflection;
};

MarkerImages MarkerImagesFor(int flag)
{
    switch (flag) {
    case kMapRankTestReached: return {IMAGE_BUOY_BLUE, IMAGE_BUOY_BLUE_REFLECTION};
    case kMapMission: return {IMAGE_BUOY_RED, IMAGE_BUOY_RED_REFLECTION};
    case kMapRankTest: return {IMAGE_BUOY_YELLOW, IMAGE_BUOY_YELLOW_REFLECTION};
    default: return {IMAGE_BUOY_GREEN, IMAGE_BUOY_GREEN_REFLECTION};
    }
}

// The boat of the fleet that begins after the point, or null for a buoy.
Image* BoatAt(int index)
{
    switch (index) {
    case 1 * kBoatEvery - 1: return IMAGE_MAP_BOAT2;
    case 2 * kBoatEvery - 1: return IMAGE_MAP_BOAT3;
    case 3 * kBoatEvery - 1: return IMAGE_MAP_BOAT4;
    case 4 * kBoatEvery - 1: return IMAGE_MAP_BOAT5;
    default: return nullptr;
    }
}

// One cel of a strip stretched by the scale: horizontally centred on x, its top at top.
void DrawScaledCel(Graphics* g, Image* image, int x, int top, float scale, int cel)
{
    if (!image) return;
    const int width = int(float(image->GetCelWidth()) * scale);
    const int height = int(float(image->GetHeight()) * scale);
    g->DrawCelImage(image, Rect(x - width / 2, top, width, height), cel);
}

void DrawCentred(Graphics* g, Image* image, int x, int y)
{
    if (image) g->DrawImage(image, x - image->GetWidth() / 2, y - image->GetHeight() / 2);
}

DialogButton* MakeButton(Image* face, int id, ButtonListener* listener)
{
    auto* button = new DialogButton(face, id, listener);
    button->mLabel.clear();
    button->SetFont(FONT_BUTTON);
    button->mButtonImage = face;
    return button;
}

void PlaceButton(DialogButton* button, Image* face, int x, int y)
{
    button->Resize(x, y, ImageWidth(face), ImageHeight(face));
}

}  // namespace

bool ReadMapFile(const std::string& path, MapPoints& points, int& levelCount)
{
    const FileHandle file(std::fopen(path.c_str(), "r"), &std::fclose);
    if (!file) {
        DebugPrintf("Error: map data file is not found.\n");
        return false;
    }
    levelCount = 0;
    for (int i = 0; i < kMapPointCount; ++i) {
        points[i] = {i, 0, kMapNoMarker};
        int32_t number;
        MapPoint read;
        if (!ReadNumber(file.get(), number) || !ReadNumber(file.get(), read.x) || !ReadNumber(file.get(), read.y) ||
            !ReadNumber(file.get(), read.flag)) {
            DebugPrintf("Error reading map data.\n");
            levelCount = i;
            return false;
        }
        points[i] = read;
        if (read.flag != kMapNoMarker) levelCount = i + 1;
    }
    return true;
}

bool WriteMapFile(const std::string& path, const MapPoints& points)
{
    std::string text;
    for (int i = 0; i < kMapPointCount; ++i)
        text += FormatString("%d %d %d %d\n", i + 1, points[i].x, points[i].y, points[i].flag);
    switch (ReplaceFileContents(path, text)) {
    case FileReplace::kDone: return true;
    case FileReplace::kNotCreated: DebugPrintf("Error: cannot create map data file.\n"); break;
    case FileReplace::kNotWritten: DebugPrintf("Error writing map data.\n"); break;
    }
    return false;
}

Map::Map(Menu* owner)
    : Dialog(IMAGE_BLACK_DUMMY, IMAGE_BUTTON_NORMAL, kDialogId, true, "", "", "", BUTTONS_NONE),
      mOwner(owner),
      mShowHelp(CurrentLevel() == 0)
{
    if (!LoadMapData()) {
        mLevelCount = 0;
        mPoints.fill({});
        SaveMapData();
    }
    SetButtonFont(FONT_BUTTON);
    mPlayButton = MakeButton(IMAGE_MAP_PLAY_BTN, kPlayButtonId, this);
    mHelpButton = MakeButton(IMAGE_MAP_HELP_BTN, kHelpButtonId, this);
    mMenuButton = MakeButton(IMAGE_MAP_MENU_BTN, kMenuButtonId, this);
}

Map::~Map()
{
    delete mPlayButton;
    delete mHelpButton;
    delete mMenuButton;
}

GameApp* Map::App() const { return mOwner->mApp; }

int Map::CurrentLevel() const { return App()->mProfile->mLevel; }

bool Map::LoadMapData() { return ReadMapFile(kMapFileName, mPoints, mLevelCount); }

bool Map::SaveMapData() { return WriteMapFile(GetUserDataDir() + kMapFileName, mPoints); }

void Map::OnAttached(WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    for (DialogButton* button : {mPlayButton, mHelpButton, mMenuButton}) manager->AddWidget(button);
}

void Map::OnDetached(WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    for (DialogButton* button : {mPlayButton, mHelpButton, mMenuButton}) manager->RemoveWidget(button);
}

void Map::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    const int rowTop = y + gGameHeight - ImageHeight(IMAGE_MAP_MENU_BTN) - kButtonMargin;
    PlaceButton(mPlayButton, IMAGE_MAP_PLAY_BTN, x + gGameWidth - kButtonMargin - ImageWidth(IMAGE_MAP_PLAY_BTN),
                rowTop);
    PlaceButton(mHelpButton, IMAGE_MAP_HELP_BTN, gGameWidth / 2 - ImageWidth(IMAGE_MAP_HELP_BTN) / 2, rowTop);
    PlaceButton(mMenuButton, IMAGE_MAP_MENU_BTN, x + kButtonMargin, rowTop);
}

void Map::Update() { ++mUpdateCount; }

void Map::Draw(Graphics* g)
{
    Dialog::Draw(g);
    g->DrawImage(IMAGE_ISLAND_MAP, 0, 0);
    if (mUpdateCount > kUpdatesPerCel) {
        mAnimFrame = (mAnimFrame + 1) % kAnimCels;
        mUpdateCount = 0;
    }
    const int level = CurrentLevel();
    for (int i = 0; i < kMapPointCount && mPoints[i].flag != kMapNoMarker; ++i) {
        // Reached rank tests and missions show as such; the file keeps its kinds.
        if (i <= level && mPoints[i].flag > kMapRankTestReached) mPoints[i].flag -= 2;
        DrawMarker(g, i, i == level);
    }
    if (mShowHelp)
        g->DrawImage(IMAGE_HELP_SCREEN, gGameWidth / 2 - ImageWidth(IMAGE_HELP_SCREEN) / 2,
                     gGameHeight / 2 - ImageHeight(IMAGE_HELP_SCREEN) / 2);
    if (mEditMode) {
        const bool tenth = (mLevelCount + 1) % 10 == 0 || mLevelCount + 1 == kMapPointCount;
        DrawCentred(g, tenth ? IMAGE_LEVEL_ICON_DESAT_LARGE : IMAGE_LEVEL_ICON_DESAT_SMALL, mMouseX, mMouseY);
        g->SetFont(FONT_SCORE);
        g->DrawString(FormatString("Current Level: %d", mLevelCount), 10, 25);
    }
}

void Map::DrawMarker(Graphics* g, int index, bool current)
{
    const MapPoint& point = mPoints[index];
    if (!CouldShow(point)) return;
    if (current) {
        g->SetDrawMode(1);
        DrawCentred(g, IMAGE_LEVEL_ICON_HIGHLIGHT, point.x, point.y);
        g->SetDrawMode(0);
    }
    const MarkerImages images = MarkerImagesFor(point.flag);
    const float scale = point.flag == kMapRankTest ? 1.05f : 0.8f;
    const int cel = current ? mAnimFrame : index % kAnimCels;
    // The boats keep the buoy's reflection below them. The two accounts of the map disagree
    // here (one leaves it out at the four boat points, the other shows a boat with a
    // buoy-coloured reflection); kept, since a boat without one would be the only marker
    // that does not sit on the water.
    g->SetTintImages(true);
    g->SetColor(Color(180, 215, 255, 128));
    DrawScaledCel(g, images.reflection, point.x, point.y, scale, cel);
    g->SetTintImages(false);
    if (Image* boat = BoatAt(index)) {
        DrawCentred(g, boat, point.x, point.y);
    } else if (Image* buoy = images.marker) {
        // The buoy stands on the point.
        const int height = int(float(buoy->GetHeight()) * scale);
        DrawScaledCel(g, buoy, point.x, point.y - height, scale, cel);
    }
}

void Map::OnButtonReleased(int id)
{
    App()->PlaySoundPanned(DLG_BTN_SND, 0.0f, 1.0f, false);
    Dialog::OnButtonReleased(id);
    if (mEditMode) {
        ReleasedInEditor(id);
        return;
    }
    switch (id) {
    case kPlayButtonId:
        App()->CloseDialogObject(this);
        mOwner->StartGame();
        break;
    case kHelpButtonId:
        mShowHelp = !mShowHelp;
        MarkDirty();
        break;
    case kMenuButtonId:
        App()->CloseDialogObject(this);
        mOwner->RegainFocus();
        break;
    default: break;
    }
}

void Map::ReleasedInEditor(int id)
{
    if (id != kPlayButtonId) {
        // Any other button throws the placements away.
        LoadMapData();
        mOwner->MarkDirty();
        return;
    }
    SaveMapData();
    App()->CloseDialogObject(this);
    mOwner->RegainFocus();
    mEditMode = false;
    App()->SelectCursor(0);
}

void Map::MouseMove(int x, int y)
{
    if (mEditMode) mOwner->MarkDirty();
    mMouseX = x;
    mMouseY = y;
}

void Map::MouseDrag(int x, int y)
{
    mOwner->MarkDirty();
    mMouseX = x;
    mMouseY = y;
}

void Map::MouseDown(int, int, int button, int)
{
    if (!mEditMode) return;
    if (button == 0) {
        if (mLevelCount >= kMapPointCount) return;
        // Every twelfth mission is a rank test.
        const int flag = (mLevelCount + 1) % 12 == 0 ? kMapRankTest : kMapMission;
        mPoints[mLevelCount] = {mMouseX, mMouseY, flag};
        ++mLevelCount;
        return;
    }
    if (mLevelCount > 0) {
        --mLevelCount;
        mPoints[mLevelCount] = {};
    }
    mOwner->MarkDirty();
}

void Map::MouseUp(int, int, int, int) {}

}  // namespace Lumo
