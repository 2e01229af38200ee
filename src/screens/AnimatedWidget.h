// The base of the menu's boxes: a named widget that can glide toward a target, told after
// each step of the movement and when it arrives, and that draws its picture, if it has one,
// at its scale. The menu's boxes keep the places their attach gives them: nothing in the
// game starts a movement.
#pragma once
#include "widgets/Widget.h"

namespace Lumo {

class Image;

class AnimatedWidget : public Widget {
public:
    // The widget's update, then a step of the movement while one runs.
    void Update() override;
    // mAnimImage stretched to half its size times mScale, at the widget's own x and y.
    void Draw(Graphics* g) override;
    virtual void Moved() {}
    virtual void Arrived() {}
    // Copies the name, cut to the buffer.
    void SetName(const char* name);

    // The movement, set by whoever starts one: the target, the signed distances to it at
    // the start (their signs give the directions), the time step per update, the exact
    // position and the scale with the one it moves toward.
    int mTargetX = 0;
    int mTargetY = 0;
    float mVelX = 0.0f;
    float mVelY = 0.0f;
    float mStartDX = 0.0f;
    float mStartDY = 0.0f;
    bool mMoving = false;
    char mWidgetName[64] = {};
    float mTimeStep = 0.0f;
    float mPosX = 0.0f;
    float mPosY = 0.0f;
    float mScale = 1.0f;
    float mTargetScale = 1.0f;
    float mScaleStep = 0.0f;
    Image* mAnimImage = nullptr;  // not owned

private:
    void StepMovement();
};

}  // namespace Lumo
