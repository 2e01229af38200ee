// Every screen and dialog the game opens, on the stand-in content in the real loop: no widget
// leaves the 1280 x 720 screen, no two boxes shown together overlap unless one holds the
// other or they are placed so on purpose (a modal dialog over the screen it opened from, the
// name entry over the players list), a button's picture fits its button; and the weapon
// panel keeps its gauges and labels inside and the bonus timer bars in sight, each of its own.
#include "base/CommonUtils.h"
#include "board/Board.h"
#include "board/Map.h"
#include "board/ProgressBar.h"
#include "catalogue/ResourceIds.h"
#include "game/Localization.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "screens/AddPlayerBox.h"
#include "screens/ChoosePlayerBox.h"
#include "screens/ChoosePlayerOptionsBox.h"
#include "screens/HighScoresDialog.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/MissionFailedDialog.h"
#include "screens/RankDialog.h"
#include "screens/WelcomePlayerBox.h"
#include "shell/ImageDump.h"
#include "support/BoardFixture.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace Lumo;

namespace {

const Rect kScreen(0, 0, gGameWidth, gGameHeight);

bool Contains(const Rect& outer, const Rect& inner)
{
    return inner.mX >= outer.mX && inner.mY >= outer.mY && inner.mX + inner.mWidth <= outer.mX + outer.mWidth &&
           inner.mY + inner.mHeight <= outer.mY + outer.mHeight;
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

std::string Describe(Widget* w)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
    std::string text = status == 0 ? name : typeid(*w).name();
    std::free(name);
    if (auto* button = dynamic_cast<ButtonWidget*>(w)) text += " \"" + button->mLabel + "\"";
    const Rect r = w->GetRect();
    return text + " at (" + std::to_string(r.mX) + ", " + std::to_string(r.mY) + ", " + std::to_string(r.mWidth) +
           " x " + std::to_string(r.mHeight) + ")";
}

// Two widgets that may overlap: the Parts place them so.
using Allowed = std::function<bool(Widget*, Widget*)>;

class Layout : public headless::BoardRun {
protected:
    std::vector<Widget*> Shown(headless::HeadlessGame& app)
    {
        std::vector<Widget*> shown;
        for (Widget* w : app.GetWidgetManager()->mWidgets)
            if (w->mVisible && w->mWidth > 0 && w->mHeight > 0) shown.push_back(w);
        return shown;
    }

    // The widgets shown now that were not shown in `before`.
    std::set<Widget*> NewSince(headless::HeadlessGame& app, const std::vector<Widget*>& before)
    {
        std::set<Widget*> added;
        for (Widget* w : Shown(app))
            if (std::find(before.begin(), before.end(), w) == before.end()) added.insert(w);
        return added;
    }

    void ExpectLaidOut(headless::HeadlessGame& app, const std::string& state, const Allowed& allowed = nullptr)
    {
        SCOPED_TRACE(state);
        Step(app, 2);
        const std::vector<Widget*> shown = Shown(app);
        ASSERT_FALSE(shown.empty());
        for (Widget* w : shown) {
            EXPECT_TRUE(Contains(kScreen, w->GetRect())) << Describe(w) << " leaves the screen";
            ExpectFaceFits(w);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                Widget* a = shown[i];
                Widget* b = shown[j];
                const Rect ra = a->GetRect(), rb = b->GetRect();
                if (ra == kScreen || rb == kScreen || !Overlap(ra, rb)) continue;
                if (Contains(ra, rb) || Contains(rb, ra)) continue;  // a part inside its box
                if (allowed && (allowed(a, b) || allowed(b, a))) continue;
                ADD_FAILURE() << Describe(a) << " and " << Describe(b) << " overlap";
            }
    }

    // A button that draws its own picture draws it at its size, from the button's corner.
    static void ExpectFaceFits(Widget* w)
    {
        auto* button = dynamic_cast<ButtonWidget*>(w);
        if (!button) return;
        if (auto* dialogButton = dynamic_cast<DialogButton*>(w); dialogButton && dialogButton->mComponentImage) return;
        for (Image* face : {button->mButtonImage, button->mOverImage, button->mDownImage})
            if (face) {
                EXPECT_LE(face->GetWidth(), button->mWidth) << Describe(w);
                EXPECT_LE(face->GetHeight(), button->mHeight) << Describe(w);
            }
    }

    // A modal dialog lies over the screen it was opened from.
    static Allowed OverWhatWasThere(const std::set<Widget*>& dialogAndParts)
    {
        return [dialogAndParts](Widget* a, Widget* b) { return dialogAndParts.count(a) && !dialogAndParts.count(b); };
    }

    void ClickAndStep(headless::HeadlessGame& app, Widget* button)
    {
        Click(app, button);
        Step(app, 2);
    }
};

TEST_F(Layout, EveryScreenAndDialogStaysOnTheScreenAndClearOfTheOthers)
{
    headless::HeadlessGame app;
    ReachMenuAsIs(app);
    ASSERT_NE(app.mMenu->mAddPlayerBox, nullptr);
    ExpectLaidOut(app, "first start's name entry");
    app.GetWidgetManager()->KeyDown(plat::VK_RETURN);
    Menu* menu = app.mMenu;
    ExpectLaidOut(app, "menu");

    // The player boxes in the menu box's place, and the name entry at (240, 220), over the
    // players list and the logo button beside it.
    WelcomePlayerBox* welcome = menu->mWelcomeBox;
    ClickAndStep(app, welcome->mChangeLink);
    ASSERT_NE(welcome->mOptionsBox, nullptr);
    ExpectLaidOut(app, "player boxes");
    ChoosePlayerOptionsBox* options = welcome->mOptionsBox;
    ChoosePlayerBox* choose = welcome->mChooseBox;
    const auto overTheList = [&](Widget* a, Widget* b) {
        AddPlayerBox* entry = options->mAddPlayerBox;
        const bool entryPart = a == entry || a == entry->mOkButton || a == entry->mCancelButton || a == entry->mEdit;
        return entryPart && (b == choose || b == choose->mList || b == choose->mScrollbar || b == menu->mLogoButton);
    };
    for (MenuLink* link : {options->mAddLink, options->mRenameLink}) {
        ClickAndStep(app, link);
        ASSERT_NE(options->mAddPlayerBox, nullptr);
        ExpectLaidOut(app, "name entry of " + link->mLabel, overTheList);
        ClickAndStep(app, options->mAddPlayerBox->mCancelButton);
    }
    ClickAndStep(app, options->mCancelLink);

    for (MenuLink* link : {menu->mMenuBox->mOptionsLink, menu->mMenuBox->mCreditsLink}) {
        const std::vector<Widget*> before = Shown(app);
        ClickAndStep(app, link);
        Dialog* dialog = app.FindDialog(19);
        ASSERT_NE(dialog, nullptr) << link->mLabel;
        ExpectLaidOut(app, link->mLabel, OverWhatWasThere(NewSince(app, before)));
        app.CloseDialogObject(dialog);
        Step(app, 2);
    }

    const std::vector<Widget*> menuShown = Shown(app);
    ClickAndStep(app, menu->mMenuBox->mCareerLink);
    auto* map = dynamic_cast<Map*>(app.FindDialog(Map::kDialogId));
    ASSERT_NE(map, nullptr);
    ExpectLaidOut(app, "career map", OverWhatWasThere(NewSince(app, menuShown)));
    ClickAndStep(app, map->mPlayButton);
    for (int i = 0; i < 100 && (!app.mBoard || app.mBoard->mLevelNotStarted); ++i) Step(app);
    Board* board = app.mBoard;
    ASSERT_NE(board, nullptr);
    ExpectLaidOut(app, "a mission's start");
    PressStart(app, board);
    ExpectLaidOut(app, "a mission");

    const auto overTheBoard = [&](const std::string& state, const std::function<void()>& open) {
        const std::vector<Widget*> before = Shown(app);
        open();
        Step(app, 2);
        Dialog* dialog = app.FindDialog(19);
        ASSERT_NE(dialog, nullptr) << state;
        ExpectLaidOut(app, state, OverWhatWasThere(NewSince(app, before)));
        app.CloseDialogObject(dialog);
        board->SetDialogWindowActive(false);
        Step(app, 2);
    };
    // The outcome dialogs where the board puts them: the mission failed box at its place, the
    // others centred at the size of their pictures.
    const auto add = [&](Dialog* dialog, const Rect& place) {
        dialog->Resize(place.mX, place.mY, place.mWidth, place.mHeight);
        app.AddDialogWithId(19, dialog);
    };
    const auto centred = [](Image* picture) {
        return Rect((gGameWidth - picture->GetWidth()) / 2, (gGameHeight - picture->GetHeight()) / 2,
                    picture->GetWidth(), picture->GetHeight());
    };
    overTheBoard("options over a mission", [&] { board->OpenOptionsDialog(); });
    overTheBoard("mission failed", [&] {
        add(new MissionFailedDialog(board, "A ship escaped!", "Restart the mission?", ""),
            Rect(gGameWidth / 2 - 450, gGameHeight / 2 - 140, 900, 280));
    });
    board->mMissionWon = true;
    for (int level : {40, 11}) {  // the results, then a promotion's certificate
        board->mLevel = level;
        overTheBoard("rank dialog after level " + std::to_string(level),
                     [&] { add(new RankDialog(board), centred(IMAGE_RANK_DIALOG_BACK)); });
    }
    board->mMissionWon = false;
    overTheBoard("top ten", [&] { add(new HighScoresDialog(board, nullptr), centred(IMAGE_SCORES_BACK)); });
}

// The greeting of the widest nine-letter name ends left of the change link beside it.
TEST_F(Layout, TheGreetingOfTheLongestNameEndsLeftOfTheChangeLink)
{
    headless::HeadlessGame app;
    ReachMenu(app);
    WelcomePlayerBox* welcome = app.mMenu->mWelcomeBox;
    Font* font = FONT_MAINMENU;
    ASSERT_NE(font, nullptr);
    char widest[2] = "A";
    for (int c = 'A'; c <= 255; ++c) {
        const char letter[2] = {char(c), 0};
        if (std::isalpha(c) || c >= 0xC0)
            if (font->TextWidth(letter) > font->TextWidth(widest)) widest[0] = char(c);
    }
    const std::string name(9, widest[0]);
    const std::string greeting = FormatString(Localization::GetString(168).c_str(), name.c_str());
    EXPECT_LT(welcome->mX + 25 + font->TextWidth(greeting), welcome->mChangeLink->mX);
}

// The weapon panel, drawn after the bonus strip, leaves the strip's timer bars in sight, and
// the bars leave each other so; the panel's gauges stay inside its frame and its labels clear
// of their gauges.
TEST_F(Layout, TheWeaponPanelKeepsItsPartsInsideAndTheBonusTimersInSight)
{
    headless::HeadlessGame app;
    app.WriteRegBool("Is3D", false);  // the software route, whose screen can be read back
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);

    // The panel's frame at (26, 473), its rim 6 pixels wide.
    ASSERT_NE(IMAGE_rama, nullptr);
    const Rect frame(26, 473, IMAGE_rama->GetWidth(), IMAGE_rama->GetHeight());
    EXPECT_TRUE(Contains(kScreen, frame));
    const Rect inside(frame.mX + 6, frame.mY + 6, frame.mWidth - 12, frame.mHeight - 12);
    for (ProgressBar* gauge : {board->mAmmoGauge.get(), board->mAmmoGauge2.get()}) {
        ASSERT_NE(gauge->mFrameImage, nullptr);
        const Rect r(int(gauge->mX), int(gauge->mY), gauge->mFrameImage->GetWidth(), gauge->mFrameImage->GetHeight());
        EXPECT_TRUE(Contains(inside, r)) << r.mX << ", " << r.mY << " " << r.mWidth << " x " << r.mHeight;
    }
    ASSERT_NE(FONT_IFC_SMALL, nullptr);
    const struct {
        int text, x;
        ProgressBar* gauge;
    } labels[] = {{173, 26 + 219, board->mMissionGauge.get()}, {174, 26 + 201, board->mScoreGauge.get()}};
    for (const auto& label : labels)
        EXPECT_LT(label.x + FONT_IFC_SMALL->TextWidth(Localization::GetString(label.text)) + 2, int(label.gauge->mX))
            << Localization::GetString(label.text);

    // Bars of the stand-in's size in colours nothing else has: a body with a left and a
    // right edge column of their own.
    const int barWidth = IMAGE_RED_BONUS_BAR->GetWidth(), barHeight = IMAGE_RED_BONUS_BAR->GetHeight();
    ASSERT_GE(barWidth, 3);
    constexpr uint32_t kLeftEdge = 0xFF01FF, kBody = 0xFF00FF, kRightEdge = 0xFF02FF;
    std::vector<uint32_t> pixels(size_t(barWidth) * size_t(barHeight), 0xFF000000 | kBody);
    for (int y = 0; y < barHeight; ++y) {
        pixels[size_t(y) * size_t(barWidth)] = 0xFF000000 | kLeftEdge;
        pixels[size_t(y) * size_t(barWidth) + size_t(barWidth) - 1] = 0xFF000000 | kRightEdge;
    }
    MemoryImage bar(nullptr);
    bar.SetPixels(pixels.data(), barWidth, barHeight, true);
    Image* const savedFrame = std::exchange(IMAGE_RED_BONUS_BAR, &bar);
    Image* const savedFill = std::exchange(IMAGE_GREEN_BONUS_BAR, &bar);
    board->mHudExtraShown = false;  // no fog over the strip
    for (BonusKind kind : {kBonusDoublePoints, kBonusFastReload, kBonusAutofire, kBonusSlowShips}) {
        board->mBonus.active[kind] = true;
        board->mBonus.timer[kind] = 3000;
    }
    // The four timed icons alone, then with the three untimed ones, which narrow the strip's
    // pitch.
    std::vector<ImageLib::Image> screens;
    for (const bool untimedToo : {false, true}) {
        board->mBonus.blastCount = untimedToo ? 1 : 0;
        board->mBonus.mineCount = untimedToo ? 1 : 0;
        board->mHospitalShipOnScreen = untimedToo;
        app.GetWidgetManager()->MarkAllDirty();
        app.DrawFrame();
        screens.push_back(ScreenImage(app.GetDisplay()));
    }
    IMAGE_RED_BONUS_BAR = savedFrame;
    IMAGE_GREEN_BONUS_BAR = savedFill;

    // Each row of the bars' band, read across the screen, shows four whole bars one after the
    // other, none cut by another or by the panel. Each bar ends 5 pixels above y 615.
    std::string expected;
    for (int i = 0; i < 4; ++i) expected += "[" + std::string(size_t(barWidth) - 2, '=') + "]";
    for (const ImageLib::Image& screen : screens) {
        SCOPED_TRACE(&screen == &screens[0] ? "four timed icons" : "seven icons");
        ASSERT_EQ(screen.mWidth, gGameWidth);
        ASSERT_EQ(screen.mHeight, gGameHeight);
        for (int y = 615 - 5 - barHeight; y < 615 - 5; ++y) {
            std::string seen;
            for (int x = 0; x < screen.mWidth; ++x) {
                const uint32_t p = screen.mBits[size_t(y) * size_t(screen.mWidth) + size_t(x)] & 0xFFFFFF;
                seen += p == kLeftEdge ? "[" : p == kBody ? "=" : p == kRightEdge ? "]" : "";
            }
            EXPECT_EQ(seen, expected) << "row " << y;
            if (seen != expected) break;
        }
    }
}

}  // namespace
