// The floating targets: set-up, sway, cel timing, rising out of the water and drawing, and
// the board's passes over its list of them.
#include "board/SeaObject.h"

#include <cmath>

#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "board/Board.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

Image** const gSeaObjectImages[kSeaObjectKinds] = {
    &IMAGE_BUOY_YELLOW, &IMAGE_LIFE_BUOY,   &IMAGE_BUOY_RED,     &IMAGE_BUOY_LASER,
    &IMAGE_BARREL,      &IMAGE_BUOY_RELOAD, &IMAGE_UMBRELLA,     &IMAGE_CHEST_CLOSED,
    &IMAGE_CHEST_OPEN,  &IMAGE_MINE,        &IMAGE_NUKE,         &IMAGE_BUOY_GREEN,
    &IMAGE_BUOY_BLUE,   &IMAGE_EXTRA_LIFE,  &IMAGE_TARGET1,      &IMAGE_TARGET2,
    &IMAGE_TGT_GREEN,   &IMAGE_TGT_RED,     &IMAGE_TGT_YELLOW,   &IMAGE_TGT_BLUE,
    &IMAGE_TGT_VIOLET};

Image** const gSeaObjectReflections[kSeaObjectKinds] = {
    &IMAGE_BUOY_YELLOW_REFLECTION, nullptr,
    &IMAGE_BUOY_RED_REFLECTION,    nullptr,
    nullptr,                       nullptr,
    nullptr,                       nullptr,
    nullptr,                       nullptr,
    nullptr,                       &IMAGE_BUOY_GREEN_REFLECTION,
    &IMAGE_BUOY_BLUE_REFLECTION,   &IMAGE_EXTRA_LIFE_REF,
    &IMAGE_TARGET1_REFLECTION,     &IMAGE_TARGET2_REFLECTION,
    &IMAGE_TGT_GREEN_REF,          &IMAGE_TGT_RED_REF,
    &IMAGE_TGT_YELLOW_REF,         &IMAGE_TGT_BLUE_REF,
    &IMAGE_TGT_VIOLET_REF};

namespace {

constexpr float kSwayLimit = 35.0f;
constexpr int kCelPeriod = 15;

// Depth layers nearer than this waterline draw at full size, farther than kFarY at 0.4.
constexpr int kFarY = 70;
constexpr int kNearY = 208;

}  // namespace

void SeaObject::Init(int kind, int x, int y, int layer, int phase, int value)
{
    mType = kind;
    mImage = *gSeaObjectImages[kind];
    mLayer = layer;
    mReflection = gSeaObjectReflections[kind];
    mFrame = gCRand.Next() % mImage->mNumCols;
    mPhase = phase;
    mSubmerged = 0;

    // Objects placed too far right or left are moved back into the open water.
    mX = x;
    if (x > gGameWidth - 100) mX = gGameWidth + gCRand.Next() % 100 - 150;
    if (mX < 400) mX = gCRand.Next() % 100 + 450;
    mY = y;
    mValue = value;
    mMirror = gCRand.Next() % 100 > 50;
    // With a reflection the object first rises out of the water.
    mRiseRows = Reflection() ? 0 : -1;
    mDrift = float((gCRand.Next() % 20 - 10) / 100.0);
    mSway = float(Board::RandomInRange(1, 34));
    DebugPrintf("dir[%d] ofs[%d]\n", int(std::lround(mDrift * 100)), int(mSway));
}

Image* SeaObject::Reflection() const
{
    return mReflection ? *mReflection : nullptr;
}

void SeaObject::Update(int tick)
{
    if (mSubmerged > 0 && --mSubmerged == 0) {
        // Only an object with a reflection rises; the others come back whole.
        mRiseRows = Reflection() ? 0 : -1;
    }

    // The sway is not clamped: it turns back from the next update.
    mSway += mDrift;
    if (mSway >= kSwayLimit || mSway < 0) mDrift = -mDrift;

    if ((tick + mPhase) % kCelPeriod == 0 && ++mFrame >= mImage->mNumCols) mFrame = 0;

    const Image* reflection = Reflection();
    if (reflection && mRiseRows != -1) {
        ++mRiseRows;
        if (mRiseRows >= mImage->mHeight || mRiseRows >= reflection->mHeight) mRiseRows = -1;
    }
}

void SeaObject::Draw(Graphics* g)
{
    if (mY < kFarY)
        mScale = 0.4f;
    else if (mY > kNearY)
        mScale = 1.0f;
    else
        mScale = 0.4f + 0.6f * float(mY - kFarY) / float(kNearY - kFarY);
    const float s = mScale;
    const float cx = float(mX) + mSway;
    const int cw = mImage->GetCelWidth();
    const int h = mImage->mHeight;
    Image* reflection = Reflection();
    // Without a reflection the object is centred on its waterline; with one it stands on it.
    const int sink = reflection ? 0 : h / 2;
    const bool rising = mRiseRows != -1;
    const int rows = rising ? mRiseRows : h;

    const int left = int(cx - float(cw) * s / 2);
    const int width = int(float(cw) * s);
    const Rect dest(left, int(float(mY) - float(rows) * s + float(sink) * s + 1.0f), width,
                    int(float(rows) * s));
    g->DrawImageFlipped(mImage, dest, Rect(cw * mFrame, 0, cw, rows), mMirror);
    if (!reflection) return;

    const int rw = reflection->GetCelWidth();
    if (rising) {
        g->DrawImageFlipped(reflection, Rect(left, mY, width, int(float(mRiseRows) * s)),
                            Rect(rw * mFrame, reflection->mHeight - mRiseRows, rw, mRiseRows),
                            mMirror);
    } else {
        // The reflection is stretched to the object's height.
        g->DrawImageFlipped(reflection, Rect(left, mY, width, int(float(h) * s)),
                            Rect(rw * mFrame, 0, rw, reflection->mHeight), mMirror);
    }
}

void Board::UpdateSeaObjects()
{
    for (const auto& object : mSeaObjects) object->Update(mPlayCounter);
}

void Board::DrawSeaObjects(Graphics* g, int layer)
{
    for (const auto& object : mSeaObjects)
        if (object->mLayer == layer && object->mSubmerged == 0) object->Draw(g);
}

}  // namespace Lumo
