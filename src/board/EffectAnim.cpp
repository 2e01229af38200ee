/*
 * Plays short effect animations: explosions, a splash, fireworks, smoke that follows a ship, and
 * text and heart popups. Each type's row in gEffectAnimTypes gives its frame table, frame count,
 * draw offsets, fade start, scale, looping, centring, speed and direction. The constructor,
 * InitText and InitAttached set the frame range, the tick count and the alpha from that row.
 * Update waits out the ticks, then steps one frame, fades, and loops or finishes. Draw tints the
 * current frame by the current board's time of day. Effects tied to a ship id finish once
 * gCurrentBoard no longer finds that ship.
 */
#include "board/EffectAnim.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "catalogue/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/DebugLog.h"

namespace Lumo {

namespace {

// Each entry is the slot of a catalogue id, read when drawing: the image arrives when its
// group is bound, after this table is made.
Image** const kExplosion0[] = {
    &IMAGE_FX00001, &IMAGE_FX00002, &IMAGE_FX00003, &IMAGE_FX00004, &IMAGE_FX00005, &IMAGE_FX00006,
    &IMAGE_FX00007, &IMAGE_FX00008, &IMAGE_FX00009, &IMAGE_FX00010, &IMAGE_FX00011, &IMAGE_FX00012,
    &IMAGE_FX00013, &IMAGE_FX00014, &IMAGE_FX00015, &IMAGE_FX00016, &IMAGE_FX00017, &IMAGE_FX00018,
    &IMAGE_FX00019, &IMAGE_FX00020, &IMAGE_FX00021, &IMAGE_FX00022, &IMAGE_FX00023, &IMAGE_FX00024,
    &IMAGE_FX00025, &IMAGE_FX00026, &IMAGE_FX00027, &IMAGE_FX00028, &IMAGE_FX00029, &IMAGE_FX00030,
    &IMAGE_FX00031, &IMAGE_FX00032, &IMAGE_FX00033, &IMAGE_FX00034, &IMAGE_FX00035, &IMAGE_FX00036,
    &IMAGE_FX00037, &IMAGE_FX00038, &IMAGE_FX00039, &IMAGE_FX00040, &IMAGE_FX00041, &IMAGE_FX00042,
    &IMAGE_FX00043, &IMAGE_FX00044, &IMAGE_FX00045, &IMAGE_FX00046, &IMAGE_FX00047, &IMAGE_FX00048,
    &IMAGE_FX00049, &IMAGE_FX00050,
};
// Each table must hold at least as many entries as the count in its gEffectAnimTypes row, because
// Draw indexes it with any frame from 0 to mFrameCount - 1.
Image** const kExplosion1[] = {
    &IMAGE_FX10001, &IMAGE_FX10002, &IMAGE_FX10003, &IMAGE_FX10004, &IMAGE_FX10005, &IMAGE_FX10006,
    &IMAGE_FX10007, &IMAGE_FX10008, &IMAGE_FX10009, &IMAGE_FX10010, &IMAGE_FX10011, &IMAGE_FX10012,
    &IMAGE_FX10013, &IMAGE_FX10014, &IMAGE_FX10015, &IMAGE_FX10016, &IMAGE_FX10017, &IMAGE_FX10018,
    &IMAGE_FX10019, &IMAGE_FX10020, &IMAGE_FX10021, &IMAGE_FX10022, &IMAGE_FX10023, &IMAGE_FX10024,
    &IMAGE_FX10025, &IMAGE_FX10026, &IMAGE_FX10027, &IMAGE_FX10028, &IMAGE_FX10029, &IMAGE_FX10030,
    &IMAGE_FX10031, &IMAGE_FX10032, &IMAGE_FX10033, &IMAGE_FX10034, &IMAGE_FX10035, &IMAGE_FX10036,
    &IMAGE_FX10037, &IMAGE_FX10038, &IMAGE_FX10039, &IMAGE_FX10040, &IMAGE_FX10041, &IMAGE_FX10042,
    &IMAGE_FX10043, &IMAGE_FX10044, &IMAGE_FX10045, &IMAGE_FX10046, &IMAGE_FX10047, &IMAGE_FX10048,
    &IMAGE_FX10049, &IMAGE_FX10050,
};
Image** const kExplosion2[] = {
    &IMAGE_FX20001, &IMAGE_FX20002, &IMAGE_FX20003, &IMAGE_FX20004, &IMAGE_FX20005, &IMAGE_FX20006,
    &IMAGE_FX20007, &IMAGE_FX20008, &IMAGE_FX20009, &IMAGE_FX20010, &IMAGE_FX20011, &IMAGE_FX20012,
    &IMAGE_FX20013, &IMAGE_FX20014, &IMAGE_FX20015, &IMAGE_FX20016, &IMAGE_FX20017, &IMAGE_FX20018,
    &IMAGE_FX20019, &IMAGE_FX20020, &IMAGE_FX20021, &IMAGE_FX20022, &IMAGE_FX20023, &IMAGE_FX20024,
    &IMAGE_FX20025, &IMAGE_FX20026, &IMAGE_FX20027, &IMAGE_FX20028, &IMAGE_FX20029, &IMAGE_FX20030,
    &IMAGE_FX20031, &IMAGE_FX20032, &IMAGE_FX20033, &IMAGE_FX20034, &IMAGE_FX20035, &IMAGE_FX20036,
    &IMAGE_FX20037, &IMAGE_FX20038, &IMAGE_FX20039, &IMAGE_FX20040, &IMAGE_FX20041, &IMAGE_FX20042,
    &IMAGE_FX20043, &IMAGE_FX20044, &IMAGE_FX20045, &IMAGE_FX20046, &IMAGE_FX20047, &IMAGE_FX20048,
    &IMAGE_FX20049, &IMAGE_FX20050,
};
Image** const kExplosion3[] = {
    &IMAGE_FX30001, &IMAGE_FX30002, &IMAGE_FX30003, &IMAGE_FX30004, &IMAGE_FX30005, &IMAGE_FX30006,
    &IMAGE_FX30007, &IMAGE_FX30008, &IMAGE_FX30009, &IMAGE_FX30010, &IMAGE_FX30011, &IMAGE_FX30012,
    &IMAGE_FX30013, &IMAGE_FX30014, &IMAGE_FX30015, &IMAGE_FX30016, &IMAGE_FX30017, &IMAGE_FX30018,
    &IMAGE_FX30019, &IMAGE_FX30020, &IMAGE_FX30021, &IMAGE_FX30022, &IMAGE_FX30023, &IMAGE_FX30024,
    &IMAGE_FX30025, &IMAGE_FX30026, &IMAGE_FX30027, &IMAGE_FX30028, &IMAGE_FX30029, &IMAGE_FX30030,
    &IMAGE_FX30031, &IMAGE_FX30032, &IMAGE_FX30033, &IMAGE_FX30034, &IMAGE_FX30035, &IMAGE_FX30036,
    &IMAGE_FX30037, &IMAGE_FX30038, &IMAGE_FX30039, &IMAGE_FX30040, &IMAGE_FX30041, &IMAGE_FX30042,
    &IMAGE_FX30043, &IMAGE_FX30044, &IMAGE_FX30045, &IMAGE_FX30046, &IMAGE_FX30047, &IMAGE_FX30048,
    &IMAGE_FX30049, &IMAGE_FX30050,
};
Image** const kExplosion4[] = {
    &IMAGE_FX40001, &IMAGE_FX40002, &IMAGE_FX40003, &IMAGE_FX40004, &IMAGE_FX40005, &IMAGE_FX40006,
    &IMAGE_FX40007, &IMAGE_FX40008, &IMAGE_FX40009, &IMAGE_FX40010, &IMAGE_FX40011, &IMAGE_FX40012,
    &IMAGE_FX40013, &IMAGE_FX40014, &IMAGE_FX40015, &IMAGE_FX40016, &IMAGE_FX40017, &IMAGE_FX40018,
    &IMAGE_FX40019, &IMAGE_FX40020, &IMAGE_FX40021, &IMAGE_FX40022, &IMAGE_FX40023, &IMAGE_FX40024,
    &IMAGE_FX40025, &IMAGE_FX40026, &IMAGE_FX40027, &IMAGE_FX40028, &IMAGE_FX40029, &IMAGE_FX40030,
    &IMAGE_FX40031, &IMAGE_FX40032, &IMAGE_FX40033, &IMAGE_FX40034, &IMAGE_FX40035, &IMAGE_FX40036,
    &IMAGE_FX40037, &IMAGE_FX40038, &IMAGE_FX40039, &IMAGE_FX40040, &IMAGE_FX40041, &IMAGE_FX40042,
    &IMAGE_FX40043, &IMAGE_FX40044, &IMAGE_FX40045, &IMAGE_FX40046, &IMAGE_FX40047, &IMAGE_FX40048,
    &IMAGE_FX40049, &IMAGE_FX40050,
};
// 39 entries, matching the count of 39 in row 5.
Image** const kSplash[] = {
    &IMAGE_FX50002, &IMAGE_FX50003, &IMAGE_FX50004, &IMAGE_FX50005, &IMAGE_FX50006, &IMAGE_FX50007,
    &IMAGE_FX50008, &IMAGE_FX50009, &IMAGE_FX50010, &IMAGE_FX50011, &IMAGE_FX50012, &IMAGE_FX50013,
    &IMAGE_FX50014, &IMAGE_FX50015, &IMAGE_FX50016, &IMAGE_FX50017, &IMAGE_FX50018, &IMAGE_FX50019,
    &IMAGE_FX50020, &IMAGE_FX50021, &IMAGE_FX50022, &IMAGE_FX50023, &IMAGE_FX50024, &IMAGE_FX50025,
    &IMAGE_FX50026, &IMAGE_FX50027, &IMAGE_FX50028, &IMAGE_FX50029, &IMAGE_FX50030, &IMAGE_FX50031,
    &IMAGE_FX50032, &IMAGE_FX50033, &IMAGE_FX50034, &IMAGE_FX50035, &IMAGE_FX50036, &IMAGE_FX50037,
    &IMAGE_FX50038, &IMAGE_FX50039, &IMAGE_FX50040,
};
// 13 entries, matching row 6; kFirework2 below has 24 entries, matching row 7.
Image** const kFirework[] = {
    &IMAGE_FW0002, &IMAGE_FW0003, &IMAGE_FW0004, &IMAGE_FW0005, &IMAGE_FW0006, &IMAGE_FW0007, &IMAGE_FW0008,
    &IMAGE_FW0009, &IMAGE_FW0010, &IMAGE_FW0011, &IMAGE_FW0012, &IMAGE_FW0013, &IMAGE_FW0014,
};
Image** const kFirework2[] = {
    &IMAGE_FW20001, &IMAGE_FW20002, &IMAGE_FW20003, &IMAGE_FW20004, &IMAGE_FW20005, &IMAGE_FW20006,
    &IMAGE_FW20007, &IMAGE_FW20008, &IMAGE_FW20009, &IMAGE_FW20010, &IMAGE_FW20011, &IMAGE_FW20012,
    &IMAGE_FW20013, &IMAGE_FW20014, &IMAGE_FW20015, &IMAGE_FW20016, &IMAGE_FW20017, &IMAGE_FW20018,
    &IMAGE_FW20019, &IMAGE_FW20020, &IMAGE_FW20021, &IMAGE_FW20022, &IMAGE_FW20023, &IMAGE_FW20024,
};
Image** const kSmoke[] = {
    &IMAGE_SMOKE0001, &IMAGE_SMOKE0002, &IMAGE_SMOKE0003, &IMAGE_SMOKE0004, &IMAGE_SMOKE0005,
    &IMAGE_SMOKE0006, &IMAGE_SMOKE0007, &IMAGE_SMOKE0008, &IMAGE_SMOKE0009, &IMAGE_SMOKE0010,
    &IMAGE_SMOKE0011, &IMAGE_SMOKE0012, &IMAGE_SMOKE0013, &IMAGE_SMOKE0014, &IMAGE_SMOKE0015,
    &IMAGE_SMOKE0016, &IMAGE_SMOKE0017, &IMAGE_SMOKE0018, &IMAGE_SMOKE0019, &IMAGE_SMOKE0020,
    &IMAGE_SMOKE0021, &IMAGE_SMOKE0022, &IMAGE_SMOKE0023, &IMAGE_SMOKE0024, &IMAGE_SMOKE0025,
    &IMAGE_SMOKE0026, &IMAGE_SMOKE0027, &IMAGE_SMOKE0028, &IMAGE_SMOKE0029, &IMAGE_SMOKE0030,
};
Image** const kSmokeVar[] = {
    &IMAGE_SMOKE_VAR0001, &IMAGE_SMOKE_VAR0002, &IMAGE_SMOKE_VAR0003, &IMAGE_SMOKE_VAR0004,
    &IMAGE_SMOKE_VAR0005, &IMAGE_SMOKE_VAR0006, &IMAGE_SMOKE_VAR0007, &IMAGE_SMOKE_VAR0008,
    &IMAGE_SMOKE_VAR0009, &IMAGE_SMOKE_VAR0010, &IMAGE_SMOKE_VAR0011, &IMAGE_SMOKE_VAR0012,
    &IMAGE_SMOKE_VAR0013, &IMAGE_SMOKE_VAR0014, &IMAGE_SMOKE_VAR0015, &IMAGE_SMOKE_VAR0016,
    &IMAGE_SMOKE_VAR0017, &IMAGE_SMOKE_VAR0018, &IMAGE_SMOKE_VAR0019, &IMAGE_SMOKE_VAR0020,
    &IMAGE_SMOKE_VAR0021, &IMAGE_SMOKE_VAR0022, &IMAGE_SMOKE_VAR0023, &IMAGE_SMOKE_VAR0024,
    &IMAGE_SMOKE_VAR0025, &IMAGE_SMOKE_VAR0026, &IMAGE_SMOKE_VAR0027, &IMAGE_SMOKE_VAR0028,
    &IMAGE_SMOKE_VAR0029, &IMAGE_SMOKE_VAR0030,
};
// The effects' tint per time of day (night, morning, day, evening), lighter than the one the
// scenery takes from gTimeOfDayTints.
const Color kEffectDayTints[4] = {Color(190, 217, 255), Color(253, 254, 174), Color(255, 255, 255),
                                  Color(255, 203, 83)};

// Index into kEffectDayTints whose tint is plain white; Draw uses it to decide when tinting can be
// skipped.
constexpr int kDayTime = 2;
// Type ids of the two popups. Their rows have no frame table, and Draw handles them before
// reaching the frame lookup.
constexpr int kHeartType = 12;
constexpr int kTextType = 11;
// A popup whose y falls outside this range is only logged by InitText; its position is not
// changed.
constexpr int kHighestPopupY = 0;
constexpr int kLowestPopupY = 600;
// Popup text is cut to this many characters.
constexpr size_t kMaxTextLength = 255;

bool IsPopup(int type) { return type == kTextType || type == kHeartType; }

// The current board's time of day; day without a board.
int TimeOfDay()
{
    const int time = gCurrentBoard ? gCurrentBoard->mTimeOfDay : kDayTime;
    // Any time of day outside 0..3 falls back to day, so the tint lookup never leaves the table.
    return time >= 0 && time < 4 ? time : kDayTime;
}

// Frames and timing from the effect's row, forward or reversed.
void StartFrames(EffectAnim& effect)
{
    const EffectAnimType& row = gEffectAnimTypes[effect.mType];
    effect.mFrameCount = row.frameCount;
    effect.mStep = row.reverse ? -1 : 1;
    // A reversed row with 50 frames runs from frame 49 down to 0 with a step of -1.
    effect.mFirstFrame = row.reverse ? row.frameCount - 1 : 0;
    effect.mLastFrame = row.reverse ? 0 : row.frameCount - 1;
    effect.mFrame = effect.mFirstFrame;
    // Integer division: speed 30 gives 3 ticks, 25 gives 4 and 15 gives 6. Update steps one frame
    // every ticks + 1 calls, so speed 30 steps every 4th update. A speed of 0 would divide by
    // zero.
    effect.mTicksLeft = 100 / row.speed;
}

}  // namespace

// A fadeStart of -1 fades from the first frame on. A fadeStart of 0 also fades every step, since
// every frame is at or past it. Row 10 has no frame table, so Draw returns before drawing it.
EffectAnimType gEffectAnimTypes[kEffectAnimTypeCount] = {
    // id, frames, count, offsetX, offsetY, fadeStart, scale, loop, centre, speed, reserved, reverse
    {0, kExplosion0, 50, 45, 92, 20, 1.0f, false, false, 30, 0, false},
    {1, kExplosion1, 50, 40, 131, 20, 1.0f, false, false, 30, 0, false},
    {2, kExplosion2, 50, 40, 75, 20, 1.0f, false, false, 30, 0, false},
    {3, kExplosion3, 50, 40, 82, 20, 1.0f, false, false, 30, 0, false},
    {4, kExplosion4, 50, 40, 75, 20, 1.0f, false, false, 30, 0, false},
    {5, kSplash, 39, 16, 16, 30, 1.0f, false, true, 25, 0, false},
    {6, kFirework, 13, 0, 0, 20, 1.0f, false, true, 15, 0, false},
    {7, kFirework2, 24, 0, 0, 30, 1.0f, false, true, 15, 0, false},
    {8, kSmoke, 30, 0, 0, -1, 1.0f, true, false, 15, 0, false},
    {9, kSmokeVar, 30, 0, 0, -1, 1.0f, true, false, 15, 0, false},
    {10, nullptr, 36, 0, 0, 99, 1.3f, true, false, 15, 0, false},
    {11, nullptr, 15, 0, 0, 0, 1.0f, false, false, 15, 0, false},
    {12, nullptr, 15, 0, 0, 0, 1.0f, false, false, 15, 0, false},
};

EffectAnim::EffectAnim(int type, int x, int y, int layer, bool behindShips, const Color& color)
    : mType(type), mColor(color), mX(x), mY(y), mBehindShips(behindShips), mLayer(layer)
{
    StartFrames(*this);
}

// The popup always starts black. Draw does not use mColor for text anyway, and draws it in the day
// tint instead.
void EffectAnim::InitText(int type, int x, int y, int layer, int riseStep, const std::string& text, Font* font)
{
    const EffectAnimType& row = gEffectAnimTypes[type];
    mType = type;
    mX = x;
    mY = y;
    mLayer = layer;
    mRiseStep = riseStep;
    mFont = font;
    mColor = gColorBlack;
    if (y < kHighestPopupY || y > kLowestPopupY) plat::DebugOutput("?");
    mFrameCount = row.frameCount;
    mStep = 1;
    mFirstFrame = 0;
    mLastFrame = row.frameCount;  // one step past the last frame drawn
    mFrame = 0;
    mText = text.substr(0, kMaxTextLength);
    mTicksLeft = 100 / row.speed;
    mAlpha = 255;
    // For the popup rows (15 frames, fade start 0) the step is 255 / 14 = 18. After 14 frame steps
    // the alpha is 3, and the next step clamps it to 0. This divides by zero if frameCount -
    // fadeStart equals 1.
    mAlphaStep = 255 / (row.frameCount - row.fadeStart - 1);
    mFadeIn = 0;
}

void EffectAnim::InitAttached(int type, int x, int y, int layer, bool behindShips, int shipId, bool mirror)
{
    const EffectAnimType& row = gEffectAnimTypes[type];
    mType = type;
    mX = x;
    // Raised by the first frame's height, so the effect's bottom edge sits at the given y.
    mY = y - (row.frames ? ImageHeight(*row.frames[0]) : 0);
    mLayer = layer;
    mBehindShips = behindShips;
    StartFrames(*this);
    mAlpha = 0;
    // Starts invisible and gains 10 alpha per frame step, reaching 255 after 26 steps because of
    // the clamp.
    mFadeIn = 10;
    mShipId = shipId;
    mMirror = mirror;
    mColor = gColorWhite;
}

void EffectAnim::Update()
{
    const EffectAnimType& row = gEffectAnimTypes[mType];
    // Finishing here does not return, so the rest of this update still runs on the effect.
    if (FollowsShip() && (mShipId == 0 || !gCurrentBoard || !gCurrentBoard->FindShip(mShipId))) mFinished = true;
    if (mTicksLeft != 0) {
        --mTicksLeft;
        return;
    }
    // The tick count is reloaded before the frame is stepped, so every frame waits the same number
    // of updates.
    mTicksLeft = 100 / row.speed;
    mFrame += mStep;

    // Popups always fade; smoke fades once its ship has stopped; the rest from their fade start.
    const bool fades = IsPopup(mType) || (FollowsShip() && mAlphaStep != 0) || mFrame >= row.fadeStart ||
                       row.fadeStart == -1;
    if (fades) mAlpha -= mAlphaStep;
    // Fade-out and fade-in are both applied on the same step. The sum is clamped to 0..255, so an
    // attached effect whose mAlphaStep is 0 only gains alpha.
    mAlpha = std::clamp(mAlpha + mFadeIn, 0, 255);

    // Only popups move, by mRiseStep on each frame step.
    if (IsPopup(mType)) mY += mRiseStep;
    // Smoke over a ship that has stopped for good (a big target stays put) loops on; once it
    // has faded out it is gone, or the level's end would wait for it forever.
    if (FollowsShip() && mAlpha == 0 && mAlphaStep > mFadeIn) {
        mFinished = true;
        return;
    }
    // A forward row of 50 frames finishes when the frame reaches 50; a reversed row finishes when
    // it reaches -1. For a text popup, mLastFrame is the count, so it ends one step after the step
    // that Draw already skips.
    if (mFrame == mLastFrame + mStep) {
        if (row.loop) mFrame = mFirstFrame;
        else mFinished = true;
    }
}

void EffectAnim::Draw(Graphics* g)
{
    // This guard also skips the extra step of a text popup, whose frame equals mFrameCount there.
    if (mFinished || mAlpha <= 0 || mFrame < 0 || mFrame >= mFrameCount) return;
    const Color day = kEffectDayTints[TimeOfDay()];
    // Text uses the day tint with the effect's alpha, not mColor.
    if (mType == kTextType) {
        g->SetColor(Color(day.mRed, day.mGreen, day.mBlue, mAlpha));
        g->SetFont(mFont);
        g->DrawString(mText, mX, mY);
        return;
    }
    if (mType == kHeartType) {
        g->SetColor(Color(255, 255, 255, mAlpha));
        g->DrawImage(IMAGE_IFC_HEART, mX, mY);
        return;
    }
    EffectAnimType& row = gEffectAnimTypes[mType];
    // The slot is read at draw time, so an unbound group gives null and nothing is drawn.
    Image* image = row.frames ? *row.frames[mFrame] : nullptr;
    if (!image) return;

    // A non-white mColor wins over the time-of-day tint. A white effect at full alpha in daytime
    // is drawn untinted.
    if (mColor != gColorWhite) {
        g->SetColor(mColor);
        g->SetTintImages(true);
    } else if (mAlpha != 255 || TimeOfDay() != kDayTime) {
        g->SetColor(Color(day.mRed, day.mGreen, day.mBlue, mAlpha));
        g->SetTintImages(true);
    }
    // Centring writes half the current image's size into the shared row, so every effect of this
    // type reads the last size written.
    if (row.centre) {
        row.offsetX = image->GetWidth() / 2;
        row.offsetY = image->GetHeight() / 2;
    }
    const int x = mX - row.offsetX + mOffsetX;
    const int y = mY - row.offsetY + mOffsetY;
    // Scales within 0.1 of 1 draw at natural size. Row 10's scale of 1.3 turns a 100x80 frame into
    // a 130x104 target, taken from the whole source image.
    if (std::fabs(row.scale - 1.0f) < 0.1f) {
        g->DrawImageFlipped(image, x, y, mMirror);
    } else {
        const int w = image->GetWidth(), h = image->GetHeight();
        g->DrawImageFlipped(image, Rect(x, y, int(float(w) * row.scale), int(float(h) * row.scale)),
                            Rect(0, 0, w, h), mMirror);
    }
    g->SetTintImages(false);
}

}  // namespace Lumo
