// A full-screen widget that plays one transition over the screen and removes itself when
// done, telling its owner: a colour curtain that closes and opens again, the old picture
// spinning away, fades of the old picture, a glow through black, and the old picture
// opened by a growing mask (cut out, or worn away).
#pragma once
#include "widgets/Widget.h"

namespace Lumo {

class GameApp;
class Image;
class MemoryImage;
class TransitionCallback;

class Transitions : public Widget {
public:
    enum Kind {
        kCurtainClose = 0,  // goes on to kCurtainOpen by itself
        kCurtainOpen = 1,
        kSpin = 2,
        kFade = 3,
        kGlowIn = 4,  // goes on to kGlowOut by itself
        kGlowOut = 5,
        kMaskCut = 6,
        kMaskWear = 7,
    };

    // Covers the application's screen; the owner, when given, hears when the transition ends.
    Transitions(GameApp* app, TransitionCallback* owner);
    ~Transitions() override;

    // Sets the kind in motion from its starting values; the picture kinds (spin, fade and
    // the masks) take the current screen as the old picture.
    void Start(int kind);

    // The mask kinds: the mask's opaque pixels open the old picture; the overlay is drawn
    // over the opening at its size. Neither is owned.
    virtual void SetMask(Image* mask, Image* overlay);
    virtual void SetAdditive(bool additive) { mAdditive = additive; }
    virtual void SetGlowImage(Image* image) { mGlowImage = image; }
    // The curtain: image A shown centred while the curtain covers the middle, image B as its
    // edge, and the curtain's colour. The images are not owned.
    virtual void SetImages(Image* imageA, Image* imageB, int red, int green, int blue, int alpha);
    virtual void CaptureScreen();

    void Update() override;
    void Draw(Graphics* g) override;

    GameApp* mApp;
    TransitionCallback* mOwner;
    bool mActive = false;
    int mKind = kCurtainClose;
    MemoryImage* mImage = nullptr;  // the old picture; owned
    int mFadeAlpha = 0;
    bool mAdditive = false;
    int mGlowAlpha = 0;
    Image* mGlowImage = nullptr;
    int mOffset = 0;
    Image* mImageA = nullptr;
    Image* mImageB = nullptr;
    int mCurtainColor[4] = {0, 0, 0, 255};
    int mCountA = 0;
    int mCountB = 0;
    double mAccum = 0;
    int mSize = 0;
    Image* mMask = nullptr;
    Image* mOverlay = nullptr;
    int mSpinAlpha = 0;

private:
    // One step of the current kind.
    void Step();
    void StepFade();
    // Out of the manager, deleted later, the owner told.
    void Finish();
    void DropImage();
    // Applies `change` to every visible pixel of the old picture under an opaque pixel of the
    // mask scaled to the mSize square centred on the screen.
    void MaskImage(uint32_t (*change)(uint32_t));
    void DrawCurtain(Graphics* g);
    void DrawSpin(Graphics* g);
    void DrawPicture(Graphics* g);
    void DrawGlow(Graphics* g);
};

}  // namespace Lumo
