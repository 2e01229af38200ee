// The board's face: the two set-up draws, the loading and briefing screen, then the harbour
// back to front: water, sky, torpedoes, twelve layers of scenery, sea objects, effects and
// ships, the launcher, torpedo pointers, the level-complete banner, the cursor and the pause.
#include "board/Board.h"

#include "board/EffectAnim.h"
#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "board/ShipTable.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/Localization.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "shell/ErrorLog.h"
#include "widgets/ButtonWidget.h"

namespace Lumo {

namespace {

// Wave frames per strip and per animated object; a wave frame outside 0 to 17 falls back to frame
// 0.
constexpr int kWaterFrames = 18;
// Skies per time of day; a sky index outside 0 to 6 draws no sky.
constexpr int kSkiesPerTime = 7;
constexpr int kLauncherSectors = 26;
constexpr int kDay = 2;
// The cursor chosen while play runs and the board draws its own target cursor; 0 is chosen under a
// dialog or pause.
constexpr int kCursorHidden = 11;
constexpr int kRemainingPointsText = 20;
constexpr int kPausedText = 21;
constexpr int kMissionTypeTraders = 6;
constexpr int kMerchantKind = 3;
constexpr int kNoBriefingLevel = 3;
// For this language code the remaining-points line under the level-complete banner is not drawn.
constexpr int kRussianCode = 3;

// The tables hold the addresses of the image globals and dereference them at draw time, so images
// loaded later are seen and an unloaded one reads as null.
#define LUMO_FRAMES18(p)                                                                                      \
    {&p##00, &p##01, &p##02, &p##03, &p##04, &p##05, &p##06, &p##07, &p##08, &p##09, &p##10, &p##11, &p##12, \
     &p##13, &p##14, &p##15, &p##16, &p##17}
#define LUMO_STRIPS(t) {LUMO_FRAMES18(IMAGE_##t##_LEFT), LUMO_FRAMES18(IMAGE_##t##_CENTER), LUMO_FRAMES18(IMAGE_##t##_RIGHT)}
#define LUMO_SKIES(t) {&IMAGE_SKY_##t##0, &IMAGE_SKY_##t##1, &IMAGE_SKY_##t##2, &IMAGE_SKY_##t##3, \
                       &IMAGE_SKY_##t##4, &IMAGE_SKY_##t##5, &IMAGE_SKY_##t##6}
#define LUMO_SECTORS(b)                                                                                         \
    {&b##00, &b##01, &b##02, &b##03, &b##04, &b##05, &b##06, &b##07, &b##08, &b##09, &b##10, &b##11, &b##12, \
     &b##13, &b##14, &b##15, &b##16, &b##17, &b##18, &b##19, &b##20, &b##21, &b##22, &b##23, &b##24, &b##25}
#define LUMO_OBJECT(n) LUMO_FRAMES18(IMAGE_OBJECT##n##_)

// Water strips by time of day (night, morning, day, evening), strip and wave frame.
Image** const kWater[4][3][kWaterFrames] = {LUMO_STRIPS(NIGHT), LUMO_STRIPS(MORNING), LUMO_STRIPS(DAY),
                                            LUMO_STRIPS(EVENING)};
Image** const kSkies[4][kSkiesPerTime] = {LUMO_SKIES(NIGHT), LUMO_SKIES(MORNING), LUMO_SKIES(DAY), LUMO_SKIES(EVENING)};
// The launcher by boat and sector.
Image** const kLaunchers[5][kLauncherSectors] = {LUMO_SECTORS(IMAGE_B1_), LUMO_SECTORS(IMAGE_T1_),
                                                 LUMO_SECTORS(IMAGE_S1_), LUMO_SECTORS(IMAGE_P1_),
                                                 LUMO_SECTORS(IMAGE_G1_)};
Image** const kObjectFrames[kEnvObjectCount][kWaterFrames] = {LUMO_OBJECT(1), LUMO_OBJECT(2), LUMO_OBJECT(3),
                                                               LUMO_OBJECT(4), LUMO_OBJECT(5)};
Image** const kObjectStills[kEnvObjectCount] = {&IMAGE_OBJECT1_STATIC, &IMAGE_OBJECT2_STATIC, &IMAGE_OBJECT3_STATIC,
                                                &IMAGE_OBJECT4_STATIC, &IMAGE_OBJECT5_STATIC};

#undef LUMO_FRAMES18
#undef LUMO_STRIPS
#undef LUMO_SKIES
#undef LUMO_SECTORS
#undef LUMO_OBJECT

// An out-of-range time of day falls back to day: 7 gives 2.
int TimeIndex(int timeOfDay) { return timeOfDay >= 0 && timeOfDay <= 3 ? timeOfDay : kDay; }

int Height(const Image* image) { return image ? image->GetHeight() : 0; }

void DrawIfLoaded(Graphics* g, Image* image, int x, int y)
{
    if (image) g->DrawImage(image, x, y);
}

bool EffectOnLayer(const EffectAnim& effect, int layer, bool behindShips)
{
    return effect.mLayer == layer && effect.mBehindShips == behindShips;
}

}  // namespace

// Three stages: before the level start, black with the loading screen at slide 0; while waiting
// for the start button, the level screen; then the game. Any other board draws nothing.
void Board::Draw(Graphics* g)
{
    if (gCurrentBoard != this) return;
    // The set-up and the start run in updates (see Update); a frame before the start shows
    // the loading screen over black.
    if (mLevelNotStarted) {
        g->SetColor(Color(0, 0, 0));
        g->FillRect(0, 0, gGameWidth, gGameHeight);
    }
    if (!mLevelStarted) {
        DrawLevelScreen(g, 0);
        return;
    }
    // No letterbox bands are filled here: the board draws the logical screen only, and the
    // presenter letterboxes that picture into the window or across the desktop. Nor is there a
    // mirror flag to clear between the passes: mirroring is an argument of each draw.
    if (mWaitingForStart) {
        DrawLevelScreen(g, mLoadingSlide);
        // The title slides toward 0 once per draw, by 8 while below -8 and then by 1: -20 goes to
        // -12, -4, -3, -2, -1, 0.
        if (mTitleSlide < 0) mTitleSlide += mTitleSlide < -8 ? 8 : 1;
        return;
    }
    DrawGame(g);
}

void Board::DrawWater(Graphics* g)
{
    Image** const(&strips)[3][kWaterFrames] = kWater[TimeIndex(mTimeOfDay)];
    const int frame = mWaveFrame >= 0 && mWaveFrame < kWaterFrames ? mWaveFrame : 0;
    Image* centre = *strips[1][frame];
    // The centre strip sits at x 512 on the bottom edge. Each side strip is drawn only when
    // environment object 0 (left) or 1 (right) has neither a still nor an animation, since those
    // objects take its place.
    DrawIfLoaded(g, centre, 512, gGameHeight - Height(centre));
    if (mEnvObjects[0].mStillSwitch == 0 && mEnvObjects[0].mAnimSwitch == 0) {
        Image* left = *strips[0][frame];
        DrawIfLoaded(g, left, 0, gGameHeight - Height(left));
    }
    if (mEnvObjects[1].mStillSwitch == 0 && mEnvObjects[1].mAnimSwitch == 0) {
        Image* right = *strips[2][frame];
        DrawIfLoaded(g, right, 1024, gGameHeight - Height(right));
    }
}

// Back to front: water, sky, torpedoes, the ship layers with their scenery, front scenery,
// launcher, pointers, flashes, HUD, banner, cursor, dimming and pause text; each later draw covers
// the earlier ones.
void Board::DrawGame(Graphics* g)
{
    DrawWater(g);
    DrawLayerBackground(g, 0);
    if (mSkyIndex >= 0 && mSkyIndex < kSkiesPerTime) DrawIfLoaded(g, *kSkies[TimeIndex(mTimeOfDay)][mSkyIndex], 0, 0);

    for (const auto& torpedo : mTorpedoes) {
        const Torpedo* t = torpedo.get();
        if (!t) continue;
        // Picture 0 is the body and 1 the wake. The body is tinted by kind only while fading, else
        // white at half alpha; the wake by kind only while not fading, else opaque white.
        for (int picture = 0; picture < 2; ++picture) {
            Image* image = picture == 0 ? t->image : t->wakeImage;
            SetTorpedoColour(g, t, picture == 0 ? t->fading : !t->fading);
            if (!image) continue;
            const Rect src(0, 0, image->GetWidth(), image->GetHeight());
            // Both pictures scale with depth: a 64-pixel-wide image at depth 0.5 is drawn 32 wide.
            const Rect dest(int(t->pos.mX), int(t->pos.mY), int(float(image->GetWidth()) * t->depth),
                            int(float(image->GetHeight()) * t->depth));
            g->DrawImageFlipped(image, dest, src, t->mirror);
        }
        // The tint is set before the null check, so it is switched off here once per torpedo
        // whether or not anything was drawn.
        g->SetTintImages(false);
    }

    // Layers run from the highest number down to 1, so layer 1 is drawn last and stands in front;
    // scenery of layer 13 then covers all ships.
    for (int layer = kShipLayerCount; layer >= 1; --layer) DrawLayer(g, layer);
    DrawLayerBackground(g, 13);

    const int boat = mBoatIndex >= 0 && mBoatIndex < 5 ? mBoatIndex : 0;
    const int sector = mLauncherSector >= 0 && mLauncherSector < kLauncherSectors ? mLauncherSector : 0;
    if (Image* launcher = *kLaunchers[boat][sector]) {
        g->SetTintImages(true);
        g->SetColor(gTimeOfDayTints[TimeIndex(mTimeOfDay)]);
        // Right- and bottom-aligned and tinted by the time of day; mLauncherOffset pushes it down.
        g->DrawImage(launcher, gGameWidth - launcher->GetWidth(), gGameHeight - launcher->GetHeight() + mLauncherOffset);
        g->SetTintImages(false);
    }

    DrawTorpedoPointers(g);
    // Effects of layer 13 go over the launcher, and those of layer 14 over the HUD.
    for (const auto& effect : mEffects)
        if (effect->mLayer == 13) effect->Draw(g);

    if (mRedFlash != -1) {
        g->SetColor(Color(155, 55, 55, mRedFlash));
        g->FillRect(0, 0, gGameWidth, gGameHeight);
    }
    DrawBonusStripIfShown(g);
    DrawHudImages(g);
    DrawScore(g, false, 0);
    DrawHudTexts(g);
    for (const auto& effect : mEffects)
        if (effect->mLayer == 14) effect->Draw(g);

    if (mLevelOver) {
        if (IMAGE_LEVEL_COMPLETE)
            g->DrawImage(IMAGE_LEVEL_COMPLETE, (gGameWidth - IMAGE_LEVEL_COMPLETE->GetWidth()) / 2, 200);
        // The line shows while effects remain or the end countdown is anything but 0.
        if ((!mEffects.empty() || mEndCountdown != 0) && gLanguageCode != kRussianCode && FONT_REMAINING_POINTS) {
            const std::string text = Localization::GetString(kRemainingPointsText);
            g->SetFont(FONT_REMAINING_POINTS);
            g->SetColor(Color(248, 255, 176));
            g->DrawString(text, (gGameWidth - FONT_REMAINING_POINTS->TextWidth(text)) / 2, 355);
        }
    }

    DrawCursor(g);

    if (mHospitalCounter != -1) {
        g->SetColor(Color(155, 155, 155, mHospitalCounter));
        g->FillRect(0, 0, gGameWidth, gGameHeight);
    }
    if (mGameplayAndAnimationsArePaused && !mDialogWindowActive && FONT_IFC) {
        const std::string text = Localization::GetString(kPausedText);
        g->SetFont(FONT_IFC);
        g->SetColor(Color(255, 255, 255));
        g->DrawString(text, gGameWidth / 2 - FONT_IFC->TextWidth(text) / 2,
                      gGameHeight / 2 + FONT_IFC->GetAscent() / 2);
    }
}

// Per layer: scenery, sea objects, effects behind ships, ships, then effects in front. A ship's
// layer is one less than the board layer it is drawn in, so a ship with layer 0 appears in layer
// 1.
void Board::DrawLayer(Graphics* g, int layer)
{
    DrawLayerBackground(g, layer);
    DrawSeaObjects(g, layer);
    for (const auto& effect : mEffects)
        if (EffectOnLayer(*effect, layer, true)) effect->Draw(g);
    for (const auto& ship : mShips)
        if (ship && ship->layer == layer - 1) DrawShip(g, *ship);
    for (const auto& effect : mEffects)
        if (EffectOnLayer(*effect, layer, false)) effect->Draw(g);
}

// A sinking ship shows its sink frame, or its animation frame while the sink frame is 7; a hit
// ship with a second image shows that; any other shows its animation frame. An out-of-range frame
// draws no hull.
void Board::DrawShip(Graphics* g, const Ship& ship)
{
    const int tint = TimeIndex(mTimeOfDay);
    if (tint != kDay) {
        g->SetTintImages(true);
        g->SetColor(gTimeOfDayTints[tint]);
    }
    const int waterline = gShipLayers[ship.layer].mY;
    const bool mirror = ship.side == 0;
    Image* picture = nullptr;
    if (ship.state == kShipSinking) {
        const int frame = ship.sinkFrame == 7 ? ship.animFrame : ship.sinkFrame;
        if (frame >= 0 && frame < ship.frameCount) picture = ship.frames[frame];
    } else if (ship.hitCount > 0 && ship.secondImage) {
        picture = ship.secondImage;
    } else if (ship.animFrame >= 0 && ship.animFrame < ship.frameCount) {
        picture = ship.frames[ship.animFrame];
    }
    if (picture) {
        const Rect src(0, 0, picture->GetWidth(), picture->GetHeight());
        // The top of the hull stands hullHeight above its layer's waterline.
        const Rect dest(int(ship.x), waterline - ship.hullHeight, src.mWidth, src.mHeight);
        g->DrawImageFlipped(picture, dest, src, mirror);
        Image* icon = nullptr;
        if (ship.hospital) icon = IMAGE_RED_CROSS_ICON;
        // Every merchant is marked: the escape side a trader's mark also asks for is 2 on every
        // ship, so the kind alone decides.
        else if (mMissionType == kMissionTypeTraders && ship.kind == kMerchantKind)
            icon = IMAGE_JAP_TRADE_ICON;
        if (icon && ship.state != kShipSinking) {
            const int y = waterline - icon->GetHeight() - 15;
            // Mirrored, the icon's right edge sits 30 pixels in from the picture's right edge;
            // otherwise its left edge is 30 in from the left. Adding 0.5 rounds the float
            // position.
            const int x = mirror ? int(ship.x + 0.5f + float(picture->GetWidth() - 30 - icon->GetWidth()))
                                 : int(ship.x) + 30;
            g->DrawImage(icon, x, y);
        }
    }
    // Switched off even when no picture was drawn, since the tint may have been set above.
    g->SetTintImages(false);
    if (mShowLayerLabels && FONT_IFC) {
        // Written at the ship's left end on its waterline, shadowed so it reads on any water.
        const char* name = ship.typeRow >= 0 && ship.typeRow < kShipTypeRows ? gShipTypeTable[ship.typeRow].mName : "";
        const std::string label = FormatString("%s, layer[%d] y[%d]", name ? name : "", ship.layer, waterline);
        g->SetFont(FONT_IFC);
        g->SetColor(Color(0, 0, 0));
        g->DrawString(label, int(ship.x), waterline);
        g->SetColor(Color(248, 255, 176));
        g->DrawString(label, int(ship.x), waterline - 2);
    }
}

// The first pass fades each live torpedo's pointer while its y lies from 59 to 240: up by 3 toward
// 255 above 70, down by 5 toward 0 at 70 or below. Outside that band the alpha stays.
void Board::DrawTorpedoPointers(Graphics* g)
{
    for (const auto& torpedo : mTorpedoes) {
        Torpedo* t = torpedo.get();
        if (!t || t->fading) continue;
        const int y = int(t->pos.mY);
        if (y < 59 || y > 240) continue;
        t->pointerAlpha = y > 70 ? std::min(t->pointerAlpha + 3, 255) : std::max(t->pointerAlpha - 5, 0);
    }
    if (!IMAGE_TORPEDO_POINTER) return;
    for (const auto& torpedo : mTorpedoes) {
        const Torpedo* t = torpedo.get();
        if (!t || t->fading || t->pointerAlpha <= 0) continue;
        // Kind 1 is yellowish, kind 2 green, and others white; the pointer is centred over x plus
        // depth * 64, 5 pixels above the torpedo.
        Color colour = t->kind == 1 ? Color(232, 245, 92) : t->kind == 2 ? Color(55, 255, 55) : Color(255, 255, 255);
        colour.mAlpha = t->pointerAlpha;
        g->SetTintImages(true);
        g->SetColor(colour);
        g->DrawImage(IMAGE_TORPEDO_POINTER,
                     int(t->pos.mX) + int(t->depth * 64.0) - IMAGE_TORPEDO_POINTER->GetWidth() / 2, int(t->pos.mY) - 5);
        g->SetTintImages(false);
    }
}

// Under a dialog or pause, the system cursor 0 is chosen and no target is drawn.
void Board::DrawCursor(Graphics* g)
{
    if (mDialogWindowActive || mGameplayAndAnimationsArePaused) {
        mApp->SelectCursor(0);
        return;
    }
    mApp->SelectCursor(kCursorHidden);
    Image* cursor = IMAGE_CURSOR_TARGET;
    if (!cursor) return;
    const int side = cursor->GetHeight();
    // The cursor image is a strip of square cells, each as wide as the image is high, centred on
    // the mouse.
    const int x = mMouseX - side / 2, y = mMouseY - side / 2;
    if (mNow < mNextShotTime) {
        // During the shot delay, cell 3 turns by the share of the delay left times about a quarter
        // turn: 250 ms left of 500 gives 0.785 radians. The max guards against a gap of 0.
        mCursorAngle = double(mNextShotTime - mNow) / double(std::max(mMinTimeBetweenTorpedoes, 1)) * 3.14 / 2.0;
        const Rect cel(side * 3, 0, side, side);
        g->DrawImageRotated(cursor, x, y, mCursorAngle, &cel);
    } else {
        // Otherwise cell 1 is shown while reloading or once the level is over, else cell 2.
        const int cel = mReloading || mLevelOver ? 1 : 2;
        g->DrawImage(cursor, x, y, Rect(side * cel, 0, side, side));
    }
}

void Board::DrawLevelScreen(Graphics* g, int slide)
{
    // Before the level start only the loading panel appears, since DrawLayerBackground also
    // returns at once.
    if (!mLevelNotStarted) {
        DrawWater(g);
        DrawLayerBackground(g, 0);
        if (mSkyIndex >= 0 && mSkyIndex < kSkiesPerTime)
            DrawIfLoaded(g, *kSkies[TimeIndex(mTimeOfDay)][mSkyIndex], 0, 0);
    }
    for (int layer = 1; layer <= 13; ++layer) DrawLayerBackground(g, layer);
    if (!mLevelNotStarted) DrawHudImages(g);

    const int screenHeight = Height(IMAGE_LOADING_SCREEN);
    // Row() is read only for a level inside the mission table; any other level gets no briefing.
    const TextId briefing = mLevel >= 0 && mLevel < kMissionRows ? Row().mBriefing : kNoText;
    if (!mLevelNotStarted && mLevel != kNoBriefingLevel && briefing != kNoText && IMAGE_NOTIFICATION) {
        const std::string text = Localization::GetString(briefing);
        if (!text.empty()) {
            Image* box = IMAGE_NOTIFICATION;
            const int x = (gGameWidth - box->GetWidth()) / 2 + 4;
            // The box is centred in the space above the loading panel and shifted 4 pixels right.
            const int y = (gGameHeight - screenHeight - box->GetHeight()) / 2;
            g->DrawImage(box, x, y);
            if (FONT_DIALOGTEXT) {
                g->SetFont(FONT_DIALOGTEXT);
                g->SetColor(Color(255, 255, 255));
                const int textHeight = g->MeasureWrappedText(560, text);
                // The text, wrapped to 560 pixels, is centred vertically in the box but starts no
                // higher than 42 pixels below its top.
                const int top = y + box->GetHeight() / 2 - textHeight / 2;
                g->DrawWrappedText(Rect(x + 45, std::max(top, y + 42), 560, 105), text);
            }
        }
    }
    if (IMAGE_LOADING_SCREEN) {
        // Bottom-aligned and centred; a positive slide pushes it down, off the screen.
        const int x = (gGameWidth - IMAGE_LOADING_SCREEN->GetWidth()) / 2, y = gGameHeight - screenHeight + slide;
        g->DrawImage(IMAGE_LOADING_SCREEN, x, y);
        DrawLevelTitle(g, x, y + 49, true);
    }
}

void Board::DrawLayerBackground(Graphics* g, int layer)
{
    if (mLevelNotStarted) return;
    const int frame = mWaveFrame >= 0 && mWaveFrame < kWaterFrames ? mWaveFrame : 0;
    // Two passes while the intro countdown is non-zero: the second draws the animated objects
    // again in white at alpha countdown * 5, so 50 gives 250, and the flash fades with the
    // countdown.
    for (int pass = 0; pass < (mIntroCountdown != 0 ? 2 : 1); ++pass) {
        // The second pass flashes the animated scenery white, fading over the first updates.
        if (pass == 1) {
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, mIntroCountdown * 5));
        }
        for (int i = 0; i < kEnvObjectCount; ++i) {
            const EnvObjectDef& object = mEnvObjects[i];
            if (object.mAnimSwitch != 0 && object.mAnimLayer == layer)
                DrawIfLoaded(g, *kObjectFrames[i][frame], object.mAnimX, object.mAnimY);
        }
        g->SetTintImages(false);
    }
    // Stills are drawn after the animated objects, so on one layer a still covers an animation.
    for (int i = 0; i < kEnvObjectCount; ++i) {
        const EnvObjectDef& object = mEnvObjects[i];
        if (object.mStillSwitch != 0 && object.mStillLayer == layer)
            DrawIfLoaded(g, *kObjectStills[i], object.mStillX, object.mStillY);
    }
}

void Board::SetTorpedoColour(Graphics* g, const Torpedo* t, bool byKind)
{
    static const Color kKindColours[5] = {Color(255, 255, 255), Color(255, 255, 0), Color(255, 0, 0), Color(0, 255, 0),
                                          Color(0, 0, 255)};
    g->SetTintImages(true);
    // The tints use half the torpedo's alpha, so 200 gives 100, except for the opaque cases below.
    const int alpha = int(float(t->alpha) * 0.5f);
    if (!byKind) {
        g->SetColor(t->fading ? Color(255, 255, 255) : Color(255, 255, 255, alpha));
        return;
    }
    // Kinds outside 0 to 9 use kind 0. Kinds 5 to 9 repeat the colours of 0 to 4 fully opaque:
    // kind 7 is opaque red.
    const int kind = t->kind >= 0 && t->kind <= 9 ? t->kind : 0;
    Color colour = kKindColours[kind % 5];
    colour.mAlpha = kind >= 5 ? 255 : alpha;
    g->SetColor(colour);
}

}  // namespace Lumo
