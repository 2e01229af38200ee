// The career map: a full-screen modal dialog over the menu with the harbour island, one
// marker per career mission (the player's current one highlighted and animated), and the
// Play, Help and Main Menu buttons. Its editor places the markers with the mouse and saves
// them; nothing in the game switches the editor on.
#pragma once
#include "widgets/CheckboxListener.h"
#include "widgets/Dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace Lumo {

class DialogButton;
class GameApp;
class Menu;

struct MapPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t flag = 0;
};

// Marker kinds; a point of kind kMapNoMarker ends the list of markers, and any kind not
// listed is drawn as kMapMissionReached.
enum MapFlag {
    kMapNoMarker = 0,
    kMapMissionReached = 1,
    kMapRankTestReached = 2,
    kMapMission = 3,
    kMapRankTest = 4,
};

inline constexpr int kMapPointCount = 120;
using MapPoints = std::array<MapPoint, kMapPointCount>;

// "map.dat": one text line "<mission number> <x> <y> <flag>" per mission in career order.
// The reader presets each point to (index, 0, 0) before reading it, discards the mission
// number and takes the index from the line's position. Numbers are read as the "%d" scan
// reads them (a sign of either kind, digits up to the next character that is not one), and
// only numbers of 32 bits are taken. Every line of four such numbers is kept as it is, off the
// screen or of an unknown kind too (drawn as a reached mission), so that one odd line does not
// cost the whole map. A line that is missing or not four such numbers stops the reading: false,
// with levelCount the number of lines read and
// the later points left as they were. Otherwise levelCount is one more than the index of the
// last point with a marker.
bool ReadMapFile(const std::string& path, MapPoints& points, int& levelCount);
// All the points, numbered from 1, through a temporary file renamed over the path.
bool WriteMapFile(const std::string& path, const MapPoints& points);

class Map : public Dialog, public CheckboxListener {
public:
    static constexpr int kDialogId = 21;
    static constexpr int kPlayButtonId = 5;
    static constexpr int kMenuButtonId = 6;
    static constexpr int kHelpButtonId = 32;

    explicit Map(Menu* owner);
    ~Map() override;

    // "map.dat" of the working folder.
    bool LoadMapData();
    // "map.dat" of the per-user data folder.
    bool SaveMapData();

    void Draw(Graphics* g) override;
    void Update() override;
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void MouseMove(int x, int y) override;
    using Dialog::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;
    // Nothing: the dialog's dragging never starts.
    using Dialog::MouseUp;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void OnButtonReleased(int id) override;

    DialogButton* mPlayButton;
    DialogButton* mMenuButton;
    DialogButton* mHelpButton;
    Menu* mOwner;
    MapPoints mPoints;
    int mLevelCount = 0;
    bool mEditMode = false;
    int mMouseX = 0;
    int mMouseY = 0;
    int mAnimFrame = 0;  // 0..7, the current mission's cel
    int mUpdateCount = 0;
    bool mShowHelp;

private:
    GameApp* App() const;
    int CurrentLevel() const;
    void DrawMarker(Graphics* g, int index, bool current);
    void ReleasedInEditor(int id);
};

}  // namespace Lumo
